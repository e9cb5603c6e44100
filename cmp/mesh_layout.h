// Where the runs of records of a VMeshData section lie in the model image.
#pragma once

#include <cstdint>
#include <optional>

#include "cmp/mesh_records.h"

class ModelImage;

// Where the four runs of a VMeshData section lie. The triangle area holds
// no_ref_vertices / 3 whole triangles; one or two indices left over are no part of it, and the
// vertex array follows right after the last whole triangle.
struct VMeshDataLayout {
    VMeshDataHeader header;
    std::uint64_t mesh_headers;  // absolute offset of the first VMeshHeader
    std::uint64_t triangles;     // absolute offset of the first VMeshTriangle
    std::uint32_t triangle_count;
    std::uint64_t vertices;        // absolute offset of the first VMeshVertex
    std::uint32_t whole_vertices;  // how many of the header's vertices lie wholly inside the image
};

// The layout of the VMeshData section at `offset` in `image`, or none when its header is not
// wholly inside the image.
std::optional<VMeshDataLayout> LocateVMeshData(const ModelImage& image, std::uint64_t offset);
