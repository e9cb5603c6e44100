// The file image: a whole file held in memory as a growable byte stream with a position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// A file that cannot be read or written; the message names the file and the reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileImage {
public:
    FileImage() = default;

    // Replaces the contents with the whole file; the position goes to 0.
    void LoadFromFile(const std::string& path);
    // Writes the whole image to `path`, replacing the file atomically.
    void SaveToFile(const std::string& path) const;
    // Copies the contents and size of `other`; the position goes to 0.
    void LoadFrom(const FileImage& other);

    // Moves the position to `pos`, counted from the start (it may lie past the end).
    void Seek(std::uint64_t pos) { pos_ = pos; }
    // Copies up to `n` bytes from the position into `dst` and advances by what was copied.
    // Returns the number copied: fewer than `n` at the end, none beyond it.
    std::size_t Read(void* dst, std::size_t n);
    // Writes `n` bytes at the position, growing the image where the write runs past its end.
    void Write(const void* src, std::size_t n);

    std::uint64_t Position() const { return pos_; }
    std::uint64_t Size() const { return bytes_.size(); }
    // True when `n` bytes starting at `pos` lie wholly inside the image.
    bool Holds(std::uint64_t pos, std::uint64_t n) const {
        return pos <= bytes_.size() && n <= bytes_.size() - pos;
    }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t>& MutableBytes() { return bytes_; }
    void Assign(std::vector<std::uint8_t> bytes) {
        bytes_ = std::move(bytes);
        pos_ = 0;
    }
    void Reserve(std::size_t n) { bytes_.reserve(n); }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t pos_ = 0;
};

// Replaces the file at `path` with `bytes`: written to a temporary file beside it, then renamed
// over it, so a failed write leaves the old file as it was.
void WriteFileAtomically(const std::string& path, const void* bytes, std::size_t size);
// Reads a whole file; throws FileError.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

}  // namespace platform
