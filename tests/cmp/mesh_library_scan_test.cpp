/*
 * Tests how ScanMeshLibraries walks the loaded model and fills MeshLibTable with library ids and
 * VMeshData offsets. Ids and offsets are counted separately and meet in an entry by order of
 * appearance, not by parentage, and several tests pin down what follows from that. Others cover
 * the name and depth rules, a table that is full or filled again, and allocation failures. Each
 * test builds a tree, scans it and reads the global table, with messages and the shown tree
 * checked where they matter.
 */
#include "cmp/mesh_library_scan.h"

#include <gtest/gtest.h>

#include "cmp/cmp_state.h"
#include "partname/name_crc.h"
#include "platform/alloc_seam.h"
#include "support/memory_components.h"
#include "support/utf_builder.h"

namespace {

using testing_support::Bytes;
using testing_support::LogicEnvironment;
using testing_support::UtfBuilder;

class MeshLibraryScanTest : public ::testing::Test {
  protected:
    // Replaces the model in CMPStream before scanning, so a test can scan several models in a row
    // and see what the table keeps.
    void Scan(UtfBuilder& b) {
        CMPStream = std::make_unique<ModelImage>(b.Build());
        ScanMeshLibraries();
    }
    static std::uint32_t Id(const char* name) { return CNameCRC::CalcCRC(name); }
    // The depth-1 folder under which libraries stand at depth 2.
    static int Top(UtfBuilder& b) { return b.Folder(b.root(), "VMeshLibrary"); }
    LogicEnvironment env;
};

// a.vms is the first library and the leaf under b.vms the first VMeshData, so they share entry 0
// although they do not belong together. Entry 1 has an id but keeps offset 0.
TEST_F(MeshLibraryScanTest, PairsLibrariesAndVMeshDataByOrder) {
    UtfBuilder b;
    int b_top = Top(b);
    int a = b.Folder(b_top, "a.vms");  // no vmeshdata leaf of its own
    b.Leaf(a, "other", Bytes(4, 0));
    int bl = b.Folder(b_top, "b.vms");
    int data = b.Leaf(bl, "VMeshData", Bytes(16, 0));
    Scan(b);
    EXPECT_EQ(MeshLibTable[0].id, Id("a.vms"));
    EXPECT_EQ(MeshLibTable[0].offset, b.DataOffset(data));
    EXPECT_EQ(MeshLibTable[1].id, Id("b.vms"));
    EXPECT_EQ(MeshLibTable[1].offset, 0u);
    EXPECT_EQ(MeshLibTable[2].id, 0u);
}

TEST_F(MeshLibraryScanTest, TwoLibrariesInOrder) {
    UtfBuilder b;
    int b_top = Top(b);
    int a = b.Folder(b_top, "Ship.vms");
    int da = b.Leaf(a, "VMeshData", Bytes(16, 0));
    int c = b.Folder(b_top, "b.vms");
    // The leaf name is matched in any letter case, unlike the .vms in a library name.
    int dc = b.Leaf(c, "vmeshdata", Bytes(16, 0));
    Scan(b);
    EXPECT_EQ(MeshLibTable[0].id, Id("Ship.vms"));
    EXPECT_EQ(MeshLibTable[0].offset, b.DataOffset(da));
    EXPECT_EQ(MeshLibTable[1].id, Id("b.vms"));
    EXPECT_EQ(MeshLibTable[1].offset, b.DataOffset(dc));
}

TEST_F(MeshLibraryScanTest, LibraryNamesAreCaseSensitiveAndFoundAnywhere) {
    struct Case {
        const char* name;
        bool library;
    } cases[] = {
        {"x.vms", true},     {"a.vms.x", true}, {"x.vmsdata", true}, {".vms", true},
        {"SHIP.VMS", false}, {"a_vms", false},  {"a.Vms", false},    {"vms", false},
    };
    for (const Case& c : cases) {
        UtfBuilder b;
        int b_top = Top(b);
        int lib = b.Folder(b_top, c.name);
        int data = b.Leaf(lib, "VMeshData", Bytes(16, 0));
        Scan(b);
        // A name that is refused leaves id 0 while the offset is still stored, so the two halves
        // of an entry are filled independently. The zero also shows that the id from the case
        // before is gone.
        EXPECT_EQ(MeshLibTable[0].id, c.library ? Id(c.name) : 0u) << c.name;
        // The leaf counts whatever its parent is called.
        EXPECT_EQ(MeshLibTable[0].offset, b.DataOffset(data)) << c.name;
    }
}

// Counting the root as depth 0, a library is a folder at depth 2 and VMeshData a leaf at depth 3.
// One node here meets the leaf rule and none the library rule.
TEST_F(MeshLibraryScanTest, DepthAndKindRules) {
    UtfBuilder b;
    int b_top = Top(b);
    b.Leaf(b_top, "leaf.vms", Bytes(4, 0));   // a depth-2 leaf is no library
    b.Leaf(b_top, "VMeshData", Bytes(4, 0));  // vmeshdata at depth 2 does not count
    int deep = b.Folder(b_top, "outer");
    int lib3 = b.Folder(deep, "deep.vms");   // depth 3: no library
    b.Leaf(lib3, "VMeshData", Bytes(4, 0));  // depth 4: not counted
    int folder = b.Folder(b_top, "f");
    b.Folder(folder, "VMeshData");              // a depth-3 node with children: not counted
    b.Leaf(folder, "VMeshData ", Bytes(4, 0));  // trailing blank: not counted
    int good = b.Leaf(folder, "VMESHDATA", Bytes(4, 0));
    Scan(b);
    EXPECT_EQ(MeshLibTable[0].id, 0u);
    EXPECT_EQ(MeshLibTable[0].offset, b.DataOffset(good));
    // A second counted leaf would have landed here.
    EXPECT_EQ(MeshLibTable[1].offset, 0u);
}

// Three entries are in use before the smaller model is scanned. Those beyond its single library
// must go back to zero, or a reference could match a library that is no longer loaded.
TEST_F(MeshLibraryScanTest, ASecondScanOfASmallerModelEmptiesTheTable) {
    UtfBuilder big;
    int big_top = Top(big);
    for (int i = 0; i < 3; ++i) {
        int lib = big.Folder(big_top, "lib" + std::to_string(i) + ".vms");
        big.Leaf(lib, "VMeshData", Bytes(16, 0));
    }
    Scan(big);
    ASSERT_NE(MeshLibTable[2].id, 0u);

    UtfBuilder small;
    int small_top = Top(small);
    int lib = small.Folder(small_top, "only.vms");
    int data = small.Leaf(lib, "VMeshData", Bytes(16, 0));
    Scan(small);
    EXPECT_EQ(MeshLibTable[0].id, Id("only.vms"));
    EXPECT_EQ(MeshLibTable[0].offset, small.DataOffset(data));
    for (int i = 1; i < kMeshLibCount; ++i) {
        EXPECT_EQ(MeshLibTable[i].id, 0u) << i;
        EXPECT_EQ(MeshLibTable[i].offset, 0u) << i;
    }

    // The same model again stores the same entries.
    MeshLibEntry before = MeshLibTable[0];
    // Both counters have to start again at 0, otherwise the same library would be added as a
    // second entry.
    ScanMeshLibraries();
    EXPECT_EQ(MeshLibTable[0].id, before.id);
    EXPECT_EQ(MeshLibTable[0].offset, before.offset);
}

// Libraries past kMeshLibCount are dropped without disturbing the entries already stored, and the
// walk goes on to the end of the tree.
TEST_F(MeshLibraryScanTest, MoreThanTwentyLibrariesAreLeftOut) {
    UtfBuilder b;
    int b_top = Top(b);
    std::vector<int> data;
    for (int i = 0; i < 23; ++i) {
        int lib = b.Folder(b_top, "m" + std::to_string(i) + ".vms");
        data.push_back(b.Leaf(lib, "VMeshData", Bytes(16, 0)));
    }
    Scan(b);
    for (int i = 0; i < kMeshLibCount; ++i) {
        EXPECT_EQ(MeshLibTable[i].id, Id(("m" + std::to_string(i) + ".vms").c_str()));
        EXPECT_EQ(MeshLibTable[i].offset, b.DataOffset(data[i]));
    }
    // The root and VMeshLibrary make 2, and 23 folders with one leaf each make 46.
    EXPECT_EQ(env.tree.All().size(), 2u + 46u);  // every node is still shown
}

// The first scan fills the tree and the table so that there is something to lose. The failure is
// set up after it and so hits the second scan.
TEST_F(MeshLibraryScanTest, HeaderAllocationFailureTouchesNothing) {
    UtfBuilder b;
    int b_top = Top(b);
    int lib = b.Folder(b_top, "a.vms");
    b.Leaf(lib, "VMeshData", Bytes(16, 0));
    Scan(b);
    MeshLibEntry before = MeshLibTable[0];
    std::string tree = env.tree.Outline();

    platform::FailAllocation(1);  // the header record comes first
    ScanMeshLibraries();
    EXPECT_EQ(env.messages.Texts(),
              std::vector<std::string>{"Memory allocation failed - UTF header."});
    EXPECT_EQ(env.tree.Outline(), tree);
    // The one clear comes from the first scan: the header is allocated before the tree is cleared,
    // so a failure there keeps the old display.
    EXPECT_EQ(env.tree.clears, 1);
    EXPECT_EQ(MeshLibTable[0].id, before.id);
    EXPECT_EQ(MeshLibTable[0].offset, before.offset);
}

// The id of a.vms is stored before its children are read, so it survives when they are skipped.
// Its leaf is then not counted, and the leaf of c.vms becomes the first one and moves up to entry
// 0, next to the id of a.vms.
TEST_F(MeshLibraryScanTest, ALibraryWhoseChildrenAreSkippedKeepsItsId) {
    UtfBuilder b;
    int b_top = Top(b);
    int a = b.Folder(b_top, "a.vms");
    b.Leaf(a, "VMeshData", Bytes(16, 0));
    int c = b.Folder(b_top, "c.vms");
    int dc = b.Leaf(c, "VMeshData", Bytes(16, 0));
    // Allocations: 1 header, 2 root buffer, 3 depth-1 chain, 4 depth-2 chain, 5 a.vms's children.
    platform::FailAllocation(5);
    Scan(b);
    EXPECT_EQ(env.messages.Texts(),
              std::vector<std::string>{"Memory allocation failed - UTF node."});
    EXPECT_EQ(MeshLibTable[0].id, Id("a.vms"));
    EXPECT_EQ(MeshLibTable[0].offset, b.DataOffset(dc));
    EXPECT_EQ(MeshLibTable[1].id, Id("c.vms"));
}

}  // namespace
