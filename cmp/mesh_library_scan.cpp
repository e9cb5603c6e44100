/*
 * Fills MeshLibTable in one walk over the UTF tree. ScanHooks takes ids from nodes with children
 * and offsets from leaves, each under its own running count, so an id and an offset meet in one
 * entry only by their order of appearance.
 */
#include "cmp/mesh_library_scan.h"

#include <cstring>

#include "cmp/cmp_state.h"
#include "cmp/utf_walk.h"
#include "partname/name_crc.h"
#include "platform/text.h"

namespace {

class ScanHooks : public UTFWalkHooks {
  public:
    explicit ScanHooks(const CNameCRC& crc) : crc_(crc) {}

    void NodeWithChildren(int depth, platform::TreeView::Node, const std::string& text,
                          const UTFNode&) override {
        if (depth != 2 || !platform::Contains(text, ".vms")) return;
        if (libraries_ < kMeshLibCount) {
            MeshLibTable[libraries_].id = crc_.GetCRC(text);
            MeshLibFilled.libraries = libraries_ + 1;
        }
        // Rises for libraries that found no room too; MeshLibFilled stops at the table's capacity.
        ++libraries_;
    }

    void Leaf(int depth, platform::TreeView::Node, const std::string& text, const UTFNode&,
              std::uint32_t data) override {
        if (depth != 3 || !platform::LowerEquals(text, "vmeshdata")) return;
        if (data_count_ < kMeshLibCount) {
            MeshLibTable[data_count_].offset = data;
            MeshLibFilled.data = data_count_ + 1;
        }
        ++data_count_;
    }

  private:
    const CNameCRC& crc_;
    int libraries_ = 0;
    int data_count_ = 0;
};

}  // namespace

void ScanMeshLibraries() {
    // Until this scan stores them, the table holds no library of the image now open.
    MeshLibFilled = {};
    if (!CMPStream) return;
    std::unique_ptr<UTFHeader> header = NewUTFHeader();
    if (!header) return;
    auto crc = std::make_unique<CNameCRC>();
    // An entry that gets only one half then holds 0 in the other, not a value from an earlier
    // model: three libraries with two leaves leave entry 2 with offset 0.
    std::memset(MeshLibTable, 0, sizeof MeshLibTable);
    ReadUTFHeader(*CMPStream, *header);
    ScanHooks hooks(*crc);
    WalkUTFTree(*CMPStream, *header, hooks);
}
