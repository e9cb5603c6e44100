#include "cmp/utf_walk.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "cmp/cmp_state.h"
#include "platform/alloc_seam.h"
#include "platform/little_endian.h"

using platform::LoadU32;

std::uint32_t UTFHeader::node_table_offset() const {
    return LoadU32(raw + 8);
}
std::uint32_t UTFHeader::string_table_offset() const {
    return LoadU32(raw + 24);
}
std::uint32_t UTFHeader::data_offset() const {
    return LoadU32(raw + 36);
}

std::uint32_t UTFNode::sibling_offset() const {
    return LoadU32(raw + 0);
}
std::uint32_t UTFNode::name_offset() const {
    return LoadU32(raw + 4);
}
std::uint32_t UTFNode::flags() const {
    return LoadU32(raw + 8);
}
std::uint32_t UTFNode::child_or_data_offset() const {
    return LoadU32(raw + 16);
}

std::string ReadUTFName(std::uint32_t offset, std::size_t limit) {
    const auto& bytes = CMPStream->Bytes();
    if (offset >= bytes.size()) return {};
    const std::uint8_t* start = bytes.data() + offset;
    std::size_t avail = std::min<std::size_t>(bytes.size() - offset, limit);
    const void* zero = std::memchr(start, 0, avail);
    std::size_t len = zero ? static_cast<const std::uint8_t*>(zero) - start : avail;
    CMPStream->Seek(offset + len + (zero ? 1 : 0));
    return std::string(reinterpret_cast<const char*>(start), len);
}

std::size_t ReadUTFNode(std::uint32_t offset, UTFNode& node) {
    CMPStream->Seek(offset);
    return CMPStream->Read(node.raw, kUTFRecordSize);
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

void ReadUTFHeader(UTFHeader& header) {
    std::memset(header.raw, 0, sizeof header.raw);
    CMPStream->Seek(0);
    CMPStream->Read(header.raw, kUTFRecordSize);
}

namespace {

class Walk {
  public:
    Walk(const UTFHeader& header, UTFWalkHooks& hooks, platform::TreeView& tree)
        : nodes_(header.node_table_offset()),
          strings_(header.string_table_offset()),
          data_(header.data_offset()),
          hooks_(hooks),
          tree_(tree) {}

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
        if (!CMPStream->Holds(offset, kUTFRecordSize)) return false;
        if (!seen_.insert(offset).second) return false;
        ReadUTFNode(offset, node);
        return true;
    }

    std::string Name(const UTFNode& node) {
        std::string name = ReadUTFName(strings_ + node.name_offset(), name_budget_);
        name_budget_ -= name.size();
        return name;
    }

    void Chain(int depth, platform::TreeView::Node parent, std::uint32_t offset) {
        std::unique_ptr<UTFNode> node = NewUTFNode();
        if (!node) return;
        for (;;) {
            if (!ReadWhole(offset, *node)) return;
            std::string text = Name(*node);
            platform::TreeView::Node item = tree_.AddChild(parent, text);
            std::uint32_t data = data_ + node->child_or_data_offset();
            if (depth == kUTFMaxDepth) {
                tree_.SetData(item, data);
            } else if (node->has_children()) {
                hooks_.NodeWithChildren(depth, item, text, *node);
                Chain(depth + 1, item, nodes_ + node->child_or_data_offset());
            } else {
                tree_.SetData(item, data);
                hooks_.Leaf(depth, item, text, *node, data);
            }
            if (node->sibling_offset() == 0) return;
            offset = nodes_ + node->sibling_offset();
        }
    }

    std::uint32_t nodes_, strings_, data_;
    UTFWalkHooks& hooks_;
    platform::TreeView& tree_;
    std::unordered_set<std::uint32_t> seen_;
    std::size_t name_budget_ = kUTFNameBudget;
};

}  // namespace

void WalkUTFTree(const UTFHeader& header, UTFWalkHooks& hooks) {
    Walk(header, hooks, *platform::MainWindow().UTFTreeView).Run();
}
