// The model and surface operations at the formats' limits, each beside its floor, on the
// in-memory components.
#include <cstdio>
#include <cstring>
#include <memory>

#include "cmp/cmp_state.h"
#include "cmp/load_pass.h"
#include "cmp/mesh_library_scan.h"
#include "cmp/model_scaling.h"
#include "cmp/section_listings.h"
#include "floors.h"
#include "harness.h"
#include "kits.h"
#include "platform/file_image.h"
#include "platform/file_names.h"
#include "support/memory_components.h"
#include "sur/sur_state.h"
#include "sur/surface_report.h"
#include "sur/surface_rewrite.h"

namespace bench {

namespace {

using testing_support::LogicEnvironment;

const LimitModel& Model() {
    return TheModel();
}
const Bytes& Surface() {
    return TheSurface();
}

std::string Hex(const Hash& h) {
    return "hash " + h.Hex();
}

std::string TreeOutline(const testing_support::MemoryTreeView& tree) {
    return tree.Outline();
}

// Has to follow the format of the tree's own Outline() exactly, as the two are compared as text:
// depth 1, text "A" and data 7 give "  A=7".
std::string FloorTreeOutline(const std::vector<TreeEntry>& tree) {
    std::string out;
    for (const TreeEntry& e : tree) {
        out += std::string(2 * e.depth, ' ') + e.text + "=" + std::to_string(e.data) + "\n";
    }
    return out;
}

// Reads the globals CMPStream and ModelBounds, so it has to run before anything else changes them.
// Each difference is noted on its own, so one run shows all the parts that disagree.
void CompareModel(const std::string& state, const LogicEnvironment& env, const Bytes& image,
                  const ModelOutcome& floor, const std::string& memo) {
    if (CMPStream->Bytes() != image) Mismatch(state, "model image");
    if (memo != floor.lines) Mismatch(state, "CMPMemo lines " + FirstDifference(memo, floor.lines));
    // Compares bits, not values: 0.0 and -0.0 count as different, and a NaN equals the same NaN.
    if (std::memcmp(&ModelBounds, &floor.bounds, sizeof ModelBounds) != 0)
        Mismatch(state, "ModelBounds");
    if (TreeOutline(env.tree) != FloorTreeOutline(floor.tree)) Mismatch(state, "tree");
}

// The order of the pieces is part of the hash; changing it changes the labels though the results
// stay the same.
Hash ModelHash(const LogicEnvironment& env) {
    Hash h;
    h.Add(CMPStream->Bytes().data(), CMPStream->Bytes().size());
    h.Add(env.cmp_memo.lines);
    h.Add(TreeOutline(env.tree));
    h.Add(&ModelBounds, sizeof ModelBounds);
    return h;
}

// Expects CMPStream to exist already. It makes the same two calls in the same order as the timed
// part of Open().
void OpenModel(LogicEnvironment& env, const Bytes& image = Model().image) {
    env.cmp_memo.Clear();
    CMPStream->Assign(image);
    ScanMeshLibraries();
    LoadUTFTree();
}

// --- the open: the scan and the load pass ---

void Open(benchmark::State& state) {
    LogicEnvironment env;
    CMPStream = std::make_unique<ModelImage>();
    Paired paired;
    OpenKit floor;
    for (auto _ : state) {
        state.PauseTiming();
        // The library's clock is stopped here, but Paired times the floor with its own. The
        // benchmark's reported time is thus the operation's alone, while the "paired" counter
        // still sees both under the same load.
        paired.Floor(floor);
        env.cmp_memo.Clear();
        CMPStream->Assign(Model().image);
        state.ResumeTiming();
        paired.Op([] {
            ScanMeshLibraries();
            LoadUTFTree();
        });
    }
    paired.Report(state);
    // The library may call this function several times with growing iteration counts. The check
    // runs in the first call only, and the static keeps its label for the later calls, whose
    // results are the ones reported.
    static std::string label;
    if (FirstRun("Open")) {
        label = Hex(ModelHash(env));
        // Starts the floor again from an untouched image, so that what is compared comes from
        // exactly one run.
        floor.Prepare();
        floor.Run();
        CompareModel("Open", env, floor.image, floor.out, JoinLines(env.cmp_memo.lines));
    }
    state.SetLabel(label);
}

// --- the scaling, and its worst case for what it keeps to undo itself ---

// The model scaled and the factors.
struct PlainScaling {
    static constexpr char kName[] = "ResizeCMP";
    static constexpr float kF[3] = {1.25f, 0.75f, 2.0f};
    static const Bytes& Image() { return Model().image; }
};

// A thousand leaves share one section, which is scaled once for each: factors that stay finite
// however often they are applied.
struct SharedSectionScaling {
    static constexpr char kName[] = "ResizeCMPShared";
    // With 1000 leaves the section is scaled 1000 times: 1.0001 grows to about 1.105, 0.9999
    // shrinks to about 0.905, and -1 ends at 1. A factor such as 2 would overflow a float long
    // before that.
    static constexpr float kF[3] = {1.0001f, -1.0f, 0.9999f};
    static const Bytes& Image() { return TheSharedSectionModel().image; }
};

// The image and the mesh-library table as the open leaves them.
struct Opened {
    Bytes image;
    MeshLibEntry table[kMeshLibCount] = {};
};

template <typename Scaling>
const Opened& OpenedModel() {
    // Built once for each Scaling. The first call puts its own image into CMPStream and uses an
    // environment of its own, so a benchmark has to make this call before it sets up its own
    // state.
    static const Opened opened = [] {
        LogicEnvironment env;
        CMPStream = std::make_unique<ModelImage>();
        OpenModel(env, Scaling::Image());
        Opened o;
        o.image = CMPStream->Bytes();
        std::memcpy(o.table, MeshLibTable, sizeof o.table);
        return o;
    }();
    return opened;
}

template <typename Scaling>
struct ResizeKit {
    Bytes image;
    ModelOutcome out;
    // FloorResize() leaves its result in image, so each run needs a new copy of the opened model,
    // made off the clock.
    void Prepare() {
        image = OpenedModel<Scaling>().image;
        out.tree.clear();
    }
    void Run() {
        const float* f = Scaling::kF;
        FloorResize(image, f[0], f[1], f[2], OpenedModel<Scaling>().table, out);
    }
};

template <typename Scaling>
void Resize(benchmark::State& state) {
    // Comes first on purpose: called after the setup below, it could replace the CMPStream that
    // this benchmark has just made.
    const Opened& opened = OpenedModel<Scaling>();
    LogicEnvironment env;
    CMPStream = std::make_unique<ModelImage>();
    // The stored image and table are not enough for the operation: the tree and the memo of this
    // environment have to be filled as well.
    OpenModel(env, Scaling::Image());
    Paired paired;
    ResizeKit<Scaling> floor;
    for (auto _ : state) {
        state.PauseTiming();
        paired.Floor(floor);
        // Puts the unscaled image back. Without it the factors would pile up, and two iterations
        // at 1.25 would give 1.5625.
        CMPStream->Assign(opened.image);
        state.ResumeTiming();
        paired.Op([] { ResizeCMP(Scaling::kF[0], Scaling::kF[1], Scaling::kF[2]); });
    }
    paired.Report(state);
    static std::string label;
    if (FirstRun(Scaling::kName)) {
        label = Hex(ModelHash(env));
        floor.Prepare();
        floor.Run();
        CompareModel(Scaling::kName, env, floor.image, floor.out, JoinLines(env.cmp_memo.lines));
    }
    state.SetLabel(label);
}

// --- the listing of one full library ---

void Listing(benchmark::State& state) {
    LogicEnvironment env;
    CMPStream = std::make_unique<ModelImage>();
    OpenModel(env);
    // The floor lists the section at first_library_data, so the leaf selected here has to be the
    // first library's, or the two texts would describe different sections.
    env.tree.Select(env.tree.Find("VMeshData"));
    Paired paired;
    ListingKit floor;
    for (auto _ : state) {
        state.PauseTiming();
        paired.Floor(floor);
        // Leaves the lines of a single listing in the memo, which is what the floor's text holds.
        env.cmp_memo.Clear();
        state.ResumeTiming();
        paired.Op([] { ShowVMeshData(); });
    }
    paired.Report(state);
    static std::string label;
    if (FirstRun("ShowVMeshData")) {
        Hash h;
        h.Add(env.cmp_memo.lines);
        label = Hex(h);
        std::string got = JoinLines(env.cmp_memo.lines);
        // floor.out still holds the last iteration's listing, so the floor is not run again.
        if (got != floor.out)
            Mismatch("ShowVMeshData", "listing " + FirstDifference(got, floor.out));
    }
    state.SetLabel(label);
}

// --- the surface report ---

void CompareSurface(const std::string& state, const LogicEnvironment& env,
                    const SurfaceOutcome& floor) {
    std::string report = ReadReport();
    // Compares the file byte for byte, line ends included. The memo holds lines without them, so
    // the floor's text is first brought to plain '\n' and then split.
    if (report != floor.report) Mismatch(state, "sur.txt " + FirstDifference(report, floor.report));
    if (env.sur_memo.lines != SplitLines(LineFeeds(floor.report))) Mismatch(state, "SURMemo lines");
    if (std::memcmp(&SurfaceBounds, &floor.bounds, sizeof SurfaceBounds) != 0)
        Mismatch(state, "SurfaceBounds");
    if (env.surface_dialog.kind != floor.kind) Mismatch(state, "kind preselection");
}

Hash SurfaceHash(const LogicEnvironment& env) {
    Hash h;
    h.Add(SURStream->Bytes().data(), SURStream->Bytes().size());
    h.Add(ReadReport());
    h.Add(env.sur_memo.lines);
    h.Add(&SurfaceBounds, sizeof SurfaceBounds);
    return h;
}

void Report(benchmark::State& state) {
    LogicEnvironment env;
    // Sends sur.txt to the temporary folder, where ReadReport() looks for it.
    platform::SetProgramFolder(ReportFolder());
    SURStream = std::make_unique<platform::FileImage>();
    SURStream->Assign(Surface());
    Paired paired;
    ReportKit floor;
    for (auto _ : state) {
        state.PauseTiming();
        paired.Floor(floor);
        // The same start as ReportKit gives its floor: no kind chosen and zero bounds. Without the
        // reset, a second iteration would start from what the first one left.
        env.surface_dialog.kind = -1;
        SurfaceBounds = {};
        state.ResumeTiming();
        paired.Op([] { ShowSUR(kSurfacePath); });
    }
    paired.Report(state);
    static std::string label;
    if (FirstRun("ShowSUR")) {
        label = Hex(SurfaceHash(env));
        CompareSurface("ShowSUR", env, floor.out);
    }
    state.SetLabel(label);
}

// --- the surface rewrite, hull option on ---

RewriteInput RewriteSettings() {
    RewriteInput in;
    in.fx = 1.25f;
    in.fy = 0.75f;
    in.fz = 2.0f;
    in.kind = 2;
    in.make_root = true;
    in.cx = 3.5f;
    in.cy = -1.25f;
    in.cz = 10.0f;
    return in;
}

// The bounds and the pane as the report after the open leaves them.
struct SurfaceOpened {
    BoundsRecord bounds;
    std::vector<std::string> pane;
};

const SurfaceOpened& OpenedSurface() {
    // Like OpenedModel(), the first call replaces the global stream and bounds. The bounds and
    // lines are returned as copies because env ends with this function.
    static const SurfaceOpened opened = [] {
        LogicEnvironment env;
        platform::SetProgramFolder(ReportFolder());
        SURStream = std::make_unique<platform::FileImage>();
        SURStream->Assign(Surface());
        ShowSUR(kSurfacePath);
        return SurfaceOpened{SurfaceBounds, env.sur_memo.lines};
    }();
    return opened;
}

struct RewriteKit {
    Bytes rewritten;
    SurfaceOutcome out;
    // Nothing to restore: the floor reads the shared surface and writes its result to a separate
    // buffer.
    void Prepare() {}
    void Run() {
        FloorSurfaceRewrite(Surface(), RewriteSettings(), OpenedSurface().bounds, rewritten, out);
    }
};

void Rewrite(benchmark::State& state) {
    const SurfaceOpened& opened = OpenedSurface();
    LogicEnvironment env;
    platform::SetProgramFolder(ReportFolder());
    const RewriteInput in = RewriteSettings();
    // The operation finds the centre here, where the floor gets cx, cy and cz.
    ModelBounds.xCenter = in.cx;
    ModelBounds.yCenter = in.cy;
    ModelBounds.zCenter = in.cz;
    SURStream = std::make_unique<platform::FileImage>();
    env.surface_dialog.uniform = false;
    env.surface_dialog.x = "1.25";
    env.surface_dialog.y = "0.75";
    env.surface_dialog.z = "2";
    env.surface_dialog.make_root = in.make_root;
    Paired paired;
    RewriteKit floor;
    for (auto _ : state) {
        state.PauseTiming();
        paired.Floor(floor);
        // Image, bounds, pane and kind all go back to their state after the open. Otherwise the
        // second iteration would rewrite an already scaled surface and have different work to do
        // than the floor.
        SURStream->Assign(Surface());
        SurfaceBounds = opened.bounds;
        env.sur_memo.lines = opened.pane;
        env.surface_dialog.kind = in.kind;
        state.ResumeTiming();
        paired.Op([] { ResizeSUR(false); });
    }
    paired.Report(state);
    static std::string label;
    if (FirstRun("ResizeSUR")) {
        label = Hex(SurfaceHash(env));
        // The image is checked here because CompareSurface() covers only the report, the memo, the
        // bounds and the kind.
        if (SURStream->Bytes() != floor.rewritten) Mismatch("ResizeSUR", "rewritten image");
        CompareSurface("ResizeSUR", env, floor.out);
    }
    state.SetLabel(label);
}

// Runs while statics are initialized, before main(), so the pairs are in place when RunAll()
// starts. Their order here is the order of the rows in the summary.
[[maybe_unused]] const bool registered = [] {
    RegisterPair("Open", 1.5, Open, FloorBenchmark<OpenKit>);
    RegisterPair("ResizeCMP", 1.5, Resize<PlainScaling>, FloorBenchmark<ResizeKit<PlainScaling>>);
    RegisterPair("ResizeCMPShared", 1.5, Resize<SharedSectionScaling>,
                 FloorBenchmark<ResizeKit<SharedSectionScaling>>);
    RegisterPair("ShowVMeshData", 1.5, Listing, FloorBenchmark<ListingKit>);
    RegisterPair("ShowSUR", 1.5, Report, FloorBenchmark<ReportKit>);
    RegisterPair("ResizeSUR", 1.5, Rewrite, FloorBenchmark<RewriteKit>);
    return true;
}();

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
    return bench::RunAll(argc, argv);
}
