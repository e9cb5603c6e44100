/*
 * Writes model records field by field through Writer, so the byte order of a section is the order
 * of the calls and not the memory layout of the structs. Each Build starts from an empty buffer
 * and leaves its record unchanged. VMeshRefRecord::Parse reads back what its Build writes, so the
 * two must change together.
 */
#include "support/mesh_builder.h"

namespace testing_support {

Bytes VMeshDataBytes::Build() const {
    Bytes b;
    Writer w(b);
    w.u32(unknown1).u32(unknown2);
    // Derived counts are cut to 16 bits: 22000 triangles make 66000 references, written as 464. An
    // explicit count changes only the header, never the records that follow.
    w.u16(no_meshes.value_or(static_cast<std::uint16_t>(meshes.size())));
    w.u16(no_ref_vertices.value_or(static_cast<std::uint16_t>(3 * triangles.size())));
    w.u16(fvf);
    w.u16(no_vertices.value_or(static_cast<std::uint16_t>(vertices.size())));
    for (const MeshHeaderRecord& m : meshes) {
        w.u32(m.material_id).u16(m.start_vertex).u16(m.end_vertex);
        w.u16(m.no_ref_vertices).u16(m.padding);
    }
    for (const TriangleRecord& t : triangles) w.u16(t.vertex_0).u16(t.vertex_1).u16(t.vertex_2);
    for (const VertexRecord& v : vertices) {
        w.f32(v.x).f32(v.y).f32(v.z).f32(v.normal_x).f32(v.normal_y).f32(v.normal_z);
        w.f32(v.u).f32(v.v);
    }
    return b;
}

Bytes VWireDataBytes::Build() const {
    Bytes b;
    Writer w(b);
    w.u32(header_size).u32(vmeshlib_crc_id).u16(vertex_offset).u16(no_vertices);
    w.u16(no_ref_vertices.value_or(static_cast<std::uint16_t>(2 * lines.size())));
    w.u16(max_vert_no_plus_one);
    for (const WireLineRecord& l : lines) w.u16(l.vertex_0).u16(l.vertex_1);
    return b;
}

Bytes VMeshRefRecord::Build() const {
    Bytes b;
    Writer w(b);
    w.u32(header_size).u32(vmesh_id).u16(start_vert).u16(end_vert);
    w.u16(start_vert_ref).u16(end_vert_ref).u16(mesh_no).u16(no_of_meshes);
    w.f32(xmax).f32(xmin).f32(ymax).f32(ymin).f32(zmax).f32(zmin);
    w.f32(center_x).f32(center_y).f32(center_z).f32(radius);
    return b;
}

// Takes 60 bytes from `pos`: two 32-bit and six 16-bit fields fill the first 20, ten floats the
// other 40. header_size is copied, not checked.
VMeshRefRecord VMeshRefRecord::Parse(const Bytes& image, std::size_t pos) {
    VMeshRefRecord r;
    r.header_size = GetU32(image, pos);
    r.vmesh_id = GetU32(image, pos + 4);
    r.start_vert = GetU16(image, pos + 8);
    r.end_vert = GetU16(image, pos + 10);
    r.start_vert_ref = GetU16(image, pos + 12);
    r.end_vert_ref = GetU16(image, pos + 14);
    r.mesh_no = GetU16(image, pos + 16);
    r.no_of_meshes = GetU16(image, pos + 18);
    // The pointers stand in file order, so entry i is the float at pos + 20 + 4 * i.
    float* f[10] = {&r.xmax, &r.xmin,     &r.ymax,     &r.ymin,     &r.zmax,
                    &r.zmin, &r.center_x, &r.center_y, &r.center_z, &r.radius};
    for (int i = 0; i < 10; ++i) *f[i] = GetF32(image, pos + 20 + 4 * i);
    return r;
}

Bytes PositionBytes(float x, float y, float z) {
    Bytes b;
    Writer(b).f32(x).f32(y).f32(z);
    return b;
}

}  // namespace testing_support
