/*
 * Checks that LocateVMeshData, the model bounds, the VMeshData listing and ResizeCMP agree on
 * where the vertices of a section start. One synthetic section is opened as a model and passed
 * through each of them in turn, and a wrong start would show as odd floats or changed bytes. The
 * scaling comes last because it alters the loaded image. A second test covers headers that do not
 * fit.
 */
#include "cmp/mesh_layout.h"

#include <gtest/gtest.h>

#include "cmp/mesh_bounds.h"
#include "cmp/model_fixture.h"
#include "cmp/model_scaling.h"
#include "cmp/section_listings.h"
#include "support/memory_components.h"

using namespace model_test;
using testing_support::LogicEnvironment;
using testing_support::MeshHeaderRecord;
using testing_support::TriangleRecord;
using testing_support::UtfBuilder;
using testing_support::VMeshDataBytes;

namespace {

// no_ref_vertices counts triangle corners and need not be a multiple of three. fvf varies to show
// that it has no say in the vertex size.
struct LayoutCase {
    int meshes;
    std::uint16_t no_ref_vertices;
    std::uint16_t fvf;
};

// Mesh headers and triangles whose bytes read as floats would show in every result.
VMeshDataBytes SectionFor(const LayoutCase& c) {
    VMeshDataBytes mesh;
    mesh.fvf = c.fvf;
    for (int i = 0; i < c.meshes; ++i) {
        mesh.meshes.push_back(MeshHeaderRecord{0x40404040u, 0x4141, 0x4242, 7, 0x00CC});
    }
    for (int i = 0; i < c.no_ref_vertices / 3; ++i) {
        mesh.triangles.push_back(TriangleRecord{0x4343, 0x4444, 0x4545});
    }
    // Set apart from the triangle list because the two may disagree: 7 corners give two triangles,
    // and the corner left over takes no bytes.
    mesh.no_ref_vertices = c.no_ref_vertices;
    mesh.vertices = {{-3, 0.5f, 2, 0.25f, 0.5f, 0.75f, 0.125f, 0.375f}, {1, 4, -6, -1, 0, 1, 1, 0}};
    return mesh;
}

// The caller passes in the builder and the leaf number because it needs both afterwards to get the
// data offset.
Bytes ModelWith(const Bytes& mesh, UtfBuilder& b, int& leaf) {
    int lib = b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms");
    leaf = b.Leaf(lib, "VMeshData", mesh);
    return b.Build();
}

}  // namespace

// The listing, both bounds and the scaling find the vertex array at the same place: right after
// the last whole triangle, 32 bytes a vertex whatever fvf says.
TEST(VMeshDataLayout, EveryReaderFindsTheVertexArrayByOneRule) {
    const LayoutCase cases[] = {
        {2, 0, 0x0112}, {3, 7, 0x0000}, {2, 10, 0xFFFF}, {1, 2, 0x0112}, {0, 1, 0x0002},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "no_meshes " << c.meshes << ", no_ref_vertices "
                                          << c.no_ref_vertices << ", fvf " << c.fvf);
        LogicEnvironment env;
        VMeshDataBytes section = SectionFor(c);
        UtfBuilder b;
        int leaf;
        OpenModel(ModelWith(section.Build(), b, leaf));
        const std::uint32_t o = b.DataOffset(leaf);

        std::optional<VMeshDataLayout> layout = LocateVMeshData(*CMPStream, o);
        ASSERT_TRUE(layout);
        // For 3 meshes and 7 corners this is o + 16 + 36 + 12 = o + 64. The integer division drops
        // the odd corner.
        const std::uint64_t expected = o + 16 + 12 * c.meshes + 6 * (c.no_ref_vertices / 3);
        EXPECT_EQ(layout->vertices, expected);
        EXPECT_EQ(layout->triangle_count, c.no_ref_vertices / 3u);
        EXPECT_EQ(layout->whole_vertices, 2u);

        // No call to CalcModelBounds stands here, so opening the model has to fill these.
        EXPECT_EQ(ModelBounds.xMin, -3);
        EXPECT_EQ(ModelBounds.yMax, 4);
        EXPECT_EQ(ModelBounds.zMin, -6);
        EXPECT_EQ(ModelBounds.zMax, 2);

        env.tree.Select(env.tree.Find("VMeshData"));
        ShowVMeshData();
        const auto& lines = env.cmp_memo.lines;
        // With 3 meshes and 7 corners that is 20 + 18 + 2 + 2 = 42 lines. The two vertices come
        // last, so the first of them is the last line but one.
        ASSERT_EQ(lines.size(), 20u + 6 * c.meshes + c.no_ref_vertices / 3 + 2);
        EXPECT_EQ(
            lines[lines.size() - 2],
            "-3.000000\t0.500000\t2.000000\t0.250000\t0.500000\t0.750000\t0.125000\t0.375000");

        ResizeCMP(2, 2, 2);
        VMeshDataBytes doubled = section;
        for (auto& v : doubled.vertices) v.x *= 2, v.y *= 2, v.z *= 2;
        UtfBuilder b2;
        int leaf2;
        // Comparing the whole image shows that scaling doubles x, y and z and leaves headers,
        // triangles and the other five floats of a vertex alone.
        EXPECT_EQ(Image(), ModelWith(doubled.Build(), b2, leaf2));
    }
}

// A 16-byte header at offset 4 ends at 20, just inside the image; at 5 it would need 21 bytes.
// 0xFFFFFFFF + 16 wraps to 15 in 32 bits and would seem to fit. An empty image has no room even at
// offset 0.
TEST(VMeshDataLayout, NoneWhenTheHeaderDoesNotLieInsideTheImage) {
    LogicEnvironment env;
    LoadImage(Bytes(20, 0));
    EXPECT_TRUE(LocateVMeshData(*CMPStream, 4));
    EXPECT_FALSE(LocateVMeshData(*CMPStream, 5));
    EXPECT_FALSE(LocateVMeshData(*CMPStream, 0xFFFFFFFFu));
    EXPECT_FALSE(LocateVMeshData(ModelImage(), 0));
}
