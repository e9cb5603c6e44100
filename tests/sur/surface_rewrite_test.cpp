/*
 * Runs ResizeSUR on small built images and reads the result back from the image in memory, as
 * whole bytes or as single fields at offsets given by SurBuilder's Layouts. The rewrite scales and
 * centres each part, recomputes radii, applies the dialog's kind and hull options, and then
 * reports the new image as "Resized File", which also renews the pane and SurfaceBounds. The
 * fixture starts from factor 1 without the hull option, so a test changes just the setting it is
 * about. Another group of tests stops the rewrite early and checks that the image is as before.
 */
#include "sur/surface_rewrite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cmp/cmp_state.h"
#include "partname/name_crc.h"
#include "platform/alloc_seam.h"
#include "platform/float_ops.h"
#include "platform/format.h"
#include "platform/text_to_float.h"
#include "support/sur_builder.h"
#include "sur/sur_state.h"
#include "sur/surface_report.h"
#include "surface_test_env.h"

namespace {

using testing_support::Bytes;
using testing_support::GetF32;
using testing_support::GetU32;
using testing_support::kHpWeapon01;
using testing_support::kTail;
using testing_support::SurBuilder;
using testing_support::SurfaceTest;
using testing_support::SurGroup;
using testing_support::SurNode;
using testing_support::SurPart;
using testing_support::SurVert;

// A memo that also keeps every line appended to it, cleared or not.
class RecordingLines : public testing_support::MemoryTextLines {
  public:
    void Add(const std::string& line) override {
        added.push_back(line);
        MemoryTextLines::Add(line);
    }
    std::vector<std::string> added;
};

// A part centred on the origin whose radii are already what the rewrite computes from its box:
// per axis 4, 3 and 0, so 5 x 1.25.
SurPart Centred() {
    // The numbers are exact in float and the box is symmetric, so there is no shift and 6.25 is
    // reproduced bit for bit. That lets tests compare whole images; other box values could bring
    // in rounding or a shift.
    SurPart p;
    p.crc_id = 0x00ABCDEF;
    p.min[0] = -4, p.min[1] = -3;
    p.max[0] = 4, p.max[1] = 3;
    p.radius = 6.25f;
    SurGroup g;
    g.id = 0x00ABCDEF;
    g.triangles.resize(1);
    p.groups = {g};
    p.vertices = {{1, 2, 0.5f, 0x00ABCDEF}, {-4, 3, 0.25f, 0x00ABCDEF}};
    p.nodes = {{-1, 1, 1, 1, 1, 6.25f, 7}};
    return p;
}

class RewriteTest : public SurfaceTest {
  protected:
    RewriteTest() {
        // Factor 1, no hull option: a centred part comes out as it went in.
        env.surface_dialog.uniform = true;
        env.surface_dialog.all = "1";
        env.surface_dialog.make_root = false;
    }

    // The image is left as it was, and so are the pane and the surface's bounds.
    void ExpectNothingChanged(const Bytes& image, const std::vector<std::string>& memo,
                              const BoundsRecord& bounds) {
        // The bounds matter as much as the image, because a new report would reset and refill them
        // even if the image had stayed the same.
        EXPECT_EQ(Image(), image);
        EXPECT_EQ(env.sur_memo.lines, memo);
        EXPECT_EQ(std::memcmp(&SurfaceBounds, &bounds, sizeof bounds), 0);
    }
};

// kind_index is the dialog's index: index + 2 is the new kind, and -1 leaves kinds alone. growth
// is the expected change of the image size in bytes.
struct KindRewrite {
    std::uint32_t type;
    std::optional<std::string> fxd;
    int kind_index;
    std::uint32_t new_type;
    std::optional<std::string> new_fxd;
    bool hpid_added;
    int growth;
};

TEST_F(RewriteTest, KindRulesByteForByte) {
    using std::nullopt;
    // A tag takes 4 bytes and the added hpid block 12, which explains the growth: 16 for both, 12
    // for the block alone, -4 for a tag dropped. The block is added when the first part turns into
    // kind 4, not when it already was.
    const KindRewrite cases[] = {
        {2, nullopt, 2, 4, "!fxd", true, 16},    // Scenery made a ship
        {3, "!fxd", 0, 2, nullopt, false, -4},   // the tag goes with kinds of 2 or less
        {3, "!fxd", 2, 4, "!fxd", true, 12},     // kept once
        {4, "!fxd", 2, 4, "!fxd", false, 0},     // already a ship
        {3, "!FXD", 1, 3, "!FXD", false, 0},     // written as read
        {2, "!FXD", 2, 4, "!FXD", true, 12},     // a kind-2 block with a tag keeps that one
        {3, nullopt, 2, 4, nullopt, true, 12},   // the tag comes only from kind 2
        {2, "!fxd", -1, 2, nullopt, false, -4},  // no kind chosen: kinds stay, the tag goes
        {4, nullopt, -1, 4, nullopt, false, 0},
    };
    for (const KindRewrite& c : cases) {
        SurPart first = Centred(), second = Centred();
        first.type = c.type;
        first.fxd = c.fxd;
        second.type = 2;  // a later block keeps its kind whatever the dialog says
        // Built before first is changed, because the same object then describes the expected
        // result.
        Bytes before = SurBuilder().Hpid({kHpWeapon01}).Part(first).Part(second).Build();

        first.type = c.new_type;
        first.fxd = c.new_fxd;
        SurBuilder expected;
        expected.Hpid({kHpWeapon01}).Part(first);
        // The new block belongs directly behind the part that was converted, ahead of the next
        // one.
        if (c.hpid_added) expected.Hpid({ExtraHpID});
        expected.Part(second);

        Load(before);
        env.surface_dialog.kind = c.kind_index;
        ResizeSUR(false);
        SCOPED_TRACE(testing::Message() << "kind " << c.type << " with " << c.fxd.value_or("-")
                                        << ", index " << c.kind_index);
        EXPECT_EQ(Image(), expected.Build());
        // The sizes are cast to a signed type because a shrinking image would wrap around in
        // unsigned subtraction.
        EXPECT_EQ(static_cast<long>(Image().size()) - static_cast<long>(before.size()), c.growth);
    }
}

TEST_F(RewriteTest, AddedHpidBlockBytes) {
    SurPart p = Centred();
    Load(SurBuilder().Part(p).Build());
    env.surface_dialog.kind = 2;
    ResizeSUR(false);
    // Tag "hpid", a count of 1 and ExtraHpID, the numbers in little-endian order.
    Bytes tail(Image().end() - 12, Image().end());
    EXPECT_EQ(tail, (Bytes{0x68, 0x70, 0x69, 0x64, 1, 0, 0, 0, 0xDE, 0xB9, 0x0F, 0xF0}));
}

TEST_F(RewriteTest, SurfaceWithoutPartBlocksIsCopied) {
    // The upper-case tag and the block without IDs must come through as read. Kind 2 in the dialog
    // has no part to convert, so no hpid block is added either.
    Bytes before = SurBuilder("vers", 3.0f).Hpid({1, 2}, std::nullopt, "HPID").Hpid({}).Build();
    Load(before);
    env.surface_dialog.kind = 2;
    ResizeSUR(false);
    EXPECT_EQ(Image(), before);
    EXPECT_EQ(env.sur_memo.lines.front(), "File : Resized File");
}

TEST_F(RewriteTest, BoxCentredOnTheModel) {
    // x from -3 to 1: centre -1, shift 1, written from -2 to 2.
    SurPart p;
    p.min[0] = -3, p.max[0] = 1;
    p.vertices = {{-3, 0, 0, RootID}};
    p.nodes = {{0, 0, 1, 0, 0, 0, 0}};
    SurBuilder b;
    b.Part(p);
    Load(b.Build());
    ResizeSUR(false);
    // These offsets were measured on the input. They fit the output as long as the rewrite adds or
    // drops no bytes before them.
    const auto& at = b.Layouts()[0];
    EXPECT_EQ(GetF32(Image(), at.box + 4), -2);
    EXPECT_EQ(GetF32(Image(), at.box + 16), 2);
    EXPECT_EQ(GetF32(Image(), at.surface), 1) << "the surface centre is shifted";
    EXPECT_EQ(GetF32(Image(), at.vertices), -2);
    EXPECT_EQ(GetF32(Image(), at.bits + 8), 2);
    // Taken before the shift, so it is -1 although the written box is centred on 0.
    EXPECT_EQ(SurfaceBounds.xCenter, -1) << "the scaled box centre of the last part";
    EXPECT_EQ(env.sur_memo.lines.front(), "File : Resized File");
    EXPECT_EQ(SurfaceBounds.xMin, -2) << "bounds of the new report";
}

TEST_F(RewriteTest, PartRadiusFromTheBox) {
    RecordingLines memo;
    platform::MainWindow().SURMemo = &memo;
    // The shift is the model's centre less the box's centre. The box below is centred on -1, 0.5
    // and 0 as well, so the shift is 0 and the radius can be worked out from the box as given.
    ModelBounds.xCenter = -1, ModelBounds.yCenter = 0.5f, ModelBounds.zCenter = 0;
    SurPart p;
    p.min[0] = -3, p.min[1] = -1, p.min[2] = -2;
    p.max[0] = 1, p.max[1] = 2, p.max[2] = 2;
    p.nodes = {{0, 0, 0, 0, 0, 99, 0}, {0, 0, 0, 0, 0, 99, 0}};
    SurBuilder b;
    b.Part(p);
    Load(b.Build());
    ResizeSUR(false);

    const auto& at = b.Layouts()[0];
    // Each component is the distance of the farther box face from 0: 3 for x from -3 to 1, then 2
    // and 2. The radius is sqrt(9 + 4 + 4) x 1.25 = 5.153882, and both nodes get it in place of
    // their 99.
    EXPECT_EQ(platform::Format("%f", GetF32(Image(), at.surface + 24)), "5.153882");
    EXPECT_EQ(GetF32(Image(), at.bits + 20), GetF32(Image(), at.surface + 24));
    EXPECT_EQ(GetF32(Image(), at.bits + 28 + 20), GetF32(Image(), at.surface + 24));
    const std::vector<std::string> progress = {"Scaling Factor :",
                                               "x : 1.000000\ty : 1.000000\tz : 1.000000",
                                               "",
                                               "Center Shift :",
                                               "x : 0.000000\ty : 0.000000\tz : 0.000000",
                                               "radius components :",
                                               "x : 3.000000\ty : 2.000000\tz : 2.000000"};
    // No report line shows up here, so the report reaches the pane by another way than Add and
    // replaces the progress lines.
    EXPECT_EQ(memo.added, progress);
    EXPECT_EQ(memo.lines.front(), "File : Resized File") << "the pane shows the new report alone";
}

struct HullCase {
    std::uint32_t id;
    std::uint32_t becomes;
};

TEST_F(RewriteTest, HullRule) {
    const std::uint32_t hp_fx = CNameCRC().GetCRC("HpFX02");
    // IDs that stay are the root, ExtraHpID, the two hardpoint names and small numbers from 1 to
    // 0xFFFF. 0 and 0x10000 sit just outside that range and become the root.
    const HullCase cases[] = {
        {0, RootID},      {RootID, RootID},     {ExtraHpID, ExtraHpID},     {1, 1},
        {0xFFFF, 0xFFFF}, {0x10000, RootID},    {kHpWeapon01, kHpWeapon01}, {hp_fx, hp_fx},
        {kTail, RootID},  {0xDEADBEEF, RootID},
    };
    SurPart zero, named;
    for (const HullCase& c : cases) {
        SurGroup g;
        g.id = c.id;
        g.triangles.resize(1);
        zero.groups.push_back(g);
        zero.vertices.push_back({1, 1, 1, c.id});
    }
    zero.crc_id = 0;
    named = zero;
    named.crc_id = 0x1234;
    SurBuilder b;
    b.Part(zero).Part(named);

    for (bool make_root : {true, false}) {
        Load(b.Build());
        env.surface_dialog.make_root = make_root;
        ResizeSUR(false);
        SCOPED_TRACE(make_root ? "hull option on" : "hull option off");
        EXPECT_EQ(GetU32(Image(), b.Layouts()[0].start), make_root ? RootID : 0u);
        EXPECT_EQ(GetU32(Image(), b.Layouts()[1].start), 0x1234u);
        for (const auto& at : b.Layouts()) {
            for (std::size_t i = 0; i < std::size(cases); ++i) {
                std::uint32_t want = make_root ? cases[i].becomes : cases[i].id;
                // A group here is 32 bytes, a 16-byte header and one triangle, with its ID behind
                // the 4-byte Offset3. Giving the groups more triangles would break this stride.
                EXPECT_EQ(GetU32(Image(), at.groups + 32 * i + 4), want) << "group " << i;
                EXPECT_EQ(GetU32(Image(), at.vertices + 16 * i + 12), want) << "vertex " << i;
            }
        }
    }
}

struct FactorCase {
    const char* mode;
    bool automatic, uniform;
    const char *all, *x, *y, *z;
    float vertex[3];
    float box_y[2];  // written yMin, yMax
};

TEST_F(RewriteTest, FactorModes) {
    // Each mode fills the texts it must not read with "junk", which would raise a conversion
    // error. Automatic factors are 4/2, 3/6 and 2/4, so vertex (1, 3, 2) becomes (2, 1.5, 1). The
    // factor -1 turns y from -3 and 3 into 3 and -3, and the two are written without being swapped
    // back.
    const FactorCase cases[] = {
        // Model extents 4, 3, 2 over the surface's 2, 6, 4.
        {"automatic", true, false, "junk", "junk", "junk", "junk", {2, 1.5f, 1}, {-1.5f, 1.5f}},
        {"uniform", false, true, "2.5", "junk", "junk", "junk", {2.5f, 7.5f, 5}, {-7.5f, 7.5f}},
        {"per axis", false, false, "junk", "2", "-1", "0.5", {2, -3, 1}, {3, -3}},
    };
    SurPart p;
    p.min[0] = -1, p.min[1] = -3, p.min[2] = -2;
    p.max[0] = 1, p.max[1] = 3, p.max[2] = 2;
    p.vertices = {{1, 3, 2, RootID}, {-1, -3, -2, RootID}};
    SurBuilder b;
    b.Part(p);
    const auto& at = b.Layouts()[0];
    for (const FactorCase& c : cases) {
        Load(b.Build());
        // The report sets the surface extents 2, 6 and 4 that the automatic mode divides by. It
        // runs for each case because the previous rewrite left the bounds of its own result.
        ShowSUR("s.sur");
        ModelBounds.xExtent = 4, ModelBounds.yExtent = 3, ModelBounds.zExtent = 2;
        CMPLoaded = true;
        env.cmp_file_name.text = "ship.cmp";
        env.messages.shown.clear();
        env.surface_dialog.uniform = c.uniform;
        env.surface_dialog.all = c.all;
        env.surface_dialog.x = c.x, env.surface_dialog.y = c.y, env.surface_dialog.z = c.z;
        ResizeSUR(c.automatic);

        SCOPED_TRACE(c.mode);
        EXPECT_EQ(GetF32(Image(), at.vertices + 0), c.vertex[0]);
        EXPECT_EQ(GetF32(Image(), at.vertices + 4), c.vertex[1]);
        EXPECT_EQ(GetF32(Image(), at.vertices + 8), c.vertex[2]);
        EXPECT_EQ(GetF32(Image(), at.box + 8), c.box_y[0]);
        EXPECT_EQ(GetF32(Image(), at.box + 20), c.box_y[1]);
        if (c.automatic) {
            EXPECT_EQ(env.messages.Texts(),
                      std::vector<std::string>{"Use ship.cmp for resize data?"});
        } else {
            EXPECT_TRUE(env.messages.shown.empty());
        }
    }
}

TEST_F(RewriteTest, AutomaticModeStops) {
    SurBuilder b;
    b.Part(Centred());
    const Bytes image = b.Build();
    const std::vector<std::string> memo = {"the report"};

    struct StopCase {
        const char* what;
        float surface_x_extent, model_x_extent;
        bool loaded, answer;
        const char* error;  // the error that escapes, if any
        std::vector<std::string> messages;
    };
    // The cases fix the order of the steps: the division comes first, so its error escapes with no
    // message even when no model is loaded, then the check for a model, then the question.
    // Dividing by 0 and 0 by 0 raise different errors.
    const StopCase cases[] = {
        {"division by zero", 0, 4, false, true, "Floating point division by zero", {}},
        {"zero over zero", 0, 0, true, true, "Invalid floating point operation", {}},
        {"no model", 2, 4, false, true, nullptr, {"No CMP file loaded! Please select..."}},
        {"answer No", 2, 4, true, false, nullptr, {"Use hull.cmp for resize data?"}},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        Load(image);
        env.sur_memo.lines = memo;
        env.messages.shown.clear();
        env.messages.answers = {c.answer};
        env.cmp_file_name.text = "hull.cmp";
        CMPLoaded = c.loaded;
        SurfaceBounds = {};
        // A value that is not 0, so that a report run by mistake would be noticed when it clears
        // the bounds.
        SurfaceBounds.xMax = 1;
        SurfaceBounds.xExtent = c.surface_x_extent;
        SurfaceBounds.yExtent = SurfaceBounds.zExtent = 2;
        ModelBounds.xExtent = c.model_x_extent;
        ModelBounds.yExtent = ModelBounds.zExtent = 2;
        const BoundsRecord bounds = SurfaceBounds;
        std::string escaped;
        try {
            ResizeSUR(true);
        } catch (const platform::FloatError& e) {
            escaped = e.what();
        }
        EXPECT_EQ(escaped, c.error ? c.error : "");
        EXPECT_EQ(env.messages.Texts(), c.messages);
        ExpectNothingChanged(image, memo, bounds);
    }
}

TEST_F(RewriteTest, FactorTextThatIsNoNumber) {
    Load(SurBuilder().Part(Centred()).Build());
    const Bytes image = Image();
    env.sur_memo.lines = {"the report"};
    env.surface_dialog.all = "";
    const BoundsRecord bounds = SurfaceBounds;
    try {
        // The factor text is converted before the image, pane or bounds are touched, so the error
        // leaves all three intact.
        ResizeSUR(false);
        FAIL() << "no error";
    } catch (const platform::ConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
    }
    ExpectNothingChanged(image, {"the report"}, bounds);
}

TEST_F(RewriteTest, TemporaryImageAllocationFails) {
    Load(SurBuilder().Part(Centred()).Build());
    const Bytes image = Image();
    env.sur_memo.lines = {"the report"};
    const BoundsRecord bounds = SurfaceBounds;
    // Set after Load, so that the failure falls on the rewrite. It ends in a message, not an
    // exception, and comes before the first progress line.
    platform::FailAllocation(1);
    ResizeSUR(false);
    EXPECT_EQ(env.messages.Texts(),
              std::vector<std::string>{"Memory allocation failed for the temporary SUR file."});
    ExpectNothingChanged(image, {"the report"}, bounds);
}

TEST_F(RewriteTest, OverflowLeavesTheImageAndTheProgressLines) {
    SurPart p = Centred();
    p.max[0] = 1e10f;
    Load(SurBuilder().Part(p).Build());
    const Bytes image = Image();
    env.sur_memo.lines = {"the report"};
    // 1e10 x 1e30 = 1e40 is beyond the float maximum of about 3.4e38. The factor itself still
    // fits, so the error comes from scaling the box.
    env.surface_dialog.all = "1e30";
    try {
        ResizeSUR(false);
        FAIL() << "no error";
    } catch (const platform::FloatError& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
    EXPECT_EQ(Image(), image);
    // Progress lines are appended while the rewrite runs and are not taken back: the heading and
    // the factors are there, the centre shift was not reached.
    ASSERT_EQ(env.sur_memo.lines.size(), 3u);
    EXPECT_EQ(env.sur_memo.lines[0], "the report");
    EXPECT_EQ(env.sur_memo.lines[1], "Scaling Factor :");
}

TEST_F(RewriteTest, WithoutAnImageNothingHappens) {
    SURStream.reset();
    // Automatic mode would otherwise raise a division error or show one of its messages, so the
    // check for an image must come first.
    ResizeSUR(true);
    ResizeSUR(false);
    EXPECT_FALSE(SURStream);
    EXPECT_TRUE(env.messages.shown.empty());
}

TEST_F(RewriteTest, CutRecordsAreWrittenWhole) {
    SurPart p = Centred();
    p.vertices = {{1, 2, 3, 0x11111111}, {4, 5, 6, 0x22222222}};
    SurBuilder b;
    b.Part(p);
    const auto& at = b.Layouts()[0];

    // Six bytes of the second vertex: the rest comes from the first as the walk read it.
    Bytes cut = b.Build();
    // Six bytes cover x and half of y. The rewrite still writes the full 16-byte vertex, which
    // makes the result 10 bytes longer, with z = 3 and the ID left over from the first vertex. The
    // bits records are gone altogether and are not written.
    cut.resize(at.vertices + 16 + 6);
    Load(cut);
    ResizeSUR(false);
    ASSERT_EQ(Image().size(), cut.size() + 10);
    EXPECT_EQ(Bytes(Image().begin(), Image().begin() + cut.size()), cut);
    EXPECT_EQ(GetF32(Image(), at.vertices + 16 + 8), 3);
    EXPECT_EQ(GetU32(Image(), at.vertices + 16 + 12), 0x11111111u);

    // Cut right after the box: the records with nothing left to read are not written.
    cut.resize(at.surface_header);
    Load(cut);
    ResizeSUR(false);
    EXPECT_EQ(Image(), cut);

    // A header of five bytes comes out as eight.
    Load(Bytes{'v', 'e', 'r', 's', 7});
    ResizeSUR(false);
    // No earlier header can fill the gap, so the three missing version bytes come out as 0.
    EXPECT_EQ(Image(), (Bytes{'v', 'e', 'r', 's', 7, 0, 0, 0}));
}

TEST_F(RewriteTest, OldStyleResultLeavesThePaneEmpty) {
    Load(SurBuilder("abcd").Part(Centred()).Build());
    env.sur_memo.lines = {"the report"};
    ResizeSUR(false);
    // ShowSUR leaves the pane alone for an old-style file, so it is the rewrite that clears the
    // old report before asking for the new one.
    EXPECT_TRUE(env.sur_memo.lines.empty());
    EXPECT_EQ(env.messages.Texts(),
              std::vector<std::string>{"Old style sur file, check with HEX Editor"});
}

}  // namespace
