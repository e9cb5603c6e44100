/*
 * Checks the walk that turns the node records of an image into the tree view and reports nodes to
 * hooks as it goes. Most tests build an image, change some raw fields, load it into the global
 * CMPStream and compare the outline of the resulting tree. The recording hooks show the order,
 * depth and data offset of the calls. The remaining tests cover damaged input, such as cycles, cut
 * nodes and names without an end, and failing allocations or hooks, where the walk must stop at
 * the right place and keep what it has already added.
 */
#include "cmp/utf_walk.h"

#include <gtest/gtest.h>

#include "cmp/cmp_state.h"
#include "platform/alloc_seam.h"
#include "support/memory_components.h"
#include "support/utf_builder.h"

namespace {

using testing_support::Bytes;
using testing_support::GetU32;
using testing_support::LogicEnvironment;
using testing_support::PutU32;
using testing_support::UtfBuilder;

// Records what the hooks see, one line per call.
class RecordingHooks : public UTFWalkHooks {
  public:
    // The root gives no such call; its children are the first to be reported, at depth 1.
    void NodeWithChildren(int depth, platform::TreeView::Node, const std::string& text,
                          const UTFNode&) override {
        calls.push_back("node " + std::to_string(depth) + " " + text);
    }
    // `data` is the absolute offset in the image, the same value the tree node holds.
    void Leaf(int depth, platform::TreeView::Node, const std::string& text, const UTFNode&,
              std::uint32_t data) override {
        calls.push_back("leaf " + std::to_string(depth) + " " + text + " " + std::to_string(data));
    }
    // Grows over all walks of a test, as nothing here empties it. A test that checks it should
    // walk once.
    std::vector<std::string> calls;
};

class UtfWalkTest : public ::testing::Test {
  protected:
    void Load(const Bytes& image) { CMPStream = std::make_unique<ModelImage>(image); }
    // Walks the image with a freshly read header and returns the tree outline.
    std::string Walk() {
        // Reads the header again for each walk, so changes made to the image before Load take
        // effect.
        UTFHeader header;
        ReadUTFHeader(*CMPStream, header);
        WalkUTFTree(*CMPStream, header, hooks);
        // The outline has one line per node, text=data, indented by two spaces for each level.
        // Nodes with children show 0 above depth 6.
        return env.tree.Outline();
    }
    LogicEnvironment env;
    RecordingHooks hooks;
};

// A node is reported before its children, and a whole branch before the next sibling. Two leaves
// of the same name stay two nodes, told apart by their offsets.
TEST_F(UtfWalkTest, BuildsTheTreeInFileOrderWithLeafDataOffsets) {
    UtfBuilder b("\\");
    int lib = b.Folder(b.root(), "Ship.vms");
    int mesh = b.Leaf(lib, "VMeshData", Bytes(8, 1));
    int cons = b.Folder(b.root(), "Cons");
    int fix = b.Folder(cons, "Fix");
    int pos = b.Leaf(fix, "Position", Bytes(12, 0));
    int dup = b.Leaf(fix, "Position", Bytes(12, 0));
    int top = b.Leaf(b.root(), "top", Bytes(4, 0));
    Load(b.Build());

    std::string expected =
        "\\=0\n"
        "  Ship.vms=0\n"
        "    VMeshData=" +
        std::to_string(b.DataOffset(mesh)) +
        "\n"
        "  Cons=0\n"
        "    Fix=0\n"
        "      Position=" +
        std::to_string(b.DataOffset(pos)) +
        "\n"
        "      Position=" +
        std::to_string(b.DataOffset(dup)) +
        "\n"
        "  top=" +
        std::to_string(b.DataOffset(top)) + "\n";
    EXPECT_EQ(Walk(), expected);
    std::vector<std::string> calls = {
        "node 1 Ship.vms",
        "leaf 2 VMeshData " + std::to_string(b.DataOffset(mesh)),
        "node 1 Cons",
        "node 2 Fix",
        "leaf 3 Position " + std::to_string(b.DataOffset(pos)),
        "leaf 3 Position " + std::to_string(b.DataOffset(dup)),
        "leaf 1 top " + std::to_string(b.DataOffset(top)),
    };
    EXPECT_EQ(hooks.calls, calls);
    // The tree is cleared once per walk, not for each level.
    EXPECT_EQ(env.tree.clears, 1);
}

// The root is taken as a folder whatever its flags say, and its sibling field is not followed. If
// it were, "a" would appear a second time beside the root.
TEST_F(UtfWalkTest, RootFlagsAndSiblingsAreIgnored) {
    UtfBuilder b("root");
    b.Leaf(b.root(), "a", Bytes(4, 0));
    b.SetFlags(b.root(), 0);  // says leaf: its children are read all the same
    Bytes image = b.Build();
    PutU32(image, b.NodeOffset(b.root()) + 0, b.NodeRelative(1));  // a root sibling: never read
    Load(image);
    EXPECT_EQ(Walk(), "root=0\n  a=" + std::to_string(b.DataOffset(1)) + "\n");
}

TEST_F(UtfWalkTest, StopsAtDepthSixWithDataValuesThere) {
    UtfBuilder b;
    int parent = b.root();
    for (int d = 1; d <= 5; ++d) parent = b.Folder(parent, "d" + std::to_string(d));
    // d1 to d5 fill depths 1 to 5, which puts this folder at depth 6.
    int six = b.Folder(parent, "six");  // has children, but nothing below depth 6 is read
    b.Leaf(six, "seven", Bytes(4, 0));
    int leaf6 = b.Leaf(parent, "leaf6", Bytes(4, 0));
    Bytes image = b.Build();
    Load(image);
    std::string outline = Walk();
    // Offset 36 of the header holds the start of the data block, and offset 16 of a node its child
    // or data offset. At depth 6 the walk no longer tells folders from leaves, so the child offset
    // of "six" is added to the data start as if it were data.
    std::uint32_t six_data = GetU32(image, 36) + GetU32(image, b.NodeOffset(six) + 16);
    EXPECT_NE(outline.find("six=" + std::to_string(six_data) + "\n"), std::string::npos);
    EXPECT_NE(outline.find("leaf6=" + std::to_string(b.DataOffset(leaf6))), std::string::npos);
    EXPECT_EQ(outline.find("seven"), std::string::npos);
    // No hook at depth 6.
    for (const auto& call : hooks.calls) EXPECT_EQ(call.find(" 6 "), std::string::npos) << call;
    // One call for each of d1 to d5. The two nodes at depth 6 are added to the tree without one.
    EXPECT_EQ(hooks.calls.size(), 5u);
}

// Names go into the tree byte for byte: empty, mixed case, outer spaces and bytes above 0x7F, with
// no trimming and no conversion. Code that compares names has to deal with case itself.
TEST_F(UtfWalkTest, NamesKeepTheirBytes) {
    UtfBuilder b;
    b.Leaf(b.root(), "", Bytes(1, 0));
    b.Leaf(b.root(), "VmEsHdAtA", Bytes(1, 0));
    b.Leaf(b.root(), " padded ", Bytes(1, 0));
    b.Leaf(b.root(), "\xE9t\xE9", Bytes(1, 0));
    Load(b.Build());
    Walk();
    const auto& kids = env.tree.TopLevel().at(0)->children;
    ASSERT_EQ(kids.size(), 4u);
    EXPECT_EQ(kids[0]->text, "");
    EXPECT_EQ(kids[1]->text, "VmEsHdAtA");
    EXPECT_EQ(kids[2]->text, " padded ");
    EXPECT_EQ(kids[3]->text, "\xE9t\xE9");
}

TEST_F(UtfWalkTest, OtherFlagBitsDoNotMatter) {
    UtfBuilder b;
    int f = b.Folder(b.root(), "f");
    b.Leaf(f, "x", Bytes(4, 0));
    b.Leaf(b.root(), "y", Bytes(4, 0));
    Bytes image = b.Build();
    Load(image);
    std::string plain = Walk();

    // Overwrites the header words the walk does not depend on. Those at 8, 24 and 36 are left
    // alone, as the walk needs them.
    for (std::size_t i : {0, 4, 12, 16, 20, 28, 32, 40}) PutU32(image, i, 0xA5A5A5A5u);
    for (int n = 0; n < 4; ++n) {
        std::size_t at = b.NodeOffset(n);
        PutU32(image, at + 12, 0xDEADBEEF);
        for (std::size_t k = 20; k < 44; k += 4) PutU32(image, at + k, 0x5A5A5A5A);
        // Sets every flag bit except 0x10, which keeps its value. That bit alone decides between
        // folder and leaf, so the outline must not change.
        PutU32(image, at + 8, GetU32(image, at + 8) | 0xFFFFFFEFu);
    }
    Load(image);
    EXPECT_EQ(Walk(), plain);
}

// Each node of the chain is added once, and the walk must end when it comes back to "a". Without
// such a stop a damaged file would fill the tree without end.
TEST_F(UtfWalkTest, ASiblingCycleEndsTheChain) {
    UtfBuilder b;
    int a = b.Leaf(b.root(), "a", Bytes(4, 0));
    int c = b.Leaf(b.root(), "c", Bytes(4, 0));
    Bytes image = b.Build();
    PutU32(image, b.NodeOffset(c) + 0, b.NodeRelative(a));  // c -> a -> c -> ...
    Load(image);
    EXPECT_EQ(Walk(), "\\=0\n  a=" + std::to_string(b.DataOffset(a)) +
                          "\n  c=" + std::to_string(b.DataOffset(c)) + "\n");
}

// The cycle runs through a child here and not a sibling. "f" is still shown as a folder, but the
// root is not added again below it.
TEST_F(UtfWalkTest, AChildPointingBackAtTheRootEndsThere) {
    UtfBuilder b;
    int f = b.Folder(b.root(), "f");
    b.Leaf(f, "x", Bytes(4, 0));
    Bytes image = b.Build();
    PutU32(image, b.NodeOffset(f) + 16, 0);  // f's first child is the root itself
    Load(image);
    EXPECT_EQ(Walk(), "\\=0\n  f=0\n");
}

TEST_F(UtfWalkTest, TruncatedImages) {
    UtfBuilder b;
    b.Leaf(b.root(), "a", Bytes(4, 0));
    int last = b.Leaf(b.root(), "b", Bytes(4, 0));
    Bytes image = b.Build();

    // Cut inside the last node: it is not added, and its chain ends.
    Bytes cut(image.begin(), image.begin() + b.NodeOffset(last) + 20);
    Load(cut);
    // The names are empty because the string table was cut away as well. The data offset of the
    // first leaf is still shown, though it lies past the end: the walk computes it and does not
    // check it.
    EXPECT_EQ(Walk(), "=0\n  =" + std::to_string(b.DataOffset(1)) + "\n");

    // Shorter than the header: the missing bytes are zero, the root at 0 is not whole.
    Load(Bytes(image.begin(), image.begin() + 30));
    EXPECT_EQ(Walk(), "");
    Load(Bytes());
    EXPECT_EQ(Walk(), "");
}

// A name normally ends at a zero byte. Here the two letters are the last bytes of the image, so
// reading has to stop at the image size.
TEST_F(UtfWalkTest, ANameWithoutZeroByteEndsAtTheImageEnd) {
    UtfBuilder b;
    b.Leaf(b.root(), "a");
    Bytes image = b.Build();
    image.push_back('Z');
    image.push_back('Z');
    // The name field counts from the start of the string table, so the table's offset is taken off
    // the absolute position of the first Z.
    PutU32(image, b.NodeOffset(1) + 4,
           static_cast<std::uint32_t>(image.size() - 2 - b.StringTable()));
    Load(image);
    Walk();
    EXPECT_EQ(env.tree.TopLevel().at(0)->children.at(0)->text, "ZZ");
    // A name that starts at or beyond the end is empty. The last offset would wrap round if the
    // reader added to it before checking.
    EXPECT_EQ(ReadUTFName(*CMPStream, static_cast<std::uint32_t>(image.size())), "");
    EXPECT_EQ(ReadUTFName(*CMPStream, 0xFFFFFFFFu), "");
}

TEST_F(UtfWalkTest, ManyNamesOfOneLongStretchStayWithinTheBudget) {
    // 40 leaves all named by one stretch of 1 MiB without a zero byte: 40 MiB of names
    // unless the walk stops taking them.
    UtfBuilder b;
    for (int i = 0; i < 40; ++i) b.Leaf(b.root(), "n");
    Bytes image = b.Build();
    const std::size_t stretch_at = image.size();
    const std::size_t stretch = std::size_t{1} << 20;
    image.resize(stretch_at + stretch, 'A');
    // Node 0 is the root, so the leaves are 1 to 40.
    for (int i = 1; i <= 40; ++i)
        PutU32(image, b.NodeOffset(i) + 4,
               static_cast<std::uint32_t>(stretch_at - b.StringTable()));
    Load(image);
    Walk();
    const auto& kids = env.tree.TopLevel().at(0)->children;
    ASSERT_EQ(kids.size(), 40u);  // every node is still shown
    std::size_t total = 0;
    for (const auto* kid : kids) total += kid->text.size();
    // The budget covers the whole walk and not a single name, so the first name still gets its
    // full 1 MiB.
    EXPECT_EQ(kids.front()->text.size(), stretch);
    EXPECT_LE(total, kUTFNameBudget);
    // Together with the limit above this pins the total to within one stretch of the budget, so a
    // walk that gives up on names too early fails too.
    EXPECT_GT(total, kUTFNameBudget - stretch);  // names are cut only once the budget is spent
    EXPECT_EQ(kids.back()->text, "");
}

TEST_F(UtfWalkTest, OffsetsWrapModulo32Bits) {
    UtfBuilder b;
    int a = b.Leaf(b.root(), "a", Bytes(4, 0));
    Bytes image = b.Build();
    // data_offset + child_or_data_offset wraps round to the same absolute offset.
    std::uint32_t data_block = b.DataBlock();
    // The two changes cancel out: 0x100 + 0xFFFFFF00 is 2^32, which is 0 in 32 bits. A sum kept in
    // 64 bits would give an offset 4 GiB too high.
    PutU32(image, 36, data_block + 0x100u);
    PutU32(image, b.NodeOffset(a) + 16, 0xFFFFFF00u);
    Load(image);
    EXPECT_EQ(Walk(), "\\=0\n  a=" + std::to_string(data_block) + "\n");
}

// One buffer serves one chain of siblings. If it cannot be had, the parent stays in the tree
// without children, a message is shown and the walk goes on with the parent's next sibling.
TEST_F(UtfWalkTest, NodeBufferFailuresSkipTheirChain) {
    UtfBuilder b;
    int f = b.Folder(b.root(), "f");
    b.Leaf(f, "x", Bytes(4, 0));
    int g = b.Leaf(b.root(), "g", Bytes(4, 0));
    Load(b.Build());

    // Allocations: 1 the root's buffer, 2 the depth-1 chain, 3 f's children.
    platform::FailAllocation(3);
    EXPECT_EQ(Walk(), "\\=0\n  f=0\n  g=" + std::to_string(b.DataOffset(g)) + "\n");
    EXPECT_EQ(env.messages.Texts(),
              std::vector<std::string>{"Memory allocation failed - UTF node."});

    env.messages.shown.clear();
    // The count starts afresh with each call, and only the allocation of that number fails. The
    // second one is the chain below the root, so the root stands alone.
    platform::FailAllocation(2);
    EXPECT_EQ(Walk(), "\\=0\n");

    platform::FailAllocation(1);
    EXPECT_EQ(Walk(), "");
    EXPECT_EQ(env.messages.shown.size(), 2u);
    // The tree is cleared even by the walk that could not get the root's buffer, so nothing of the
    // earlier model stays visible.
    EXPECT_EQ(env.tree.clears, 3);
}

TEST_F(UtfWalkTest, AHookErrorLeavesTheWalk) {
    struct Throwing : UTFWalkHooks {
        void Leaf(int, platform::TreeView::Node, const std::string& text, const UTFNode&,
                  std::uint32_t) override {
            // Throws at the middle one of three siblings, so the test can tell what was added
            // before the error from what would have come after it.
            if (text == "b") throw std::runtime_error("stop");
        }
    } throwing;
    UtfBuilder b;
    b.Leaf(b.root(), "a");
    b.Leaf(b.root(), "b");
    b.Leaf(b.root(), "c");
    Load(b.Build());
    UTFHeader header;
    ReadUTFHeader(*CMPStream, header);
    EXPECT_THROW(WalkUTFTree(*CMPStream, header, throwing), std::runtime_error);
    // "b" is counted because a node is added to the tree before its hook runs. The walk lets the
    // error pass and does not take back what it has added.
    EXPECT_EQ(env.tree.TopLevel().at(0)->children.size(), 2u);  // "c" was never added
}

}  // namespace
