// Every checked allocation of a surface rewrite made to fail in turn, in each factor mode and
// with and without the hull option: the rewrite stops with its message before it has done
// anything, and the surface, its report, its bounds and the dialog stay as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmp/cmp_state.h"
#include "platform/alloc_seam.h"
#include "platform/file_image.h"
#include "support/memory_components.h"
#include "support/sur_builder.h"
#include "sur/sur_state.h"
#include "sur/surface_report.h"
#include "sur/surface_rewrite.h"

namespace {

using testing_support::Bytes;
using testing_support::LogicEnvironment;
using testing_support::MemoryMessages;
using testing_support::SurBuilder;
using testing_support::SurPart;

constexpr char kTemporaryFailed[] = "Memory allocation failed for the temporary SUR file.";

// Builds an image of two parts, a hull and a gun. The box runs from -3 to 1, -1 to 2 and -2 to 2,
// so the x and y ranges are not centred on zero.
Bytes TestSurface() {
    SurPart hull;
    hull.type = 2;
    hull.min[0] = -3, hull.min[1] = -1, hull.min[2] = -2;
    hull.max[0] = 1, hull.max[1] = 2, hull.max[2] = 2;
    hull.groups.resize(2);
    hull.groups[0].triangles.resize(2);
    hull.groups[1].id = 0x89ABCDEF;
    hull.groups[1].triangles.resize(1);
    // The fourth value of the second vertex repeats the id of the second group, and that of the
    // third is the ExtraHpID that also goes into the Hpid list below.
    hull.vertices = {{-3, -1, -2, 0}, {1, 2, 2, 0x89ABCDEF}, {0, 0, 0, ExtraHpID}};
    hull.nodes.resize(2);
    // Copied once the hull is complete, so the gun shares its box, groups, vertices and nodes; a
    // change to the hull below this line would not reach it.
    SurPart gun = hull;
    gun.type = 3;
    gun.fxd = "!fxd";
    return SurBuilder().Hpid({0x1234, ExtraHpID}).Part(hull).Part(gun).Build();
}

class SurfaceAllocationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The flag and the bounds are set by hand, as no model is opened here; each extent is
        // nonzero.
        CMPLoaded = true;
        ModelBounds.xExtent = 8, ModelBounds.yExtent = 6, ModelBounds.zExtent = 4;
        ModelBounds.xCenter = 1, ModelBounds.yCenter = -1, ModelBounds.zCenter = 0.5f;
        SURStream = std::make_unique<platform::FileImage>();
        SURStream->Assign(TestSurface());
        ShowSUR("hull.sur");
        // With an empty pane, the later comparison of its lines would prove nothing. A fatal
        // failure here keeps the test body from running.
        ASSERT_FALSE(env_.sur_memo.lines.empty());
    }
    // Reads the file from disk at each call, so a report that was written again with other
    // contents shows up.
    Bytes ReportFile() const { return platform::ReadWholeFile(env_.program_folder + "sur.txt"); }

    LogicEnvironment env_;
};

TEST_F(SurfaceAllocationTest, EveryFailingAllocationLeavesTheSurfaceAlone) {
    const Bytes image = SURStream->Bytes();
    const std::vector<std::string> report = env_.sur_memo.lines;
    const Bytes report_file = ReportFile();
    // Not const, unlike the image and the reports: it is read again after each mode.
    BoundsRecord bounds = SurfaceBounds;
    struct Mode {
        const char* name;
        bool automatic, uniform;
    } modes[] = {{"automatic", true, false}, {"uniform", false, true}, {"per axis", false, false}};
    for (const Mode& mode : modes) {
        for (bool hull : {false, true}) {
            SCOPED_TRACE(std::string(mode.name) + (hull ? ", hull" : ""));
            env_.surface_dialog.uniform = mode.uniform;
            env_.surface_dialog.all = "2";
            // Both the common factor and the three single ones are filled in whatever the mode, so
            // only the flags choose between them.
            env_.surface_dialog.x = "0.5", env_.surface_dialog.y = "1",
            env_.surface_dialog.z = "-1";
            env_.surface_dialog.make_root = hull;
            env_.surface_dialog.kind = 2;
            int allocations = -1;
            // Has no end of its own: k rises until a run makes fewer than k allocations. With
            // three allocations, k = 1, 2 and 3 fail and k = 4 runs through. This needs a failed
            // allocation to be counted too.
            for (int k = 1;; ++k) {
                SCOPED_TRACE("allocation " + std::to_string(k));
                SURStream->Assign(image);
                env_.messages.shown.clear();
                // The counter is read as a difference, so allocations made before this point do
                // not matter.
                int start = platform::AllocationCount();
                platform::FailAllocation(k);
                ResizeSUR(mode.automatic);
                int used = platform::AllocationCount() - start;
                // Put back to 0 before the checks, so that they do not run with allocation k still
                // set to fail.
                platform::FailAllocation(0);
                if (k > used) {
                    // Past the last allocation the rewrite runs through.
                    allocations = used;
                    // Shows that the run with no failure did rewrite the surface; otherwise its
                    // count would say nothing about a rewrite.
                    EXPECT_NE(SURStream->Bytes(), image);
                    break;
                }
                // The rewrite stopped before anything else: no question, no progress lines.
                ASSERT_EQ(env_.messages.shown.size(), 1u);
                EXPECT_EQ(env_.messages.shown[0].kind, MemoryMessages::Shown::Error);
                EXPECT_EQ(env_.messages.shown[0].text, kTemporaryFailed);
                EXPECT_EQ(SURStream->Bytes(), image);
                EXPECT_EQ(env_.sur_memo.lines, report);
                EXPECT_EQ(ReportFile(), report_file);
                EXPECT_EQ(std::memcmp(&SurfaceBounds, &bounds, sizeof bounds), 0);
                EXPECT_EQ(env_.surface_dialog.kind, 2);
            }
            // A count of 0 would end the loop at k = 1 without a single failure having been
            // tested.
            EXPECT_GE(allocations, 1);
            // Back to the opened surface for the next mode.
            SURStream->Assign(image);
            // The completed run may have changed what the report and the bounds show. The next
            // mode still compares with the report taken at the start, so opening the same image
            // has to give the same lines again.
            ShowSUR("hull.sur");
            bounds = SurfaceBounds;
        }
    }
}

}  // namespace
