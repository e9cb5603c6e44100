/*
 * Appends surface blocks to one growing image, in the order of the calls, with the header written
 * by the constructor. Part works out its section sizes before writing, because the offsets come
 * ahead of the data they point to. It also records where each section landed, so a test can cut or
 * patch the image there.
 */
#include "support/sur_builder.h"

namespace testing_support {

// A tag longer than four characters is cut, so a tag cannot shift the fields after it.
void PutTag(Bytes& out, const std::string& tag) {
    for (std::size_t i = 0; i < 4; ++i) {
        out.push_back(i < tag.size() ? static_cast<std::uint8_t>(tag[i]) : 0);
    }
}

SurBuilder::SurBuilder(const std::string& tag, float version) {
    PutTag(image_, tag);
    Writer(image_).f32(version);
}

SurBuilder& SurBuilder::Hpid(const std::vector<std::uint32_t>& ids,
                             std::optional<std::uint32_t> count, const std::string& tag) {
    PutTag(image_, tag);
    Writer w(image_);
    w.u32(count.value_or(static_cast<std::uint32_t>(ids.size())));
    for (std::uint32_t id : ids) w.u32(id);
    return *this;
}

SurBuilder& SurBuilder::Part(const SurPart& p) {
    SurPartLayout at{};
    Writer w(image_);
    at.start = image_.size();
    w.u32(p.crc_id).u32(p.type);
    if (p.fxd) PutTag(image_, *p.fxd);

    at.box = image_.size();
    PutTag(image_, p.box_tag);
    for (float v : p.min) w.f32(v);
    for (float v : p.max) w.f32(v);

    // The walk always reads a first group header: a part without groups gets an empty one.
    const std::vector<SurGroup> groups = p.groups.empty() ? std::vector<SurGroup>(1) : p.groups;
    std::size_t group_bytes = 0;
    for (const SurGroup& g : groups) group_bytes += 16 + 16 * g.triangles.size();
    // Distance from the surface record to the bits nodes: 48 bytes of record, then groups and
    // vertices. One group of two triangles, two vertices and one node give 48 + 48 + 32 = 128, and
    // offset1 is 128 + 28 = 156.
    const std::size_t to_bits = 48 + group_bytes + 16 * p.vertices.size();
    const std::uint16_t offset1 =
        p.offset1.value_or(static_cast<std::uint16_t>(to_bits + 28 * p.nodes.size()));

    at.surface_header = image_.size();
    PutTag(image_, p.surface_tag);
    w.u16(offset1).u16(p.padding);

    at.surface = image_.size();
    for (float v : p.center) w.f32(v);
    for (float v : p.inertia) w.f32(v);
    w.f32(p.radius).u8(p.unknown_byte).u16(offset1).u8(p.padding_byte);
    w.u32(p.offset2.value_or(static_cast<std::uint32_t>(to_bits)));
    for (std::uint32_t v : p.padding3) w.u32(v);

    at.groups = image_.size();
    at.vertices = at.groups + group_bytes;
    for (const SurGroup& g : groups) {
        std::size_t here = image_.size();
        // Measured from this group's own header, so it shrinks from group to group: with two
        // triangles in the first group and none in the second, 64 and then 16.
        w.u32(g.offset3.value_or(static_cast<std::uint32_t>(at.vertices - here)));
        w.u32(g.id).u8(g.type).u16(g.no_ref_verts).u8(g.padding4);
        w.u32(g.tricount.value_or(static_cast<std::uint32_t>(g.triangles.size())));
        for (const SurTri& t : g.triangles) {
            // Number takes the low 12 bits, opp_tri the next 12, flag the top 8: 0x678, 0x345 and
            // 0x12 make 0x12345678.
            w.u32((t.number & 0xFFFu) | ((t.opp_tri & 0xFFFu) << 12) |
                  (static_cast<std::uint32_t>(t.flag) << 24));
            // The flag is bit 15 above the 15-bit offset: offset 1 with the flag set is 0x8001.
            w.u16(t.vert1).u16(static_cast<std::uint16_t>((t.offset1 & 0x7FFF) | (t.flag1 << 15)));
            w.u16(t.vert2).u16(static_cast<std::uint16_t>((t.offset2 & 0x7FFF) | (t.flag2 << 15)));
            w.u16(t.vert3).u16(static_cast<std::uint16_t>((t.offset3 & 0x7FFF) | (t.flag3 << 15)));
        }
    }
    for (const SurVert& v : p.vertices) w.f32(v.x).f32(v.y).f32(v.z).u32(v.mesh);
    at.bits = image_.size();
    for (const SurNode& n : p.nodes) {
        w.u32(static_cast<std::uint32_t>(n.sibling)).u32(static_cast<std::uint32_t>(n.triangles));
        w.f32(n.x).f32(n.y).f32(n.z).f32(n.radius).u32(n.unknown);
    }
    at.end = image_.size();
    // One layout per Part call; its offsets stay right because the image only grows at the end.
    layouts_.push_back(at);
    return *this;
}

SurBuilder& SurBuilder::Raw(const Bytes& bytes) {
    Writer(image_).raw(bytes);
    return *this;
}

}  // namespace testing_support
