// The file image: a whole file held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/records.h"

namespace platform {

// A file that cannot be read or written; the message names the file and the reason.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class FileImage {
  public:
    FileImage() = default;

    // Replaces the contents with the whole file.
    void LoadFromFile(const std::string& path);
    // Writes the whole image to `path`, as WriteFileAtomically does.
    void SaveToFile(const std::string& path) const;
    // Copies the contents and size of `other`.
    void LoadFrom(const FileImage& other);

    std::uint64_t Size() const { return bytes_.size(); }
    // True when `n` bytes starting at `pos` lie wholly inside the image.
    bool Holds(std::uint64_t pos, std::uint64_t n) const { return View().Holds(pos, n); }
    ImageView View() const { return ImageView(bytes_); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    void Assign(std::vector<std::uint8_t> bytes) { bytes_ = std::move(bytes); }
    // Adds `n` bytes at the end: an image is built front to back.
    void Append(const void* src, std::size_t n);
    // Moves the bytes out, leaving the image empty.
    std::vector<std::uint8_t> TakeBytes() { return std::exchange(bytes_, {}); }
    void Reserve(std::size_t n) { bytes_.reserve(n); }

  private:
    std::vector<std::uint8_t> bytes_;
};

// Replaces the file at `path` with `bytes`: written to a private temporary file beside it,
// given the file's owner, group and mode, flushed to the disk, then renamed over it, so a
// failed write leaves the old file as it was. A symbolic link is followed to the file it names
// (which a dangling one creates); the link stays. A file the user may not write is refused as
// a plain open for writing refuses it. Written in place, without a replacement: a device or a
// FIFO, a file with other hard links, and a file in a folder that takes no temporary file.
// Throws FileError.
void WriteFileAtomically(const std::string& path, const void* bytes, std::size_t size);
// Reads a whole regular file into a buffer of its size; refuses anything else (a FIFO, a
// device, a folder). Throws FileError.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

}  // namespace platform
