#include "cmp/vertex_boxes.h"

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

VertexBoxCache::Kept Measure(const ModelImage& image, std::uint32_t offset) {
    std::optional<VMeshDataLayout> layout = LocateVMeshData(image, offset);
    VertexBoxCache::Kept kept = Span(offset, layout);
    if (!layout) return kept;
    const std::uint32_t count = layout->whole_vertices;

    const std::uint8_t* p = image.Bytes().data() + layout->vertices;
    BoxAccumulator fast;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* v = p + std::size_t{VMeshVertex::kSize} * i;
        for (int axis = 0; axis < 3; ++axis)
            fast.Add(axis, platform::LoadF32(v + VMeshVertex::Axis(axis)));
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
