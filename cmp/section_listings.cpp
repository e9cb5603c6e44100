#include "cmp/section_listings.h"

#include <cstdint>
#include <optional>

#include "cmp/memo_lines.h"
#include "cmp/mesh_sections.h"
#include "platform/components.h"

// A listing reads its records front to back from the selected node's data value. It stops
// right before the first line that needs a record that does not lie wholly inside the image.

namespace {

std::optional<std::uint32_t> SelectedData() {
    platform::TreeView* tree = platform::MainWindow().UTFTreeView;
    if (!tree) return std::nullopt;
    platform::TreeView::Node node = tree->Selected();
    if (!node) return std::nullopt;
    return tree->Data(node);
}

// 16-bit fields print unsigned, 0 to 65535.
int U(std::uint16_t v) {
    return v;
}
unsigned X(std::uint32_t v) {
    return v;
}
double D(float v) {
    return v;
}

}  // namespace

void ShowVMeshData() {
    std::optional<std::uint32_t> offset = SelectedData();
    if (!offset) return;
    SectionCursor in(*offset);
    MemoLines lines;
    lines.Add("VMeshData Section");
    lines.Add("-----------------");
    lines.Add("");
    lines.Add("VMeshData header:");
    VMeshDataHeader h;
    if (!in.Next(h)) return;
    lines.Addf("Unknown1        : 0x%08X\t(always 0x00000001)", X(h.Unknown1));
    lines.Addf("Unknown2        : 0x%08X\t(always 0x00000004)", X(h.Unknown2));
    lines.Addf("no_meshes       : %d", U(h.no_meshes));
    lines.Addf("no_ref_vertices : %d", U(h.no_ref_vertices));
    lines.Addf("fvf             : 0x%04X\t(always 0x0112)", X(h.fvf));
    lines.Addf("no_vertices     : %d", U(h.no_vertices));
    lines.Add("");
    lines.Add("Mesh headers :");
    lines.Add("");
    for (unsigned i = 0; i < h.no_meshes; ++i) {
        VMeshHeader m;
        if (!in.Next(m)) return;
        lines.Addf("material_id     : 0x%08X", X(m.material_id));
        lines.Addf("start_vertex    : %d", U(m.start_vertex));
        lines.Addf("end_vertex      : %d", U(m.end_vertex));
        lines.Addf("no_ref_vertices : %d", U(m.no_ref_vertices));
        lines.Addf("padding         : 0x%04X\t(always 0x00CC)", X(m.padding));
        lines.Add("");
    }
    lines.Add("Triangles :");
    lines.Add("");
    lines.Add("Vertex 0\tVertex 1\tVertex 2");
    const unsigned triangles = h.no_ref_vertices / 3u;
    for (unsigned i = 0; i < triangles; ++i) {
        VMeshTriangle t;
        if (!in.Next(t)) return;
        lines.Addf("%d\t\t%d\t\t%d\t\t", U(t.vertex_0), U(t.vertex_1), U(t.vertex_2));
    }
    lines.Add("");
    lines.Add("Vertices :");
    lines.Add("");
    lines.Add("Vertex X\tVertex Y\tVertex Z\tnormal X\tnormal Y\tnormal Z\tu\t\tv");
    for (unsigned i = 0; i < h.no_vertices; ++i) {
        VMeshVertex v;
        if (!in.Next(v)) return;
        lines.Addf("%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f", D(v.x), D(v.y), D(v.z), D(v.normal_x),
                   D(v.normal_y), D(v.normal_z), D(v.u), D(v.v));
    }
}

void ShowVWireData() {
    std::optional<std::uint32_t> offset = SelectedData();
    if (!offset) return;
    SectionCursor in(*offset);
    MemoLines lines;
    lines.Add("VWireData Section");
    lines.Add("-----------------");
    lines.Add("");
    lines.Add("VWireData header :");
    VWireDataHeader h;
    if (!in.Next(h)) return;
    lines.Addf("header_size          : 0x%08X\t(always 0x00000010", X(h.header_size));
    lines.Addf("vmeshlib_crc_id      : 0x%08X\t(crc of .vms used for vertices)",
               X(h.vmeshlib_crc_id));
    lines.Addf("vertex_offset        : 0x%04X", X(h.vertex_offset));
    lines.Addf("no_vertices          : %d", U(h.no_vertices));
    lines.Addf("no_ref_vertices      : %d", U(h.no_ref_vertices));
    lines.Addf("max_vert_no_plus_one : %d", U(h.max_vert_no_plus_one));
    lines.Add("");
    lines.Add("VWireData lines :");
    lines.Add("Vert\t->\tVert");
    const unsigned count = h.no_ref_vertices / 2u;
    for (unsigned i = 0; i < count; ++i) {
        VWireLine l;
        if (!in.Next(l)) return;
        lines.Addf("%d\t->\t%d", U(l.vertex_0), U(l.vertex_1));
    }
}

void ShowVMeshRef() {
    std::optional<std::uint32_t> offset = SelectedData();
    if (!offset) return;
    MemoLines lines;
    lines.Add("VMeshRef Section");
    lines.Add("----------------");
    lines.Add("");
    lines.Add("VMeshRef :");
    VMeshRef r;
    if (!ReadRecord(*offset, r)) return;
    lines.Addf("header_size : 0x%08X", X(r.header_size()));
    lines.Addf("vmesh_id : 0x%08X", X(r.vmesh_id()));
    lines.Addf("start_vert : %d", U(r.start_vert()));
    lines.Addf("end_vert : %d", U(r.end_vert()));
    lines.Addf("start_vert_ref : %d", U(r.start_vert_ref()));
    lines.Addf("end_vert_ref : %d", U(r.end_vert_ref()));
    lines.Addf("mesh_no : %d", U(r.mesh_no()));
    lines.Addf("no_of_meshes : %d", U(r.no_of_meshes()));
    lines.Add("Bounding Box :");
    lines.Add("xmin\tymin\tzmin");
    lines.Addf("%f\t%f\t%f", D(r.xmin), D(r.ymin), D(r.zmin));
    lines.Add("xmaxn\tymax\tzmax");
    lines.Addf("%f\t%f\t%f", D(r.xmax), D(r.ymax), D(r.zmax));
    lines.Addf("Center : %f\t%f\t%f", D(r.center_x), D(r.center_y), D(r.center_z));
    lines.Addf("Radius : %f", D(r.Radius));
}
