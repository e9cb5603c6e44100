/*
 * Copies of overwritten bytes are played back newest first, so a place written twice ends with its
 * oldest bytes. When the entries would pass the budget, one copy of the image, itself rebuilt by
 * that playback, replaces them.
 */
#include "cmp/image_journal.h"

#include <cstring>

std::uint8_t* ImageJournal::Keep(const std::vector<std::uint8_t>& image, std::uint64_t pos,
                                 std::uint32_t stride, std::uint32_t width, std::uint32_t count) {
    if (whole_ || std::uint64_t{width} * count == 0) return nullptr;
    const std::uint64_t cost = std::uint64_t{width} * count + kEntryCost;
    if (used_ + cost > budget_) {
        KeepWholeImage(image);
        return nullptr;
    }
    entries_.push_back(
        Entry{pos, stride, width, count,
              std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t{width} * count)});
    used_ += cost;
    return entries_.back().bytes.get();
}

void ImageJournal::KeptFirst(const std::uint8_t* room, std::uint32_t n) {
    // Mostly the last entry; none once the image as it was is kept whole.
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
        if (e->bytes.get() == room) {
            // The pieces past `n` were never filled, so Undo must not copy them back. The count
            // only ever shrinks.
            if (n < e->count) e->count = n;
            return;
        }
    }
}

void ImageJournal::KeepWholeImage(const std::vector<std::uint8_t>& image) {
    if (whole_) return;
    image_ = image;
    // The copy still contains the earlier writes. Taking them out needs the entries, which are
    // therefore freed only afterwards.
    Undo(image_.data());
    std::vector<Entry>().swap(entries_);
    whole_ = true;
}

void ImageJournal::Restore(std::vector<std::uint8_t>& image) const {
    if (whole_) {
        image = image_;
    } else {
        Undo(image.data());
    }
}

void ImageJournal::Undo(std::uint8_t* target) const {
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
        for (std::uint32_t i = 0; i < e->count; ++i) {
            std::memcpy(target + e->pos + std::uint64_t{e->stride} * i,
                        e->bytes.get() + std::size_t{e->width} * i, e->width);
        }
    }
}
