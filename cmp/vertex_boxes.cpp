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

// What a box of the section at `offset` is measured from: its header, and its whole vertices.
KeptBox Span(std::uint32_t offset, const std::optional<VMeshDataLayout>& layout,
             std::uint32_t count) {
    KeptBox kept{offset, offset, std::uint64_t{offset} + VMeshDataHeader::kSize, {}};
    if (layout && count != 0)
        kept.end = layout->vertices + std::uint64_t{VMeshVertex::kSize} * count;
    return kept;
}

KeptBox Measure(std::uint32_t offset) {
    std::optional<VMeshDataLayout> layout = LocateVMeshData(offset);
    const std::uint32_t count = layout ? layout->WholeVertices() : 0;
    KeptBox kept = Span(offset, layout, count);
    if (!layout) return kept;

    const std::uint8_t* p = ModelImageData() + layout->vertices;
    BoxAccumulator fast;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* v = p + std::size_t{VMeshVertex::kSize} * i;
        for (int axis = 0; axis < 3; ++axis) fast.Add(axis, platform::LoadF32(v + 4 * axis));
    }
    if (!fast.SawNaN()) {
        kept.box = fast.Box();
        return kept;
    }

    // A NaN ends the measuring where it stands: the box holds what came before it.
    float lo[3] = {0.0f, 0.0f, 0.0f};
    float hi[3] = {0.0f, 0.0f, 0.0f};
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

void KeepVertexBox(std::uint32_t offset, const VertexBox& box) {
    if (!g_pass_open) return;
    std::optional<VMeshDataLayout> layout = LocateVMeshData(offset);
    KeptBox kept = Span(offset, layout, layout ? layout->WholeVertices() : 0);
    kept.box = box;
    std::erase_if(g_kept, [&](const KeptBox& k) { return k.offset == offset; });
    g_kept.push_back(kept);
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
