/*
 * Turns bytes of the model image into records and back, and lets the image be changed so that the
 * change can be undone. Reads are tested against the image's size before a record decodes its
 * bytes. Writes get a pointer into the image from WritableImageBytes or VertexPositionWrite, which
 * first drop the vertex boxes over the range and ask Keep for room for the old bytes. Keep works
 * on g_journal, which ImageJournal opens and closes; with none open, writes leave nothing to
 * restore.
 */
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

// Takes each field from its fixed byte offset, so the struct's own layout in memory plays no part.
// The caller must have kSize readable bytes at `p`; ReadRecord tests that first.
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

// The integers stay raw bytes, which the accessors decode on demand and Encode copies back. The
// floats start at byte 20, so xmax comes from byte 20 and Radius from byte 56.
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

// Zero without an image makes ImageHolds refuse every record, so ReadRecord never adds an offset
// to a null pointer.
std::uint64_t ModelImageSize() {
    return CMPStream ? CMPStream->Size() : 0;
}

namespace {

// A run of kept bytes: `count` pieces of `width` bytes, `stride` apart from `pos` on.
struct JournalEntry {
    // Piece i goes back to pos + stride * i but lies at width * i in `bytes`, where the pieces are
    // packed. A plain run is one piece with stride 0.
    std::uint64_t pos;
    std::uint32_t stride, width, count;
    std::unique_ptr<std::uint8_t[]> bytes;  // uncleared: each piece is written before it is read
};

// What a journal holds while it is open. Its entries stay below half the image's size,
// counted with what each costs beside its bytes; one that would pass that is replaced, with all
// the entries before it, by one copy of the image as it was, and nothing more is kept.
struct Journal {
    static constexpr std::uint64_t kEntryCost = sizeof(JournalEntry) + 16;  // and the heap's own

    std::uint64_t budget;
    std::uint64_t used = 0;
    std::vector<JournalEntry> entries;
    bool whole = false;  // `image` holds the image as it was
    std::vector<std::uint8_t> image;

    // The newest entry goes first because writes may overlap. If a byte went from A to B to C, the
    // entries hold A and then B; undoing B and then A ends at A, while the other order would leave
    // B.
    void Undo(std::uint8_t* target) const {
        for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
            for (std::uint32_t i = 0; i < e->count; ++i) {
                std::memcpy(target + e->pos + std::uint64_t{e->stride} * i,
                            e->bytes.get() + std::size_t{e->width} * i, e->width);
            }
        }
    }

    // From now on the image as it was is one copy of it.
    void KeepWholeImage() {
        // Runs before the pending write changes anything, so undoing the entries on a copy gives
        // the image as it was at opening. The entries are given up only once that copy stands; if
        // allocating it throws, Restore can still use them. The swap also releases the vector's
        // capacity, which clear() need not do.
        image = CMPStream->Bytes();
        Undo(image.data());
        std::vector<JournalEntry>().swap(entries);
        whole = true;
    }
};

std::unique_ptr<Journal> g_journal;

// Room for the bytes of a new entry; none when no journal is open or nothing needs keeping.
std::uint8_t* Keep(std::uint64_t pos, std::uint32_t stride, std::uint32_t width,
                   std::uint32_t count) {
    Journal* j = g_journal.get();
    if (!j || j->whole || std::uint64_t{width} * count == 0) return nullptr;
    const std::uint64_t cost = std::uint64_t{width} * count + Journal::kEntryCost;
    // An entry that lands exactly on the budget is still kept. With a budget of 500 and 450 used,
    // a cost of 50 fits and a cost of 51 brings the whole copy. The null result then tells the
    // writer that it has nothing to save.
    if (j->used + cost > j->budget) {
        j->KeepWholeImage();
        return nullptr;
    }
    j->entries.push_back(
        JournalEntry{pos, stride, width, count,
                     std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t{width} * count)});
    j->used += cost;
    // Stays valid when `entries` grows, since moving an entry moves only the ownership of its
    // bytes. KeepWholeImage does free them, so a writer must finish with this pointer before
    // another write begins.
    return j->entries.back().bytes.get();
}

}  // namespace

// The old bytes are saved before the pointer is handed out, so the caller may overwrite the range
// at once.
std::uint8_t* WritableImageBytes(std::uint64_t pos, std::uint64_t n) {
    if (!ImageHolds(pos, n)) return nullptr;
    ForgetVertexBoxesOver(pos, n);
    std::uint8_t* at = CMPStream->MutableBytes().data() + pos;
    if (std::uint8_t* kept = Keep(pos, 0, static_cast<std::uint32_t>(n), 1)) {
        std::memcpy(kept, at, static_cast<std::size_t>(n));
    }
    return at;
}

// Keeps only the 12 position bytes of each 32-byte vertex: 1000 vertices take 12,000 bytes, not
// 32,000. Unlike WritableImageBytes it copies nothing itself; the writer fills `kept` as it goes,
// which saves a second pass over the vertices.
VertexPositionWrite::VertexPositionWrite(std::uint64_t pos, std::uint32_t count) {
    const std::uint64_t n = std::uint64_t{VMeshVertex::kSize} * count;
    if (!ImageHolds(pos, n)) return;
    ForgetVertexBoxesOver(pos, n);
    vertices = CMPStream->MutableBytes().data() + pos;
    kept = Keep(pos, VMeshVertex::kSize, 12, count);
    // An index, because a pointer to the entry would dangle once the vector reallocates.
    if (kept) entry_ = g_journal->entries.size() - 1;
}

// Cuts the entry to the pieces really filled. If a writer stops after 40 of 100 vertices, Undo
// must put back those 40 only; the other 60 pieces are uninitialized and would overwrite good
// positions.
void VertexPositionWrite::Changed(std::uint32_t n) {
    if (kept) g_journal->entries[entry_].count = n;
}

ImageJournal::ImageJournal() {
    g_journal = std::make_unique<Journal>();
    g_journal->budget = ModelImageSize() / 2;
}

ImageJournal::~ImageJournal() {
    g_journal.reset();
}

// Needs an open journal and an image of the size it had at opening, since both ways copy to
// absolute positions. The kept bytes are not used up.
void ImageJournal::Restore() {
    std::uint8_t* image = CMPStream->MutableBytes().data();
    if (g_journal->whole) {
        std::memcpy(image, g_journal->image.data(), g_journal->image.size());
    } else {
        g_journal->Undo(image);
    }
}

bool WriteImageBytes(std::uint64_t pos, const std::uint8_t* bytes, std::size_t n) {
    std::uint8_t* at = WritableImageBytes(pos, n);
    if (!at) return false;
    std::memcpy(at, bytes, n);
    return true;
}

// Compares before subtracting, so a start past the end gives 0. With 1000 bytes left there is room
// for 31 vertices: a header count of 40 yields 31, a count of 20 yields 20.
std::uint32_t VMeshDataLayout::WholeVertices() const {
    std::uint64_t size = ModelImageSize();
    if (vertices >= size) return 0;
    std::uint64_t room = (size - vertices) / VMeshVertex::kSize;
    return room < header.no_vertices ? static_cast<std::uint32_t>(room) : header.no_vertices;
}

// Only the header is known to lie inside the image; the offsets after it may point past the end.
// For a section at 1000 with 2 meshes and 10 indices, the mesh headers start at 1016, the
// triangles at 1040 and, after 3 triangles of 6 bytes, the vertices at 1058.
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
