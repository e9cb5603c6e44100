// The window's fills in the real widgets on the offscreen platform: the model tree, the open
// (tree and pane), the listing of one full library and the surface report, each beside the
// floor of formatting the same text.
#include <QApplication>
#include <QTreeView>
#include <cstdlib>
#include <memory>

#include "cmp/cmp_state.h"
#include "cmp/load_pass.h"
#include "cmp/mesh_library_scan.h"
#include "floor_text.h"
#include "floors.h"
#include "harness.h"
#include "kits.h"
#include "platform/file_names.h"
#include "sur/sur_state.h"
#include "sur/surface_report.h"
#include "ui/batching.h"
#include "ui/forms.h"
#include "ui/main_form.h"

namespace bench {

namespace {

// What the window shows once the batches are handed to the widgets and the events that this
// causes (layout, painting) are handled.
void Settle() {
    // Batches go first, so that the events they cause are already queued when processEvents runs.
    ui::FlushBatches();
    QApplication::processEvents();
}

// Every node that the tree's model holds, at every depth.
int NodesShown(const QAbstractItemModel& model, const QModelIndex& parent = {}) {
    // A node counts as one plus its subtree: a top node with two childless children gives 1 + 2 =
    // 3. Children hang on column 0, and a parent without rows gives 0.
    int count = 0;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        count += 1 + NodesShown(model, model.index(row, 0, parent));
    }
    return count;
}

std::string PaneText(const ui::TextPane* pane) {
    return pane->Bytes();  // every line ends in a break
}

void OpenModel() {
    // The scan needs the image in place, and the load pass needs the scan: RecalcVMeshRef finds a
    // record's library in the table that the scan fills.
    CMPStream = std::make_unique<ModelImage>(TheModel().image);
    ScanMeshLibraries();
    LoadUTFTree();
    Settle();
}

// --- the tree alone: every node of the model's tree into the tree widget ---

struct Node {
    int parent;  // index of the parent, -1 for the top
    std::string text;
    std::uint32_t data;
};

// Built on the first call and shared from then on, so the reference returned stays valid for the
// whole run.
const std::vector<Node>& ModelNodes() {
    static const std::vector<Node> nodes = [] {
        std::vector<TreeEntry> tree;
        // FloorOpen gets a copy, so the shared model image stays as it is.
        Bytes image = TheModel().image;
        ModelOutcome out;
        FloorOpen(image, out);
        std::vector<Node> result;
        // Turns a list in walk order into parent links: the parent of an entry is the latest one
        // seen a level higher. Depths 0, 1, 2, 1 give the parents -1, 0, 1, 0. Eight slots cover
        // depths 0 to 7.
        std::vector<int> last_at_depth(8, -1);
        for (const TreeEntry& e : out.tree) {
            int parent = e.depth == 0 ? -1 : last_at_depth[e.depth - 1];
            last_at_depth[e.depth] = static_cast<int>(result.size());
            result.push_back({parent, e.text, e.data});
        }
        return result;
    }();
    return nodes;
}

// The floor of Tree: the same node texts, one per line, into a plain string without a widget.
struct TreeKit {
    std::string out;
    void Prepare() {}
    void Run() {
        FloorText t(out);
        for (const Node& n : ModelNodes()) t.Line() << n.text << '\n';
    }
};

void Tree(benchmark::State& state) {
    platform::TreeView& tree = *platform::MainWindow().UTFTreeView;
    const std::vector<Node>& nodes = ModelNodes();
    // The widget's node for each entry of `nodes`, by the same index. A parent comes before its
    // children in the list, so made[n.parent] is set by the time a child needs it.
    std::vector<platform::TreeView::Node> made(nodes.size());
    Paired paired;
    TreeKit floor;
    for (auto _ : state) {
        // The floor runs in each round too, but with the benchmark's own timer stopped.
        state.PauseTiming();
        paired.Floor(floor);
        state.ResumeTiming();
        paired.Op([&] {
            // Clearing is inside the measured part, so from the second round on it includes
            // emptying the tree that the round before filled.
            tree.Clear();
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                const Node& n = nodes[i];
                made[i] =
                    n.parent < 0 ? tree.AddTop(n.text) : tree.AddChild(made[n.parent], n.text);
                if (n.data) tree.SetData(made[i], n.data);
            }
            Settle();
        });
    }
    paired.Report(state);
    // Static, so that a call for which FirstRun is false still sets the label found earlier.
    static std::string label;
    if (FirstRun("Window/Tree")) {
        const int shown = NodesShown(*MainForm->UTFTreeView->model());
        if (shown != static_cast<int>(nodes.size())) Mismatch("Window/Tree", "items shown");
        label = "items " + std::to_string(shown);
    }
    state.SetLabel(label);
}

// --- the open: the tree and the pane's recomputed references ---

void Open(benchmark::State& state) {
    CMPStream = std::make_unique<ModelImage>();
    Paired paired;
    OpenKit floor;
    for (auto _ : state) {
        state.PauseTiming();
        paired.Floor(floor);
        // A round changes what it works on: RecalcVMeshRef appends to the pane and writes new
        // bounds into the image. Each round therefore starts from an empty pane and a fresh image,
        // and Settle handles the events of the clearing before the timer resumes.
        MainForm->CMPLines->Clear();
        CMPStream->Assign(TheModel().image);
        Settle();
        state.ResumeTiming();
        paired.Op([] {
            ScanMeshLibraries();
            LoadUTFTree();
            Settle();
        });
    }
    paired.Report(state);
    static std::string label;
    if (FirstRun("Window/Open")) {
        // Run once more, so that floor.out is fresh for the comparison. The pane holds the last
        // round only, as each round cleared it first.
        floor.Prepare();
        floor.Run();
        std::string pane = PaneText(MainForm->CMPMemo);
        if (pane != floor.out.lines)
            Mismatch("Window/Open", "pane " + FirstDifference(pane, floor.out.lines));
        Hash h;
        h.Add(pane);
        label = "hash " + h.Hex();
    }
    state.SetLabel(label);
}

// --- the listing of one full library, from a double-click on its VMeshData node ---

void ModelPane(benchmark::State& state) {
    // Opened once, outside the loop: only the listing is measured.
    OpenModel();
    const QAbstractItemModel* tree = MainForm->UTFTreeView->model();
    // Searches all depths from the first top node on for the exact text and stops at the first
    // hit, so a model with several such nodes is measured by one of them.
    const QModelIndexList data =
        tree->match(tree->index(0, 0), Qt::DisplayRole, QStringLiteral("VMeshData"), 1,
                    Qt::MatchExactly | Qt::MatchRecursive);
    if (data.isEmpty())
        Mismatch("Window/ModelPane", "no VMeshData node");
    else
        MainForm->UTFTreeView->setCurrentIndex(data.first());
    // The double-click handler takes no node as argument, so the current index has to be set
    // before the loop.
    Paired paired;
    ListingKit floor;
    for (auto _ : state) {
        state.PauseTiming();
        paired.Floor(floor);
        state.ResumeTiming();
        paired.Op([] {
            MainForm->UTFTreeViewDblClick();
            Settle();
        });
    }
    paired.Report(state);
    static std::string label;
    if (FirstRun("Window/ModelPane")) {
        std::string pane = PaneText(MainForm->CMPMemo);
        // Here floor.out is what the loop's floor runs left; it is not built again as in Open.
        if (pane != floor.out)
            Mismatch("Window/ModelPane", "pane " + FirstDifference(pane, floor.out));
        Hash h;
        h.Add(pane);
        label = "hash " + h.Hex();
    }
    state.SetLabel(label);
}

// --- the surface report into its pane ---

void SurfacePane(benchmark::State& state) {
    platform::SetProgramFolder(ReportFolder());
    SURStream = std::make_unique<platform::FileImage>();
    // Assigned once for all rounds, unlike the model image in Open, which is renewed each time.
    SURStream->Assign(TheSurface());
    Paired paired;
    ReportKit floor;
    for (auto _ : state) {
        state.PauseTiming();
        paired.Floor(floor);
        state.ResumeTiming();
        paired.Op([] {
            ShowSUR(kSurfacePath);
            Settle();
        });
    }
    paired.Report(state);
    static std::string label;
    if (FirstRun("Window/SurfacePane")) {
        std::string pane = PaneText(MainForm->SURMemo);
        const std::string report = LineFeeds(floor.out.report);
        if (pane != report) Mismatch("Window/SurfacePane", "pane " + FirstDifference(pane, report));
        Hash h;
        h.Add(pane);
        label = "hash " + h.Hex();
    }
    state.SetLabel(label);
}

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
    // Has to happen before QApplication is constructed, which picks its platform then. A value
    // already in the environment wins, so the same program can also run on a real display.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tessaline");
    ResetModelState();
    ResetSurfaceState();
    ui::CreateForms();
    MainForm->show();
    // Handles the first layout and painting of the window here, so that the first benchmark does
    // not pay for them.
    bench::Settle();
    using namespace bench;
    RegisterPair("Window/Tree", 2.5, Tree, FloorBenchmark<TreeKit>);
    RegisterPair("Window/Open", 2.5, Open, FloorBenchmark<OpenKit>);
    RegisterPair("Window/ModelPane", 2.5, ModelPane, FloorBenchmark<ListingKit>);
    RegisterPair("Window/SurfacePane", 2.5, SurfacePane, FloorBenchmark<ReportKit>);
    int rc = bench::RunAll(argc, argv);
    // The forms go while `app` still exists: widgets must not outlive the QApplication, which is
    // destroyed when main returns.
    ui::DestroyForms();
    return rc;
}
