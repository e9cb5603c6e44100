// The model and surface operations at the formats' limits, each beside its floor, on the
// in-memory components.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "cmp/cmp_state.h"
#include "cmp/load_pass.h"
#include "cmp/mesh_library_scan.h"
#include "cmp/model_scaling.h"
#include "cmp/section_listings.h"
#include "floors.h"
#include "harness.h"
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

std::string FloorTreeOutline(const std::vector<TreeEntry>& tree) {
    std::string out;
    for (const TreeEntry& e : tree) {
        out += std::string(2 * e.depth, ' ') + e.text + "=" + std::to_string(e.data) + "\n";
    }
    return out;
}

void CompareModel(const std::string& state, const LogicEnvironment& env, const Bytes& image,
                  const ModelOutcome& floor, const std::string& memo) {
    if (CMPStream->Bytes() != image) Mismatch(state, "model image");
    if (memo != floor.lines) Mismatch(state, "CMPMemo lines " + FirstDifference(memo, floor.lines));
    if (std::memcmp(&ModelBounds, &floor.bounds, sizeof ModelBounds) != 0)
        Mismatch(state, "ModelBounds");
    if (TreeOutline(env.tree) != FloorTreeOutline(floor.tree)) Mismatch(state, "tree");
}

Hash ModelHash(const LogicEnvironment& env) {
    Hash h;
    h.Add(CMPStream->Bytes().data(), CMPStream->Bytes().size());
    h.Add(env.cmp_memo.lines);
    h.Add(TreeOutline(env.tree));
    h.Add(&ModelBounds, sizeof ModelBounds);
    return h;
}

void OpenModel(LogicEnvironment& env) {
    env.cmp_memo.Clear();
    CMPStream->Assign(Model().image);
    ScanMeshLibraries();
    LoadUTFTree();
}

// --- the open: the scan and the load pass ---

void Open(benchmark::State& state) {
    LogicEnvironment env;
    CMPStream = std::make_unique<platform::FileImage>();
    for (auto _ : state) {
        state.PauseTiming();
        env.cmp_memo.Clear();
        CMPStream->Assign(Model().image);
        state.ResumeTiming();
        ScanMeshLibraries();
        LoadUTFTree();
    }
    static std::string label;
    if (FirstRun("Open")) {
        label = Hex(ModelHash(env));
        Bytes image = Model().image;
        ModelOutcome floor;
        FloorOpen(image, floor);
        CompareModel("Open", env, image, floor, JoinLines(env.cmp_memo.lines));
    }
    state.SetLabel(label);
}

void OpenFloor(benchmark::State& state) {
    Bytes image;
    for (auto _ : state) {
        state.PauseTiming();
        image = Model().image;
        ModelOutcome out;
        state.ResumeTiming();
        FloorOpen(image, out);
        benchmark::DoNotOptimize(out);
    }
}

// --- the scaling ---

constexpr float kFx = 1.25f, kFy = 0.75f, kFz = 2.0f;

void Resize(benchmark::State& state) {
    LogicEnvironment env;
    CMPStream = std::make_unique<platform::FileImage>();
    OpenModel(env);
    const Bytes opened = CMPStream->Bytes();
    for (auto _ : state) {
        state.PauseTiming();
        CMPStream->Assign(opened);
        state.ResumeTiming();
        ResizeCMP(kFx, kFy, kFz);
    }
    static std::string label;
    if (FirstRun("ResizeCMP")) {
        label = Hex(ModelHash(env));
        Bytes image = opened;
        ModelOutcome floor;
        FloorResize(image, kFx, kFy, kFz, MeshLibTable, floor);
        CompareModel("ResizeCMP", env, image, floor, JoinLines(env.cmp_memo.lines));
    }
    state.SetLabel(label);
}

void ResizeFloor(benchmark::State& state) {
    Bytes opened = Model().image;
    ModelOutcome first;
    FloorOpen(opened, first);
    MeshLibEntry table[kMeshLibCount] = {};
    {
        // The table as the scan fills it: entry k pairs the k-th library with the k-th data leaf.
        LogicEnvironment env;
        CMPStream = std::make_unique<platform::FileImage>();
        CMPStream->Assign(Model().image);
        ScanMeshLibraries();
        std::memcpy(table, MeshLibTable, sizeof table);
    }
    Bytes image;
    for (auto _ : state) {
        state.PauseTiming();
        image = opened;
        ModelOutcome out;
        state.ResumeTiming();
        FloorResize(image, kFx, kFy, kFz, table, out);
        benchmark::DoNotOptimize(out);
    }
}

// --- the listing of one full library ---

void Listing(benchmark::State& state) {
    LogicEnvironment env;
    CMPStream = std::make_unique<platform::FileImage>();
    OpenModel(env);
    env.tree.Select(env.tree.Find("VMeshData"));
    for (auto _ : state) {
        state.PauseTiming();
        env.cmp_memo.Clear();
        state.ResumeTiming();
        ShowVMeshData();
    }
    Hash h;
    h.Add(env.cmp_memo.lines);
    static std::string label;
    if (FirstRun("ShowVMeshData")) {
        label = Hex(h);
        std::string floor;
        FloorVMeshDataListing(CMPStream->Bytes(), Model().first_library_data, floor);
        std::string got = JoinLines(env.cmp_memo.lines);
        if (got != floor) Mismatch("ShowVMeshData", "listing " + FirstDifference(got, floor));
    }
    state.SetLabel(label);
}

void ListingFloor(benchmark::State& state) {
    const Bytes& image = Model().image;
    for (auto _ : state) {
        std::string out;
        FloorVMeshDataListing(image, Model().first_library_data, out);
        benchmark::DoNotOptimize(out);
    }
}

// --- the surface report ---

const char kSurfacePath[] = "/models/ship.sur";

void CompareSurface(const std::string& state, const LogicEnvironment& env,
                    const SurfaceOutcome& floor) {
    std::string report = ReadReport();
    if (report != TextMode(floor.report))
        Mismatch(state, "sur.txt " + FirstDifference(report, TextMode(floor.report)));
    if (env.sur_memo.lines != SplitLines(floor.report)) Mismatch(state, "SURMemo lines");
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
    platform::SetProgramFolder(ReportFolder());
    SURStream = std::make_unique<platform::FileImage>();
    SURStream->Assign(Surface());
    for (auto _ : state) {
        state.PauseTiming();
        env.surface_dialog.kind = -1;
        SurfaceBounds = {};
        state.ResumeTiming();
        ShowSUR(kSurfacePath);
    }
    static std::string label;
    if (FirstRun("ShowSUR")) {
        label = Hex(SurfaceHash(env));
        SurfaceOutcome floor;
        FloorSurfaceReport(Surface(), kSurfacePath, -1, BoundsRecord{}, floor);
        CompareSurface("ShowSUR", env, floor);
    }
    state.SetLabel(label);
}

void ReportFloor(benchmark::State& state) {
    for (auto _ : state) {
        SurfaceOutcome out;
        FloorSurfaceReport(Surface(), kSurfacePath, -1, BoundsRecord{}, out);
        benchmark::DoNotOptimize(out);
    }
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

void Rewrite(benchmark::State& state) {
    LogicEnvironment env;
    platform::SetProgramFolder(ReportFolder());
    const RewriteInput in = RewriteSettings();
    ModelBounds.xCenter = in.cx;
    ModelBounds.yCenter = in.cy;
    ModelBounds.zCenter = in.cz;
    SURStream = std::make_unique<platform::FileImage>();
    SURStream->Assign(Surface());
    ShowSUR(kSurfacePath);  // as after the open: the bounds and the pane
    const BoundsRecord opened = SurfaceBounds;
    const std::vector<std::string> pane = env.sur_memo.lines;
    env.surface_dialog.uniform = false;
    env.surface_dialog.x = "1.25";
    env.surface_dialog.y = "0.75";
    env.surface_dialog.z = "2";
    env.surface_dialog.make_root = in.make_root;
    for (auto _ : state) {
        state.PauseTiming();
        SURStream->Assign(Surface());
        SurfaceBounds = opened;
        env.sur_memo.lines = pane;
        env.surface_dialog.kind = in.kind;
        state.ResumeTiming();
        ResizeSUR(false);
    }
    static std::string label;
    if (FirstRun("ResizeSUR")) {
        label = Hex(SurfaceHash(env));
        Bytes rewritten;
        SurfaceOutcome floor;
        FloorSurfaceRewrite(Surface(), in, opened, rewritten, floor);
        if (SURStream->Bytes() != rewritten) Mismatch("ResizeSUR", "rewritten image");
        CompareSurface("ResizeSUR", env, floor);
    }
    state.SetLabel(label);
}

void RewriteFloor(benchmark::State& state) {
    const RewriteInput in = RewriteSettings();
    Bytes rewritten;
    for (auto _ : state) {
        SurfaceOutcome out;
        FloorSurfaceRewrite(Surface(), in, BoundsRecord{}, rewritten, out);
        benchmark::DoNotOptimize(out);
    }
}

[[maybe_unused]] const bool registered = [] {
    RegisterPair("Open", 1.5, Open, OpenFloor);
    RegisterPair("ResizeCMP", 1.5, Resize, ResizeFloor);
    RegisterPair("ShowVMeshData", 1.5, Listing, ListingFloor);
    RegisterPair("ShowSUR", 1.5, Report, ReportFloor);
    RegisterPair("ResizeSUR", 1.5, Rewrite, RewriteFloor);
    return true;
}();

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
    return bench::RunAll(argc, argv);
}
