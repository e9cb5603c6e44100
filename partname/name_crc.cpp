/*
 * Answers ID look-ups by binary search in a sorted index that every CNameCRC object shares. Each
 * object also owns a list of entries in table order, which the look-ups here don't use. Both are
 * filled from PartNames through CalcCRC, so they agree on the IDs.
 */
#include "partname/name_crc.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "partname/part_names.h"
#include "platform/format.h"

namespace {

// The registry's IDs sorted for look-up, built once. The list walk that looks for the first
// entry with an ID gives the same name, since equal IDs in the table carry equal names.
struct IdIndex {
    std::array<std::pair<std::uint32_t, int>, kPartNameCount> sorted{};
    IdIndex() {
        for (int i = 0; i < kPartNameCount; ++i) sorted[i] = {CNameCRC::CalcCRC(PartNames[i]), i};
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
};

const IdIndex& Index() {
    static const IdIndex index;
    return index;
}

}  // namespace

CNameCRC::CNameCRC() : entries_(new std::list<_PartName*>) {
    std::unique_ptr<std::list<_PartName*>> guard(entries_);
    for (int i = 0; i < kPartNameCount; ++i) {
        auto entry = std::make_unique<_PartName>();
        std::size_t len = std::strlen(PartNames[i]);
        // Copies the terminator too, so a table name may have at most 63 characters.
        std::memcpy(entry->name, PartNames[i], len + 1);
        entry->id = CalcCRC(PartNames[i]);
        entries_->push_back(entry.get());
        // Ownership passes to the list only after push_back has succeeded; a throw there still
        // frees this entry.
        entry.release();
    }
    guard.release();
}

CNameCRC::~CNameCRC() {
    for (_PartName* entry : *entries_) delete entry;
    delete entries_;
}

const char* CNameCRC::KnownName(std::uint32_t id) const {
    const auto& sorted = Index().sorted;
    auto it = std::lower_bound(sorted.begin(), sorted.end(), id,
                               [](const auto& e, std::uint32_t v) { return e.first < v; });
    // The search stops at the first ID not below the one sought, so a missing ID gives a larger
    // neighbour or the end.
    if (it == sorted.end() || it->first != id) return nullptr;
    return PartNames[it->second];
}

std::string CNameCRC::FindName(std::uint32_t id) const {
    if (const char* name = KnownName(id)) return platform::Format("%s", name);
    return platform::Format("Unknown_Mesh_%08x", id);
}
