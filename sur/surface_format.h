// The records of a collision-surface file, its tags, and the one walk over its blocks that the
// report and the rewrite share.
//
// Every record is its bytes as they stand in the file (packed, little-endian, some 16-bit
// fields at odd offsets), with named fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_image.h"
#include "platform/records.h"

// A tag as text: its bytes up to the first zero byte, at most four.
std::string TagText(const std::uint8_t* tag);
// The runtime's bounded case-insensitive comparison of a tag with a four-letter lower-case
// literal: "HPID" and "Hpid" are "hpid"; a zero byte among the four matches no literal.
bool TagIs(const std::uint8_t* tag, const char* literal);

struct SurHeader : platform::Record<8> {
    const std::uint8_t* tag() const { return raw; }
    float version() const { return F32(4); }
};

struct HPID_Header : platform::Record<8> {
    const std::uint8_t* tag() const { return raw; }
    std::uint32_t noBlocks() const { return U32(4); }
};

// One hardpoint ID of an HPID_data_block.
struct HPID_Entry : platform::Record<4> {
    std::uint32_t id() const { return U32(0); }
};

struct IDHeader : platform::Record<8> {
    std::uint32_t crc_id() const { return U32(0); }
    std::uint32_t type() const { return U32(4); }
    void set_crc_id(std::uint32_t v) { SetU32(0, v); }
    void set_type(std::uint32_t v) { SetU32(4, v); }
};

struct IDHeader_B : platform::Record<4> {
    const std::uint8_t* tag() const { return raw; }
};

// The part's bounding box: the three minima, then the three maxima.
struct exts_part : platform::Record<28> {
    const std::uint8_t* tag() const { return raw; }
    float xMin() const { return F32(4); }
    float yMin() const { return F32(8); }
    float zMin() const { return F32(12); }
    float xMax() const { return F32(16); }
    float yMax() const { return F32(20); }
    float zMax() const { return F32(24); }
    // Axis 0, 1, 2 for x, y, z.
    float Min(int axis) const { return F32(4 + 4 * axis); }
    float Max(int axis) const { return F32(16 + 4 * axis); }
    void SetMin(int axis, float v) { SetF32(4 + 4 * axis, v); }
    void SetMax(int axis, float v) { SetF32(16 + 4 * axis, v); }
};

struct surface_header : platform::Record<8> {
    const std::uint8_t* tag() const { return raw; }
    std::uint16_t Offset1() const { return U16(4); }
    std::uint16_t Padding() const { return U16(6); }
};

struct Surface : platform::Record<48> {
    float CenterX() const { return F32(0); }
    float CenterY() const { return F32(4); }
    float CenterZ() const { return F32(8); }
    float InertiaX() const { return F32(12); }
    float InertiaY() const { return F32(16); }
    float InertiaZ() const { return F32(20); }
    float Radius() const { return F32(24); }
    std::uint8_t unknown_byte() const { return U8(28); }
    std::uint16_t Offset1b() const { return U16(29); }
    std::uint8_t padding_byte() const { return U8(31); }
    std::uint32_t Offset2() const { return U32(32); }
    std::uint32_t Padding3(int i) const { return U32(36 + 4 * i); }
    float Center(int axis) const { return F32(4 * axis); }
    void SetCenter(int axis, float v) { SetF32(4 * axis, v); }
    void SetRadius(float v) { SetF32(24, v); }
};

struct TriangleGroupHeader : platform::Record<16> {
    std::uint32_t Offset3() const { return U32(0); }
    std::uint32_t TriangleID() const { return U32(4); }
    std::uint8_t type() const { return U8(8); }
    std::uint16_t no_ref_verts() const { return U16(9); }
    std::uint8_t Padding4() const { return U8(11); }
    std::uint32_t Tricount() const { return U32(12); }
    void set_TriangleID(std::uint32_t v) { SetU32(4, v); }
};

// Three words of bit fields. The offsets are signed 15-bit numbers; the one-bit flags read as
// signed one-bit values, 0 or -1.
struct SurTriangle : platform::Record<16> {
    unsigned Number() const { return U32(0) & 0xFFFu; }
    unsigned OppTri() const { return (U32(0) >> 12) & 0xFFFu; }
    unsigned Flag() const { return U32(0) >> 24; }
    unsigned Vert1() const { return U16(4); }
    int Offset1() const { return Offset15(U16(6)); }
    int Flags1() const { return Flag1Bit(U16(6)); }
    unsigned Vert2() const { return U16(8); }
    int Offset2() const { return Offset15(U16(10)); }
    int Flag2() const { return Flag1Bit(U16(10)); }
    unsigned Vert3() const { return U16(12); }
    int Offset3() const { return Offset15(U16(14)); }
    int Flag3() const { return Flag1Bit(U16(14)); }

  private:
    static int Offset15(std::uint16_t w) {
        return static_cast<int>((w & 0x7FFFu) ^ 0x4000u) - 0x4000;
    }
    static int Flag1Bit(std::uint16_t w) { return (w & 0x8000u) ? -1 : 0; }
};

struct SurVertex : platform::Record<16> {
    float VertexX() const { return F32(0); }
    float VertexY() const { return F32(4); }
    float VertexZ() const { return F32(8); }
    std::uint32_t MeshID() const { return U32(12); }
    float Coord(int axis) const { return F32(4 * axis); }
    void SetCoord(int axis, float v) { SetF32(4 * axis, v); }
    void set_MeshID(std::uint32_t v) { SetU32(12, v); }
};

struct BitsNode : platform::Record<28> {
    std::int32_t Sibling() const { return I32(0); }
    std::int32_t Triangles() const { return I32(4); }
    float CenterX() const { return F32(8); }
    float CenterY() const { return F32(12); }
    float CenterZ() const { return F32(16); }
    float Radius() const { return F32(20); }
    std::uint32_t Unknown() const { return U32(24); }
    float Center(int axis) const { return F32(8 + 4 * axis); }
    void SetCenter(int axis, float v) { SetF32(8 + 4 * axis, v); }
    void SetRadius(float v) { SetF32(20, v); }
};

// The work a pass does on the way. Every record hook gets the walk's buffer of that record
// kind and how many of its bytes the read copied: fewer than its size when the image ends
// inside it (the rest keeps what the previous read of that kind left), none past the end.
class SurfaceWalkHooks {
  public:
    virtual ~SurfaceWalkHooks() = default;
    // False ends the walk after the header.
    virtual bool Header(const SurHeader&, std::size_t) { return true; }
    virtual void HpidHeader(const HPID_Header&, std::size_t) {}
    virtual void HpidID(const HPID_Entry&, std::size_t) {}
    virtual void HpidEnd() {}
    virtual void PartHeader(const IDHeader&, std::size_t) {}
    // `tag` is null when the block carries no IDHeader_B.
    virtual void PartTag(const IDHeader_B* /*tag*/, std::size_t) {}
    virtual void Box(const exts_part&, std::size_t) {}
    virtual void SurfaceHeader(const surface_header&, std::size_t) {}
    virtual void SurfaceRecord(const Surface&, std::size_t) {}
    // Every triangle group header read; `opens_group` when the group loop goes on with it.
    virtual void GroupHeader(const TriangleGroupHeader&, std::size_t, bool /*opens_group*/) {}
    virtual void Triangle(const SurTriangle&, std::size_t) {}
    // After the triangles of a group that was opened.
    virtual void GroupEnd() {}
    virtual void VertexListStart() {}
    virtual void Vertex(const SurVertex&, std::size_t) {}
    virtual void VertexListEnd() {}
    virtual void Node(const BitsNode&, std::size_t) {}
    virtual void PartEnd() {}
};

// Walks the image from its start: the header, then block after block until the end of the
// image. Each part block's sections end at bounds taken from its records in unsigned 32-bit
// arithmetic; every loop also ends at the end of the image, so no image makes it read past its
// end or run on. Returns the offset where reading stopped.
std::uint64_t WalkSurface(const platform::FileImage& image, SurfaceWalkHooks& hooks);
