#include "cmp/mesh_sections.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "cmp/cmp_state.h"
#include "cmp/vertex_boxes.h"
#include "platform/little_endian.h"

using platform::LoadF32;
using platform::LoadU16;
using platform::LoadU32;
using platform::StoreF32;

void VMeshDataHeader::Decode(const std::uint8_t* p) {
    Unknown1 = LoadU32(p);
    Unknown2 = LoadU32(p + 4);
    no_meshes = LoadU16(p + 8);
    no_ref_vertices = LoadU16(p + 10);
    fvf = LoadU16(p + 12);
    no_vertices = LoadU16(p + 14);
}

void VMeshHeader::Decode(const std::uint8_t* p) {
    material_id = LoadU32(p);
    start_vertex = LoadU16(p + 4);
    end_vertex = LoadU16(p + 6);
    no_ref_vertices = LoadU16(p + 8);
    padding = LoadU16(p + 10);
}

void VMeshTriangle::Decode(const std::uint8_t* p) {
    vertex_0 = LoadU16(p);
    vertex_1 = LoadU16(p + 2);
    vertex_2 = LoadU16(p + 4);
}

namespace {

void LoadFloats(const std::uint8_t* p, float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = LoadF32(p + 4 * i);
}

void StoreFloats(std::uint8_t* p, const float* in, int n) {
    for (int i = 0; i < n; ++i) StoreF32(p + 4 * i, in[i]);
}

}  // namespace

void VMeshVertex::Decode(const std::uint8_t* p) {
    float f[8];
    LoadFloats(p, f, 8);
    x = f[0], y = f[1], z = f[2];
    normal_x = f[3], normal_y = f[4], normal_z = f[5];
    u = f[6], v = f[7];
}

void VMeshVertex::Encode(std::uint8_t* p) const {
    const float f[8] = {x, y, z, normal_x, normal_y, normal_z, u, v};
    StoreFloats(p, f, 8);
}

void VWireDataHeader::Decode(const std::uint8_t* p) {
    header_size = LoadU32(p);
    vmeshlib_crc_id = LoadU32(p + 4);
    vertex_offset = LoadU16(p + 8);
    no_vertices = LoadU16(p + 10);
    no_ref_vertices = LoadU16(p + 12);
    max_vert_no_plus_one = LoadU16(p + 14);
}

void VWireLine::Decode(const std::uint8_t* p) {
    vertex_0 = LoadU16(p);
    vertex_1 = LoadU16(p + 2);
}

std::uint32_t VMeshRef::header_size() const {
    return LoadU32(integers);
}
std::uint32_t VMeshRef::vmesh_id() const {
    return LoadU32(integers + 4);
}
std::uint16_t VMeshRef::start_vert() const {
    return LoadU16(integers + 8);
}
std::uint16_t VMeshRef::end_vert() const {
    return LoadU16(integers + 10);
}
std::uint16_t VMeshRef::start_vert_ref() const {
    return LoadU16(integers + 12);
}
std::uint16_t VMeshRef::end_vert_ref() const {
    return LoadU16(integers + 14);
}
std::uint16_t VMeshRef::mesh_no() const {
    return LoadU16(integers + 16);
}
std::uint16_t VMeshRef::no_of_meshes() const {
    return LoadU16(integers + 18);
}

void VMeshRef::Decode(const std::uint8_t* p) {
    std::memcpy(integers, p, kIntegerPart);
    float f[10];
    LoadFloats(p + kIntegerPart, f, 10);
    xmax = f[0], xmin = f[1], ymax = f[2], ymin = f[3], zmax = f[4], zmin = f[5];
    center_x = f[6], center_y = f[7], center_z = f[8];
    Radius = f[9];
}

void VMeshRef::Encode(std::uint8_t* p) const {
    std::memcpy(p, integers, kIntegerPart);
    const float f[10] = {xmax, xmin, ymax, ymin, zmax, zmin, center_x, center_y, center_z, Radius};
    StoreFloats(p + kIntegerPart, f, 10);
}

void PositionPoint::Decode(const std::uint8_t* p) {
    float f[3];
    LoadFloats(p, f, 3);
    x = f[0], y = f[1], z = f[2];
}

void PositionPoint::Encode(std::uint8_t* p) const {
    const float f[3] = {x, y, z};
    StoreFloats(p, f, 3);
}

const std::uint8_t* ModelImageData() {
    return CMPStream ? CMPStream->Bytes().data() : nullptr;
}

std::uint64_t ModelImageSize() {
    return CMPStream ? CMPStream->Size() : 0;
}

namespace {

// A run of kept bytes: `count` pieces of `width` bytes, `stride` apart from `pos` on.
struct JournalEntry {
    std::uint64_t pos;
    std::uint32_t stride, width, count;
    std::size_t at;  // where the pieces lie in g_journal_bytes
};

// The kept bytes: room that grows and is never cleared to zero, since every byte of it is
// written before it is read.
class KeptBytes {
public:
    std::uint8_t* Grow(std::size_t n) {
        if (n > capacity_ - size_) {
            std::size_t capacity = std::max(size_ + n, 2 * capacity_);
            std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[capacity]);
            if (size_) std::memcpy(bytes.get(), bytes_.get(), size_);
            bytes_ = std::move(bytes);
            capacity_ = capacity;
        }
        size_ += n;
        return bytes_.get() + size_ - n;
    }
    std::uint8_t* At(std::size_t at) { return bytes_.get() + at; }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }

private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0, capacity_ = 0;
};

bool g_journal_open = false;
std::vector<JournalEntry> g_journal;
KeptBytes g_journal_bytes;

// Room for the bytes of a new entry, or none when no journal is open.
std::uint8_t* Keep(std::uint64_t pos, std::uint32_t stride, std::uint32_t width,
                   std::uint32_t count) {
    if (!g_journal_open) return nullptr;
    std::size_t at = g_journal_bytes.size();
    std::uint8_t* room = g_journal_bytes.Grow(std::size_t{width} * count);
    g_journal.push_back(JournalEntry{pos, stride, width, count, at});
    return room;
}

}  // namespace

std::uint8_t* WritableImageBytes(std::uint64_t pos, std::uint64_t n) {
    if (!ImageHolds(pos, n)) return nullptr;
    ForgetVertexBoxesOver(pos, n);
    std::uint8_t* at = CMPStream->MutableBytes().data() + pos;
    if (std::uint8_t* kept = Keep(pos, 0, static_cast<std::uint32_t>(n), 1)) {
        std::memcpy(kept, at, static_cast<std::size_t>(n));
    }
    return at;
}

VertexPositionWrite::VertexPositionWrite(std::uint64_t pos, std::uint32_t count) {
    const std::uint64_t n = std::uint64_t{VMeshVertex::kSize} * count;
    if (!ImageHolds(pos, n)) return;
    ForgetVertexBoxesOver(pos, n);
    vertices = CMPStream->MutableBytes().data() + pos;
    entry_ = g_journal.size();
    kept = Keep(pos, VMeshVertex::kSize, 12, count);
}

void VertexPositionWrite::Changed(std::uint32_t n) {
    if (kept) g_journal[entry_].count = n;
}

ImageJournal::ImageJournal() {
    g_journal_open = true;
    g_journal.clear();
    g_journal_bytes.clear();
}

ImageJournal::~ImageJournal() {
    g_journal_open = false;
    g_journal.clear();
    g_journal_bytes.clear();
}

void ImageJournal::Restore() {
    std::uint8_t* image = CMPStream->MutableBytes().data();
    for (auto e = g_journal.rbegin(); e != g_journal.rend(); ++e) {
        const std::uint8_t* kept = g_journal_bytes.At(e->at);
        for (std::uint32_t i = 0; i < e->count; ++i) {
            std::memcpy(image + e->pos + std::uint64_t{e->stride} * i,
                        kept + std::size_t{e->width} * i, e->width);
        }
    }
}

bool WriteImageBytes(std::uint64_t pos, const std::uint8_t* bytes, std::size_t n) {
    std::uint8_t* at = WritableImageBytes(pos, n);
    if (!at) return false;
    std::memcpy(at, bytes, n);
    return true;
}

std::uint32_t VMeshDataLayout::WholeVertices() const {
    std::uint64_t size = ModelImageSize();
    if (vertices >= size) return 0;
    std::uint64_t room = (size - vertices) / VMeshVertex::kSize;
    return room < header.no_vertices ? static_cast<std::uint32_t>(room) : header.no_vertices;
}

std::optional<VMeshDataLayout> LocateVMeshData(std::uint64_t offset) {
    VMeshDataLayout layout{};
    if (!ReadRecord(offset, layout.header)) return std::nullopt;
    layout.mesh_headers = offset + VMeshDataHeader::kSize;
    layout.triangles =
        layout.mesh_headers + std::uint64_t{VMeshHeader::kSize} * layout.header.no_meshes;
    layout.triangle_count = layout.header.no_ref_vertices / 3u;
    layout.vertices =
        layout.triangles + std::uint64_t{VMeshTriangle::kSize} * layout.triangle_count;
    return layout;
}
