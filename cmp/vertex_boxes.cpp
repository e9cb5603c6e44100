#include "cmp/vertex_boxes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>
#include <optional>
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

#if defined(__SSE2__)

// The box of `count` vertices at `p` when none of their coordinates is a NaN, x, y and z of a
// vertex in one SSE2 register (its fourth lane, the normal's x, is not used), four vertices at
// a time. A minimum is min(value, minimum), which keeps the end already there for equal values
// (-0.0 against 0.0), as the measuring does.
std::optional<VertexBox> FastBox(const std::uint8_t* p, std::uint32_t count) {
    __m128 lo[4], hi[4], nan[4];
    for (int k = 0; k < 4; ++k) lo[k] = hi[k] = nan[k] = _mm_setzero_ps();
    auto add = [&](int k, const std::uint8_t* v) {
        const __m128 c = _mm_loadu_ps(reinterpret_cast<const float*>(v));
        nan[k] = _mm_or_ps(nan[k], _mm_cmpunord_ps(c, c));
        lo[k] = _mm_min_ps(c, lo[k]);
        hi[k] = _mm_max_ps(c, hi[k]);
    };
    std::uint32_t i = 0;
    for (; i + 4 <= count; i += 4, p += 4 * VMeshVertex::kSize) {
        for (int k = 0; k < 4; ++k) add(k, p + std::size_t{VMeshVertex::kSize} * k);
    }
    for (; i < count; ++i, p += VMeshVertex::kSize) add(0, p);
    const __m128 any_nan = _mm_or_ps(_mm_or_ps(nan[0], nan[1]), _mm_or_ps(nan[2], nan[3]));
    if ((_mm_movemask_ps(any_nan) & 7) != 0) return std::nullopt;
    float l[4], h[4];
    _mm_storeu_ps(l, _mm_min_ps(_mm_min_ps(lo[0], lo[1]), _mm_min_ps(lo[2], lo[3])));
    _mm_storeu_ps(h, _mm_max_ps(_mm_max_ps(hi[0], hi[1]), _mm_max_ps(hi[2], hi[3])));
    return VertexBox{l[0], h[0], l[1], h[1], l[2], h[2], false};
}

#else

std::optional<VertexBox> FastBox(const std::uint8_t* p, std::uint32_t count) {
    BoxAccumulator fast;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* v = p + std::size_t{VMeshVertex::kSize} * i;
        for (int axis = 0; axis < 3; ++axis) fast.Add(axis, platform::LoadF32(v + 4 * axis));
    }
    if (fast.SawNaN()) return std::nullopt;
    return fast.Box();
}

#endif

KeptBox Measure(std::uint32_t offset) {
    std::optional<VMeshDataLayout> layout = LocateVMeshData(offset);
    const std::uint32_t count = layout ? layout->WholeVertices() : 0;
    KeptBox kept = Span(offset, layout, count);
    if (!layout) return kept;

    const std::uint8_t* p = ModelImageData() + layout->vertices;
    if (std::optional<VertexBox> box = FastBox(p, count)) {
        kept.box = *box;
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
