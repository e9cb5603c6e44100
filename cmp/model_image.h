// The model image: the whole model file in memory, and the one way to change it. Every write
// goes through this object, which drops the vertex boxes measured from the bytes it changes
// and, while a journal is open, keeps the bytes it replaces. No write extends the image: one
// that does not lie wholly inside is not made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cmp/mesh_records.h"
#include "cmp/vertex_boxes.h"
#include "platform/little_endian.h"
#include "platform/records.h"

class ImageJournal;

class ModelImage {
  public:
    ModelImage();
    explicit ModelImage(std::vector<std::uint8_t> bytes);
    ~ModelImage();
    ModelImage(const ModelImage&) = delete;
    ModelImage& operator=(const ModelImage&) = delete;

    // Replaces the contents with the whole file (a platform::FileError when it cannot be read).
    void LoadFromFile(const std::string& path);
    // Writes the whole image to `path`, as platform::WriteFileAtomically does.
    void SaveToFile(const std::string& path) const;
    // Replaces the contents with `bytes`.
    void Assign(std::vector<std::uint8_t>&& bytes);
    void Assign(const std::vector<std::uint8_t>& bytes);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::uint64_t Size() const { return bytes_.size(); }
    platform::ImageView View() const { return platform::ImageView(bytes_); }
    bool Holds(std::uint64_t pos, std::uint64_t n) const { return View().Holds(pos, n); }
    // A reader of records from the absolute `pos` on.
    platform::RecordCursor Cursor(std::uint64_t pos) const { return {View(), pos}; }
    // Reads the record at the absolute `pos` when it lies wholly inside the image.
    template <typename Record>
    bool Read(std::uint64_t pos, Record& record) const {
        return Cursor(pos).Read(record);
    }

    // Writes the record back whole at `pos`, only when it lies wholly inside the image.
    template <typename Record>
    bool Write(std::uint64_t pos, const Record& record) {
        return WriteBytes(pos, record.raw, Record::kSize);
    }

    // The boxes measured from the image while a pass is open (cmp/vertex_boxes.h).
    VertexBoxCache& Boxes() { return boxes_; }

    // While one lives, every write to the image keeps the bytes it replaces, so that Restore
    // can put the image back as it was when the journal was opened; an operation that stops
    // half-way then leaves no half-changed image. What it keeps stays within about the image's
    // size and is freed when it closes. Journals do not nest.
    class Journal {
      public:
        explicit Journal(ModelImage& image);
        ~Journal();
        Journal(const Journal&) = delete;
        Journal& operator=(const Journal&) = delete;
        void Restore();

      private:
        ModelImage& image_;
    };

  private:
    friend class VertexPositionWrite;

    // The `n` bytes at `pos`, about to be changed in place, with what a write owes first done;
    // none when they do not lie wholly inside the image.
    std::uint8_t* Writable(std::uint64_t pos, std::uint64_t n);
    bool WriteBytes(std::uint64_t pos, const std::uint8_t* bytes, std::size_t n);
    // Every byte is about to be replaced.
    void BeforeReplace();

    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<ImageJournal> journal_;
    VertexBoxCache boxes_;
};

// The positions of the `count` vertices at `pos`, changed in place one after the other, front
// to back. Nothing is changed when they do not lie wholly inside the image. No other write to
// the image is made while one is open.
class VertexPositionWrite {
  public:
    VertexPositionWrite(ModelImage& image, std::uint64_t pos, std::uint32_t count);
    // Tells the journal how many positions were changed, when an error stopped the writer early.
    ~VertexPositionWrite();
    VertexPositionWrite(const VertexPositionWrite&) = delete;
    VertexPositionWrite& operator=(const VertexPositionWrite&) = delete;

    bool Holds() const { return vertices_ != nullptr; }
    // The vertex `i` as it stands.
    const std::uint8_t* Vertex(std::uint32_t i) const {
        return vertices_ + std::size_t{VMeshVertex::kSize} * i;
    }
    // Replaces the position of vertex `i`, the one after the last replaced.
    void Set(std::uint32_t i, float x, float y, float z) {
        if (std::uint8_t* kept = Keeping(i))
            std::memcpy(kept, Vertex(i) + VMeshVertex::kX, VMeshVertex::kPositionSize);
        std::uint8_t* p = Replace(i, 1);
        platform::StoreF32(p + VMeshVertex::kX, x);
        platform::StoreF32(p + VMeshVertex::kY, y);
        platform::StoreF32(p + VMeshVertex::kZ, z);
    }
    // Where the positions of vertex `i` and of the vertices after it are kept, back to back, as
    // they stand before they are replaced; none when nothing keeps them.
    std::uint8_t* Keeping(std::uint32_t i) const {
        return kept_ ? kept_ + std::size_t{VMeshVertex::kPositionSize} * i : nullptr;
    }
    // Vertex `i`, the one after the last replaced, to be written through by the caller at once
    // with the `n - 1` vertices after it, which all count as replaced from now on. Only their
    // positions may be changed, and only once the caller has kept them at Keeping(i).
    std::uint8_t* Replace(std::uint32_t i, std::uint32_t n) {
        changed_ = i + n;
        return vertices_ + std::size_t{VMeshVertex::kSize} * i;
    }

  private:
    ModelImage& image_;
    std::uint8_t* vertices_ = nullptr;
    std::uint8_t* kept_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint32_t changed_ = 0;
};
