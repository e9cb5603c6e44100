// Records of the file formats as the bytes they are in the file, and the one reader that takes
// them out of an image: it never reads outside the image, and once a read fails it reads
// nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/little_endian.h"

namespace platform {

// The bytes of an image, to be read only.
struct ImageView {
    const std::uint8_t* data = nullptr;
    std::uint64_t size = 0;

    ImageView() = default;
    ImageView(const std::uint8_t* d, std::uint64_t n) : data(d), size(n) {}
    explicit ImageView(const std::vector<std::uint8_t>& bytes)
        : data(bytes.data()), size(bytes.size()) {}

    // True when `n` bytes starting at `pos` lie wholly inside the image.
    bool Holds(std::uint64_t pos, std::uint64_t n) const { return pos <= size && n <= size - pos; }
};

// A record of `N` bytes, kept as they stand in the file (packed, little-endian, some fields at
// odd offsets). Each format's records name their fields with accessors over these bytes, which
// decode them wherever the host is; what no accessor changes is written back as it was read.
template <std::size_t N>
struct Record {
    static constexpr std::size_t kSize = N;
    std::uint8_t raw[N] = {};

  protected:
    std::uint8_t U8(std::size_t at) const { return raw[at]; }
    std::uint16_t U16(std::size_t at) const { return LoadU16(raw + at); }
    std::uint32_t U32(std::size_t at) const { return LoadU32(raw + at); }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    float F32(std::size_t at) const { return LoadF32(raw + at); }
    void SetU32(std::size_t at, std::uint32_t v) { StoreU32(raw + at, v); }
    void SetF32(std::size_t at, float v) { StoreF32(raw + at, v); }
};

// Reads records front to back from a position in an image. Sticky: once a read fails, every
// later read fails too and copies nothing, so a loop that goes on after a failure reads no
// record from beyond it. Each format chooses its read for a record that the image cuts short:
// Read takes whole records or nothing, ReadPart what there is.
class RecordCursor {
  public:
    RecordCursor(ImageView image, std::uint64_t pos) : image_(image), pos_(pos) {}

    // The whole record at the position, then moves past it. A record that does not lie wholly
    // inside the image is not read, and the read fails.
    template <typename R>
    bool Read(R& record) {
        if (failed_ || !image_.Holds(pos_, R::kSize)) {
            failed_ = true;
            return false;
        }
        std::memcpy(record.raw, image_.data + pos_, R::kSize);
        pos_ += R::kSize;
        return true;
    }

    // What the image holds of the record at the position, at most the whole record, then moves
    // past what it copied; the rest of the record keeps what it held. A read that the end of
    // the image cuts short fails. Returns the number of bytes copied.
    template <typename R>
    std::size_t ReadPart(R& record) {
        const std::size_t got = Available(R::kSize);
        if (got) std::memcpy(record.raw, image_.data + pos_, got);
        pos_ += got;
        failed_ = got < R::kSize;
        return got;
    }

    // Copies what the image holds of the `n` bytes at the position into `dst` and stays where
    // it is; the bytes of `dst` past those keep what they held. Returns the number copied.
    std::size_t Peek(std::uint8_t* dst, std::size_t n) const {
        const std::size_t got = Available(n);
        if (got) std::memcpy(dst, image_.data + pos_, got);
        return got;
    }

    std::uint64_t Position() const { return pos_; }
    bool Failed() const { return failed_; }
    // True when nothing is left to read: past the end of the image, or after a failed read.
    bool AtEnd() const { return failed_ || pos_ >= image_.size; }

  private:
    // How many of `n` bytes at the position a read may copy: none after a failure.
    std::size_t Available(std::size_t n) const {
        if (failed_ || pos_ >= image_.size) return 0;
        const std::uint64_t rest = image_.size - pos_;
        return rest < n ? static_cast<std::size_t>(rest) : n;
    }

    ImageView image_;
    std::uint64_t pos_;
    bool failed_ = false;
};

}  // namespace platform
