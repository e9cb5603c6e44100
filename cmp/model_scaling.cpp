#include "cmp/model_scaling.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "cmp/cmp_state.h"
#include "cmp/load_pass.h"
#include "cmp/memo_lines.h"
#include "cmp/mesh_bounds.h"
#include "cmp/mesh_sections.h"
#include "cmp/utf_walk.h"
#include "cmp/vertex_boxes.h"
#include "platform/float_ops.h"
#include "platform/little_endian.h"
#include "platform/text.h"

using platform::FMul;
using platform::LoadF32;
using platform::LowerEquals;
using platform::StoreF32;

namespace {

struct Factors {
    float x, y, z;
};

// Each vertex's position is scaled and written back on its own, and the box of the new
// positions is measured on the way, so the bounds that follow need not read them again. The
// vertices that do not lie wholly inside the image are left alone.
void ScaleVertices(std::uint32_t offset, const Factors& f) {
    std::optional<VMeshDataLayout> layout = LocateVMeshData(offset);
    if (!layout) return;
    const std::uint32_t count = layout->WholeVertices();
    VertexPositionWrite write(layout->vertices, count);
    if (!write.vertices) return;
    BoxAccumulator box;
    bool measured = true;  // every new position is finite, so the box is what measuring gives
    std::uint32_t i = 0;
    try {
        for (; i < count; ++i) {
            std::uint8_t* p = write.vertices + std::size_t{VMeshVertex::kSize} * i;
            float x = f.x * LoadF32(p);
            float y = f.y * LoadF32(p + 4);
            float z = f.z * LoadF32(p + 8);
            if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(z))) [[unlikely]] {
                // The checked products, in axis order: the first one that overflows or is
                // invalid raises its error; an infinity or NaN read from the file flows on.
                x = FMul(f.x, LoadF32(p));
                y = FMul(f.y, LoadF32(p + 4));
                z = FMul(f.z, LoadF32(p + 8));
                measured = false;
            }
            if (write.kept) std::memcpy(write.kept + std::size_t{12} * i, p, 12);
            StoreF32(p, x);
            StoreF32(p + 4, y);
            StoreF32(p + 8, z);
            box.Grow(0, x);  // no NaN while `measured` holds; the box is dropped otherwise
            box.Grow(1, y);
            box.Grow(2, z);
        }
    } catch (...) {
        write.Changed(i);
        throw;
    }
    if (measured) KeepVertexBox(offset, box.Box());
}

void ScalePoint(std::uint32_t offset, const Factors& f) {
    PositionPoint p;
    if (!ReadRecord(offset, p)) return;
    p.x = FMul(f.x, p.x);
    p.y = FMul(f.y, p.y);
    p.z = FMul(f.z, p.z);
    WriteRecord(offset, p);
}

class ResizeHooks : public UTFWalkHooks {
  public:
    explicit ResizeHooks(const Factors& f) : f_(f) {}

    void Leaf(int depth, platform::TreeView::Node, const std::string& text, const UTFNode&,
              std::uint32_t data) override {
        switch (depth) {
            case 2:
                if (LowerEquals(text, "vmeshref")) RecalcVMeshRef(data);
                break;
            case 3:
                if (LowerEquals(text, "vmeshdata")) ScaleVertices(data, f_);
                if (LowerEquals(text, "vmeshref")) RecalcVMeshRef(data);
                break;
            case 4:
                if (LowerEquals(text, "position")) ScalePoint(data, f_);
                break;
            case 5:
                if (LowerEquals(text, "position")) ScalePoint(data, f_);
                if (LowerEquals(text, "vmeshref")) RecalcVMeshRef(data);
                break;
            default:
                break;
        }
    }

  private:
    Factors f_;
};

void Scale(const Factors& f) {
    VertexBoxPass pass;
    UTFHeader header;
    ReadUTFHeader(header);
    ResizeHooks hooks(f);
    WalkUTFTree(header, hooks);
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
    // A scaling that stops half-way must not leave a half-scaled model to be saved: the image
    // and the bounds go back to what they were, and the error goes on to the caller.
    ImageJournal journal;
    const BoundsRecord bounds_before = ModelBounds;
    try {
        Scale(Factors{x, y, z});
    } catch (...) {
        journal.Restore();
        ModelBounds = bounds_before;
        throw;
    }
}
