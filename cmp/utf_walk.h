// The UTF container of model files and the depth-limited walk that every pass over the tree
// shares. The walk reads nothing below depth 6 and never writes to the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/components.h"
#include "platform/records.h"

class ModelImage;

inline constexpr std::size_t kUTFRecordSize = 44;
inline constexpr int kUTFMaxDepth = 6;
inline constexpr std::uint32_t kUTFHasChildren = 0x10;

struct UTFHeader : platform::Record<kUTFRecordSize> {
    std::uint32_t node_table_offset() const { return U32(8); }
    std::uint32_t string_table_offset() const { return U32(24); }
    std::uint32_t data_offset() const { return U32(36); }
};

struct UTFNode : platform::Record<kUTFRecordSize> {
    std::uint32_t sibling_offset() const { return U32(0); }
    std::uint32_t name_offset() const { return U32(4); }
    std::uint32_t flags() const { return U32(8); }
    std::uint32_t child_or_data_offset() const { return U32(16); }
    bool has_children() const { return (flags() & kUTFHasChildren) != 0; }
};

// The name at the absolute `offset` of `image`: bytes up to the first zero byte, or to the end
// of the image, and at most `limit` bytes.
std::string ReadUTFName(const ModelImage& image, std::uint32_t offset,
                        std::size_t limit = SIZE_MAX);

// The bytes of names one walk reads in all. Many nodes can name the same long stretch without
// a zero byte; past this budget their names are cut short, so no file makes a walk hold more.
inline constexpr std::size_t kUTFNameBudget = std::size_t{16} << 20;
// A node buffer, or none after "Memory allocation failed - UTF node.".
std::unique_ptr<UTFNode> NewUTFNode();
// The header record of a pass, or none after "Memory allocation failed - UTF header.".
std::unique_ptr<UTFHeader> NewUTFHeader();
// Reads the header at offset 0 of `image`; bytes past the end of the image read as zero.
void ReadUTFHeader(const ModelImage& image, UTFHeader& header);

// The work a pass does on the way. Both hooks run at depths 1 to 5 only, right after the node
// has been added to the tree view (and, for a leaf, given its data value).
class UTFWalkHooks {
  public:
    virtual ~UTFWalkHooks() = default;
    virtual void NodeWithChildren(int depth, platform::TreeView::Node node, const std::string& text,
                                  const UTFNode& record) {
        (void)depth, (void)node, (void)text, (void)record;
    }
    virtual void Leaf(int depth, platform::TreeView::Node node, const std::string& text,
                      const UTFNode& record, std::uint32_t data) {
        (void)depth, (void)node, (void)text, (void)record, (void)data;
    }
};

// Clears the tree view and rebuilds it from the tree in `image`, running the hooks (which may
// write to the image; the walk reads what they wrote). A node that does not lie wholly inside
// the image, or was already read in this walk, ends its chain unshown, so no file makes the
// walk loop.
void WalkUTFTree(const ModelImage& image, const UTFHeader& header, UTFWalkHooks& hooks);
