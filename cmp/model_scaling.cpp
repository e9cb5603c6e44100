#include "cmp/model_scaling.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "cmp/cmp_state.h"
#include "cmp/load_pass.h"
#include "cmp/memo_lines.h"
#include "cmp/mesh_bounds.h"
#include "cmp/mesh_layout.h"
#include "cmp/mesh_records.h"
#include "cmp/model_image.h"
#include "cmp/utf_walk.h"
#include "cmp/vertex_boxes.h"
#include "platform/float_ops.h"
#include "platform/little_endian.h"
#include "platform/text.h"

using platform::FMul;
using platform::LoadF32;
using platform::LowerEquals;

namespace {

struct Factors {
    float x, y, z;
};

// Vertex `i` scaled the plain way: three single products and, where one is not finite, the
// checked products in axis order, so that the first one that overflows or is invalid raises its
// error; an infinity or NaN read from the file flows on, and then the box is not kept.
void ScaleVertex(VertexPositionWrite& write, std::uint32_t i, const Factors& f, BoxAccumulator& box,
                 bool& measured) {
    constexpr std::size_t kX = VMeshVertex::kX, kY = VMeshVertex::kY, kZ = VMeshVertex::kZ;
    const std::uint8_t* p = write.Vertex(i);
    float x = f.x * LoadF32(p + kX);
    float y = f.y * LoadF32(p + kY);
    float z = f.z * LoadF32(p + kZ);
    if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(z))) [[unlikely]] {
        x = FMul(f.x, LoadF32(p + kX));
        y = FMul(f.y, LoadF32(p + kY));
        z = FMul(f.z, LoadF32(p + kZ));
        measured = false;
    }
    write.Set(i, x, y, z);
    box.Grow(0, x);  // no NaN while `measured` holds; the box is dropped otherwise
    box.Grow(1, y);
    box.Grow(2, z);
}

#if defined(__SSE2__)

__m128 LoadPosition(const std::uint8_t* vertex) {
    return _mm_loadu_ps(reinterpret_cast<const float*>(vertex + VMeshVertex::kX));
}

// The positions in the first three lanes of c0 to c3, back to back in the 48 bytes at `to`. Each
// 16-byte store but the last runs 4 bytes into the next position, which the next store writes.
void KeepPositions(std::uint8_t* to, __m128 c0, __m128 c1, __m128 c2, __m128 c3) {
    constexpr std::size_t kWidth = VMeshVertex::kPositionSize;
    _mm_storeu_ps(reinterpret_cast<float*>(to), c0);
    _mm_storeu_ps(reinterpret_cast<float*>(to + kWidth), c1);
    _mm_storeu_ps(reinterpret_cast<float*>(to + 2 * kWidth), c2);
    _mm_storel_pi(reinterpret_cast<__m64*>(to + 3 * kWidth), c3);
    _mm_store_ss(reinterpret_cast<float*>(to + 3 * kWidth + 8), _mm_movehl_ps(c3, c3));
}

// The ends of the box of the vertices scaled four at a time, x, y and z in the first three
// lanes. Each starts at 0.0 and a minimum is min(value, minimum): an end changes only for a value
// beyond it, as with BoxAccumulator, so that neither is ever -0.0 and the order in which the
// values are met does not change them.
struct LaneBox {
    __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
};

// The groups of four vertices from `i` on, x, y and z of a vertex in one SSE2 register: the same
// single products as the plain way, written back with the fourth lane (the normal's x) as it
// was, and `ends` grown from them on the way. Stops before a group with a product that is not
// finite, which it leaves unwritten, or where fewer than four vertices are left; returns that
// vertex. Nothing in the loop calls out, so the ends and the constants stay in registers.
std::uint32_t ScaleFiniteFours(VertexPositionWrite& write, std::uint32_t i, std::uint32_t count,
                               const Factors& f, LaneBox& ends) {
    const __m128 factors = _mm_setr_ps(f.x, f.y, f.z, 1.0f);
    const __m128 position = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 largest = _mm_set1_ps(std::numeric_limits<float>::max());
    // Not finite: beyond the largest float, or unordered with it.
    auto not_finite = [&](__m128 s) { return _mm_cmpnle_ps(_mm_and_ps(s, magnitude), largest); };
    auto put = [&](std::uint8_t* vertex, __m128 s, __m128 c) {
        _mm_storeu_ps(reinterpret_cast<float*>(vertex + VMeshVertex::kX),
                      _mm_or_ps(_mm_and_ps(position, s), _mm_andnot_ps(position, c)));
    };
    __m128 lo = ends.lo, hi = ends.hi;
    constexpr std::size_t kSize = VMeshVertex::kSize;
    for (; i + 4 <= count; i += 4) {
        const std::uint8_t* p = write.Vertex(i);
        const __m128 c0 = LoadPosition(p), c1 = LoadPosition(p + kSize);
        const __m128 c2 = LoadPosition(p + 2 * kSize), c3 = LoadPosition(p + 3 * kSize);
        const __m128 s0 = _mm_mul_ps(c0, factors), s1 = _mm_mul_ps(c1, factors);
        const __m128 s2 = _mm_mul_ps(c2, factors), s3 = _mm_mul_ps(c3, factors);
        const __m128 bad = _mm_or_ps(_mm_or_ps(not_finite(s0), not_finite(s1)),
                                     _mm_or_ps(not_finite(s2), not_finite(s3)));
        if ((_mm_movemask_ps(bad) & 7) != 0) [[unlikely]]
            break;
        if (std::uint8_t* kept = write.Keeping(i)) KeepPositions(kept, c0, c1, c2, c3);
        std::uint8_t* q = write.Replace(i, 4);
        put(q, s0, c0);
        put(q + kSize, s1, c1);
        put(q + 2 * kSize, s2, c2);
        put(q + 3 * kSize, s3, c3);
        lo = _mm_min_ps(_mm_min_ps(_mm_min_ps(s0, s1), _mm_min_ps(s2, s3)), lo);
        hi = _mm_max_ps(_mm_max_ps(_mm_max_ps(s0, s1), _mm_max_ps(s2, s3)), hi);
    }
    ends = {lo, hi};
    return i;
}

// The first count - count % 4 vertices, four at a time; a group with a product that is not
// finite is done the plain way instead, vertex by vertex. Returns how many vertices it did.
std::uint32_t ScaleByFours(VertexPositionWrite& write, std::uint32_t count, const Factors& f,
                           BoxAccumulator& box, bool& measured) {
    LaneBox ends;
    std::uint32_t i = 0;
    while ((i = ScaleFiniteFours(write, i, count, f, ends)) + 4 <= count) {
        for (std::uint32_t k = 0; k < 4; ++k) ScaleVertex(write, i + k, f, box, measured);
        i += 4;
    }
    float l[4], h[4];
    _mm_storeu_ps(l, ends.lo);
    _mm_storeu_ps(h, ends.hi);
    // Each end lies on its side of 0.0: growing the box by both gives what growing it by every
    // value would.
    for (int axis = 0; axis < 3; ++axis) {
        box.Grow(axis, l[axis]);
        box.Grow(axis, h[axis]);
    }
    return i;
}

#else

std::uint32_t ScaleByFours(VertexPositionWrite&, std::uint32_t, const Factors&, BoxAccumulator&,
                           bool&) {
    return 0;
}

#endif

// Each vertex's position is scaled and written back, front to back, and the box of the new
// positions is measured on the way, so the bounds that follow need not read them again. The
// vertices that do not lie wholly inside the image are left alone.
void ScaleVertices(ModelImage& image, std::uint32_t offset, const Factors& f) {
    std::optional<VMeshDataLayout> layout = LocateVMeshData(image, offset);
    if (!layout) return;
    const std::uint32_t count = layout->whole_vertices;
    VertexPositionWrite write(image, layout->vertices, count);
    if (!write.Holds()) return;
    BoxAccumulator box;
    bool measured = true;  // every new position is finite, so the box is what measuring gives
    for (std::uint32_t i = ScaleByFours(write, count, f, box, measured); i < count; ++i)
        ScaleVertex(write, i, f, box, measured);
    if (measured) KeepVertexBox(image, offset, box.Box());
}

void ScalePoint(ModelImage& image, std::uint32_t offset, const Factors& f) {
    PositionPoint p;
    if (!image.Read(offset, p)) return;
    p.set_x(FMul(f.x, p.x()));
    p.set_y(FMul(f.y, p.y()));
    p.set_z(FMul(f.z, p.z()));
    image.Write(offset, p);
}

class ResizeHooks : public UTFWalkHooks {
  public:
    ResizeHooks(ModelImage& image, const Factors& f) : image_(image), f_(f) {}

    void Leaf(int depth, platform::TreeView::Node, const std::string& text, const UTFNode&,
              std::uint32_t data) override {
        switch (depth) {
            case 2:
                if (LowerEquals(text, "vmeshref")) RecalcVMeshRef(data);
                break;
            case 3:
                if (LowerEquals(text, "vmeshdata")) ScaleVertices(image_, data, f_);
                if (LowerEquals(text, "vmeshref")) RecalcVMeshRef(data);
                break;
            case 4:
                if (LowerEquals(text, "position")) ScalePoint(image_, data, f_);
                break;
            case 5:
                if (LowerEquals(text, "position")) ScalePoint(image_, data, f_);
                if (LowerEquals(text, "vmeshref")) RecalcVMeshRef(data);
                break;
            default:
                break;
        }
    }

  private:
    ModelImage& image_;
    Factors f_;
};

void Scale(ModelImage& image, const Factors& f) {
    VertexBoxPass pass(image);
    UTFHeader header;
    ReadUTFHeader(image, header);
    ResizeHooks hooks(image, f);
    WalkUTFTree(image, header, hooks);
    CalcModelBounds();
    if (auto* memo = platform::MainWindow().CMPMemo) memo->Clear();
    LoadUTFTree();
    MemoLines lines;
    lines.Add("");
    lines.Add("Resize Complete...");
    lines.Add("Hit Save button to finalise new values");
}

}  // namespace

void ResizeCMP(float x, float y, float z) {
    if (!CMPStream) return;
    ModelImage& image = *CMPStream;
    // A scaling that stops half-way must not leave a half-scaled model to be saved: the image
    // and the bounds go back to what they were, and the error goes on to the caller.
    ModelImage::Journal journal(image);
    const BoundsRecord bounds_before = ModelBounds;
    try {
        Scale(image, Factors{x, y, z});
    } catch (...) {
        journal.Restore();
        ModelBounds = bounds_before;
        throw;
    }
}
