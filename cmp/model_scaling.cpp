#include "cmp/model_scaling.h"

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
#include "platform/text.h"

using platform::FMul;
using platform::LowerEquals;

namespace {

struct Factors {
    float x, y, z;
};

// Each vertex is read, scaled and written back whole on its own; the vertices that do not lie
// wholly inside the image are left alone.
void ScaleVertices(std::uint32_t offset, const Factors& f) {
    std::optional<VMeshDataLayout> layout = LocateVMeshData(offset);
    if (!layout) return;
    const std::uint32_t count = layout->WholeVertices();
    std::uint8_t* p =
        WritableImageBytes(layout->vertices, std::uint64_t{VMeshVertex::kSize} * count);
    if (!p) return;
    for (std::uint32_t i = 0; i < count; ++i, p += VMeshVertex::kSize) {
        VMeshVertex v;
        v.Decode(p);
        v.x = FMul(f.x, v.x);
        v.y = FMul(f.y, v.y);
        v.z = FMul(f.z, v.z);
        v.Encode(p);
    }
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
    std::vector<std::uint8_t> before = CMPStream->Bytes();
    const BoundsRecord bounds_before = ModelBounds;
    try {
        Scale(Factors{x, y, z});
    } catch (...) {
        CMPStream->MutableBytes().swap(before);
        ModelBounds = bounds_before;
        throw;
    }
}
