/*
 * Builds small model images in memory and checks what LoadUTFTree does with them: the lines it
 * adds to the memo, the tree it shows, the reference records it rewrites in the image and the
 * ModelBounds it leaves. Each test creates its LogicEnvironment first, then a UtfBuilder whose
 * node numbers later give the offsets to inspect. Most tests go through OpenModel; those that
 * inject a failure or expect an exception call LoadImage, ScanMeshLibraries and LoadUTFTree
 * themselves, in that order. ModelBounds is shared state, so several tests preset it to tell a
 * computed value from a leftover one.
 */
#include "cmp/load_pass.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "cmp/mesh_bounds.h"
#include "cmp/model_fixture.h"
#include "platform/alloc_seam.h"
#include "platform/float_ops.h"
#include "support/memory_components.h"

using namespace model_test;
using testing_support::LogicEnvironment;
using testing_support::UtfBuilder;
using testing_support::VMeshRefRecord;

namespace {

// Closes the 25-line block that each recomputed reference adds, so it sits at index 24 of the
// first block and 49 of the second.
constexpr const char* kLastLine = "Hit Save button to finalise new values";

// root > VMeshLibrary > Ship.vms > VMeshData with one vertex (1, 2, 3).
int AddShip(UtfBuilder& b,
            std::initializer_list<testing_support::VertexRecord> vertices = {{1, 2, 3}}) {
    int lib = b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms");
    // The leaf is returned because its DataOffset is the way to the vertices inside the built
    // image.
    return b.Leaf(lib, "VMeshData", MeshOf(vertices));
}

// A chain of folders from the root, so that a leaf added below the result is at `depth`.
int FolderAbove(UtfBuilder& b, int depth, const std::string& tag) {
    // Depth 1 makes no folder and gives the root itself; depth 3 makes two, tag1 and tag2, and a
    // leaf below the second is at depth 3.
    int node = b.root();
    for (int d = 1; d < depth; ++d) node = b.Folder(node, tag + std::to_string(d));
    return node;
}

// Works only for meshes whose largest x is 1, such as AddShip's default vertex.
bool Recomputed(std::uint32_t ref) {
    return RefAt(ref).xmax == 1.0f;
}

}  // namespace

// The name must match whole but in any letter case, and the node must be a leaf at depth 2 to 5.
// Depths 1 and 6 test just outside that range.
TEST(LoadUTFTree, RecomputesLeavesNamedVMeshRefAtDepthsTwoToFive) {
    struct Case {
        int depth;
        const char* name;
        bool leaf;
        bool recomputed;
    } cases[] = {
        {1, "VMeshRef", true, false},  {2, "VMeshRef", true, true},   {3, "vmeshref", true, true},
        {4, "VMESHREF", true, true},   {5, "VMeshRef", true, true},   {6, "VMeshRef", true, false},
        {3, "VMeshRef ", true, false}, {3, "VMeshRef2", true, false}, {4, "VMeshRef", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.name << " at depth " << c.depth << (c.leaf ? "" : " with children"));
        LogicEnvironment env;
        UtfBuilder b;
        AddShip(b);
        int parent = FolderAbove(b, c.depth, "Part");
        int ref = c.leaf ? b.Leaf(parent, c.name, RefNaming("Ship.vms")) : b.Folder(parent, c.name);
        // Inner holds a valid reference under another name, so a recomputation here would mean
        // that the leaf's own name was ignored.
        if (!c.leaf) b.Leaf(ref, "Inner", RefNaming("Ship.vms"));
        OpenModel(b.Build());
        if (c.leaf) {
            EXPECT_EQ(Recomputed(b.DataOffset(ref)), c.recomputed);
        }
        EXPECT_EQ(env.cmp_memo.lines.size(), c.recomputed ? 25u : 0u);
        auto* item = env.tree.Find(c.name);
        ASSERT_TRUE(item);
        // A tree item carries the data offset of its leaf; a folder carries 0.
        EXPECT_EQ(item->data, c.leaf ? b.DataOffset(ref) : 0u);
    }
}

TEST(LoadUTFTree, ListsBlocksInTreeOrderThenComputesTheModelBounds) {
    LogicEnvironment env;
    UtfBuilder b;
    int first_parent = b.Folder(b.root(), "A");
    // This reference precedes the library in the tree and must still find it. The differing fill
    // values, 1.5 and 2.5, show in the memo which reference a block belongs to.
    int first = b.Leaf(b.Folder(first_parent, "A1"), "VMeshRef", RefNaming("Ship.vms", 1.5f));
    AddShip(b, {{-2, 4, 8}});
    int second = b.Leaf(b.Folder(b.root(), "B"), "VMeshRef", RefNaming("Ship.vms", 2.5f));
    ModelBounds = {};
    OpenModel(b.Build());

    const auto& lines = env.cmp_memo.lines;
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[4], "x1 1.500000\tx2 1.500000");
    EXPECT_EQ(lines[24], kLastLine);
    EXPECT_EQ(lines[29], "x1 2.500000\tx2 2.500000");
    EXPECT_EQ(lines[49], kLastLine);
    for (std::uint32_t ref : {b.DataOffset(first), b.DataOffset(second)}) {
        VMeshRefRecord r = RefAt(ref);
        EXPECT_EQ(r.xmin, -2);
        EXPECT_EQ(r.zmax, 8);
    }
    // The bounds take in the origin as well as the vertex (-2, 4, 8): x runs from -2 to 0, an
    // extent of 2, and z from 0 to 8, a centre of 4.
    EXPECT_EQ(ModelBounds.xExtent, 2);
    EXPECT_EQ(ModelBounds.zCenter, 4);
}

TEST(LoadUTFTree, SecondPassShowsWhatTheFirstWrote) {
    LogicEnvironment env;
    UtfBuilder b;
    AddShip(b);
    int ref = b.Leaf(b.Folder(b.root(), "Part"), "VMeshRef", RefNaming("Ship.vms"));
    OpenModel(b.Build());
    const Bytes after_first = Image();
    const std::string outline = env.tree.Outline();
    // Emptied so that the count below covers the second pass alone.
    env.cmp_memo.Clear();
    LoadUTFTree();
    EXPECT_EQ(Image(), after_first);
    EXPECT_EQ(env.tree.Outline(), outline);
    ASSERT_EQ(env.cmp_memo.lines.size(), 25u);
    // The original values are now those written by the first pass: maximum 1 and minimum 0, since
    // the box includes the origin.
    EXPECT_EQ(env.cmp_memo.lines[4], "x1 1.000000\tx2 0.000000");
    EXPECT_EQ(RefAt(b.DataOffset(ref)).zmax, 3);
}

TEST(LoadUTFTree, ModelWithoutReferencesListsNothingAndStillHasBounds) {
    LogicEnvironment env;
    UtfBuilder b;
    AddShip(b, {{-4, 1, 1}});
    OpenModel(b.Build());
    EXPECT_TRUE(env.cmp_memo.lines.empty());
    // x runs from -4 to 0, so the centre is -2.
    EXPECT_EQ(ModelBounds.xCenter, -2);
}

TEST(LoadUTFTree, HeaderThatCannotBeAllocatedStopsThePassAtOnce) {
    LogicEnvironment env;
    UtfBuilder b;
    AddShip(b);
    b.Leaf(b.Folder(b.root(), "Part"), "VMeshRef", RefNaming("Ship.vms"));
    Bytes image = b.Build();
    LoadImage(image);
    ScanMeshLibraries();
    const std::string outline = env.tree.Outline();
    // The count catches a tree that is cleared and then rebuilt the same, which the outline alone
    // would not show.
    const int clears = env.tree.clears;
    ModelBounds.xMax = 42;

    // Armed after the load and the scan, so that allocation 1 is the first of the pass itself.
    platform::FailAllocation(1);
    LoadUTFTree();
    EXPECT_EQ(env.messages.Texts(),
              std::vector<std::string>{"Memory allocation failed - UTF header."});
    EXPECT_EQ(env.tree.clears, clears);
    EXPECT_EQ(env.tree.Outline(), outline);
    EXPECT_TRUE(env.cmp_memo.lines.empty());
    EXPECT_EQ(Image(), image);
    EXPECT_EQ(ModelBounds.xMax, 42);
}

// Allocations of the pass: 1 header, 2 root buffer, 3 the depth-1 chain, then one per chain
// entered, in walk order: 4 below VMeshLibrary, 5 below Ship.vms, 6 below A, 7 below B.
TEST(LoadUTFTree, NodeBufferThatCannotBeAllocatedSkipsItsChain) {
    struct Case {
        int fail;
        bool a_recomputed, b_recomputed;
    } cases[] = {
        {2, false, false},  // the root's: nothing shown, the bounds still computed
        {4, true, true},    // VMeshLibrary's children: the library is still measured
        {6, false, true},   // A's children
        {7, true, false},   // B's children
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        LogicEnvironment env;
        UtfBuilder b;
        AddShip(b);
        int a = b.Leaf(b.Folder(b.root(), "A"), "VMeshRef", RefNaming("Ship.vms"));
        int bb = b.Leaf(b.Folder(b.root(), "B"), "VMeshRef", RefNaming("Ship.vms"));
        LoadImage(b.Build());
        ScanMeshLibraries();
        platform::FailAllocation(c.fail);
        LoadUTFTree();
        // Exactly one message: the other chains are still walked, and their allocations succeed.
        EXPECT_EQ(env.messages.Texts(),
                  std::vector<std::string>{"Memory allocation failed - UTF node."});
        EXPECT_EQ(Recomputed(b.DataOffset(a)), c.a_recomputed);
        EXPECT_EQ(Recomputed(b.DataOffset(bb)), c.b_recomputed);
        // Holds in every case, even with no tree shown: the model bounds do not depend on the
        // chain that was skipped.
        EXPECT_EQ(ModelBounds.xMax, 1);
        if (c.fail == 2) {
            EXPECT_EQ(env.tree.Outline(), "");
        }
    }
}

TEST(LoadUTFTree, FloatErrorEndsThePassWhereItIsRaised) {
    LogicEnvironment env;
    UtfBuilder b;
    int library = b.Folder(b.root(), "VMeshLibrary");
    b.Leaf(b.Folder(library, "Good.vms"), "VMeshData", MeshOf({{1, 1, 1}}));
    b.Leaf(b.Folder(library, "Bad.vms"), "VMeshData",
           MeshOf({{std::numeric_limits<float>::quiet_NaN(), 0, 0}}));
    // A must come before B: the NaN is met at the first reference, and the valid one after it
    // shows that nothing further is processed.
    int bad = b.Leaf(b.Folder(b.root(), "A"), "VMeshRef", RefNaming("Bad.vms"));
    int good = b.Leaf(b.Folder(b.root(), "B"), "VMeshRef", RefNaming("Good.vms"));
    Bytes image = b.Build();
    // A marker value that no vertex here could produce.
    ModelBounds.xMax = 42;
    LoadImage(image);
    ScanMeshLibraries();
    EXPECT_THROW(LoadUTFTree(), platform::FloatError);
    EXPECT_EQ(env.cmp_memo.lines.size(), 12u);  // the Original Data block only
    EXPECT_EQ(Image(), image);
    EXPECT_FALSE(Recomputed(b.DataOffset(bad)));
    EXPECT_FALSE(Recomputed(b.DataOffset(good)));
    EXPECT_EQ(env.tree.Find("B"), nullptr);  // the rest of the tree is not added
    EXPECT_EQ(ModelBounds.xMax, 42);         // the bounds are not computed
}

// A reference whose record lies over a library's vertices changes them when it is written;
// the next reference to that library measures the vertices as they are then.
TEST(LoadUTFTree, ReferenceWrittenOverVerticesIsSeenByTheNextReference) {
    LogicEnvironment env;
    UtfBuilder b;
    // Left empty because its data offset is redirected below, onto the mesh's own bytes.
    int over = b.Leaf(b.Folder(b.root(), "A"), "VMeshRef", {});
    int ref = b.Leaf(b.Folder(b.root(), "B"), "VMeshRef", RefNaming("Ship.vms"));
    // v0 = (1, 1, 1), its normal_y holding the library's id; v1 = (2, 2, 2).
    testing_support::VertexRecord v0{1, 1, 1, 0, std::bit_cast<float>(Crc("Ship.vms")), 0, 0, 0};
    int mesh = AddShip(b, {v0, {2, 2, 2}});
    b.Leaf(b.Folder(b.root(), "Z"), "Tail", Bytes(16, 0));
    // v1 follows 16 bytes of mesh header and the 32 bytes of v0.
    Bytes image = b.Build();
    // The record over v1 starts 20 bytes before it: xmax lands on v1.x, xmin on v1.y.
    const std::uint32_t v1 = b.DataOffset(mesh) + 16 + 32;
    // Node offsets are relative to the data block, hence the subtraction. The record begins 12
    // bytes into v0, which puts v0.normal_y, at byte 16, on the record's library id at byte 4.
    testing_support::PutU32(image, b.NodeOffset(over) + 16, v1 - 20 - b.DataBlock());

    OpenModel(image);
    EXPECT_EQ(F32At(v1 + 4), 0.0f);  // v1.y took the first record's xmin
    VMeshRefRecord second = RefAt(b.DataOffset(ref));
    EXPECT_EQ(second.xmax, 2);
    // v1.y was 2 and is now 0, so v0.y, 1, is the largest; vertices remembered from before the
    // write would give 2. The model bounds below follow the changed vertices too.
    EXPECT_EQ(second.ymax, 1);
    EXPECT_EQ(ModelBounds.yMax, 1);
}
