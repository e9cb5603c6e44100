// Builds UTF model images in code: a header, a node table, a string table and a data block.
//
//   UtfBuilder b;
//   int lib = b.Folder(b.root(), "Ship.vms");
//   int data = b.Leaf(lib, "VMeshData", some_bytes);
//   Bytes image = b.Build();
//   b.DataOffset(data);  // the absolute offset of that leaf's data
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace testing_support {

class UtfBuilder {
  public:
    static constexpr std::uint32_t kNodeTable = 44;  // absolute offset of the node table

    explicit UtfBuilder(std::string root_name = "\\");

    int root() const { return 0; }
    // A node with children (flags 0x10).
    int Folder(int parent, const std::string& name);
    // A leaf with its data.
    int Leaf(int parent, const std::string& name, const Bytes& data = {});
    // A leaf whose data starts `shift` bytes into the data of the earlier leaf `leaf`.
    int SharingLeaf(int parent, const std::string& name, int leaf, std::uint32_t shift = 0);

    // Extra flag bits for a node (bit 0x10 stays as the node's kind says unless `replace`).
    void SetFlags(int node, std::uint32_t flags) {
        nodes_[node].flags_override = flags, nodes_[node].has_override = true;
    }

    Bytes Build();

    // After Build: offsets of what was laid out.
    std::uint32_t NodeOffset(int node) const { return kNodeTable + 44u * node; }
    std::uint32_t NodeRelative(int node) const { return 44u * node; }
    std::uint32_t DataOffset(int leaf) const { return data_block_ + nodes_[leaf].data_rel; }
    std::uint32_t StringTable() const { return string_table_; }
    std::uint32_t DataBlock() const { return data_block_; }

  private:
    struct Node {
        std::string name;
        bool folder = false;
        Bytes data;
        std::vector<int> kids;
        std::uint32_t data_rel = 0;
        std::uint32_t flags_override = 0;
        bool has_override = false;
        int shares = -1;  // the leaf whose data this one's starts in
        std::uint32_t shift = 0;
    };
    std::vector<Node> nodes_;
    std::uint32_t string_table_ = 0;
    std::uint32_t data_block_ = 0;
};

}  // namespace testing_support
