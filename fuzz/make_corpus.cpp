// Writes the seed corpus of the fuzz targets: fuzz_make_corpus <folder> writes
// <folder>/model/*.bin and <folder>/surface/*.bin (the layouts the targets read: their settings,
// then the file image), and <folder>/factor_text/*.bin (the separator, then the text).
#include <cstdio>
#include <filesystem>
#include <string>

#include "partname/name_crc.h"
#include "platform/file_image.h"
#include "support/bytes.h"
#include "support/mesh_builder.h"
#include "support/sur_builder.h"
#include "support/utf_builder.h"
#include "sur/sur_state.h"

namespace {

using testing_support::Bytes;
using testing_support::PutU32;
using testing_support::SurBuilder;
using testing_support::SurGroup;
using testing_support::SurPart;
using testing_support::SurTri;
using testing_support::TriangleRecord;
using testing_support::UtfBuilder;
using testing_support::VMeshDataBytes;
using testing_support::VMeshRefRecord;
using testing_support::VWireDataBytes;
using testing_support::Writer;

struct Vertex {
    float x, y, z;
};

// A VMeshData section: `meshes` mesh headers, `refs` indices (refs / 3 triangles), the vertices
// with normal (0, 0, 1) and texture coordinates (0.25, 0.75).
Bytes VMeshData(int meshes, int refs, std::initializer_list<Vertex> vertices) {
    VMeshDataBytes mesh;
    for (int m = 0; m < meshes; ++m) {
        mesh.meshes.push_back({0xABCD0000u + m, 0, 2, 3, 0x00CC});
    }
    mesh.triangles.resize(refs / 3, TriangleRecord{0, 1, 2});
    mesh.no_ref_vertices = static_cast<std::uint16_t>(refs);
    for (const Vertex& v : vertices)
        mesh.vertices.push_back({v.x, v.y, v.z, 0, 0, 1, 0.25f, 0.75f});
    return mesh.Build();
}

Bytes VMeshRef(const char* library) {
    VMeshRefRecord ref;
    ref.vmesh_id = CNameCRC::CalcCRC(library);
    ref.end_vert = 3, ref.end_vert_ref = 6, ref.no_of_meshes = 1;
    ref.xmax = 0.5f, ref.xmin = 1, ref.ymax = 1.5f, ref.ymin = 2, ref.zmax = 2.5f, ref.zmin = 3;
    ref.center_x = 3.5f, ref.center_y = 4, ref.center_z = 4.5f, ref.radius = 5;
    return ref.Build();
}

Bytes VWireData(const char* library, int refs) {
    VWireDataBytes wire;
    wire.vmeshlib_crc_id = CNameCRC::CalcCRC(library);
    wire.no_vertices = 4, wire.max_vert_no_plus_one = 4;
    for (int i = 0; i < refs / 2; ++i) {
        wire.lines.push_back({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1)});
    }
    wire.no_ref_vertices = static_cast<std::uint16_t>(refs);
    return wire.Build();
}

Bytes Position(float x, float y, float z) {
    return testing_support::PositionBytes(x, y, z);
}

// The allocation to fail (0: none), the factors, the image.
Bytes ModelInput(float fx, float fy, float fz, const Bytes& image, std::uint8_t failing = 0) {
    Bytes b;
    Writer(b).u8(failing).f32(fx).f32(fy).f32(fz).raw(image);
    return b;
}

// Libraries under a depth-1 folder, a wire frame, and a part with mesh references and
// hardpoint positions.
Bytes OneLibrary() {
    UtfBuilder b;
    int libs = b.Folder(b.root(), "VMeshLibrary");
    int lib = b.Folder(libs, "ship.lod0.vms");
    b.Leaf(lib, "VMeshData", VMeshData(2, 7, {{-3, 0, 0}, {1, 4, 0}, {0.5f, -2, 3}, {2, 2, -1}}));
    int wires = b.Folder(b.root(), "VMeshWire");
    int wire = b.Folder(wires, "wire.vms");
    b.Leaf(wire, "VWireData", VWireData("ship.lod0.vms", 5));
    int part = b.Folder(b.root(), "Hull");
    int level = b.Folder(part, "MultiLevel");
    b.Leaf(level, "VMeshRef", VMeshRef("ship.lod0.vms"));
    int hardpoints = b.Folder(level, "Hardpoints");
    int fixed = b.Folder(hardpoints, "HpWeapon01");
    b.Leaf(fixed, "Position", Position(1, 2, 3));
    int deeper = b.Folder(fixed, "Orientation");
    b.Leaf(deeper, "position", Position(-1, 0.5f, 8));
    b.Leaf(deeper, "vmeshref", VMeshRef("ship.lod0.vms"));
    return b.Build();
}

Bytes TwoLibraries() {
    UtfBuilder b;
    int libs = b.Folder(b.root(), "VMeshLibrary");
    int a = b.Folder(libs, "a.vms");
    b.Leaf(a, "vmeshdata", VMeshData(1, 3, {{1, 1, 1}, {-2, 5, 0}}));
    int c = b.Folder(libs, "B.vms");
    b.Leaf(c, "VMESHDATA", VMeshData(1, 0, {{10, -10, 4}}));
    b.Leaf(b.root(), "VMeshRef", VMeshRef("a.vms"));  // depth 1: never recomputed
    int part = b.Folder(b.root(), "part");
    b.Leaf(part, "VMeshRef", VMeshRef("b.vms"));
    b.Leaf(part, "VMeshRef", VMeshRef("nowhere.vms"));
    return b.Build();
}

// The first vertex scales by a large factor, the second overflows: the scaling stops after it
// has written part of the image.
Bytes LateOverflow() {
    UtfBuilder b;
    int libs = b.Folder(b.root(), "VMeshLibrary");
    int lib = b.Folder(libs, "late.vms");
    b.Leaf(lib, "VMeshData", VMeshData(1, 3, {{0.5f, 1, 1}, {2, 1, 1}}));
    int part = b.Folder(b.root(), "part");
    b.Leaf(part, "VMeshRef", VMeshRef("late.vms"));
    return b.Build();
}

// Seven levels deep: the walk stops at depth 6, where a node with children is shown without
// them.
Bytes Deep() {
    UtfBuilder b;
    int libs = b.Folder(b.root(), "VMeshLibrary");
    int lib = b.Folder(libs, "deep.vms");
    b.Leaf(lib, "VMeshData", VMeshData(0, 2, {{0.25f, 0.5f, -0.75f}}));
    int node = b.root();
    for (int depth = 1; depth <= 7; ++depth) {
        node = b.Folder(node, "level" + std::to_string(depth));
        b.Leaf(node, "position", Position(1, 1, 1));
        b.Leaf(node, "VMeshRef", VMeshRef("deep.vms"));
    }
    return b.Build();
}

// A sibling chain that comes back to its first node, and a name without a zero byte at the
// end of the image.
Bytes Looped() {
    UtfBuilder b;
    int folder = b.Folder(b.root(), "loop");
    int first = b.Leaf(folder, "first", Bytes(4, 1));
    int last = b.Leaf(folder, "last", Bytes(4, 2));
    Bytes image = b.Build();
    PutU32(image, b.NodeOffset(last), b.NodeRelative(first));
    image.push_back('x');
    PutU32(image, b.NodeOffset(last) + 4,
           static_cast<std::uint32_t>(image.size() - 1 - b.StringTable()));
    return image;
}

// The switches, the allocation to fail (0: none), the factors, the model's bounds, the image.
Bytes SurfaceInput(std::uint8_t switches, float all, Vertex factors, Vertex extents, Vertex centre,
                   const Bytes& image, std::uint8_t failing = 0) {
    Bytes b;
    Writer w(b);
    w.u8(switches).u8(failing).f32(all).f32(factors.x).f32(factors.y).f32(factors.z);
    w.f32(extents.x).f32(extents.y).f32(extents.z).f32(centre.x).f32(centre.y).f32(centre.z);
    w.raw(image);
    return b;
}

struct Group {
    std::uint32_t id;
    std::uint8_t type;
    int triangles;
};

// A part block: a box from (-2, -1, -3) to (4, 1, 1), the triangle groups (every later header
// with its own Offset3), the vertices (their mesh IDs in turn from `mesh_ids`) and `nodes` bits
// nodes.
SurPart Part(std::uint32_t crc, std::uint32_t type, bool fixed, std::initializer_list<Group> groups,
             std::initializer_list<std::uint32_t> mesh_ids, int nodes) {
    SurPart p;
    p.crc_id = crc;
    p.type = type;
    if (fixed) p.fxd = "!fxd";
    const float lo[3] = {-2, -1, -3}, hi[3] = {4, 1, 1};
    for (int i = 0; i < 3; ++i) p.min[i] = lo[i], p.max[i] = hi[i];
    p.center[0] = 1, p.center[2] = -1;
    p.inertia[0] = p.inertia[1] = p.inertia[2] = 0.5f;
    p.radius = 6;
    p.unknown_byte = 5;
    bool first = true;
    for (const Group& g : groups) {
        SurGroup group;
        group.id = g.id;
        group.type = g.type;
        group.no_ref_verts = static_cast<std::uint16_t>(3 * g.triangles);
        if (!first) group.offset3 = 0x20;
        first = false;
        for (int t = 0; t < g.triangles; ++t) {
            SurTri tri;
            tri.number = static_cast<std::uint16_t>(t), tri.opp_tri = 0xF00, tri.flag = 0xFF;
            tri.offset1 = 0x7FFF, tri.vert2 = 1, tri.flag2 = true, tri.vert3 = 2;
            tri.offset3 = 0x4000;
            group.triangles.push_back(tri);
        }
        p.groups.push_back(group);
    }
    float c = 0;
    for (std::uint32_t id : mesh_ids) {
        p.vertices.push_back({c - 2, 1 - c, c * 0.5f, id});
        c += 1;
    }
    for (int n = 0; n < nodes; ++n) {
        p.nodes.push_back({n ? 0 : 28, n, 0.5f, -0.5f, 1, 3, 0xDEAD0000u + n});
    }
    return p;
}

// A library whose mesh data holds thousands of vertices on a spiral, and a mesh reference to
// it: longer than the fuzzer makes inputs on its own.
Bytes ManyVertices() {
    VMeshDataBytes mesh;
    mesh.meshes.push_back({0xABCD0000u, 0, 2999, 3000, 0x00CC});
    mesh.triangles.resize(1000);
    for (std::uint16_t t = 0; t < 1000; ++t) {
        mesh.triangles[t] =
            TriangleRecord{static_cast<std::uint16_t>(3 * t), static_cast<std::uint16_t>(3 * t + 1),
                           static_cast<std::uint16_t>(3 * t + 2)};
    }
    mesh.no_ref_vertices = 3000;
    for (int i = 0; i < 3000; ++i) {
        const float r = 1 + i * 0.01f;
        mesh.vertices.push_back(
            {r * ((i % 7) - 3), r * ((i % 5) - 2), i * 0.125f - 100, 0, 0, 1, 0.25f, 0.75f});
    }
    UtfBuilder b;
    int libs = b.Folder(b.root(), "VMeshLibrary");
    int lib = b.Folder(libs, "big.lod0.vms");
    b.Leaf(lib, "VMeshData", mesh.Build());
    int part = b.Folder(b.root(), "Hull");
    b.Leaf(part, "VMeshRef", VMeshRef("big.lod0.vms"));
    return b.Build();
}

void Put(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(folder);
    platform::WriteFileAtomically((folder / (name + ".bin")).string(), bytes.data(), bytes.size());
}

// Factor texts: plain ones, each part of the grammar, the ends of the float range written out
// in full, and texts that are refused. The first byte chooses the separator: 0 '.', 1 ','.
void PutFactorTexts(const std::filesystem::path& folder) {
    auto put = [&](const std::string& name, char separator, const std::string& text) {
        Bytes bytes{static_cast<std::uint8_t>(separator == ',' ? 1 : 0)};
        bytes.insert(bytes.end(), text.begin(), text.end());
        Put(folder, name, bytes);
    };
    put("one", '.', "1");
    put("signed-fraction", '.', "  -0.5  ");
    put("comma", ',', "+1,25e-3");
    put("largest", '.', "3.4028235e38");
    put("beyond-the-largest", '.', "340282356779733661637539395458142568448");
    put("least", '.', "1.401298464324817e-45");
    put("tiny-written-out", '.', "0." + std::string(400, '0') + "1");
    put("tiny-by-exponent", ',', "1" + std::string(60, '0') + "e-500");
    put("separator-alone", ',', "-,");
    put("refused", '.', "1,5");
    put("no-exponent-digits", '.', "2e+");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::filesystem::path model = root / "model", surface = root / "surface";
    const std::uint32_t hp = CNameCRC::CalcCRC("HpWeapon01");
    const std::uint32_t unknown = 0x89ABCDEFu;

    Put(model, "one-library", ModelInput(2, 1, 1, OneLibrary()));
    Put(model, "two-libraries", ModelInput(1, 1, 1, TwoLibraries()));
    Put(model, "deep", ModelInput(-1, 0.5f, 0, Deep()));
    Put(model, "overflow", ModelInput(3e38f, 1, 1, OneLibrary()));
    Put(model, "late-overflow", ModelInput(3e38f, 1, 1, LateOverflow()));
    Put(model, "failing-chain", ModelInput(2, 2, 2, OneLibrary(), 5));
    Put(model, "failing-scaling-walk", ModelInput(0.5f, 1, -1, TwoLibraries(), 13));
    Put(model, "looped", ModelInput(1, 2, 3, Looped()));
    Put(model, "header-only", ModelInput(1, 1, 1, Bytes(44, 0)));
    Put(model, "empty", ModelInput(1, 1, 1, {}));
    Put(model, "many-vertices", ModelInput(1.5f, -1, 0.25f, ManyVertices()));

    const SurPart kind2 =
        Part(0, 2, false, {{0, 4, 2}, {unknown, 5, 1}}, {0, hp, ExtraHpID, unknown}, 2);
    const SurPart kind3 = Part(unknown, 3, true, {{hp, 6, 1}, {RootID, 4, 0}}, {RootID, 7, 0}, 1);
    const SurPart kind4 = Part(RootID, 4, false, {{0, 4, 1}}, {unknown}, 1);
    Put(surface, "header-only",
        SurfaceInput(0x05, 1, {1, 1, 1}, {4, 4, 4}, {0, 0, 0}, SurBuilder().Build()));
    Put(surface, "old-style",
        SurfaceInput(0x09, 2, {1, 1, 1}, {4, 4, 4}, {0, 0, 0},
                     SurBuilder("abcd").Part(kind2).Build()));
    Put(surface, "kind2-with-hpid",
        SurfaceInput(0x71, 2, {2, 1, 0.5f}, {10, 4, 6}, {1, -1, 0.5f},
                     SurBuilder().Hpid({hp, 0}).Part(kind2).Build()));
    Put(surface, "kind3-fixed",
        SurfaceInput(0x25, 0.5f, {-1, 1, 1}, {8, 2, 2}, {0, 0, 0},
                     SurBuilder("VERS").Part(kind3).Part(kind2).Build()));
    Put(surface, "kind4-then-hpid",
        SurfaceInput(0x58, 1, {1, 1, 1}, {0, 0, 0}, {0, 0, 0},
                     SurBuilder().Part(kind4).Hpid({}).Part(kind3).Build()));
    Put(surface, "declined",
        SurfaceInput(0x03, 1, {1, 1, 1}, {3, 3, 3}, {1, 1, 1}, SurBuilder().Part(kind2).Build()));
    Bytes cut = SurBuilder().Part(kind3).Build();
    cut.resize(cut.size() - 30);
    Put(surface, "truncated", SurfaceInput(0x19, 1.5f, {1, 2, 3}, {4, 4, 4}, {0, 0, 0}, cut));
    Put(surface, "failing-temporary",
        SurfaceInput(0x25, 0.5f, {1, 1, 1}, {8, 2, 2}, {0, 0, 0}, SurBuilder().Part(kind2).Build(),
                     1));
    // A part of thousands of vertices and hundreds of triangles and nodes.
    SurPart many = Part(RootID, 2, false, {{0, 4, 200}, {hp, 5, 100}}, {}, 150);
    for (int i = 0; i < 3000; ++i) {
        const std::uint32_t ids[] = {0, RootID, hp, ExtraHpID, unknown};
        many.vertices.push_back({(i % 11) - 5.5f, (i % 13) * 0.25f, i * 0.01f - 15, ids[i % 5]});
    }
    Put(surface, "many-vertices",
        SurfaceInput(0x31, 1, {1, 2, 0.5f}, {20, 6, 30}, {1, 2, 3},
                     SurBuilder().Part(many).Build()));
    PutFactorTexts(root / "factor_text");
    return 0;
}
