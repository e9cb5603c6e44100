// The least work that gives the same result as each measured operation, written directly
// over the bytes of an image for well-formed inputs: one pass over the vertex bytes for the
// model operations (SSE2, four vertices at a time); the same lines written into one buffer by
// std::to_chars for the listing and the report, and the report file written once and flushed
// to the disk, as the program writes every file; a copy of the image with the same arithmetic
// for the surface rewrite. Each floor produces the whole result, so a benchmark can check once
// that the operation gave the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cmp/cmp_state.h"
#include "limit_inputs.h"

namespace bench {

struct TreeEntry {
    std::string text;
    std::uint32_t data;
    int depth;
};

// What a model pass leaves: the image, the pane's lines ('\n' after each), the bounds, the tree.
// A kit keeps its outcome from run to run, so that the text's buffer is made once.
struct ModelOutcome {
    std::string lines;
    BoundsRecord bounds{};
    std::vector<TreeEntry> tree;
};

// The open: mesh-library table, every VMeshRef at depths 2 to 5 recomputed, listed and written,
// ModelBounds; `image` is changed in place.
void FloorOpen(Bytes& image, ModelOutcome& out);
// The scaling: vertices at depth 3 and points at depths 4 and 5 scaled, then as the open.
// `table` is the mesh-library table of the open that preceded it.
void FloorResize(Bytes& image, float fx, float fy, float fz, const MeshLibEntry* table,
                 ModelOutcome& out);
// The VMeshData listing of the section at `offset`.
void FloorVMeshDataListing(const Bytes& image, std::uint32_t offset, std::string& out);

// The surface report of `image` under `name`: the text as the file holds it (a carriage return
// and a line feed end each line), also written to "sur.txt" in FloorFolder(); the bounds'
// minima, maxima and extents, and the kind index that the report leaves selected.
struct SurfaceOutcome {
    std::string report;
    BoundsRecord bounds{};
    int kind = -1;
};
void FloorSurfaceReport(const Bytes& image, const std::string& name, int kind,
                        const BoundsRecord& before, SurfaceOutcome& out);

struct RewriteInput {
    float fx = 1, fy = 1, fz = 1;
    int kind = -1;
    bool make_root = false;
    float cx = 0, cy = 0, cz = 0;  // centre of ModelBounds
};
// The rewritten image, then the report of it under "Resized File".
void FloorSurfaceRewrite(const Bytes& image, const RewriteInput& in, const BoundsRecord& before,
                         Bytes& rewritten, SurfaceOutcome& out);

}  // namespace bench
