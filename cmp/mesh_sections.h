// The data sections of model leaves as records, read from and written back to CMPStream by
// absolute offset. Nothing in a section's bytes is checked: its extent follows from its own
// counts. What the image does not hold is never read: a record that does not lie wholly
// inside the image is not read, and a write that would reach past the end is not made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

struct VMeshDataHeader {
    static constexpr std::size_t kSize = 16;
    std::uint32_t Unknown1, Unknown2;
    std::uint16_t no_meshes, no_ref_vertices, fvf, no_vertices;
    void Decode(const std::uint8_t* p);
};

struct VMeshHeader {
    static constexpr std::size_t kSize = 12;
    std::uint32_t material_id;
    std::uint16_t start_vertex, end_vertex, no_ref_vertices, padding;
    void Decode(const std::uint8_t* p);
};

struct VMeshTriangle {
    static constexpr std::size_t kSize = 6;
    std::uint16_t vertex_0, vertex_1, vertex_2;
    void Decode(const std::uint8_t* p);
};

// 32 bytes whatever the header's fvf says.
struct VMeshVertex {
    static constexpr std::size_t kSize = 32;
    float x, y, z, normal_x, normal_y, normal_z, u, v;
    void Decode(const std::uint8_t* p);
    void Encode(std::uint8_t* p) const;
};

struct VWireDataHeader {
    static constexpr std::size_t kSize = 16;
    std::uint32_t header_size, vmeshlib_crc_id;
    std::uint16_t vertex_offset, no_vertices, no_ref_vertices, max_vert_no_plus_one;
    void Decode(const std::uint8_t* p);
};

struct VWireLine {
    static constexpr std::size_t kSize = 4;
    std::uint16_t vertex_0, vertex_1;
    void Decode(const std::uint8_t* p);
};

// Per axis the maximum is stored before the minimum.
struct VMeshRef {
    static constexpr std::size_t kSize = 60;
    static constexpr std::size_t kIntegerPart = 20;  // header_size to no_of_meshes
    std::uint8_t integers[kIntegerPart];             // written back exactly as read
    float xmax, xmin, ymax, ymin, zmax, zmin;
    float center_x, center_y, center_z;
    float Radius;

    std::uint32_t header_size() const;
    std::uint32_t vmesh_id() const;
    std::uint16_t start_vert() const;
    std::uint16_t end_vert() const;
    std::uint16_t start_vert_ref() const;
    std::uint16_t end_vert_ref() const;
    std::uint16_t mesh_no() const;
    std::uint16_t no_of_meshes() const;
    void Decode(const std::uint8_t* p);
    void Encode(std::uint8_t* p) const;
};

// The three floats of a "position" leaf.
struct PositionPoint {
    static constexpr std::size_t kSize = 12;
    float x, y, z;
    void Decode(const std::uint8_t* p);
    void Encode(std::uint8_t* p) const;
};

// The image's bytes; none when no image is loaded.
const std::uint8_t* ModelImageData();
std::uint64_t ModelImageSize();

inline bool ImageHolds(std::uint64_t pos, std::uint64_t n) {
    std::uint64_t size = ModelImageSize();
    return pos <= size && n <= size - pos;
}

// Reads the record at the absolute `pos` when it lies wholly inside the image.
template <typename Record>
bool ReadRecord(std::uint64_t pos, Record& record) {
    if (!ImageHolds(pos, Record::kSize)) return false;
    record.Decode(ModelImageData() + pos);
    return true;
}

// The `n` bytes at `pos`, to be changed in place; none when they do not lie wholly inside the
// image. Every write to the model image goes through here.
std::uint8_t* WritableImageBytes(std::uint64_t pos, std::uint64_t n);

// The positions (the first 12 bytes) of the `count` 32-byte vertices at `pos`, about to be
// changed in place; `vertices` is none when they do not lie wholly inside the image. While an
// ImageJournal is open and keeps bytes, `kept` has room for the positions as they were: the
// writer copies each one there, front to back, before it changes it, and says how many it
// changed with Changed.
class VertexPositionWrite {
  public:
    VertexPositionWrite(std::uint64_t pos, std::uint32_t count);
    std::uint8_t* vertices = nullptr;
    std::uint8_t* kept = nullptr;
    void Changed(std::uint32_t n);

  private:
    std::size_t entry_ = 0;
};

// While one lives, every write to the model image keeps the bytes it replaces, so that
// Restore can put the image back as it was when the journal was opened; an operation that
// stops half-way then leaves no half-changed image. What it keeps never grows much beyond the
// image's size, however often the same bytes are written: past half of it, one copy of the
// image as it was takes the place of the kept bytes. All of it is freed when the journal
// closes. Journals do not nest.
class ImageJournal {
  public:
    ImageJournal();
    ~ImageJournal();
    ImageJournal(const ImageJournal&) = delete;
    ImageJournal& operator=(const ImageJournal&) = delete;
    // Puts every kept byte back, the last write first.
    void Restore();
};

// Replaces the bytes at `pos` with `n` bytes, only when they lie wholly inside the image.
bool WriteImageBytes(std::uint64_t pos, const std::uint8_t* bytes, std::size_t n);

// Writes the record back whole at `pos`, only when it lies wholly inside the image.
template <typename Record>
bool WriteRecord(std::uint64_t pos, const Record& record) {
    std::uint8_t bytes[Record::kSize];
    record.Encode(bytes);
    return WriteImageBytes(pos, bytes, Record::kSize);
}

// Reads records front to back from a start offset; a record that does not lie wholly inside
// the image is not read, and neither is anything after it.
class SectionCursor {
  public:
    explicit SectionCursor(std::uint64_t pos) : pos_(pos) {}
    template <typename Record>
    bool Next(Record& record) {
        if (!ReadRecord(pos_, record)) return false;
        pos_ += Record::kSize;
        return true;
    }
    std::uint64_t Position() const { return pos_; }

  private:
    std::uint64_t pos_;
};

// Where the four runs of a VMeshData section lie. The triangle area holds
// no_ref_vertices / 3 whole triangles; one or two indices left over are no part of it, and the
// vertex array follows right after the last whole triangle.
struct VMeshDataLayout {
    VMeshDataHeader header;
    std::uint64_t mesh_headers;  // absolute offset of the first VMeshHeader
    std::uint64_t triangles;     // absolute offset of the first VMeshTriangle
    std::uint32_t triangle_count;
    std::uint64_t vertices;  // absolute offset of the first VMeshVertex

    // How many of the header's vertices lie wholly inside the image.
    std::uint32_t WholeVertices() const;
};

// The layout of the VMeshData section at `offset`, or none when its header is not wholly
// inside the image.
std::optional<VMeshDataLayout> LocateVMeshData(std::uint64_t offset);
