// Builds collision-surface images in code: a header, then hpid blocks and part blocks, each
// part with its box, surface record, triangle groups, vertices and bits nodes. The section
// offsets are filled in from what the part holds unless a test gives its own.
//
//   SurPart part;
//   part.type = 3;
//   part.vertices = {{1, 2, 3, RootID}};
//   Bytes image = SurBuilder().Hpid({0x1234}).Part(part).Build();
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace testing_support {

// A triangle's bit fields; the offsets are the raw 15-bit fields.
struct SurTri {
    std::uint16_t number = 0, opp_tri = 0;
    std::uint8_t flag = 0;
    std::uint16_t vert1 = 0, offset1 = 0;
    bool flag1 = false;
    std::uint16_t vert2 = 0, offset2 = 0;
    bool flag2 = false;
    std::uint16_t vert3 = 0, offset3 = 0;
    bool flag3 = false;
};

struct SurGroup {
    std::uint32_t id = 0;
    std::uint8_t type = 4;
    std::uint16_t no_ref_verts = 0;
    std::uint8_t padding4 = 0;
    std::vector<SurTri> triangles;
    std::optional<std::uint32_t> tricount;  // written in place of the number of triangles
    std::optional<std::uint32_t> offset3;   // in place of the distance to the vertex list
};

struct SurVert {
    float x = 0, y = 0, z = 0;
    std::uint32_t mesh = 0;
};

struct SurNode {
    std::int32_t sibling = 0, triangles = 0;
    float x = 0, y = 0, z = 0, radius = 0;
    std::uint32_t unknown = 0;
};

struct SurPart {
    std::uint32_t crc_id = 0;
    std::uint32_t type = 2;
    std::optional<std::string> fxd;  // the IDHeader_B tag, "!fxd" in any case, when present
    std::string box_tag = "exts";
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
    std::string surface_tag = "surf";
    std::uint16_t padding = 0;
    float center[3] = {0, 0, 0};
    float inertia[3] = {0, 0, 0};
    float radius = 0;
    std::uint8_t unknown_byte = 0;
    std::uint8_t padding_byte = 0;
    std::uint32_t padding3[3] = {0, 0, 0};
    std::vector<SurGroup> groups;  // none: one empty group header, which opens no group
    std::vector<SurVert> vertices;
    std::vector<SurNode> nodes;
    std::optional<std::uint16_t> offset1;  // in place of the distance to the end of the part
    std::optional<std::uint32_t> offset2;  // in place of the distance to the bits section
};

// Where the records of a built part block lie in the image.
struct SurPartLayout {
    std::size_t start, box, surface_header, surface, groups, vertices, bits, end;
};

class SurBuilder {
  public:
    explicit SurBuilder(const std::string& tag = "vers", float version = 2.0f);

    // An hpid block; `count` is written in place of the number of IDs.
    SurBuilder& Hpid(const std::vector<std::uint32_t>& ids,
                     std::optional<std::uint32_t> count = std::nullopt,
                     const std::string& tag = "hpid");
    SurBuilder& Part(const SurPart& part);
    SurBuilder& Raw(const Bytes& bytes);

    Bytes Build() const { return image_; }
    const std::vector<SurPartLayout>& Layouts() const { return layouts_; }

  private:
    Bytes image_;
    std::vector<SurPartLayout> layouts_;
};

// Four bytes of a tag: the text, zero-filled.
void PutTag(Bytes& out, const std::string& tag);

}  // namespace testing_support
