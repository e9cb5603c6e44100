/*
 * Feeds hand-built surface images to ShowSUR and compares what comes out: the lines in the pane,
 * the same lines with CRLF in the report file sur.txt, the messages, and the globals SurfaceBounds
 * and the dialog's kind. A test builds an image with SurBuilder, puts it in place with Load, and
 * often presets the pane or the globals with values that would betray an unwanted change. Load has
 * to come first, because ShowSUR is given just a display name. GoldenSurface and kGoldenReport
 * belong together, so a change in one needs the matching change in the other.
 */
#include "sur/surface_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "partname/name_crc.h"
#include "platform/file_names.h"
#include "platform/float_ops.h"
#include "support/child_process.h"
#include "support/sur_builder.h"
#include "sur/sur_state.h"
#include "surface_test_env.h"

namespace {

using testing_support::Bytes;
using testing_support::kHpWeapon01;
using testing_support::kTail;
using testing_support::SurBuilder;
using testing_support::SurfaceTest;
using testing_support::SurGroup;
using testing_support::SurNode;
using testing_support::SurPart;
using testing_support::SurTri;
using testing_support::SurVert;

// The last line gets its CRLF too, so the report file is expected to end in a line break.
std::string JoinCRLF(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// An hpid block and two part blocks, the first tagged "!fxd", with every kind of line.
Bytes GoldenSurface() {
    // The tag in fxd is what makes the report print an IDHeader_B section; the second part has
    // none and goes from IDHeader straight to the box.
    SurPart first;
    first.crc_id = RootID;
    first.type = 3;
    first.fxd = "!fxd";
    first.min[0] = -1, first.min[1] = -2, first.min[2] = -3;
    first.max[0] = 1, first.max[1] = 2, first.max[2] = 3;
    first.center[0] = 0.5f, first.center[2] = -0.5f;
    first.inertia[0] = 1, first.inertia[1] = 2, first.inertia[2] = 3;
    first.radius = 4.5f;
    first.unknown_byte = 5;
    SurGroup list;
    list.id = kTail;
    list.no_ref_verts = 3;
    // Offsets are signed 15-bit numbers beside a one-bit flag: 0x7FFF prints as -1, 0x4000 as
    // -16384 and 5 as 5. A set flag prints as -1, a clear one as 0.
    SurTri mixed;
    mixed.number = 1, mixed.opp_tri = 2, mixed.flag = 3;
    mixed.vert1 = 0, mixed.offset1 = 0x7FFF, mixed.flag1 = true;
    mixed.vert2 = 1, mixed.offset2 = 0x4000, mixed.flag2 = true;
    mixed.vert3 = 2, mixed.offset3 = 5, mixed.flag3 = true;
    // The largest value in each field. Vertex indices are unsigned, so 0xFFFF prints as 65535
    // while the offset beside it prints as -1.
    SurTri full{0xFFF,  0xFFF,  0xFF, 0xFFFF, 0x7FFF, true,
                0xFFFF, 0x7FFF, true, 0xFFFF, 0x7FFF, true};
    list.triangles = {mixed, full};
    first.groups = {list};
    // The last two vertices carry IDs that SurfaceBounds ignores. Their -4, 7 and 10 lie outside
    // the expected bounds, so counting either of them would show.
    first.vertices = {{1, 2, 3, RootID}, {-4, 0.25f, 7, ExtraHpID}, {10, 10, 10, kHpWeapon01}};
    first.nodes = {{-1, 2, 0, 0, 0, 4.5f, 0xABCD}};

    // The second part holds the odd values: kind 7 prints as Unknown, primitive type 6 as "?", and
    // padding is printed as read although the report's own text calls it "Always 0".
    SurPart second;
    second.crc_id = 0x00ABCDEF;
    second.type = 7;
    second.box_tag = "EX";
    second.min[0] = -2, second.max[1] = 5, second.max[2] = 0.5f;
    second.surface_tag = "";
    second.padding = 0x1234;
    second.radius = 0.125f;
    second.unknown_byte = 0xA0;
    second.padding_byte = 0x7F;
    second.padding3[0] = 1, second.padding3[1] = 0x80000000u, second.padding3[2] = 0xFFFFFFFFu;
    SurGroup odd;
    odd.type = 6;
    odd.no_ref_verts = 0x8001;
    odd.padding4 = 0x9A;
    odd.triangles.resize(1);
    second.groups = {odd};
    second.vertices = {{-2, 5, 0.5f, 0x00ABCDEF}};
    second.nodes = {{0, 0, 1, 2, 3, 0.5f, 0}, {-2147483647 - 1, 7, -1, -2, -3, 0.25f, 0xFFFFFFFFu}};

    // One ID has a known name and one has not. The fallback name is built from the ID as eight
    // lower-case hex digits, with leading zeros kept, as in Unknown_Mesh_00abcdef.
    return SurBuilder("vers", 2.0f)
        .Hpid({kHpWeapon01, 0xDEADBEEF})
        .Part(first)
        .Part(second)
        .Build();
}

// The offsets follow from the record sizes: 48 bytes for the surface, 16 for a group header, a
// triangle or a vertex, and 28 for a bits record. In the first part Offset3 is 16 + 2 x 16 = 48,
// Offset2 is 48 + 48 + 3 x 16 = 144 (0x90) and Offset1 is 144 + 28 = 172. In the second they are
// 32, 48 + 32 + 16 = 96 and 96 + 2 x 28 = 152. Another triangle, vertex or node in GoldenSurface
// moves these numbers too.
const std::vector<std::string> kGoldenReport = {
    "File : golden.sur",
    "",
    "SurHeader :",
    "\"vers\" 2.00",
    "",
    "",
    "HPID_Header :",
    "tag      : \"hpid\"",
    "noBlocks : 2",
    "",
    "HPID_data_block :",
    "0x03981F6F  - \"HpWeapon01\"",
    "0xDEADBEEF  - \"Unknown_Mesh_deadbeef\"",
    "",
    "IDHeader :",
    "crc_id : 0x12688F2D  - \"Root\"",
    "type   : 3  - Equip/Ammo/Damage Section",
    "",
    "IDHeader_B :",
    "tag : \"!fxd\"",
    "",
    "exts_part (bounding box) :",
    "tag  : \"exts\"",
    "xMin : -1.000000\tyMin : -2.000000\tzMin : -3.000000",
    "xMax :  1.000000\tyMax :  2.000000\tzMax :  3.000000",
    "",
    "Surface header :",
    "tag     :\"surf\"",
    "Offset1 : 0x00AC   (172) - Offset to next component of HPID",
    "Padding : 0x0000   - Always 0",
    "",
    "Surface      :",
    "CenterX      : 0.500000\t CenterY : 0.000000\t CenterZ : -0.500000",
    "InertiaX     : 1.000000\t InertiaY : 2.000000\t InertiaZ : 3.000000",
    "Radius       : 4.500000",
    "unknown byte : 0x05             - (5 decimal 00000101 binary)",
    "Offset1b     : 0x00AC   (172) - always identical to surface_header.offset1",
    "padding byte : 0x00             - Always 0",
    "Offset2      : 0x00000090       - Offset to bit header",
    "Padding3     : 0x00000000\t0x00000000\t0x00000000    - Always 0",
    "",
    "Triangle group header :",
    "Offset3      : 0x00000030    - (48) Offset to vertex buffer",
    "TriangleID   : 0xE500D7C6    - \"tail_lod1\"",
    "type         : 4             - Primitive = D3DPT_TRIANGLELIST",
    "no_ref_verts : 3",
    "Padding4     : 0x00",
    "Tricount     : 2\t     - No of triangles in group (0 -> n-1)",
    "",
    "Triangle list :",
    "Number\tOpp Tri\tFlag\tVert1\tOffset1\tFlags1\tVert2\tOffset2\tFlag2\tVert3\tOffset3\tFlag3",
    "1\t2\t3\t0\t-1\t-1\t1\t-16384\t-1\t2\t5\t-1",
    "4095\t4095\t255\t65535\t-1\t-1\t65535\t-1\t-1\t65535\t-1\t-1",
    "",
    "Vertex list :",
    "No\tVertex X\tVertex Y\tVertex Z\tMesh ID",
    "0\t1.000000\t2.000000\t3.000000\tRoot",
    "1\t-4.000000\t0.250000\t7.000000\tUnknown_Mesh_f00fb9de",
    "2\t10.000000\t10.000000\t10.000000\tHpWeapon01",
    "",
    "Bits section :",
    "Sibling\tTriangles\tCenter X\tCenter Y\tCenter Z\tRadius\t\tUnknown",
    "-1\t2\t\t0.000000\t0.000000\t0.000000\t4.500000\t0x0000ABCD",
    "IDHeader :",
    "crc_id : 0x00ABCDEF  - \"Unknown_Mesh_00abcdef\"",
    "type   : Unknown",
    "",
    "exts_part (bounding box) :",
    "tag  : \"EX\"",
    "xMin : -2.000000\tyMin : 0.000000\tzMin : 0.000000",
    "xMax :  0.000000\tyMax :  5.000000\tzMax :  0.500000",
    "",
    "Surface header :",
    "tag     :\"\"",
    "Offset1 : 0x0098   (152) - Offset to next component of HPID",
    "Padding : 0x1234   - Always 0",
    "",
    "Surface      :",
    "CenterX      : 0.000000\t CenterY : 0.000000\t CenterZ : 0.000000",
    "InertiaX     : 0.000000\t InertiaY : 0.000000\t InertiaZ : 0.000000",
    "Radius       : 0.125000",
    "unknown byte : 0xA0             - (160 decimal 10100000 binary)",
    "Offset1b     : 0x0098   (152) - always identical to surface_header.offset1",
    "padding byte : 0x7F             - Always 0",
    "Offset2      : 0x00000060       - Offset to bit header",
    "Padding3     : 0x00000001\t0x80000000\t0xFFFFFFFF    - Always 0",
    "",
    "Triangle group header :",
    "Offset3      : 0x00000020    - (32) Offset to vertex buffer",
    "TriangleID   : 0x00000000    - \"Unknown_Mesh_00000000\"",
    "type         : ?             - Unknown Primitive",
    "no_ref_verts : 32769",
    "Padding4     : 0x9A",
    "Tricount     : 1\t     - No of triangles in group (0 -> n-1)",
    "",
    "Triangle list :",
    "Number\tOpp Tri\tFlag\tVert1\tOffset1\tFlags1\tVert2\tOffset2\tFlag2\tVert3\tOffset3\tFlag3",
    "0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0",
    "",
    "Vertex list :",
    "No\tVertex X\tVertex Y\tVertex Z\tMesh ID",
    "0\t-2.000000\t5.000000\t0.500000\tUnknown_Mesh_00abcdef",
    "",
    "Bits section :",
    "Sibling\tTriangles\tCenter X\tCenter Y\tCenter Z\tRadius\t\tUnknown",
    "0\t0\t\t1.000000\t2.000000\t3.000000\t0.500000\t0x00000000",
    "-2147483648\t7\t\t-1.000000\t-2.000000\t-3.000000\t0.250000\t0xFFFFFFFF",
};

TEST_F(SurfaceTest, ReportLineForLine) {
    Load(GoldenSurface());
    env.sur_memo.lines = {"earlier"};
    SurfaceBounds.xCenter = 9;
    ShowSUR("golden.sur");

    EXPECT_EQ(env.sur_memo.lines, kGoldenReport);
    EXPECT_EQ(ReportFile(), JoinCRLF(kGoldenReport));
    EXPECT_TRUE(env.messages.shown.empty());

    // Counted: (1, 2, 3) and (-2, 5, 0.5); ExtraHpID and HpWeapon01 are left out.
    EXPECT_EQ(SurfaceBounds.xMin, -2);
    EXPECT_EQ(SurfaceBounds.xMax, 1);
    // Minima and maxima start at 0, not at the first vertex, so y keeps a minimum of 0 although
    // its smallest counted value is 2. An extent is maximum less minimum, for x 1 - (-2) = 3.
    EXPECT_EQ(SurfaceBounds.yMin, 0);
    EXPECT_EQ(SurfaceBounds.yMax, 5);
    EXPECT_EQ(SurfaceBounds.zMin, 0);
    EXPECT_EQ(SurfaceBounds.zMax, 3);
    EXPECT_EQ(SurfaceBounds.xExtent, 3);
    EXPECT_EQ(SurfaceBounds.yExtent, 5);
    EXPECT_EQ(SurfaceBounds.zExtent, 3);
    EXPECT_EQ(SurfaceBounds.xCenter, 9) << "the report leaves the centres alone";
    // Index 1 stands for kind 3, taken from the first part; kind 7 selects nothing.
    EXPECT_EQ(env.surface_dialog.kind, 1);
}

// Counts are printed as signed 32-bit numbers, so 0x80000000 becomes -2147483648 and 0x80000001
// becomes -2147483647.
TEST_F(SurfaceTest, CountsOfTwoToThe31PrintNegative) {
    SurPart p;
    SurGroup g;
    g.tricount = 0x80000001u;
    g.triangles.resize(1);
    p.groups = {g};
    Load(SurBuilder().Hpid({kHpWeapon01}, 0x80000000u).Build());
    ShowSUR("n");
    EXPECT_EQ(env.sur_memo.lines[8], "noBlocks : -2147483648");
    EXPECT_EQ(env.sur_memo.lines.back(), "");  // the one ID, then the block's empty line

    Load(SurBuilder().Part(p).Build());
    ShowSUR("n");
    const auto& lines = env.sur_memo.lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Tricount     : -2147483647\t     - No of triangles in group (0 -> n-1)"),
              lines.end());
}

// 5 and 0xA0 are mirror images, 00000101 and 10100000, so a reversed bit order would fail on both.
// 0 checks that leading zeros are kept.
TEST(ByteToBinary, BitSevenFirst) {
    EXPECT_EQ(ByteToBinary(5), "00000101");
    EXPECT_EQ(ByteToBinary(0), "00000000");
    EXPECT_EQ(ByteToBinary(0x80), "10000000");
    EXPECT_EQ(ByteToBinary(0xA0), "10100000");
    EXPECT_EQ(ByteToBinary(0xFF), "11111111");
}

struct HeaderCase {
    Bytes image;
    bool old_style;
    const char* tag_line;  // the header line of a current file
};

TEST_F(SurfaceTest, HeaderOnlyAndOldStyleFiles) {
    // The tag is compared without regard to case but printed as read. The third image ends two
    // bytes into the version; the missing bytes count as 0, which gives 0.00. An image too short
    // for the tag, or with another tag, is old style.
    const HeaderCase cases[] = {
        {SurBuilder("vers", 2.0f).Build(), false, "\"vers\" 2.00"},
        {SurBuilder("VERS", 1.5f).Build(), false, "\"VERS\" 1.50"},
        {Bytes{'v', 'e', 'r', 's', 0, 0}, false, "\"vers\" 0.00"},
        {Bytes{'v', 'e', 'r'}, true, nullptr},
        {Bytes{}, true, nullptr},
        {SurBuilder("ver", 2.0f).Build(), true, nullptr},
        {SurBuilder("abcd", 2.0f).Build(), true, nullptr},
    };
    for (const HeaderCase& c : cases) {
        Load(c.image);
        env.sur_memo.lines = {"before"};
        env.messages.shown.clear();
        SurfaceBounds = {};
        SurfaceBounds.xMin = -1, SurfaceBounds.yMax = 1;
        SurfaceBounds.xExtent = 7, SurfaceBounds.zExtent = 8;
        ShowSUR("f.sur");

        EXPECT_EQ(SurfaceBounds.xMin, 0);
        EXPECT_EQ(SurfaceBounds.yMax, 0);
        EXPECT_EQ(SurfaceBounds.xExtent, 7) << "no part block, no new extents";
        EXPECT_EQ(SurfaceBounds.zExtent, 8);
        if (c.old_style) {
            EXPECT_EQ(env.messages.Texts(),
                      std::vector<std::string>{"Old style sur file, check with HEX Editor"});
            EXPECT_EQ(env.sur_memo.lines, std::vector<std::string>{"before"});
            // An old-style file stops the report after its heading: these two lines reach the
            // report file, while the pane keeps what it had.
            EXPECT_EQ(ReportFile(), "File : f.sur\r\n\r\n");
        } else {
            std::vector<std::string> expected = {"File : f.sur", "", "SurHeader :", c.tag_line, ""};
            EXPECT_TRUE(env.messages.shown.empty());
            EXPECT_EQ(env.sur_memo.lines, expected);
            EXPECT_EQ(ReportFile(), JoinCRLF(expected));
        }
    }
}

TEST_F(SurfaceTest, EmptyNamePrintsNothing) {
    Load(SurBuilder().Build());
    ShowSUR("");
    EXPECT_EQ(env.sur_memo.lines.front(), "File : ");
}

// The indexes are the dialog's choice around ShowSUR: -1 is no choice, and 0, 1 and 2 stand for
// kinds 2, 3 and 4.
struct KindCase {
    std::vector<std::uint32_t> kinds;
    int before;
    int after;
};

TEST_F(SurfaceTest, KindPreselection) {
    // The first block with a kind from 2 to 4 decides: {7, 2} passes over the 7 and gives 0. A
    // choice already made is kept, as with {3} and index 2.
    const KindCase cases[] = {
        {{3, 4}, -1, 1},  {{7, 2}, -1, 0}, {{4}, -1, 2}, {{2, 3}, -1, 0},
        {{0, 5}, -1, -1}, {{3}, 2, 2},     {{}, -1, -1},
    };
    for (const KindCase& c : cases) {
        SurBuilder b;
        for (std::uint32_t kind : c.kinds) {
            SurPart p;
            p.type = kind;
            b.Part(p);
        }
        Load(b.Build());
        env.surface_dialog.kind = c.before;
        ShowSUR("k");
        EXPECT_EQ(env.surface_dialog.kind, c.after)
            << c.kinds.size() << " blocks from " << c.before;
    }
}

TEST_F(SurfaceTest, BoundsAcrossPartBlocks) {
    SurPart a, b, hardpoints;
    // The maxima come from different blocks, x 4 and z 3 from a but y 8 from b, so bounds that
    // started afresh at each block would fail.
    a.vertices = {{1, 2, 3, RootID}, {4, 0.5f, 1, kTail}};
    b.vertices = {{0.5f, 8, 2, 0x12345678}};
    hardpoints.vertices = {{-100, -100, -100, ExtraHpID},
                           {50, 50, 50, CNameCRC().GetCRC("HpFX02")}};

    // All counted vertices positive: the minima stay 0 and each extent is its maximum.
    Load(SurBuilder().Part(a).Part(b).Build());
    ShowSUR("b");
    EXPECT_EQ(SurfaceBounds.xMin, 0);
    EXPECT_EQ(SurfaceBounds.yMin, 0);
    EXPECT_EQ(SurfaceBounds.xExtent, 4);
    EXPECT_EQ(SurfaceBounds.yExtent, 8);
    EXPECT_EQ(SurfaceBounds.zExtent, 3);

    // Part blocks without a counted vertex: extents 0.
    Load(SurBuilder().Part(hardpoints).Build());
    ShowSUR("h");
    EXPECT_EQ(SurfaceBounds.xExtent, 0);
    EXPECT_EQ(SurfaceBounds.yExtent, 0);
    EXPECT_EQ(SurfaceBounds.zExtent, 0);
    // Fourth from the end, because without bits records the report closes with an empty line, the
    // section title and the column heads. The vertex is printed even though it is not counted.
    EXPECT_EQ(env.sur_memo.lines[env.sur_memo.lines.size() - 4],
              "1\t50.000000\t50.000000\t50.000000\tHpFX02");
}

TEST_F(SurfaceTest, NanVertexStopsTheReport) {
    SurPart p;
    p.vertices = {{1, std::numeric_limits<float>::quiet_NaN(), 0, RootID}};
    Load(SurBuilder().Part(p).Build());
    env.sur_memo.lines = {"before"};
    try {
        ShowSUR("nan");
        FAIL() << "no error";
    } catch (const platform::FloatError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    // The pane is filled after the walk has finished, so an error on the way leaves the old text
    // whole.
    EXPECT_EQ(env.sur_memo.lines, std::vector<std::string>{"before"});
}

TEST_F(SurfaceTest, ReportFileReplacedWhole) {
    {
        std::ofstream old(ReportPath(), std::ios::binary);
        old << std::string(5000, 'x');
    }
    Load(GoldenSurface());
    ShowSUR("golden.sur");
    // The exact comparison catches old text kept before the report as well as a remainder behind
    // its end.
    EXPECT_EQ(ReportFile(), JoinCRLF(kGoldenReport));
}

TEST_F(SurfaceTest, UnwritableFolderStillShowsTheReport) {
    // A folder that cannot hold a file, whoever runs the test: its path goes through a file.
    std::string blocker = folder_ + "/not-a-folder";
    { std::ofstream(blocker) << "x"; }
    platform::SetProgramFolder(blocker + "/");
    Load(GoldenSurface());
    env.sur_memo.lines = {"stale"};
    SurfaceBounds = {};
    ShowSUR("golden.sur");

    // A report file that cannot be written is passed over in silence: no message, and the pane,
    // bounds and kind come out as usual.
    EXPECT_EQ(env.sur_memo.lines, kGoldenReport);
    EXPECT_TRUE(env.messages.shown.empty());
    EXPECT_EQ(SurfaceBounds.yExtent, 5);
    EXPECT_EQ(env.surface_dialog.kind, 1);
    EXPECT_FALSE(std::filesystem::exists(blocker + "/sur.txt"));
}

// An installed program's folder is often read-only while its report file may be written: the
// report of the surface just opened goes into that file, not a report of another one.
TEST_F(SurfaceTest, AReadOnlyFolderWithAWritableReportFileGetsTheNewReport) {
    std::string why;
    if (!testing_support::CanRunUnprivileged(why))
        GTEST_SKIP() << "needs a child that runs as a user who is not root: " << why;
    const testing_support::User user = testing_support::UnprivilegedUser();
    {
        std::ofstream old(ReportPath(), std::ios::binary);
        old << "File : another.sur\r\n";
    }
    ASSERT_EQ(chown(ReportPath().c_str(), user.uid, user.gid), 0);
    // With mode 0555 the child can still open sur.txt but cannot create, rename or delete entries,
    // so the report cannot arrive as a new file moved into place.
    ASSERT_EQ(chmod(folder_.c_str(), 0555), 0);
    Load(GoldenSurface());
    testing_support::ChildOutcome out = testing_support::RunInChild(
        [] { return testing_support::Try([] { ShowSUR("golden.sur"); }); },
        testing_support::As::Unprivileged);
    // Restored before the next assertion, since a failing ASSERT leaves the test at once and the
    // folder would stay read-only.
    chmod(folder_.c_str(), 0700);
    ASSERT_TRUE(out.exited) << out.Describe();
    // The child's pane and globals are lost with its memory, so the parent checks its output and
    // the file.
    EXPECT_EQ(out.output, "ok");
    EXPECT_EQ(ReportFile(), JoinCRLF(kGoldenReport));
    // One entry means sur.txt alone, with no temporary file left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SurfaceTest, CarriageReturnInATagStaysInItsLine) {
    SurPart p;
    // A raw CR could be taken for part of a line end, so it comes out as "?" in the file and in
    // the pane.
    p.box_tag = "a\rb";
    Load(SurBuilder().Part(p).Build());
    ShowSUR("cr");
    std::string file = ReportFile();
    EXPECT_NE(file.find("tag  : \"a?b\"\r\n"), std::string::npos);
    const auto& lines = env.sur_memo.lines;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "tag  : \"a?b\""), lines.end());
}

}  // namespace
