#include "cmp/vertex_boxes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>
#include <optional>

#include "cmp/mesh_layout.h"
#include "cmp/model_image.h"
#include "platform/little_endian.h"

namespace {

// What a box of the section at `offset` is measured from: its header, and its whole vertices.
VertexBoxCache::Kept Span(std::uint32_t offset, const std::optional<VMeshDataLayout>& layout) {
    VertexBoxCache::Kept kept{offset, offset, std::uint64_t{offset} + VMeshDataHeader::kSize, {}};
    if (layout && layout->whole_vertices != 0)
        kept.end = layout->vertices + std::uint64_t{VMeshVertex::kSize} * layout->whole_vertices;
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
        const __m128 c = _mm_loadu_ps(reinterpret_cast<const float*>(v + VMeshVertex::kX));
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
        for (int axis = 0; axis < 3; ++axis)
            fast.Add(axis, platform::LoadF32(v + VMeshVertex::Axis(axis)));
    }
    if (fast.SawNaN()) return std::nullopt;
    return fast.Box();
}

#endif

VertexBoxCache::Kept Measure(const ModelImage& image, std::uint32_t offset) {
    std::optional<VMeshDataLayout> layout = LocateVMeshData(image, offset);
    VertexBoxCache::Kept kept = Span(offset, layout);
    if (!layout) return kept;
    const std::uint32_t count = layout->whole_vertices;

    const std::uint8_t* p = image.Bytes().data() + layout->vertices;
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
            float v = platform::LoadF32(p + VMeshVertex::Axis(axis));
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

const VertexBox* VertexBoxCache::Find(std::uint32_t offset) const {
    for (const Kept& kept : kept_) {
        if (kept.offset == offset) return &kept.box;
    }
    return nullptr;
}

void VertexBoxCache::Keep(const Kept& kept) {
    if (!open_) return;
    std::erase_if(kept_, [&](const Kept& k) { return k.offset == kept.offset; });
    kept_.push_back(kept);
}

void VertexBoxCache::ForgetOver(std::uint64_t pos, std::uint64_t n) {
    if (kept_.empty() || n == 0) return;
    std::erase_if(kept_, [&](const Kept& kept) { return pos < kept.end && pos + n > kept.begin; });
}

VertexBox MeasureVertexBox(ModelImage& image, std::uint32_t offset) {
    VertexBoxCache& boxes = image.Boxes();
    if (!boxes.IsOpen()) return Measure(image, offset).box;
    if (const VertexBox* box = boxes.Find(offset)) return *box;
    const VertexBoxCache::Kept kept = Measure(image, offset);
    boxes.Keep(kept);
    return kept.box;
}

void KeepVertexBox(ModelImage& image, std::uint32_t offset, const VertexBox& box) {
    VertexBoxCache& boxes = image.Boxes();
    if (!boxes.IsOpen()) return;
    VertexBoxCache::Kept kept = Span(offset, LocateVMeshData(image, offset));
    kept.box = box;
    boxes.Keep(kept);
}

VertexBoxPass::VertexBoxPass(ModelImage& image) : image_(image), owner_(!image.Boxes().IsOpen()) {
    if (owner_) image_.Boxes().Open();
}

VertexBoxPass::~VertexBoxPass() {
    if (owner_) image_.Boxes().Close();
}
