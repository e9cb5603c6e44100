#include "cmp/vertex_boxes.h"

#include <cmath>
#include <vector>

#include "cmp/mesh_sections.h"
#include "platform/little_endian.h"

namespace {

struct KeptBox {
    std::uint32_t offset;
    std::uint64_t begin, end;  // the bytes the box was measured from
    VertexBox box;
};

bool g_pass_open = false;
std::vector<KeptBox> g_kept;

KeptBox Measure(std::uint32_t offset) {
    KeptBox kept{offset, offset, std::uint64_t{offset} + VMeshDataHeader::kSize, {}};
    std::optional<VMeshDataLayout> layout = LocateVMeshData(offset);
    if (!layout) return kept;
    const std::uint32_t count = layout->WholeVertices();
    if (count != 0) kept.end = layout->vertices + std::uint64_t{VMeshVertex::kSize} * count;

    float lo[3] = {0.0f, 0.0f, 0.0f};
    float hi[3] = {0.0f, 0.0f, 0.0f};
    const std::uint8_t* p = ModelImageData() + layout->vertices;
    bool nan = false;
    for (std::uint32_t i = 0; i < count && !nan; ++i, p += VMeshVertex::kSize) {
        for (int axis = 0; axis < 3; ++axis) {
            float v = platform::LoadF32(p + 4 * axis);
            if (std::isnan(v)) {
                nan = true;
                break;
            }
            // Both ends start at 0.0, so no value is below the minimum and above the maximum:
            // the order of the two tests does not change the box.
            if (v < lo[axis]) {
                lo[axis] = v;
            } else if (v > hi[axis]) {
                hi[axis] = v;
            }
        }
    }
    kept.box = VertexBox{lo[0], hi[0], lo[1], hi[1], lo[2], hi[2], nan};
    return kept;
}

}  // namespace

VertexBox MeasureVertexBox(std::uint32_t offset) {
    if (!g_pass_open) return Measure(offset).box;
    for (const KeptBox& kept : g_kept) {
        if (kept.offset == offset) return kept.box;
    }
    g_kept.push_back(Measure(offset));
    return g_kept.back().box;
}

VertexBoxPass::VertexBoxPass() : owner_(!g_pass_open) {
    if (owner_) {
        g_pass_open = true;
        g_kept.clear();
    }
}

VertexBoxPass::~VertexBoxPass() {
    if (owner_) {
        g_pass_open = false;
        g_kept.clear();
    }
}

void ForgetVertexBoxesOver(std::uint64_t pos, std::uint64_t n) {
    if (g_kept.empty() || n == 0) return;
    std::erase_if(g_kept,
                  [&](const KeptBox& kept) { return pos < kept.end && pos + n > kept.begin; });
}
