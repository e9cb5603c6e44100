// The box of a library's vertices, as the model bounds show it: every vertex counts wherever it
// stands in the array, a negative zero never replaces an end, and only x, y and z are read.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "cmp/cmp_state.h"
#include "cmp/mesh_bounds.h"
#include "cmp/mesh_library_scan.h"
#include "model_fixture.h"
#include "platform/float_ops.h"
#include "support/memory_components.h"

namespace {

using namespace model_test;
using testing_support::LogicEnvironment;
using testing_support::UtfBuilder;
using testing_support::VertexRecord;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void MeasureLibrary(const std::vector<VertexRecord>& vertices) {
    testing_support::VMeshDataBytes mesh;
    mesh.vertices = vertices;
    UtfBuilder b;
    b.Leaf(b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms"), "VMeshData", mesh.Build());
    LoadImage(b.Build());
    ScanMeshLibraries();
    CalcModelBounds();
}

// The greatest and least values at every place of arrays of several lengths, so that each
// vertex is the first, the last, or one in between of any group the measuring takes at once.
TEST(VertexBox, EveryVertexCountsWhereverItStands) {
    LogicEnvironment env;
    for (int count : {2, 3, 4, 5, 7, 8, 9, 12, 13}) {
        for (int at = 0; at < count; ++at) {
            SCOPED_TRACE(testing::Message() << at << " of " << count);
            std::vector<VertexRecord> vertices(count, VertexRecord{0.5f, -0.5f, 0.25f});
            vertices[at] = {-7.0f, 9.0f, -0.75f};
            vertices[count - 1 - at].z = 3.0f;
            if (at == count - 1 - at) continue;  // the two would share a place
            MeasureLibrary(vertices);
            EXPECT_EQ(ModelBounds.xMin, -7.0f);
            EXPECT_EQ(ModelBounds.xMax, 0.5f);
            EXPECT_EQ(ModelBounds.yMin, -0.5f);
            EXPECT_EQ(ModelBounds.yMax, 9.0f);
            EXPECT_EQ(ModelBounds.zMin, -0.75f);
            EXPECT_EQ(ModelBounds.zMax, 3.0f);
        }
    }
}

// -0.0 is not below 0.0 nor above it: both ends keep the positive zero they start from.
TEST(VertexBox, NegativeZeroNeverBecomesAnEnd) {
    LogicEnvironment env;
    MeasureLibrary(std::vector<VertexRecord>(6, VertexRecord{-0.0f, -0.0f, -0.0f}));
    for (float end : {ModelBounds.xMin, ModelBounds.xMax, ModelBounds.yMin, ModelBounds.yMax,
                      ModelBounds.zMin, ModelBounds.zMax}) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(end), 0u);
    }
}

// Beside the position, a vertex holds its normal and texture place; none of them is measured,
// not even a NaN.
TEST(VertexBox, OnlyThePositionIsRead) {
    LogicEnvironment env;
    std::vector<VertexRecord> vertices(5, VertexRecord{1, 2, 3, kNaN, -1e30f, 1e30f, kNaN, 5});
    MeasureLibrary(vertices);
    EXPECT_EQ(ModelBounds.xMax, 1.0f);
    EXPECT_EQ(ModelBounds.yMax, 2.0f);
    EXPECT_EQ(ModelBounds.zMax, 3.0f);
    EXPECT_EQ(ModelBounds.xMin, 0.0f);
    EXPECT_EQ(ModelBounds.yMin, 0.0f);
    EXPECT_EQ(ModelBounds.zMin, 0.0f);
}

// A NaN in any place of the array stops the measuring there.
TEST(VertexBox, ANaNAnywhereStopsTheMeasuring) {
    LogicEnvironment env;
    for (int at = 0; at < 9; ++at) {
        SCOPED_TRACE(at);
        std::vector<VertexRecord> vertices(9, VertexRecord{1, 1, 1});
        vertices[at].y = kNaN;
        vertices[8].x = 5;
        EXPECT_THROW(MeasureLibrary(vertices), platform::FloatError);
        EXPECT_EQ(ModelBounds.xMax, at == 8 ? 5.0f : 1.0f);
    }
}

}  // namespace
