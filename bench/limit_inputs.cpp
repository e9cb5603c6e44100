/*
 * Builds the model and surface images that the benchmarks work on, and hashes their results.
 * Shapes come from the defaults in the header or from smaller numbers when the environment asks
 * for them; the builders turn a shape into bytes with fixed seeds, so repeated runs can be
 * compared. Counts and distances are written into 16-bit fields, so a shape has to stay within
 * them. The finished inputs are kept in function-local statics: the first use fixes their size and
 * pays for the build, and later uses share the same bytes.
 */
#include "limit_inputs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "partname/name_crc.h"
#include "support/bytes.h"
#include "support/utf_builder.h"
#include "sur/sur_state.h"

namespace bench {

using testing_support::Writer;

namespace {

// A small fixed generator, so every run builds the same bytes.
class Lcg {
  public:
    explicit Lcg(std::uint32_t seed) : s_(seed) {}
    std::uint32_t Next() {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The low bits of
        // such a sequence repeat soonest, so the lowest eight are dropped and 24 remain.
        s_ = s_ * 1664525u + 1013904223u;
        return s_ >> 8;
    }
    // A float in [-range, range] with two decimals.
    float Coord(float range) {
        int span = static_cast<int>(range * 100.0f);
        // For range 50, span is 5000: the remainder runs from 0 to 10000 and the result from
        // -50.00 to 50.00. The cast to int comes before the subtraction, since an unsigned
        // difference would wrap instead of going negative.
        return static_cast<float>(static_cast<int>(Next() % (2u * span + 1)) - span) / 100.0f;
    }

  private:
    std::uint32_t s_;
};

// The library number seeds the generator, so the same shape and library give the same bytes. At
// full size a section takes 16 + 8 x 12 + 65535 x 2 + 65535 x 32 = 2228302 bytes. At least one
// mesh is needed, as the counts are divided by it.
Bytes VMeshData(const ModelShape& shape, int library) {
    Lcg rng(0x1234u + static_cast<std::uint32_t>(library));
    Bytes b;
    Writer w(b);
    const auto vertices = static_cast<std::uint16_t>(shape.vertices);
    w.u32(1).u32(4).u16(static_cast<std::uint16_t>(shape.meshes));
    w.u16(static_cast<std::uint16_t>(shape.triangles * 3)).u16(0x0112).u16(vertices);
    // Rounds down: 65535 / 8 = 8191 vertices per mesh, so the last mesh covers 57337 to 65527 and
    // the final 7 vertices belong to no mesh.
    int per_mesh = shape.vertices / shape.meshes;
    for (int m = 0; m < shape.meshes; ++m) {
        w.u32(0xA0000000u + static_cast<std::uint32_t>(m));
        w.u16(static_cast<std::uint16_t>(m * per_mesh));
        w.u16(static_cast<std::uint16_t>(m * per_mesh + per_mesh - 1));
        w.u16(static_cast<std::uint16_t>(shape.triangles * 3 / shape.meshes)).u16(0x00CC);
    }
    for (int t = 0; t < shape.triangles; ++t) {
        // The remainder keeps each index below the vertex count.
        for (int k = 0; k < 3; ++k) w.u16(static_cast<std::uint16_t>(rng.Next() % vertices));
    }
    // Each library has its own extent, so the references of different libraries differ.
    float range = 50.0f + 25.0f * static_cast<float>(library);
    for (int v = 0; v < shape.vertices; ++v) {
        // Chained calls draw from rng left to right, so the order of these calls is part of what
        // makes the bytes repeatable.
        w.f32(rng.Coord(range)).f32(rng.Coord(range * 0.5f)).f32(rng.Coord(range * 2.0f));
        w.f32(0.0f).f32(0.0f).f32(1.0f);
        w.f32(static_cast<float>(rng.Next() % 1000) / 1000.0f);
        w.f32(static_cast<float>(rng.Next() % 1000) / 1000.0f);
    }
    return b;
}

// The leading 60 is the record's own size: 20 bytes of integers and ten floats. For j = 2 the
// ranges are 200 to 299 and 600 to 899.
Bytes VMeshRef(std::uint32_t library_id, int j) {
    Bytes b;
    Writer w(b);
    w.u32(60).u32(library_id);
    w.u16(static_cast<std::uint16_t>(j * 100)).u16(static_cast<std::uint16_t>(j * 100 + 99));
    w.u16(static_cast<std::uint16_t>(j * 300)).u16(static_cast<std::uint16_t>(j * 300 + 299));
    w.u16(static_cast<std::uint16_t>(j)).u16(1);
    for (int k = 0; k < 10; ++k) w.f32(static_cast<float>(k) + 0.5f);  // stale bounds
    return b;
}

Bytes VWireData(std::uint32_t library_id) {
    Bytes b;
    Writer w(b);
    // 16 is the size of this header, and 200 the number of indices after it: 100 pairs that form a
    // closed loop, the last being 99 and 0.
    w.u32(16).u32(library_id).u16(0).u16(100).u16(200).u16(100);
    for (int i = 0; i < 100; ++i)
        w.u16(static_cast<std::uint16_t>(i)).u16(static_cast<std::uint16_t>((i + 1) % 100));
    return b;
}

Bytes Position(int k) {
    Bytes b;
    Writer(b).f32(1.5f * static_cast<float>(k)).f32(-2.0f).f32(0.25f * static_cast<float>(k));
    return b;
}

}  // namespace

// Unset, empty and "0" mean full size; other values, even "no", mean small.
bool SmallInputs() {
    const char* v = std::getenv("TESSALINE_BENCH_SMALL");
    return v && *v && std::strcmp(v, "0") != 0;
}

ModelShape LimitModelShape() {
    ModelShape s;
    if (SmallInputs()) {
        s.libraries = 3;
        s.vertices = 300;
        s.triangles = 100;
        s.meshes = 2;
        s.refs_per_library = 4;
    }
    return s;
}

SharedSectionShape LimitSharedSectionShape() {
    SharedSectionShape s;
    if (SmallInputs()) {
        s.leaves = 20;
        s.vertices = 300;
    }
    return s;
}

SurfaceShape LimitSurfaceShape() {
    SurfaceShape s;
    // The group count stays at 4, so a small part has 48 + 4 x 176 + 40 x 16 + 10 x 28 = 1672
    // bytes of surface data.
    if (SmallInputs()) {
        s.parts = 4;
        s.triangles_per_group = 10;
        s.vertices = 40;
        s.bits = 10;
        s.hpid_ids = 3;
    }
    return s;
}

LimitModel BuildLimitModel(const ModelShape& shape) {
    LimitModel model;
    testing_support::UtfBuilder b;
    int library_folder = b.Folder(b.root(), "VMeshLibrary");
    std::vector<int> data_leaves;
    for (int k = 0; k < shape.libraries; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "ship_part%02d.lod0.vms", k);
        model.library_names.push_back(name);
        int lib = b.Folder(library_folder, name);
        data_leaves.push_back(b.Leaf(lib, "VMeshData", VMeshData(shape, k)));
        // The wire data and the VMeshRef leaves below name a library by the CRC of its folder
        // name, so the name hashed has to be exactly the one used for the folder.
        b.Leaf(lib, "VWireData", VWireData(CNameCRC::CalcCRC(name)));
    }
    static const char* const kLevels[] = {"MultiLevel", "Level0", "VMeshPart"};
    for (int k = 0; k < shape.libraries; ++k) {
        std::uint32_t id = CNameCRC::CalcCRC(model.library_names[k].c_str());
        for (int j = 0; j < shape.refs_per_library; ++j) {
            char name[32];
            std::snprintf(name, sizeof name, "Part_%02d_%02d.3db", k, j);
            int parent = b.Folder(b.root(), name);
            // The part's folder is at depth 1, so j = 0 puts the leaf right inside it at depth 2,
            // while j = 3 gives depth 5, below all three level folders. Only depths 4 and 5 get a
            // Position leaf.
            int depth = 2 + j % 4;  // of the VMeshRef leaf
            for (int d = 2; d < depth; ++d) parent = b.Folder(parent, kLevels[d - 2]);
            b.Leaf(parent, "VMeshRef", VMeshRef(id, j));
            if (depth >= 4) b.Leaf(parent, "Position", Position(j));
        }
    }
    model.image = b.Build();
    // Needs at least one library, since front() of an empty vector is undefined.
    model.first_library_data = b.DataOffset(data_leaves.front());
    return model;
}

LimitModel BuildSharedSectionModel(const SharedSectionShape& shape) {
    LimitModel model;
    model.library_names.push_back("ship_shared.lod0.vms");
    ModelShape section;
    section.vertices = shape.vertices;
    // With no triangles the section is a header, one mesh and the vertices: 2097148 bytes, stored
    // once however many leaves refer to it.
    section.triangles = 0;
    section.meshes = 1;
    testing_support::UtfBuilder b;
    int lib = b.Folder(b.Folder(b.root(), "VMeshLibrary"), model.library_names.front());
    int first = b.Leaf(lib, "VMeshData", VMeshData(section, 0));
    for (int k = 1; k < shape.leaves; ++k) b.SharingLeaf(lib, "VMeshData", first);
    model.image = b.Build();
    model.first_library_data = b.DataOffset(first);
    return model;
}

Bytes BuildLimitSurface(const SurfaceShape& shape) {
    const std::uint32_t hp = CNameCRC::CalcCRC("HpWeapon01");
    const std::uint32_t plain = CNameCRC::CalcCRC("Li_engine_lod1");
    const std::uint32_t mesh_ids[] = {0, RootID, ExtraHpID, 0x1234, hp, plain, 0x8A3F1C55u};
    Lcg rng(0xBEEF);
    Bytes b;
    // 65600 leaves room for the fields ahead of the at most 65476 bytes of surface data in a
    // default part, so the buffer need not grow while parts are written.
    b.reserve(static_cast<std::size_t>(shape.parts) * 65600u + 1024u);
    Writer w(b);
    w.tag("vers").f32(2.0f);
    auto hpid = [&](std::uint32_t first) {
        w.tag("hpid").u32(static_cast<std::uint32_t>(shape.hpid_ids));
        for (int i = 0; i < shape.hpid_ids; ++i) {
            // Even entries repeat one and the same hardpoint CRC; odd ones are distinct numbers
            // counted from first.
            w.u32(i % 2 ? first + static_cast<std::uint32_t>(i) : CNameCRC::CalcCRC("HpEngine01"));
        }
    };
    hpid(0x70000000u);
    const std::uint32_t group_bytes =
        16u + 16u * static_cast<std::uint32_t>(shape.triangles_per_group);
    const std::uint32_t groups_bytes = group_bytes * static_cast<std::uint32_t>(shape.groups);
    // Both distances start at the 48-byte header behind the "surf" fields. By default to_bits is
    // 48 + 26880 + 26816 = 53744 and to_end 65476. to_end is also written as 16 bits, so a shape
    // that takes it past 65535 would have it cut short.
    const std::uint32_t to_bits =
        48u + groups_bytes + 16u * static_cast<std::uint32_t>(shape.vertices);
    const std::uint32_t to_end = to_bits + 28u * static_cast<std::uint32_t>(shape.bits);
    for (int p = 0; p < shape.parts; ++p) {
        std::uint32_t kind = 2u + static_cast<std::uint32_t>(p % 3);
        w.u32(p % 5 == 0 ? 0u : CNameCRC::CalcCRC("Li_frnt_lod1") + static_cast<std::uint32_t>(p));
        w.u32(kind);
        // Kinds 3 and 4 carry this extra tag, so part offsets have to be found by walking, not by
        // multiplying.
        if (kind > 2) w.tag("!fxd");
        float r = 10.0f + static_cast<float>(p);
        w.tag("exts").f32(-r).f32(-r * 0.5f).f32(-r * 2.0f).f32(r * 1.5f).f32(r).f32(r);
        w.tag("surf").u16(static_cast<std::uint16_t>(to_end)).u16(0);
        w.f32(1.0f).f32(2.0f).f32(3.0f).f32(0.1f).f32(0.2f).f32(0.3f).f32(r);
        w.u8(5).u16(static_cast<std::uint16_t>(to_end)).u8(0).u32(to_bits).u32(0).u32(0).u32(0);
        for (int g = 0; g < shape.groups; ++g) {
            // The distance from this group to the end of the last one, where the vertices begin:
            // 26880 for the first of four default groups, 6720 for the last.
            w.u32(groups_bytes - static_cast<std::uint32_t>(g) * group_bytes);
            w.u32(mesh_ids[(p + g) % 7]).u8(g % 2 ? 5 : 4);
            w.u16(static_cast<std::uint16_t>(3 * shape.triangles_per_group)).u8(0);
            w.u32(static_cast<std::uint32_t>(shape.triangles_per_group));
            for (int t = 0; t < shape.triangles_per_group; ++t) {
                std::uint32_t n = static_cast<std::uint32_t>(t) & 0xFFF;
                // Packs three fields: the triangle's number in bits 0 to 11, and random values in
                // bits 12 to 23 and 24 to 31.
                w.u32(n | ((rng.Next() & 0xFFF) << 12) | ((rng.Next() & 0xFF) << 24));
                for (int k = 0; k < 3; ++k) {
                    w.u16(static_cast<std::uint16_t>(rng.Next() %
                                                     static_cast<std::uint32_t>(shape.vertices)));
                    w.u16(static_cast<std::uint16_t>(rng.Next()));
                }
            }
        }
        for (int v = 0; v < shape.vertices; ++v) {
            w.f32(rng.Coord(r)).f32(rng.Coord(r * 0.5f)).f32(rng.Coord(r * 2.0f));
            w.u32(mesh_ids[(v + p) % 7]);
        }
        for (int n = 0; n < shape.bits; ++n) {
            // Each seventh node, from 0 on, holds 0xFFFFFFFF in place of its own number.
            w.u32(static_cast<std::uint32_t>(n % 7 == 0 ? -1 : n))
                .u32(static_cast<std::uint32_t>(n * 3));
            w.f32(rng.Coord(r)).f32(rng.Coord(r)).f32(rng.Coord(r)).f32(r * 0.25f).u32(0x00C0FFEEu);
        }
    }
    hpid(0x71000000u);
    return b;
}

const LimitModel& TheModel() {
    static const LimitModel model = BuildLimitModel(LimitModelShape());
    return model;
}

const LimitModel& TheSharedSectionModel() {
    static const LimitModel model = BuildSharedSectionModel(LimitSharedSectionShape());
    return model;
}

const Bytes& TheSurface() {
    static const Bytes surface = BuildLimitSurface(LimitSurfaceShape());
    return surface;
}

void Hash::Add(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint64_t h = h_;
    // Carries on from h_, so adding data in pieces gives the same hash as adding it at once, and
    // the order of the pieces counts. The product wraps at 64 bits, as FNV-1a requires.
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    h_ = h;
}

std::string Hash::Hex() const {
    char buf[20];
    // Leading zeros are kept, so the text is always 16 digits. The cast matches %llx where
    // uint64_t is another integer type.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
    return buf;
}

}  // namespace bench
