/*
 * Walks the open image's tree and has each VMeshRef leaf in range recomputed, then derives the
 * model's bounds. The library scan must have run before, as both steps look up vertices through
 * its table.
 */
#include "cmp/load_pass.h"

#include "cmp/cmp_state.h"
#include "cmp/mesh_bounds.h"
#include "cmp/model_image.h"
#include "cmp/utf_walk.h"
#include "cmp/vertex_boxes.h"
#include "platform/text.h"

namespace {

class LoadHooks : public UTFWalkHooks {
  public:
    void Leaf(int depth, platform::TreeView::Node, const std::string& text, const UTFNode&,
              std::uint32_t data) override {
        if (depth >= 2 && depth <= 5 && platform::LowerEquals(text, "vmeshref")) {
            RecalcVMeshRef(data);
        }
    }
};

}  // namespace

void LoadUTFTree() {
    if (!CMPStream) return;
    ModelImage& image = *CMPStream;
    VertexBoxPass pass(image);
    {
        std::unique_ptr<UTFHeader> header = NewUTFHeader();
        // Leaves before CalcModelBounds, so ModelBounds keeps its former values.
        if (!header) return;
        ReadUTFHeader(image, *header);
        LoadHooks hooks;
        WalkUTFTree(image, *header, hooks);
    }
    CalcModelBounds();
}
