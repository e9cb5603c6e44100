/*
 * Checks the text that the section listings put into the memo for mesh data, wire data and mesh
 * references. The listing functions take no arguments: they read the node selected in the tree
 * view, use its data value as an offset into the global image and write lines to the memo. So a
 * test must open an image, select the node and only then call the listing. The expected text is
 * compared line for line, with cut images showing where a listing has to stop.
 */
#include "cmp/section_listings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "cmp/model_fixture.h"
#include "support/memory_components.h"

using namespace model_test;
using testing_support::LogicEnvironment;
using testing_support::MeshHeaderRecord;
using testing_support::TriangleRecord;
using testing_support::UtfBuilder;
using testing_support::VMeshDataBytes;
using testing_support::VMeshRefRecord;
using testing_support::VWireDataBytes;
using Lines = std::vector<std::string>;

namespace {

// A model whose one leaf "Section" (the last data of the image) holds `data`, selected in the
// tree view; `keep` bytes of the data are left in the image.
struct Listed {
    // The section is the last data of the image, so shortening the image cuts this section and
    // nothing else. With the default `keep`, larger than any data size, the image stays whole.
    Listed(LogicEnvironment& env, const Bytes& data, std::size_t keep = SIZE_MAX) {
        UtfBuilder b;
        int leaf = b.Leaf(b.Folder(b.root(), "Part"), "Section", data);
        Bytes image = b.Build();
        if (keep < data.size()) image.resize(b.DataOffset(leaf) + keep);
        OpenModel(image);
        // The listing functions find their section through this selection. It has to come after
        // opening, which builds the tree that is searched.
        env.tree.Select(env.tree.Find("Section"));
        // Taken after the load pass, so that a later difference can only come from the listing.
        before = Image();
    }
    Bytes before;
};

// Values at the edges of their types: 0xFFFF must be listed as 65535 and not as -1, and values
// that differ from the constant named in the text must still be shown as they are.
VMeshDataBytes SmallMesh() {
    VMeshDataBytes mesh;
    mesh.unknown1 = 0xFFFFFFFF;
    mesh.unknown2 = 4;
    mesh.fvf = 0xFFFF;
    mesh.meshes = {MeshHeaderRecord{0xDEADBEEF, 0xFFFF, 1, 3, 204},
                   MeshHeaderRecord{0x12, 2, 3, 65535, 0xCC}};
    mesh.triangles = {{0, 1, 65535}, {2, 3, 4}};
    // Whole triangles are 7 / 3 = 2, and the vertices follow straight after those two.
    mesh.no_ref_vertices = 7;  // the seventh index is no triangle
    // -1e-7 rounds to "-0.000000" at six decimals but keeps its sign. 123456.789f is stored as the
    // nearest float, 123456.7890625, hence the digits 789062 in the expected line.
    mesh.vertices = {{1.5f, -0.25f, 3, 0, 0, 1, 0.5f, 1}, {-1e-7f, 123456.789f, 0, 1, 0, 0, 0, 0}};
    return mesh;
}

// The full listing of SmallMesh, 36 lines. The tests of cut sections compare with its first lines,
// so adding or removing a line here changes their counts too.
const Lines kSmallMesh = {
    "VMeshData Section",
    "-----------------",
    "",
    "VMeshData header:",
    "Unknown1        : 0xFFFFFFFF\t(always 0x00000001)",
    "Unknown2        : 0x00000004\t(always 0x00000004)",
    "no_meshes       : 2",
    "no_ref_vertices : 7",
    "fvf             : 0xFFFF\t(always 0x0112)",
    "no_vertices     : 2",
    "",
    "Mesh headers :",
    "",
    "material_id     : 0xDEADBEEF",
    "start_vertex    : 65535",
    "end_vertex      : 1",
    "no_ref_vertices : 3",
    "padding         : 0x00CC\t(always 0x00CC)",
    "",
    "material_id     : 0x00000012",
    "start_vertex    : 2",
    "end_vertex      : 3",
    "no_ref_vertices : 65535",
    "padding         : 0x00CC\t(always 0x00CC)",
    "",
    "Triangles :",
    "",
    "Vertex 0\tVertex 1\tVertex 2",
    "0\t\t1\t\t65535\t\t",
    "2\t\t3\t\t4\t\t",
    "",
    "Vertices :",
    "",
    "Vertex X\tVertex Y\tVertex Z\tnormal X\tnormal Y\tnormal Z\tu\t\tv",
    "1.500000\t-0.250000\t3.000000\t0.000000\t0.000000\t1.000000\t0.500000\t1.000000",
    "-0.000000\t123456.789062\t0.000000\t1.000000\t0.000000\t0.000000\t0.000000\t0.000000",
};

// Eight digits with leading zeros, ten characters in all, so the buffer of 16 has room for the end
// mark.
std::string Hex(std::uint32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "0x%08X", v);
    return s;
}

// `n` must not exceed the number of lines, or the range would run past the end.
Lines Head(const Lines& lines, std::size_t n) {
    return Lines(lines.begin(), lines.begin() + n);
}

}  // namespace

TEST(ShowVMeshData, ListsEveryRecordLineForLine) {
    LogicEnvironment env;
    Listed listed(env, SmallMesh().Build());
    ShowVMeshData();
    EXPECT_EQ(env.cmp_memo.lines, kSmallMesh);
    EXPECT_EQ(Image(), listed.before);
}

// Headings and column titles stay even when there is nothing beneath them. Of the 36 lines of the
// full listing, two mesh headers of six lines, two triangles and two vertices fall away, which
// leaves 20.
TEST(ShowVMeshData, WithoutMeshesOrVertices) {
    LogicEnvironment env;
    VMeshDataBytes empty;
    Listed listed(env, empty.Build());
    ShowVMeshData();
    const Lines& lines = env.cmp_memo.lines;
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[12], "");
    EXPECT_EQ(lines[13], "Triangles :");
    EXPECT_EQ(lines.back(), "Vertex X\tVertex Y\tVertex Z\tnormal X\tnormal Y\tnormal Z\tu\t\tv");
}

// A section cut by the end of the image lists up to the last whole record.
TEST(ShowVMeshData, StopsAtTheLastWholeRecord) {
    // Offset of the vertices in SmallMesh: a 16-byte header, two mesh headers of 12 bytes and two
    // triangles of 6 bytes, 52 in all.
    const std::size_t vertices = 16 + 24 + 12;
    struct Case {
        std::size_t keep;
        std::size_t lines;
    } cases[] = {
        {vertices + 63, 35},  // the last vertex one byte short
        {vertices + 32, 35},  // exactly one vertex
        {vertices - 1, 29},   // the second triangle cut: its line and all after it are missing
        {16 + 12 + 11, 19},   // the second mesh header cut
        {15, 4},              // the header cut: only the title
    };
    // Once a record is incomplete, the listing ends altogether and does not go on to the next
    // heading. With 39 bytes kept, the first mesh header is listed with its blank line, 19 lines
    // in all, and no triangle heading follows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        LogicEnvironment env;
        Listed listed(env, SmallMesh().Build(), c.keep);
        ShowVMeshData();
        EXPECT_EQ(env.cmp_memo.lines, Head(kSmallMesh, c.lines));
    }
}

TEST(ShowVWireData, ListsHeaderAndWholeIndexPairs) {
    LogicEnvironment env;
    VWireDataBytes wire;
    wire.header_size = 0x10;
    wire.vmeshlib_crc_id = 0x0A0B0C0D;
    wire.vertex_offset = 0xFFFF;
    wire.no_vertices = 65535;
    wire.max_vert_no_plus_one = 9;
    wire.lines = {{0, 65535}, {7, 8}, {9, 9}};
    // The builder still writes all three pairs, so the bytes of {9, 9} are in the image. It is the
    // count, 5 / 2 = 2, that keeps them out of the listing.
    wire.no_ref_vertices = 5;  // two lines; the fifth index is none
    const Lines want = {
        "VWireData Section",
        "-----------------",
        "",
        "VWireData header :",
        "header_size          : 0x00000010\t(always 0x00000010",
        "vmeshlib_crc_id      : 0x0A0B0C0D\t(crc of .vms used for vertices)",
        "vertex_offset        : 0xFFFF",
        "no_vertices          : 65535",
        "no_ref_vertices      : 5",
        "max_vert_no_plus_one : 9",
        "",
        "VWireData lines :",
        "Vert\t->\tVert",
        "0\t->\t65535",
        "7\t->\t8",
    };
    {
        Listed listed(env, wire.Build());
        ShowVWireData();
        EXPECT_EQ(env.cmp_memo.lines, want);
    }
    LogicEnvironment cut;
    Listed listed(cut, wire.Build(), 16 + 7);
    ShowVWireData();
    EXPECT_EQ(cut.cmp_memo.lines, Head(want, 14));
}

// The record is built without any box values. Those expected below come from the library's two
// vertices, found through vmesh_id when the model is opened, although the reference stands before
// the library in the file.
TEST(ShowVMeshRef, ListsTheRecordAsTheLoadPassLeftIt) {
    LogicEnvironment env;
    UtfBuilder b;
    VMeshRefRecord r;
    r.header_size = 0x3C;
    r.vmesh_id = Crc("Ship.vms");
    r.start_vert = 0xFFFF, r.end_vert = 2, r.start_vert_ref = 3, r.end_vert_ref = 65534;
    r.mesh_no = 5, r.no_of_meshes = 6;
    b.Leaf(b.Folder(b.root(), "Part"), "VMESHREF", r.Build());
    int lib = b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms");
    b.Leaf(lib, "VMeshData", MeshOf({{-3, 2, 0}, {1.5f, -4, 0}}));
    OpenModel(b.Build());
    // Removes what opening the model wrote, so that the lines compared are those of the listing.
    env.cmp_memo.Clear();
    env.tree.Select(env.tree.Find("VMESHREF"));
    ShowVMeshRef();
    const Lines want = {
        "VMeshRef Section",
        "----------------",
        "",
        "VMeshRef :",
        "header_size : 0x0000003C",
        "vmesh_id : " + Hex(Crc("Ship.vms")),
        "start_vert : 65535",
        "end_vert : 2",
        "start_vert_ref : 3",
        "end_vert_ref : 65534",
        "mesh_no : 5",
        "no_of_meshes : 6",
        "Bounding Box :",
        "xmin\tymin\tzmin",
        "-3.000000\t-4.000000\t0.000000",
        "xmaxn\tymax\tzmax",
        "1.500000\t2.000000\t0.000000",
        "Center : -0.750000\t-1.000000\t0.000000",
        "Radius : 6.250000",
    };
    // The box takes the smallest and largest value of each axis from the two vertices, and the
    // centre is its middle: (-3 + 1.5) / 2 = -0.75 and (-4 + 2) / 2 = -1.
    EXPECT_EQ(env.cmp_memo.lines, want);
}

// The four lines are the title, its underline, a blank line and the heading of the first record.
// No field may be listed, since no byte of the section is in the image.
TEST(Listings, SectionPastTheEndShowsOnlyTheTitle) {
    struct Case {
        void (*show)();
        const char* title;
    } cases[] = {
        {ShowVMeshData, "VMeshData Section"},
        {ShowVWireData, "VWireData Section"},
        {ShowVMeshRef, "VMeshRef Section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        LogicEnvironment env;
        Listed listed(env, Bytes(59, 0xFF), 0);
        // A data value beyond the end, as a tree left from an earlier model over a new image.
        env.tree.SetData(env.tree.Find("Section"), 0xFFFFFFF0u);
        c.show();
        ASSERT_EQ(env.cmp_memo.lines.size(), 4u);
        EXPECT_EQ(env.cmp_memo.lines[0], c.title);
        EXPECT_EQ(Image(), listed.before);
    }
}
