// Builds the bytes of model sections in code: VMeshData, VWireData, VMeshRef and position.
//
//   VMeshDataBytes mesh;
//   mesh.vertices = {{-3, 0, 0}, {1, 4, 0}};
//   Bytes data = mesh.Build();
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "support/bytes.h"

namespace testing_support {

struct MeshHeaderRecord {
    std::uint32_t material_id = 0;
    std::uint16_t start_vertex = 0, end_vertex = 0, no_ref_vertices = 0, padding = 0x00CC;
};

struct TriangleRecord {
    std::uint16_t vertex_0 = 0, vertex_1 = 0, vertex_2 = 0;
};

struct VertexRecord {
    float x = 0, y = 0, z = 0;
    float normal_x = 0, normal_y = 0, normal_z = 0;
    float u = 0, v = 0;
};

// Header, mesh headers, triangles and vertices back to back. The counts default to the sizes
// of the lists; set one to write a header that says otherwise (the records are still the lists).
struct VMeshDataBytes {
    std::uint32_t unknown1 = 1, unknown2 = 4;
    std::uint16_t fvf = 0x0112;
    std::vector<MeshHeaderRecord> meshes;
    std::vector<TriangleRecord> triangles;
    std::vector<VertexRecord> vertices;
    std::optional<std::uint16_t> no_meshes, no_ref_vertices, no_vertices;

    Bytes Build() const;
    // Offset of the vertex array within the built bytes.
    std::size_t VertexArrayOffset() const { return 16 + 12 * meshes.size() + 6 * triangles.size(); }
};

struct WireLineRecord {
    std::uint16_t vertex_0 = 0, vertex_1 = 0;
};

struct VWireDataBytes {
    std::uint32_t header_size = 0x10, vmeshlib_crc_id = 0;
    std::uint16_t vertex_offset = 0, no_vertices = 0, max_vert_no_plus_one = 0;
    std::vector<WireLineRecord> lines;
    std::optional<std::uint16_t> no_ref_vertices;  // default 2 x lines

    Bytes Build() const;
};

// The 60-byte record; per axis the maximum is stored before the minimum.
struct VMeshRefRecord {
    std::uint32_t header_size = 60, vmesh_id = 0;
    std::uint16_t start_vert = 0, end_vert = 0, start_vert_ref = 0, end_vert_ref = 0;
    std::uint16_t mesh_no = 0, no_of_meshes = 0;
    float xmax = 0, xmin = 0, ymax = 0, ymin = 0, zmax = 0, zmin = 0;
    float center_x = 0, center_y = 0, center_z = 0, radius = 0;

    Bytes Build() const;
    static VMeshRefRecord Parse(const Bytes& image, std::size_t pos);
};

Bytes PositionBytes(float x, float y, float z);

}  // namespace testing_support
