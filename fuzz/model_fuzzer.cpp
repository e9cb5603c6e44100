// The model page on arbitrary bytes: open (the mesh-library scan, then the load pass), every
// node of the tree listed with each of the three listings, then a scaling.
//
// Input: one byte, the checked allocation of the open and the scaling (counted from the first)
// that fails, 0 for none, so that walks cut short run on every kind of tree too; three floats,
// the x, y and z factors of the scaling; then the model image.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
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
#include "platform/float_ops.h"
#include "platform/little_endian.h"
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

// Where one write of a scaling or a recomputation lands, or what a measuring reads its counts
// from: [begin, end) in the image.
struct Span {
    std::uint64_t begin, end;
};

bool Overlap(const Span& a, const Span& b) {
    return a.begin < b.end && b.begin < a.end;
}

// The vertex array of the VMeshData section at `offset` in `image`, as far as its vertices lie
// wholly inside, and the span of the header and the records before the array.
bool LocateVertices(const std::vector<std::uint8_t>& image, std::uint64_t offset, Span& counts,
                    Span& vertices) {
    if (offset + 16 > image.size()) return false;
    const std::uint8_t* h = image.data() + offset;
    std::uint64_t meshes = platform::LoadU16(h + 8), refs = platform::LoadU16(h + 10);
    std::uint64_t count = platform::LoadU16(h + 14);
    std::uint64_t start = offset + 16 + 12 * meshes + 6 * (refs / 3);
    std::uint64_t whole = start <= image.size() ? (image.size() - start) / 32 : 0;
    counts = {offset, start};
    vertices = {start, start + 32 * std::min(count, whole)};
    return true;
}

// A scaling is, by its definition, every vertex position of the VMeshData leaves at depth 3
// and every position leaf at depths 4 and 5 multiplied by the factors, then the load pass.
// Computes that plainly from the opened image, one record at a time, and requires the image and
// the bounds that the scaling gave. Skipped when an allocation failed, when the walks may have
// seen another tree than the scan, or when one write could change what another reads.
void ReplayScaling(LogicEnvironment& env, const std::vector<std::uint8_t>& opened,
                   const std::string& scanned, const float (&f)[3]) {
    if (!env.messages.shown.empty() || env.tree.Outline() != scanned) return;
    std::vector<Span> writes, counts;
    std::vector<std::pair<Span, int>> scaled;  // vertex arrays (0) and points (1)
    std::vector<std::uint32_t> refs;
    for (const auto& item : env.tree.All()) {
        int depth = Depth(item.get());
        if (depth < 2 || depth > 5 || !item->children.empty()) continue;
        bool mesh = depth == 3 && platform::LowerEquals(item->text, "vmeshdata");
        bool point = depth >= 4 && platform::LowerEquals(item->text, "position");
        bool ref = platform::LowerEquals(item->text, "vmeshref");
        if (!mesh && !point && !ref) continue;
        if (item->data == 0) return;  // maybe a node with children that showed none
        Span c, v;
        if (mesh && LocateVertices(opened, item->data, c, v)) {
            counts.push_back(c);
            writes.push_back(v);
            scaled.push_back({v, 0});
        }
        if (point && item->data + std::uint64_t{12} <= opened.size()) {
            writes.push_back({item->data, item->data + std::uint64_t{12}});
            scaled.push_back({writes.back(), 1});
        }
        if (ref) {
            refs.push_back(item->data);
            writes.push_back({item->data, item->data + std::uint64_t{60}});
        }
    }
    for (int i = 0; i < MeshLibFilled.data && i < kMeshLibCount; ++i) {
        Span c, v;
        if (LocateVertices(opened, MeshLibTable[i].offset, c, v)) counts.push_back(c);
    }
    for (std::size_t i = 0; i < writes.size(); ++i) {
        for (std::size_t j = i + 1; j < writes.size(); ++j) {
            if (Overlap(writes[i], writes[j])) return;
        }
        for (const Span& c : counts) {
            if (Overlap(writes[i], c)) return;
        }
    }

    const std::vector<std::uint8_t> resized = CMPStream->Bytes();
    const BoundsRecord bounds = ModelBounds;
    const std::vector<std::string> listed = env.cmp_memo.lines;
    std::vector<std::uint8_t> image = opened;
    bool whole = fuzzing::Run([&] {
        for (const auto& [span, kind] : scaled) {
            std::uint64_t stride = kind == 0 ? 32 : 12;
            for (std::uint64_t p = span.begin; p + 12 <= span.end; p += stride) {
                for (int axis = 0; axis < 3; ++axis) {
                    std::uint8_t* at = image.data() + p + 4 * axis;
                    platform::StoreF32(at, platform::FMul(f[axis], platform::LoadF32(at)));
                }
            }
        }
        CMPStream->Assign(image);
        for (std::uint32_t ref : refs) RecalcVMeshRef(ref);
        CalcModelBounds();
    });
    Require(whole, "a scaling went through that its steps fail");
    Require(CMPStream->Bytes() == resized, "the scaling wrote other bytes than its steps");
    Require(std::memcmp(&bounds, &ModelBounds, sizeof bounds) == 0,
            "the scaling computed other bounds than its steps");
    CMPStream->Assign(resized);
    env.cmp_memo.lines = listed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::CompareLinesWithPrintf();
    fuzzing::InputReader in(data, size);
    const int failing = in.Byte();
    const float fx = in.Float(), fy = in.Float(), fz = in.Float();

    LogicEnvironment env;
    CMPStream = std::make_unique<ModelImage>(in.Rest());
    const std::vector<std::uint8_t> file = CMPStream->Bytes();
    platform::FailAllocation(failing);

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
    if (scaled) ReplayScaling(env, before, scanned, {fx, fy, fz});
    RequireLines(env.cmp_memo.lines, "scaling");
    const auto& memo = env.cmp_memo.lines;
    Require(!scaled || (memo.size() >= 3 && memo[memo.size() - 3].empty() &&
                        memo[memo.size() - 2] == "Resize Complete..." &&
                        memo.back() == "Hit Save button to finalise new values"),
            "a scaling did not end with its closing lines");
    return 0;
}
