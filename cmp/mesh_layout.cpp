/*
 * Finds each run of a section by adding the extents its header counts give to the given offset,
 * then limits the vertex count to what the image holds.
 */
#include "cmp/mesh_layout.h"

#include "cmp/model_image.h"

std::optional<VMeshDataLayout> LocateVMeshData(const ModelImage& image, std::uint64_t offset) {
    VMeshDataLayout layout{};
    if (!image.Read(offset, layout.header)) return std::nullopt;
    layout.mesh_headers = offset + VMeshDataHeader::kSize;
    layout.triangles =
        layout.mesh_headers + std::uint64_t{VMeshHeader::kSize} * layout.header.no_meshes();
    layout.triangle_count = layout.header.no_ref_vertices() / 3u;
    layout.vertices =
        layout.triangles + std::uint64_t{VMeshTriangle::kSize} * layout.triangle_count;
    const std::uint64_t size = image.Size();
    // Without the test, a vertex start past the end would make the unsigned subtraction wrap to a
    // huge room. With 100 bytes left, 3 whole vertices fit even when the header claims 10.
    const std::uint64_t room =
        layout.vertices < size ? (size - layout.vertices) / VMeshVertex::kSize : 0;
    layout.whole_vertices = room < layout.header.no_vertices() ? static_cast<std::uint32_t>(room)
                                                               : layout.header.no_vertices();
    return layout;
}
