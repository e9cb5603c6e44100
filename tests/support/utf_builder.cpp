/*
 * Collects a tree of nodes and lays it out as header, node table, string table and data block.
 * Folder, Leaf and SharingLeaf only append to nodes_ and return the index, which also fixes the
 * node's place in the table. Build then computes all offsets and stores the data positions, so
 * DataOffset, StringTable and DataBlock are meaningful only after it.
 */
#include "support/utf_builder.h"

namespace testing_support {

UtfBuilder::UtfBuilder(std::string root_name) {
    // The root must be the first node, since root() returns index 0.
    nodes_.push_back(Node{std::move(root_name), true, {}, {}, 0, 0, false});
}

int UtfBuilder::Folder(int parent, const std::string& name) {
    nodes_.push_back(Node{name, true, {}, {}, 0, 0, false});
    int id = static_cast<int>(nodes_.size()) - 1;
    // `parent` must be an index returned earlier, or the root's.
    nodes_[parent].kids.push_back(id);
    return id;
}

int UtfBuilder::Leaf(int parent, const std::string& name, const Bytes& data) {
    nodes_.push_back(Node{name, false, data, {}, 0, 0, false});
    int id = static_cast<int>(nodes_.size()) - 1;
    nodes_[parent].kids.push_back(id);
    return id;
}

int UtfBuilder::SharingLeaf(int parent, const std::string& name, int leaf, std::uint32_t shift) {
    int id = Leaf(parent, name);
    nodes_[id].shares = leaf;
    nodes_[id].shift = shift;
    return id;
}

Bytes UtfBuilder::Build() {
    const std::uint32_t count = static_cast<std::uint32_t>(nodes_.size());
    string_table_ = kNodeTable + 44u * count;
    Bytes strings;
    std::vector<std::uint32_t> name_rel(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        name_rel[i] = static_cast<std::uint32_t>(strings.size());
        strings.insert(strings.end(), nodes_[i].name.begin(), nodes_[i].name.end());
        strings.push_back(0);
    }
    // With two nodes named "\" and "ab" the strings start at 44 + 88 = 132, and the data at 132 +
    // 2 + 3 = 137.
    data_block_ = string_table_ + static_cast<std::uint32_t>(strings.size());
    Bytes data;
    for (Node& n : nodes_) {
        n.data_rel = static_cast<std::uint32_t>(data.size());
        // Nodes are visited in index order, so the shared leaf must come earlier to have its
        // position already. If that leaf starts at 10, a shift of 4 gives 14.
        if (n.shares >= 0) n.data_rel = nodes_[n.shares].data_rel + n.shift;
        data.insert(data.end(), n.data.begin(), n.data.end());
    }

    Bytes image(kNodeTable, 0);
    PutU32(image, 8, kNodeTable);
    PutU32(image, 24, string_table_);
    PutU32(image, 36, data_block_);
    image.resize(string_table_, 0);

    // Sibling links: each kid points at the next kid of the same parent.
    std::vector<std::uint32_t> sibling(count, 0);
    // A last kid keeps 0, which no real link can hold: relative offset 0 is the root, and the root
    // is nobody's kid.
    for (const Node& n : nodes_) {
        for (std::size_t k = 0; k + 1 < n.kids.size(); ++k)
            sibling[n.kids[k]] = NodeRelative(n.kids[k + 1]);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const Node& n = nodes_[i];
        std::size_t at = NodeOffset(static_cast<int>(i));
        PutU32(image, at + 0, sibling[i]);
        PutU32(image, at + 4, name_rel[i]);
        std::uint32_t flags = n.folder ? 0x10u : 0u;
        if (n.has_override) flags = n.flags_override;
        PutU32(image, at + 8, flags);
        std::uint32_t child_or_data = n.data_rel;
        // Chosen by the node's kind, not by the flags written above, so overriding the flags
        // leaves this field as it was.
        if (n.folder) child_or_data = n.kids.empty() ? 0xFFFFFF00u : NodeRelative(n.kids.front());
        PutU32(image, at + 16, child_or_data);
    }
    image.insert(image.end(), strings.begin(), strings.end());
    image.insert(image.end(), data.begin(), data.end());
    return image;
}

}  // namespace testing_support
