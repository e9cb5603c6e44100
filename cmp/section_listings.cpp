/*
 * Prints the mesh data, wire data or mesh reference that the selected tree node points at, as text
 * lines. Each listing takes the node's data value as an offset into the model image and sets a
 * record cursor there. Where a listing has several records, each read moves that cursor on, so the
 * reads must keep the order in which the records lie in the image. Counts in the header decide how
 * many records follow it. The headings are added before the read they introduce, so a record that
 * is cut off still leaves its heading as the last text.
 */
#include "cmp/section_listings.h"

#include <cstdint>
#include <optional>

#include "cmp/cmp_state.h"
#include "cmp/memo_lines.h"
#include "cmp/mesh_records.h"
#include "cmp/model_image.h"
#include "platform/components.h"

// A listing reads its records front to back from the selected node's data value. It stops
// right before the first line that needs a record that does not lie wholly inside the image.

namespace {

// Gives none when there is no tree view or no node is selected, and the listings then add no line
// at all. WalkUTFTree sets the data value for leaves and for nodes at its depth limit: the
// header's data offset plus the node's own, so it counts from the start of the image.
std::optional<std::uint32_t> SelectedData() {
    platform::TreeView* tree = platform::MainWindow().UTFTreeView;
    if (!tree) return std::nullopt;
    platform::TreeView::Node node = tree->Selected();
    if (!node) return std::nullopt;
    return tree->Data(node);
}

// The model image's records from `offset` on; none without an image.
platform::RecordCursor ModelRecords(std::uint32_t offset) {
    // With the empty view the first read fails, so a listing ends after its opening headings and
    // needs no check for an image of its own.
    return {CMPStream ? CMPStream->View() : platform::ImageView(), offset};
}

// 16-bit fields print unsigned, 0 to 65535.
int AsInt(std::uint16_t v) {
    // This and the two helpers below give each value the type its printf conversion expects: int
    // for %d, unsigned for %X, double for %f. Widening to int keeps 65535 from printing as -1.
    return v;
}
unsigned AsUnsigned(std::uint32_t v) {
    return v;
}
double AsDouble(float v) {
    return v;
}

}  // namespace

void ShowVMeshData() {
    std::optional<std::uint32_t> offset = SelectedData();
    if (!offset) return;
    platform::RecordCursor in = ModelRecords(*offset);
    MemoLines lines;
    lines.Add("VMeshData Section");
    lines.Add("-----------------");
    lines.Add("");
    lines.Add("VMeshData header:");
    VMeshDataHeader h;
    if (!in.Read(h)) return;
    lines.Addf("Unknown1        : 0x%08X\t(always 0x00000001)", AsUnsigned(h.Unknown1()));
    lines.Addf("Unknown2        : 0x%08X\t(always 0x00000004)", AsUnsigned(h.Unknown2()));
    lines.Addf("no_meshes       : %d", AsInt(h.no_meshes()));
    lines.Addf("no_ref_vertices : %d", AsInt(h.no_ref_vertices()));
    lines.Addf("fvf             : 0x%04X\t(always 0x0112)", AsUnsigned(h.fvf()));
    lines.Addf("no_vertices     : %d", AsInt(h.no_vertices()));
    lines.Add("");
    lines.Add("Mesh headers :");
    lines.Add("");
    // The count comes from the image and can be as high as 65535 whatever the image holds. The
    // check on each read is what ends the loop at the end of the image.
    for (unsigned i = 0; i < h.no_meshes(); ++i) {
        VMeshHeader m;
        if (!in.Read(m)) return;
        lines.Addf("material_id     : 0x%08X", AsUnsigned(m.material_id()));
        lines.Addf("start_vertex    : %d", AsInt(m.start_vertex()));
        lines.Addf("end_vertex      : %d", AsInt(m.end_vertex()));
        lines.Addf("no_ref_vertices : %d", AsInt(m.no_ref_vertices()));
        lines.Addf("padding         : 0x%04X\t(always 0x00CC)", AsUnsigned(m.padding()));
        lines.Add("");
    }
    lines.Add("Triangles :");
    lines.Add("");
    lines.Add("Vertex 0\tVertex 1\tVertex 2");
    // Three indices make one triangle and the division drops a remainder: 7 indices give 2
    // triangles, and the seventh is not read.
    const unsigned triangles = h.no_ref_vertices() / 3u;
    for (unsigned i = 0; i < triangles; ++i) {
        VMeshTriangle t;
        if (!in.Read(t)) return;
        lines.Addf("%d\t\t%d\t\t%d\t\t", AsInt(t.vertex_0()), AsInt(t.vertex_1()),
                   AsInt(t.vertex_2()));
    }
    lines.Add("");
    lines.Add("Vertices :");
    lines.Add("");
    lines.Add("Vertex X\tVertex Y\tVertex Z\tnormal X\tnormal Y\tnormal Z\tu\t\tv");
    // There is no seek to the vertices: they are read from where the triangle loop left the
    // cursor, so a change to the number of triangles read above also moves every vertex.
    for (unsigned i = 0; i < h.no_vertices(); ++i) {
        VMeshVertex v;
        if (!in.Read(v)) return;
        lines.Addf("%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f", AsDouble(v.x()), AsDouble(v.y()),
                   AsDouble(v.z()), AsDouble(v.normal_x()), AsDouble(v.normal_y()),
                   AsDouble(v.normal_z()), AsDouble(v.u()), AsDouble(v.v()));
    }
}

void ShowVWireData() {
    std::optional<std::uint32_t> offset = SelectedData();
    if (!offset) return;
    platform::RecordCursor in = ModelRecords(*offset);
    MemoLines lines;
    lines.Add("VWireData Section");
    lines.Add("-----------------");
    lines.Add("");
    lines.Add("VWireData header :");
    VWireDataHeader h;
    if (!in.Read(h)) return;
    lines.Addf("header_size          : 0x%08X\t(always 0x00000010", AsUnsigned(h.header_size()));
    lines.Addf("vmeshlib_crc_id      : 0x%08X\t(crc of .vms used for vertices)",
               AsUnsigned(h.vmeshlib_crc_id()));
    lines.Addf("vertex_offset        : 0x%04X", AsUnsigned(h.vertex_offset()));
    lines.Addf("no_vertices          : %d", AsInt(h.no_vertices()));
    lines.Addf("no_ref_vertices      : %d", AsInt(h.no_ref_vertices()));
    lines.Addf("max_vert_no_plus_one : %d", AsInt(h.max_vert_no_plus_one()));
    lines.Add("");
    lines.Add("VWireData lines :");
    lines.Add("Vert\t->\tVert");
    // Two indices make one line, again without the remainder: 5 indices give 2 lines.
    const unsigned count = h.no_ref_vertices() / 2u;
    for (unsigned i = 0; i < count; ++i) {
        VWireLine l;
        if (!in.Read(l)) return;
        lines.Addf("%d\t->\t%d", AsInt(l.vertex_0()), AsInt(l.vertex_1()));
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
    // A temporary cursor is enough because this section is a single record, with nothing read
    // after it.
    if (!ModelRecords(*offset).Read(r)) return;
    lines.Addf("header_size : 0x%08X", AsUnsigned(r.header_size()));
    lines.Addf("vmesh_id : 0x%08X", AsUnsigned(r.vmesh_id()));
    lines.Addf("start_vert : %d", AsInt(r.start_vert()));
    lines.Addf("end_vert : %d", AsInt(r.end_vert()));
    lines.Addf("start_vert_ref : %d", AsInt(r.start_vert_ref()));
    lines.Addf("end_vert_ref : %d", AsInt(r.end_vert_ref()));
    lines.Addf("mesh_no : %d", AsInt(r.mesh_no()));
    lines.Addf("no_of_meshes : %d", AsInt(r.no_of_meshes()));
    lines.Add("Bounding Box :");
    lines.Add("xmin\tymin\tzmin");
    lines.Addf("%f\t%f\t%f", AsDouble(r.xmin()), AsDouble(r.ymin()), AsDouble(r.zmin()));
    lines.Add("xmaxn\tymax\tzmax");
    lines.Addf("%f\t%f\t%f", AsDouble(r.xmax()), AsDouble(r.ymax()), AsDouble(r.zmax()));
    // Center and radius are printed as the record gives them. They are not worked out from the box
    // above, so the two can disagree in a damaged model.
    lines.Addf("Center : %f\t%f\t%f", AsDouble(r.center_x()), AsDouble(r.center_y()),
               AsDouble(r.center_z()));
    lines.Addf("Radius : %f", AsDouble(r.Radius()));
}
