// The model page on arbitrary bytes: open (the mesh-library scan, then the load pass), every
// node of the tree listed with each of the three listings, then a scaling.
//
// Input: three floats (the x, y and z factors of the scaling), then the model image. The
// input's length modulo 16, when not 0, picks a checked allocation of the open and the
// scaling (counted from the first) that fails, so that walks cut short run on every kind of
// tree too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "cmp/cmp_state.h"
#include "cmp/load_pass.h"
#include "cmp/mesh_bounds.h"
#include "cmp/mesh_library_scan.h"
#include "cmp/model_scaling.h"
#include "cmp/section_listings.h"
#include "fuzz_support.h"
#include "platform/alloc_seam.h"
#include "platform/file_image.h"
#include "platform/text.h"
#include "support/memory_components.h"

namespace {

using fuzzing::Require;
using fuzzing::RequireLines;
using testing_support::LogicEnvironment;

bool SameTable(const MeshLibEntry (&a)[kMeshLibCount]) {
    return std::memcmp(a, MeshLibTable, sizeof MeshLibTable) == 0;
}

// Every node with each listing: a listing only reads, so it leaves the image, the tree and
// the mesh-library table as they were. Nodes that share a data value list the same bytes, so
// each value is listed once.
void ListEveryNode(LogicEnvironment& env) {
    const std::vector<std::uint8_t> image = CMPStream->Bytes();
    MeshLibEntry table[kMeshLibCount];
    std::memcpy(table, MeshLibTable, sizeof table);
    const std::size_t nodes = env.tree.All().size();
    std::set<std::uint32_t> listed;
    for (std::size_t i = 0; i < nodes; ++i) {
        auto* item = env.tree.All()[i].get();
        if (!listed.insert(item->data).second) continue;
        env.tree.Select(item);
        for (void (*listing)() : {ShowVMeshData, ShowVWireData, ShowVMeshRef}) {
            env.cmp_memo.Clear();
            listing();
            RequireLines(env.cmp_memo.lines, "a section listing");
        }
    }
    Require(CMPStream->Bytes() == image, "a listing changed the model image");
    Require(env.tree.All().size() == nodes, "a listing changed the tree view");
    Require(SameTable(table), "a listing changed the mesh-library table");
}

int Depth(const testing_support::MemoryTreeView::Item* item) {
    int depth = 0;
    for (; item->parent; item = item->parent) ++depth;
    return depth;
}

// The load pass is, by its definition, the recomputation of every VMeshRef leaf at depths 2 to
// 5 in tree order, then the model bounds. Replays that one call at a time on the opened file
// and requires the same image, listing and bounds as the pass gave. Skipped when an
// allocation failed (the pass then skips part of its work), when the pass's own writes changed
// the tree it walked, or when a childless node might be a leaf or not.
void ReplayLoadPass(LogicEnvironment& env, const std::vector<std::uint8_t>& file,
                    const std::string& scanned) {
    if (!env.messages.shown.empty() || env.tree.Outline() != scanned) return;
    std::vector<std::uint32_t> refs;
    for (const auto& item : env.tree.All()) {
        int depth = Depth(item.get());
        if (depth < 2 || depth > 5 || !item->children.empty()) continue;
        if (!platform::LowerEquals(item->text, "vmeshref")) continue;
        if (item->data == 0) return;
        refs.push_back(item->data);
    }
    const std::vector<std::uint8_t> loaded = CMPStream->Bytes();
    const std::vector<std::string> listed = env.cmp_memo.lines;
    const BoundsRecord bounds = ModelBounds;
    CMPStream->Assign(file);
    env.cmp_memo.Clear();
    bool whole = fuzzing::Run([&] {
        for (std::uint32_t ref : refs) RecalcVMeshRef(ref);
        CalcModelBounds();
    });
    Require(whole, "a recomputation failed that the load pass made");
    Require(CMPStream->Bytes() == loaded, "the load pass wrote other records than its steps");
    Require(env.cmp_memo.lines == listed, "the load pass listed other lines than its steps");
    Require(std::memcmp(&bounds, &ModelBounds, sizeof bounds) == 0,
            "the load pass computed other bounds than its steps");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputReader in(data, size);
    const float fx = in.Float(), fy = in.Float(), fz = in.Float();

    LogicEnvironment env;
    CMPStream = std::make_unique<platform::FileImage>();
    CMPStream->Assign(in.Rest());
    const std::vector<std::uint8_t> file = CMPStream->Bytes();
    platform::FailAllocation(static_cast<int>(size % 16));

    // Open: the scan only reads; the load pass writes VMeshRef records in place.
    ScanMeshLibraries();
    Require(CMPStream->Bytes() == file, "the mesh-library scan wrote to the model image");
    RequireLines(env.cmp_memo.lines, "the scan");
    MeshLibEntry table[kMeshLibCount];
    std::memcpy(table, MeshLibTable, sizeof table);
    const std::string scanned = env.tree.Outline();
    if (fuzzing::Run([] { LoadUTFTree(); })) ReplayLoadPass(env, file, scanned);
    Require(CMPStream->Size() == file.size(), "the load pass changed the model's length");
    Require(SameTable(table), "the load pass changed the mesh-library table");
    RequireLines(env.cmp_memo.lines, "the load pass");

    ListEveryNode(env);

    // Scaling: a floating-point error leaves the image and the model bounds as they were
    // before the scaling.
    const std::vector<std::uint8_t> before = CMPStream->Bytes();
    const BoundsRecord bounds = ModelBounds;
    env.cmp_memo.Clear();
    bool scaled = fuzzing::Run([&] { ResizeCMP(fx, fy, fz); });
    Require(CMPStream->Size() == file.size(), "scaling changed the model's length");
    if (!scaled) {
        Require(CMPStream->Bytes() == before, "a failed scaling changed the image");
        Require(std::memcmp(&bounds, &ModelBounds, sizeof bounds) == 0,
                "a failed scaling changed the model bounds");
    }
    Require(SameTable(table), "scaling changed the mesh-library table");
    RequireLines(env.cmp_memo.lines, "scaling");
    const auto& memo = env.cmp_memo.lines;
    Require(!scaled || (memo.size() >= 3 && memo[memo.size() - 3].empty() &&
                        memo[memo.size() - 2] == "Resize Complete..." &&
                        memo.back() == "Hit Save button to finalise new values"),
            "a scaling did not end with its closing lines");
    return 0;
}
