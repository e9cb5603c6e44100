// The model page on arbitrary bytes: open (the mesh-library scan, then the load pass), every
// node of the tree listed with each of the three listings, then a scaling.
//
// Input: three floats (the x, y and z factors of the scaling), then the model image.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "cmp/cmp_state.h"
#include "cmp/load_pass.h"
#include "cmp/mesh_library_scan.h"
#include "cmp/model_scaling.h"
#include "cmp/section_listings.h"
#include "fuzz_support.h"
#include "platform/file_image.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputReader in(data, size);
    const float fx = in.Float(), fy = in.Float(), fz = in.Float();

    LogicEnvironment env;
    CMPStream = std::make_unique<platform::FileImage>();
    CMPStream->Assign(in.Rest());
    const std::vector<std::uint8_t> file = CMPStream->Bytes();

    // Open: the scan only reads; the load pass writes VMeshRef records in place.
    ScanMeshLibraries();
    Require(CMPStream->Bytes() == file, "the mesh-library scan wrote to the model image");
    RequireLines(env.cmp_memo.lines, "the scan");
    MeshLibEntry table[kMeshLibCount];
    std::memcpy(table, MeshLibTable, sizeof table);
    fuzzing::Run([] { LoadUTFTree(); });
    Require(CMPStream->Size() == file.size(), "the load pass changed the model's length");
    Require(SameTable(table), "the load pass changed the mesh-library table");
    RequireLines(env.cmp_memo.lines, "the load pass");

    ListEveryNode(env);

    // Scaling: a floating-point error leaves the image as it was before the scaling.
    const std::vector<std::uint8_t> before = CMPStream->Bytes();
    env.cmp_memo.Clear();
    bool scaled = fuzzing::Run([&] { ResizeCMP(fx, fy, fz); });
    Require(CMPStream->Size() == file.size(), "scaling changed the model's length");
    if (!scaled) Require(CMPStream->Bytes() == before, "a failed scaling changed the image");
    Require(SameTable(table), "scaling changed the mesh-library table");
    RequireLines(env.cmp_memo.lines, "scaling");
    return 0;
}
