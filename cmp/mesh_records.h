// The records of the data sections of model leaves, as their bytes with named fields. Nothing
// in a section's bytes is checked: its extent follows from its own counts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/records.h"

struct VMeshDataHeader : platform::Record<16> {
    std::uint32_t Unknown1() const { return U32(0); }
    std::uint32_t Unknown2() const { return U32(4); }
    std::uint16_t no_meshes() const { return U16(8); }
    std::uint16_t no_ref_vertices() const { return U16(10); }
    std::uint16_t fvf() const { return U16(12); }
    std::uint16_t no_vertices() const { return U16(14); }
};

struct VMeshHeader : platform::Record<12> {
    std::uint32_t material_id() const { return U32(0); }
    std::uint16_t start_vertex() const { return U16(4); }
    std::uint16_t end_vertex() const { return U16(6); }
    std::uint16_t no_ref_vertices() const { return U16(8); }
    std::uint16_t padding() const { return U16(10); }
};

struct VMeshTriangle : platform::Record<6> {
    std::uint16_t vertex_0() const { return U16(0); }
    std::uint16_t vertex_1() const { return U16(2); }
    std::uint16_t vertex_2() const { return U16(4); }
};

// 32 bytes whatever the header's fvf says. The position comes first: the scaling changes those
// 12 bytes of each vertex, and the box is measured from them.
struct VMeshVertex : platform::Record<32> {
    static constexpr std::size_t kX = 0, kY = 4, kZ = 8;
    static constexpr std::size_t kPositionSize = 12;
    // Where the coordinate of axis 0, 1 or 2 (x, y, z) lies in the vertex.
    static constexpr std::size_t Axis(int axis) { return kX + 4 * static_cast<std::size_t>(axis); }

    float x() const { return F32(kX); }
    float y() const { return F32(kY); }
    float z() const { return F32(kZ); }
    float normal_x() const { return F32(12); }
    float normal_y() const { return F32(16); }
    float normal_z() const { return F32(20); }
    float u() const { return F32(24); }
    float v() const { return F32(28); }
};

struct VWireDataHeader : platform::Record<16> {
    std::uint32_t header_size() const { return U32(0); }
    std::uint32_t vmeshlib_crc_id() const { return U32(4); }
    std::uint16_t vertex_offset() const { return U16(8); }
    std::uint16_t no_vertices() const { return U16(10); }
    std::uint16_t no_ref_vertices() const { return U16(12); }
    std::uint16_t max_vert_no_plus_one() const { return U16(14); }
};

struct VWireLine : platform::Record<4> {
    std::uint16_t vertex_0() const { return U16(0); }
    std::uint16_t vertex_1() const { return U16(2); }
};

// Per axis the maximum is stored before the minimum. The bounds rewrite the ten floats; the
// integers before them are written back as they were read.
struct VMeshRef : platform::Record<60> {
    std::uint32_t header_size() const { return U32(0); }
    std::uint32_t vmesh_id() const { return U32(4); }
    std::uint16_t start_vert() const { return U16(8); }
    std::uint16_t end_vert() const { return U16(10); }
    std::uint16_t start_vert_ref() const { return U16(12); }
    std::uint16_t end_vert_ref() const { return U16(14); }
    std::uint16_t mesh_no() const { return U16(16); }
    std::uint16_t no_of_meshes() const { return U16(18); }
    float xmax() const { return F32(20); }
    float xmin() const { return F32(24); }
    float ymax() const { return F32(28); }
    float ymin() const { return F32(32); }
    float zmax() const { return F32(36); }
    float zmin() const { return F32(40); }
    float center_x() const { return F32(44); }
    float center_y() const { return F32(48); }
    float center_z() const { return F32(52); }
    float Radius() const { return F32(56); }

    void set_xmax(float v) { SetF32(20, v); }
    void set_xmin(float v) { SetF32(24, v); }
    void set_ymax(float v) { SetF32(28, v); }
    void set_ymin(float v) { SetF32(32, v); }
    void set_zmax(float v) { SetF32(36, v); }
    void set_zmin(float v) { SetF32(40, v); }
    void set_center_x(float v) { SetF32(44, v); }
    void set_center_y(float v) { SetF32(48, v); }
    void set_center_z(float v) { SetF32(52, v); }
    void set_Radius(float v) { SetF32(56, v); }
};

// The three floats of a "position" leaf.
struct PositionPoint : platform::Record<12> {
    float x() const { return F32(0); }
    float y() const { return F32(4); }
    float z() const { return F32(8); }
    void set_x(float v) { SetF32(0, v); }
    void set_y(float v) { SetF32(4, v); }
    void set_z(float v) { SetF32(8, v); }
};
