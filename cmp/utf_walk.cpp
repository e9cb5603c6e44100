/*
 * Turns the node table of a model image into the tree view, going depth first: a node, then its
 * children, then its next sibling. Offsets in the nodes are relative to the tables named in the
 * header, and the walk adds the table starts before it reads. One set of visited offsets and one
 * budget for name bytes serve the entire walk, which bounds its work on damaged files.
 */
#include "cmp/utf_walk.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "cmp/model_image.h"
#include "platform/alloc_seam.h"

// An offset at or past the end gives an empty name. Otherwise the search covers the smaller of the
// bytes left and the limit: in an image of 100 bytes, offset 90 with limit 4 looks at 4 bytes, and
// without a zero byte among them the name is those 4.
std::string ReadUTFName(const ModelImage& image, std::uint32_t offset, std::size_t limit) {
    const auto& bytes = image.Bytes();
    if (offset >= bytes.size()) return {};
    const std::uint8_t* start = bytes.data() + offset;
    std::size_t avail = std::min<std::size_t>(bytes.size() - offset, limit);
    const void* zero = std::memchr(start, 0, avail);
    std::size_t len = zero ? static_cast<const std::uint8_t*>(zero) - start : avail;
    return std::string(reinterpret_cast<const char*>(start), len);
}

namespace {

void ShowAllocationError(const char* text) {
    if (auto* m = platform::MainWindow().messages) m->Error(text);
}

}  // namespace

std::unique_ptr<UTFNode> NewUTFNode() {
    auto node = platform::TryAllocate<UTFNode>();
    if (!node) ShowAllocationError("Memory allocation failed - UTF node.");
    return node;
}

std::unique_ptr<UTFHeader> NewUTFHeader() {
    auto header = platform::TryAllocate<UTFHeader>();
    if (!header) ShowAllocationError("Memory allocation failed - UTF header.");
    return header;
}

void ReadUTFHeader(const ModelImage& image, UTFHeader& header) {
    // A short image fills only part of the record, so the rest must be zero beforehand.
    std::memset(header.raw, 0, sizeof header.raw);
    image.Cursor(0).ReadPart(header);
}

namespace {

class Walk {
  public:
    Walk(const ModelImage& image, const UTFHeader& header, UTFWalkHooks& hooks,
         platform::TreeView& tree)
        : image_(image),
          nodes_(header.node_table_offset()),
          strings_(header.string_table_offset()),
          data_(header.data_offset()),
          hooks_(hooks),
          tree_(tree) {}

    // The root becomes the top node without a hook call, and its flags and sibling are not looked
    // at. Depth 1 is the chain of its children.
    void Run() {
        tree_.Clear();
        std::unique_ptr<UTFNode> root = NewUTFNode();
        if (!root) return;
        if (!ReadWhole(nodes_, *root)) return;
        platform::TreeView::Node top = tree_.AddTop(Name(*root));
        Chain(1, top, nodes_ + root->child_or_data_offset());
    }

  private:
    // Reads the node at `offset` when it lies wholly inside the image and was not read before.
    bool ReadWhole(std::uint32_t offset, UTFNode& node) {
        if (!image_.Holds(offset, UTFNode::kSize)) return false;
        // The bounds test comes first, so only offsets that can be read enter the set.
        if (!seen_.insert(offset).second) return false;
        return image_.Read(offset, node);
    }

    std::string Name(const UTFNode& node) {
        std::string name = ReadUTFName(image_, strings_ + node.name_offset(), name_budget_);
        name_budget_ -= name.size();
        return name;
    }

    // Each level owns one buffer, reused for its siblings. The recursion below must not share it,
    // because the sibling offset is still needed afterwards.
    void Chain(int depth, platform::TreeView::Node parent, std::uint32_t offset) {
        std::unique_ptr<UTFNode> node = NewUTFNode();
        if (!node) return;
        for (;;) {
            if (!ReadWhole(offset, *node)) return;
            std::string text = Name(*node);
            platform::TreeView::Node item = tree_.AddChild(parent, text);
            std::uint32_t data = data_ + node->child_or_data_offset();
            // At the depth limit a node is shown as a leaf even if it is flagged as having
            // children, and no hook runs.
            if (depth == kUTFMaxDepth) {
                tree_.SetData(item, data);
            } else if (node->has_children()) {
                hooks_.NodeWithChildren(depth, item, text, *node);
                Chain(depth + 1, item, nodes_ + node->child_or_data_offset());
            } else {
                tree_.SetData(item, data);
                hooks_.Leaf(depth, item, text, *node, data);
            }
            // Zero marks the last sibling, so it is tested before the table start is added.
            if (node->sibling_offset() == 0) return;
            offset = nodes_ + node->sibling_offset();
        }
    }

    const ModelImage& image_;
    std::uint32_t nodes_, strings_, data_;
    UTFWalkHooks& hooks_;
    platform::TreeView& tree_;
    std::unordered_set<std::uint32_t> seen_;
    std::size_t name_budget_ = kUTFNameBudget;
};

}  // namespace

void WalkUTFTree(const ModelImage& image, const UTFHeader& header, UTFWalkHooks& hooks) {
    Walk(image, header, hooks, *platform::MainWindow().UTFTreeView).Run();
}
