#include "cmp/model_scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "cmp/model_fixture.h"
#include "platform/alloc_seam.h"
#include "platform/float_ops.h"
#include "support/memory_components.h"

using namespace model_test;
using testing_support::LogicEnvironment;
using testing_support::PositionBytes;
using testing_support::UtfBuilder;
using testing_support::VertexRecord;
using testing_support::VMeshDataBytes;
using testing_support::VWireDataBytes;
using Lines = std::vector<std::string>;

namespace {

// The last three memo lines after a scaling that ran to its end. They also appear when an
// allocation failed, but not after a float error.
const Lines kClosing = {"", "Resize Complete...", "Hit Save button to finalise new values"};

// Compares floats by bit pattern, since -0.0f == 0.0f holds and would hide a wrong sign of zero.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// A model with a vertex, positions at every depth and the other sections that scaling leaves
// alone. root > VMeshLibrary > Ship.vms > VMeshData (depth 3), position leaves at depths 1 to
// 6, a VWireData and a VMeshRef.
struct Model {
    // Keeps the builder and the mesh description beside the built image, because the offset
    // helpers below are worked out from them and not by parsing the image.
    explicit Model(VMeshDataBytes mesh) : mesh_bytes(mesh) {
        position[1] = b.Leaf(b.root(), "position", PositionBytes(1, 2, 3));
        int lib = b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms");
        mesh_leaf = b.Leaf(lib, "VMeshData", mesh.Build());
        wire = b.Leaf(lib, "VWireData", VWireDataBytes{}.Build());
        int node = b.root();
        // The folder made in each round sits one level above its leaf: for depth 2, Level1 is at
        // depth 1 and the leaf at depth 2. The chain goes on downwards, so Level5 holds the leaf
        // of depth 6.
        for (int depth = 2; depth <= 6; ++depth) {
            node = b.Folder(node, "Level" + std::to_string(depth - 1));
            // The capital letter at depth 4 checks on the way that the name is matched without
            // regard to case.
            position[depth] =
                b.Leaf(node, depth == 4 ? "Position" : "position", PositionBytes(1, 2, 3));
        }
        ref = b.Leaf(b.Folder(b.root(), "Part"), "VMeshRef", RefNaming("Ship.vms"));
        image = b.Build();
    }
    // Absolute offset of vertex i. The array starts after the mesh headers and triangles, so it
    // moves with their counts: for OneVertex it is 16 + 2 * 12 + 3 * 6 = 58 bytes into the
    // section, and vertex 1 follows 32 bytes later at 90.
    std::uint32_t Vertex(int i) const {
        return b.DataOffset(mesh_leaf) +
               static_cast<std::uint32_t>(mesh_bytes.VertexArrayOffset()) + 32u * i;
    }
    std::uint32_t Position(int depth) const { return b.DataOffset(position[depth]); }

    UtfBuilder b;
    VMeshDataBytes mesh_bytes;
    int mesh_leaf, wire, ref;
    // Indexed by depth, so entry 0, the root's depth, has no leaf.
    int position[7] = {};
    Bytes image;
};

// Two mesh headers and three triangles put the vertex array at a place that is no multiple of four
// within the section. The ten indices make three whole triangles with one left over, which must
// not shift the vertices.
VMeshDataBytes OneVertex(VertexRecord v) {
    VMeshDataBytes mesh;
    mesh.meshes.resize(2);
    mesh.triangles.resize(3);
    mesh.no_ref_vertices = 10;
    mesh.vertices = {v};
    return mesh;
}

// The bytes that scaling by (fx, fy, fz) should give: positions of the vertices and of the
// leaves at depths 4 and 5 multiplied, the recomputed reference as the load pass leaves it, and
// every other byte as before.
Bytes Expected(const Model& m, const Bytes& before, float fx, float fy, float fz) {
    Bytes want = before;
    // Reads from `before` and writes to `want`, so a place scaled twice by mistake in the image
    // would show up as a difference. The product is stored as one float, which fixes the rounding
    // the image must match bit for bit.
    auto scale3 = [&](std::uint32_t at) {
        const float f[3] = {fx, fy, fz};
        for (int k = 0; k < 3; ++k) {
            testing_support::PutF32(want, at + 4 * k,
                                    f[k] * testing_support::GetF32(before, at + 4 * k));
        }
    };
    for (std::size_t i = 0; i < m.mesh_bytes.vertices.size(); ++i)
        scale3(m.Vertex(static_cast<int>(i)));
    scale3(m.Position(4));
    scale3(m.Position(5));
    // The reference's floats are the only bytes the load pass writes.
    for (std::uint32_t i = m.b.DataOffset(m.ref) + 20; i < m.b.DataOffset(m.ref) + 60; ++i) {
        // Bytes 20 to 59 hold the ten floats of the box, centre and radius. They are copied from
        // the image as it is now, so the comparison says nothing about them; tests that care read
        // them through RefAt.
        want[i] = Image()[i];
    }
    return want;
}

}  // namespace

// The expected values are doubled only in x: 1.5 becomes 3 at the vertex, and 1 becomes 2 at the
// two leaves that take part.
TEST(ResizeCMP, ScalesVertexPositionsAndPositionLeavesAtDepthsFourAndFive) {
    LogicEnvironment env;
    Model m(OneVertex({1.5f, -2, 3, 0, 0, 1, 0.25f, 0.75f}));
    OpenModel(m.image);
    const Bytes before = Image();
    env.cmp_memo.Clear();

    ResizeCMP(2, 1, 1);
    EXPECT_EQ(Image(), Expected(m, before, 2, 1, 1));
    EXPECT_EQ(F32At(m.Vertex(0)), 3);
    EXPECT_EQ(F32At(m.Vertex(0) + 20), 1);  // the normal stays (0, 0, 1)
    for (int depth : {1, 2, 3, 6}) EXPECT_EQ(F32At(m.Position(depth)), 1) << depth;
    EXPECT_EQ(F32At(m.Position(4)), 2);
    EXPECT_EQ(F32At(m.Position(5)), 2);

    // The reference and the bounds follow the scaled vertex.
    EXPECT_EQ(RefAt(m.b.DataOffset(m.ref)).xmax, 3);
    // The bounds are global and were first set when the model was opened, so a value of 3 instead
    // of 1.5 shows that the scaling brought them up to date.
    EXPECT_EQ(ModelBounds.xExtent, 3);
    const Lines& lines = env.cmp_memo.lines;
    ASSERT_EQ(lines.size(), 25u + 3);
    // One reference gives 25 lines ahead of the closing three. The first number is the scaled 1.5
    // * 2.
    EXPECT_EQ(lines[16], "x1 3.000000\tx2 0.000000");
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()), kClosing);
    EXPECT_EQ(env.tree.Outline().empty(), false);
}

// Byte equality makes this strict: computing in double and rounding twice, or going through text,
// could differ in the last bit for factors such as 0.1f. The cases also cover no change,
// mirroring, collapse to zero and very small results that a float still holds.
TEST(ResizeCMP, FactorsApplyAsSingleFloatProducts) {
    struct Case {
        float fx, fy, fz;
    } cases[] = {{1, 1, 1}, {-1, 1, 1}, {0, 0, 0}, {0.1f, 3.3f, -7.25f}, {1e-30f, 1e-20f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fx << ", " << c.fy << ", " << c.fz);
        LogicEnvironment env;
        VMeshDataBytes mesh = OneVertex({1.5f, -2, 3, 0.5f, -0.5f, 1, 0.25f, 0.75f});
        // The second vertex uses fractions with no exact binary form and sits 32 bytes on, so a
        // wrong stride or a loop that ends after one vertex is noticed.
        mesh.vertices.push_back({-0.3f, 7.1f, -1e-3f, 1, 1, 1, 1, 1});
        Model m(mesh);
        OpenModel(m.image);
        const Bytes before = Image();
        ResizeCMP(c.fx, c.fy, c.fz);
        EXPECT_EQ(Image(), Expected(m, before, c.fx, c.fy, c.fz));
    }
}

// IEEE multiplication keeps the sign: -1.5 * 0 is -0.0. Replacing the product by a plain zero
// would change the stored bits.
TEST(ResizeCMP, ZeroFactorGivesNegativeZeroForNegativeCoordinates) {
    LogicEnvironment env;
    Model m(OneVertex({-1.5f, 2, 3}));
    OpenModel(m.image);
    ResizeCMP(0, 1, 1);
    EXPECT_EQ(Bits(F32At(m.Vertex(0))), Bits(-0.0f));
}

// Scaling works on the current image, not on the bytes first loaded, so calls add up: 1.5 becomes
// 3 and then 6. The reference follows the second call as well, with zmax at 3 * 2 * 2 = 12.
TEST(ResizeCMP, ScalingTwiceByTwoMultipliesByFour) {
    LogicEnvironment env;
    Model m(OneVertex({1.5f, -2, 3}));
    OpenModel(m.image);
    ResizeCMP(2, 2, 2);
    ResizeCMP(2, 2, 2);
    EXPECT_EQ(F32At(m.Vertex(0)), 6);
    EXPECT_EQ(F32At(m.Vertex(0) + 4), -8);
    EXPECT_EQ(F32At(m.Position(5) + 8), 12);
    EXPECT_EQ(RefAt(m.b.DataOffset(m.ref)).zmax, 12);
}

// For mesh data the depth must be 3 and the whole name must match, without regard to case. The
// names of the folders above play no part, which is why a section under NotALibrary is scaled.
TEST(ResizeCMP, OnlyLeavesOfTheRightNameAndDepthAreScaled) {
    LogicEnvironment env;
    UtfBuilder b;
    VMeshDataBytes mesh = OneVertex({1, 1, 1});
    int lib = b.Folder(b.Folder(b.root(), "Lib"), "NotALibrary");
    int scaled = b.Leaf(lib, "VMESHDATA", mesh.Build());  // depth 3, under any parent
    int shallow = b.Leaf(b.Folder(b.root(), "Lib2"), "VMeshData", mesh.Build());  // depth 2
    int other = b.Leaf(lib, "vmeshdata2", mesh.Build());
    int deep = b.Leaf(b.Folder(lib, "Deeper"), "VMeshData", mesh.Build());  // depth 4
    int pos = b.Leaf(lib, "Positions", PositionBytes(1, 1, 1));
    OpenModel(b.Build());
    ResizeCMP(5, 5, 5);
    const std::uint32_t vertex = static_cast<std::uint32_t>(mesh.VertexArrayOffset());
    EXPECT_EQ(F32At(b.DataOffset(scaled) + vertex), 5);
    for (int leaf : {shallow, other, deep}) EXPECT_EQ(F32At(b.DataOffset(leaf) + vertex), 1);
    EXPECT_EQ(F32At(b.DataOffset(pos)), 1);
}

// The walk goes in file order, so the first reference is met while its library still has the old
// vertices. Both must end at 3 * 3 = 9, which needs the references computed again once the scaling
// is done.
TEST(ResizeCMP, ReferenceMetBeforeItsLibraryEndsWithTheScaledBox) {
    LogicEnvironment env;
    UtfBuilder b;
    int ref = b.Leaf(b.Folder(b.root(), "A"), "VMeshRef", RefNaming("Ship.vms"));
    int lib = b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms");
    b.Leaf(lib, "VMeshData", MeshOf({{1, 2, 3}}));
    int late = b.Leaf(b.Folder(b.root(), "B"), "VMeshRef", RefNaming("Ship.vms"));
    OpenModel(b.Build());
    ResizeCMP(3, 3, 3);
    EXPECT_EQ(RefAt(b.DataOffset(ref)).zmax, 9);
    EXPECT_EQ(RefAt(b.DataOffset(late)).zmax, 9);
    // Each reference contributes its 25 lines once, although the tree is walked for the scaling
    // and again for the load pass.
    EXPECT_EQ(env.cmp_memo.lines.size(), 2 * 25u + 3);
}

// The old line must be gone, so the memo is emptied even if no reference writes to it.
TEST(ResizeCMP, ModelWithoutReferencesShowsOnlyTheClosingLines) {
    LogicEnvironment env;
    UtfBuilder b;
    b.Leaf(b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms"), "VMeshData",
           MeshOf({{1, 2, 3}}));
    OpenModel(b.Build());
    env.cmp_memo.lines = {"old"};
    ResizeCMP(1, 1, 1);
    EXPECT_EQ(env.cmp_memo.lines, kClosing);
}

// With no image open the call must return before it touches the memo or clears the tree view, both
// of which would otherwise lose what they show.
TEST(ResizeCMP, WithoutAnImageDoesNothing) {
    LogicEnvironment env;
    env.cmp_memo.lines = {"old"};
    ResizeCMP(2, 2, 2);
    EXPECT_EQ(env.cmp_memo.lines, Lines{"old"});
    EXPECT_EQ(env.tree.clears, 0);
}

// A scaling stopped by an error leaves the image and the bounds as they were before it, and the
// error still reaches the caller.
TEST(ResizeCMP, FloatErrorLeavesTheImageAsItWas) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    using Kind = platform::FloatError::Kind;
    // In each case the first vertex scales without trouble, so the error comes with work already
    // done. 1e38 * 10 exceeds the largest float, about 3.4e38; zero times infinity has no value;
    // 2e38 * 1.5 = 3e38 still fits, and only the radius computed from it overflows.
    struct Case {
        const char* what;
        VertexRecord second_vertex;
        float f[3];
        Kind kind;
    } cases[] = {
        {"a product beyond the float range", {1, 1e38f, 1}, {1, 10, 1}, Kind::Overflow},
        {"zero times an infinite coordinate", {1, 1, kInf}, {1, 1, 0}, Kind::Invalid},
        {"a radius beyond the float range, met after the scaling",
         {2e38f, 1, 1},
         {1.5f, 1, 1},
         Kind::Overflow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicEnvironment env;
        VMeshDataBytes mesh = OneVertex({1, 2, 3});
        mesh.vertices.push_back(c.second_vertex);
        Model m(mesh);
        OpenModel(m.image);
        const Bytes before = Image();
        // Copied after opening, so it holds the bounds of the unscaled model.
        const BoundsRecord bounds = ModelBounds;
        try {
            ResizeCMP(c.f[0], c.f[1], c.f[2]);
            ADD_FAILURE() << "no error";
        } catch (const platform::FloatError& e) {
            EXPECT_EQ(e.kind(), c.kind);
        }
        EXPECT_EQ(Image(), before);
        // Compares raw bytes, so even a NaN or the sign of a zero in the bounds must come back
        // unchanged.
        EXPECT_EQ(std::memcmp(&ModelBounds, &bounds, sizeof bounds), 0);
        const Lines& lines = env.cmp_memo.lines;
        // The closing text would tell the user to save, so it must not appear for a scaling that
        // was undone.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Resize Complete..."), 0);
    }
}

TEST(ResizeCMP, RecordsPastTheEndAreLeftAlone) {
    LogicEnvironment env;
    UtfBuilder b;
    VMeshDataBytes mesh;
    mesh.vertices = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    int lib = b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms");
    int data = b.Leaf(lib, "VMeshData", mesh.Build());
    b.Leaf(b.Folder(b.Folder(b.root(), "L1"), "L2"), "Position", PositionBytes(1, 1, 1));
    Bytes image = b.Build();
    // The header claims 65535 vertices; after the three there are only the last leaf's bytes,
    // and that position leaf, the last data of the image, is cut to 11 bytes.
    testing_support::PutU16(image, b.DataOffset(data) + 14, 0xFFFF);
    image.pop_back();
    OpenModel(image);
    const Bytes before = Image();
    // The count of 65535 would need about 2 MiB of vertices, so the loop has to be bounded by the
    // image size and not by the header.
    ResizeCMP(2, 2, 2);
    ASSERT_EQ(Image().size(), before.size());
    const std::uint32_t v = b.DataOffset(data) + 16;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(F32At(v + 32 * i), 2.0f * (i + 1)) << i;
    // What follows the vertices is no whole vertex, and the cut position leaf is not scaled.
    for (std::uint32_t i = v + 96; i < before.size(); ++i) EXPECT_EQ(Image()[i], before[i]) << i;
}

// A failed allocation costs only the chain or pass that asked for it. The scaling goes on with the
// rest and still ends with the closing lines; unlike a float error, it undoes nothing.
TEST(ResizeCMP, AllocationFailuresSkipWhatNeededTheMemory) {
    LogicEnvironment env;
    UtfBuilder b;
    int lib = b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms");
    int data = b.Leaf(lib, "VMeshData", MeshOf({{1, 1, 1}}));
    int pos = b.Leaf(b.Folder(b.Folder(b.Folder(b.root(), "A"), "B"), "C"), "position",
                     PositionBytes(1, 1, 1));
    OpenModel(b.Build());
    const std::uint32_t vertex = b.DataOffset(data) + 16;

    // Allocations of the walk: 1 root, 2 depth 1, 3 below VMeshLibrary, 4 below Ship.vms, then
    // A, B, C; the load pass's header after them.
    platform::FailAllocation(4);
    // The children of Ship.vms are not read, so the vertex keeps its 1, while the position leaf in
    // the later branch A, B, C is reached and becomes 2.
    ResizeCMP(2, 2, 2);
    EXPECT_EQ(F32At(vertex), 1);
    EXPECT_EQ(F32At(b.DataOffset(pos)), 2);
    EXPECT_EQ(env.messages.Texts(), Lines{"Memory allocation failed - UTF node."});
    EXPECT_EQ(env.cmp_memo.lines, kClosing);

    env.messages.shown.clear();
    // The walk uses seven allocations, so the eighth is the load pass's header. The vertex goes
    // from 1 to 2 here, its first scaling, because the earlier call skipped it.
    platform::FailAllocation(8);
    ResizeCMP(2, 2, 2);
    EXPECT_EQ(F32At(vertex), 2);
    EXPECT_EQ(env.messages.Texts(), Lines{"Memory allocation failed - UTF header."});
    EXPECT_EQ(env.cmp_memo.lines, kClosing);
    EXPECT_EQ(ModelBounds.xMax, 2);  // computed by the scaling itself
}

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr std::uint32_t kSignallingNaN = 0x7F800001;

// `count` vertices of mixed signs, -0.0 among them, then `patch` applied to each one with its
// index. Each normal's x, which shares a 16-byte run with the position, is a signalling NaN, so
// that anything but its own bytes written back changes it.
struct Vertices {
    int count;
    std::function<void(int, VertexRecord&)> patch;

    Model Build() const {
        VMeshDataBytes mesh;
        mesh.meshes.resize(1);
        mesh.triangles.resize(3);
        for (int k = 0; k < count; ++k) {
            VertexRecord v{0.1f * static_cast<float>(k + 1) - 0.35f,
                           k % 2 == 0 ? -0.0f : 1.7f * static_cast<float>(k),
                           3.3f / static_cast<float>(k + 1)};
            if (patch) patch(k, v);
            mesh.vertices.push_back(v);
        }
        Model m(mesh);
        for (int k = 0; k < count; ++k)
            testing_support::PutU32(m.image, m.Vertex(k) + 12, kSignallingNaN);
        return m;
    }
};

}  // namespace

// Counts 0 to 9 take every tail past the groups of four. Each coordinate is the one product the
// plain way gives, every other byte stays, and the bounds and the reference, which come from the
// box measured as the vertices were written, are what measuring the new vertices afresh gives.
// The box's ends sit at each vertex in turn, and an infinity read from the file flows on into
// the image.
TEST(ResizeCMP, EachCountOfVerticesScalesAsTheProductsAndMeasuresAfresh) {
    struct Case {
        const char* what;
        float f[3];
        std::function<void(VertexRecord&)> at_j;  // for vertex j; none: no vertex stands out
    } cases[] = {
        {"no vertex beyond the others", {0.1f, 3.3f, -7.25f}, nullptr},
        {"the box's ends at vertex j",
         {0.1f, 3.3f, -7.25f},
         [](VertexRecord& v) { v.x = 1e3f, v.y = -1e3f, v.z = 1e3f; }},
        {"products below the normal range at vertex j",
         {1e-30f, 1e-20f, 1},
         [](VertexRecord& v) { v.x = -3e-9f, v.y = 7e-19f, v.z = 1e-38f; }},
        {"an infinity read at vertex j", {2, 1, 1}, [](VertexRecord& v) { v.x = kInf; }},
        {"a negative infinity read at vertex j",
         {1, -1, 0.5f},
         [](VertexRecord& v) { v.z = -kInf; }},
    };
    for (const Case& c : cases) {
        for (int count = 0; count <= 9; ++count) {
            for (int j = c.at_j ? 0 : -1; j < (c.at_j ? count : 0); ++j) {
                SCOPED_TRACE(::testing::Message()
                             << c.what << ", " << count << " vertices, j = " << j);
                LogicEnvironment env;
                Model m = Vertices{
                    count, [&](int k, VertexRecord& v) {
                        if (k == j) c.at_j(v);
                    }}.Build();
                OpenModel(m.image);
                const Bytes before = Image();
                ResizeCMP(c.f[0], c.f[1], c.f[2]);
                const Bytes scaled = Image();
                const BoundsRecord bounds = ModelBounds;
                EXPECT_EQ(scaled, Expected(m, before, c.f[0], c.f[1], c.f[2]));

                OpenModel(scaled);
                EXPECT_EQ(Image(), scaled) << "the reference from the box measured afresh";
                EXPECT_EQ(std::memcmp(&ModelBounds, &bounds, sizeof bounds), 0);
            }
        }
    }
}

// The first product that overflows or is invalid, vertex by vertex and x, y, z within one,
// raises its error wherever it falls among the groups of four and the tail, and the image and
// the bounds are as they were. Each case has a second fault of the other kind after the first.
TEST(ResizeCMP, FirstFailingProductRaisesAtEachPositionAndTheImageIsRestored) {
    using Kind = platform::FloatError::Kind;
    // With these factors a large x or z overflows and an infinite y is invalid (0 x infinity).
    const float f[3] = {10, 0, 2};
    auto overflow_x = [](VertexRecord& v) { v.x = 1e38f; };
    auto overflow_z = [](VertexRecord& v) { v.z = 2e38f; };
    auto invalid_y = [](VertexRecord& v) { v.y = kInf; };
    struct Case {
        const char* what;
        std::function<void(VertexRecord&)> at_j, at_next;  // vertex j; vertex j + 1, if any
        Kind kind;
    } cases[] = {
        {"x before y", [&](VertexRecord& v) { overflow_x(v), invalid_y(v); }, nullptr,
         Kind::Overflow},
        {"y before z", [&](VertexRecord& v) { invalid_y(v), overflow_z(v); }, nullptr,
         Kind::Invalid},
        {"z before the next vertex's y", overflow_z, invalid_y, Kind::Overflow},
        {"y before the next vertex's x", invalid_y, overflow_x, Kind::Invalid},
    };
    for (const Case& c : cases) {
        for (int count = 1; count <= 9; ++count) {
            for (int j = 0; j < count; ++j) {
                SCOPED_TRACE(::testing::Message()
                             << c.what << ", " << count << " vertices, j = " << j);
                LogicEnvironment env;
                Model m = Vertices{
                    count, [&](int k, VertexRecord& v) {
                        // An infinite x before the fault only flows on.
                        if (k == 0 && j > 0) v.x = kInf;
                        if (k == j) c.at_j(v);
                        if (k == j + 1 && c.at_next) c.at_next(v);
                    }}.Build();
                OpenModel(m.image);
                const Bytes before = Image();
                const BoundsRecord bounds = ModelBounds;
                try {
                    ResizeCMP(f[0], f[1], f[2]);
                    ADD_FAILURE() << "no error";
                } catch (const platform::FloatError& e) {
                    EXPECT_EQ(e.kind(), c.kind);
                }
                EXPECT_EQ(Image(), before);
                EXPECT_EQ(std::memcmp(&ModelBounds, &bounds, sizeof bounds), 0);
            }
        }
    }
}
