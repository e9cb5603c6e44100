#include "cmp/model_scaling.h"

#include <cmath>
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

// Each vertex's position is scaled and written back on its own, and the box of the new
// positions is measured on the way, so the bounds that follow need not read them again. The
// vertices that do not lie wholly inside the image are left alone.
void ScaleVertices(ModelImage& image, std::uint32_t offset, const Factors& f) {
    std::optional<VMeshDataLayout> layout = LocateVMeshData(image, offset);
    if (!layout) return;
    const std::uint32_t count = layout->whole_vertices;
    VertexPositionWrite write(image, layout->vertices, count);
    if (!write.Holds()) return;
    constexpr std::size_t kX = VMeshVertex::kX, kY = VMeshVertex::kY, kZ = VMeshVertex::kZ;
    BoxAccumulator box;
    bool measured = true;  // every new position is finite, so the box is what measuring gives
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* p = write.Vertex(i);
        float x = f.x * LoadF32(p + kX);
        float y = f.y * LoadF32(p + kY);
        float z = f.z * LoadF32(p + kZ);
        if (!(std::isfinite(x) && std::isfinite(y) && std::isfinite(z))) [[unlikely]] {
            // The checked products, in axis order: the first one that overflows or is invalid
            // raises its error; an infinity or NaN read from the file flows on.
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
