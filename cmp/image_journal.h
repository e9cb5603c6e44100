// What undoes the writes made to an image while it is open: before each write the writer copies
// the bytes it replaces into room that the journal gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// What it keeps never grows much beyond the image's size, however often the same bytes are
// written: its entries stay below half of the image's size, counted with what each costs beside
// its bytes, and one that would pass that is replaced, with all the entries before it, by one
// copy of the image as it was, after which nothing more is kept.
class ImageJournal {
  public:
    explicit ImageJournal(std::uint64_t image_size) : budget_(image_size / 2) {}

    // Room for `count` pieces of `width` bytes, `stride` apart from `pos` on, into which the
    // writer copies each piece, front to back, before it changes it; none when nothing needs
    // keeping. `image` is the image as it stands before the write.
    std::uint8_t* Keep(const std::vector<std::uint8_t>& image, std::uint64_t pos,
                       std::uint32_t stride, std::uint32_t width, std::uint32_t count);
    // Of the room that Keep gave, only the first `n` pieces were written.
    void KeptFirst(const std::uint8_t* room, std::uint32_t n);
    // The whole image is about to be replaced: from now on the image as it was is one copy.
    void KeepWholeImage(const std::vector<std::uint8_t>& image);
    // Puts `image` back as it was when the journal was opened, the last write undone first.
    void Restore(std::vector<std::uint8_t>& image) const;

  private:
    // A run of kept bytes: `count` pieces of `width` bytes, `stride` apart from `pos` on.
    struct Entry {
        std::uint64_t pos;
        std::uint32_t stride, width, count;
        std::unique_ptr<std::uint8_t[]>
            bytes;  // uncleared: each piece is written before it is read
    };
    static constexpr std::uint64_t kEntryCost = sizeof(Entry) + 16;  // and the heap's own

    void Undo(std::uint8_t* target) const;

    std::uint64_t budget_;
    std::uint64_t used_ = 0;
    std::vector<Entry> entries_;
    bool whole_ = false;  // `image_` holds the image as it was
    std::vector<std::uint8_t> image_;
};
