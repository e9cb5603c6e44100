// Surface floors: the report's lines into one buffer, as the file holds them, and that file;
// the rewrite as one copy of the image with the arithmetic done on the way.
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "floor_line.h"
#include "floor_text.h"
#include "floors.h"
#include "harness.h"
#include "partname/name_crc.h"
#include "platform/little_endian.h"
#include "sur/report_lines.h"
#include "sur/sur_state.h"

namespace bench {

using platform::LoadF32;
using platform::LoadU16;
using platform::LoadU32;
using platform::StoreF32;
using platform::StoreU32;

namespace {

// Built on the first call and shared by later ones, so only the first lookup pays for it.
const CNameCRC& Registry() {
    static const CNameCRC registry;
    return registry;
}

// The registry name of `id`, a table name or "Unknown_Mesh_%08x".
void Name(FloorText& t, std::uint32_t id) {
    if (const char* known = Registry().KnownName(id)) {
        t << known;
    } else {
        t << "Unknown_Mesh_" << x8{id};
    }
}

// The registry name of an ID in a "%s" of a report line.
struct NameOf {
    std::uint32_t id;
};
// FloorLine writes a value with `t << a` and finds this overload through NameOf's own namespace.
// It takes a type it does not single out as a "%s" value, so the name goes straight into the
// buffer without a string in between.
FloorText& operator<<(FloorText& t, NameOf n) {
    Name(t, n.id);
    return t;
}

// A vertex coordinate widens the box's span on its axis: above the top it is the new top, else
// below the bottom (or not comparable) the new bottom.
void Extend(float v, float& min, float& max) {
    if (v > max) {
        // The test is not (v >= min) so that a NaN, which compares false with both ends, becomes
        // the minimum; `v < min` would skip it. The next value not above `max` then replaces it.
        max = v;
    } else if (!(v >= min)) {
        min = v;
    }
}

// Only a table name can hold "Hp": the fallback's digits are lower case.
bool HpName(std::uint32_t id) {
    const char* known = Registry().KnownName(id);
    return known && std::strstr(known, "Hp");
}

bool TagIs(const std::uint8_t* p, std::size_t avail, const char* lit) {
    // A tail shorter than 4 bytes is compared with zeros behind it, so it matches no four-letter
    // `lit`, and the copy stays within `avail`. Case is ignored.
    char tag[5] = {};
    std::memcpy(tag, p, avail < 4 ? avail : 4);
    return strncasecmp(tag, lit, 4) == 0;
}

// A tag as the report prints it: up to 4 bytes, to the first zero.
std::string_view TagText(const std::uint8_t* p) {
    const void* zero = std::memchr(p, 0, 4);
    return {reinterpret_cast<const char*>(p),
            zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - p) : 4u};
}

// On the disk when done, as every file the program writes is before it takes the place of the
// old one.
void WriteFile(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // One write call has to take the whole text; a shorter count is a failure. `ok` stands last in
    // the two lines below so that fsync and close still run after a failed write and the
    // descriptor is not left open.
    bool ok =
        fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = fd >= 0 && ::fsync(fd) == 0 && ok;
    ok = fd >= 0 && ::close(fd) == 0 && ok;
    if (!ok) throw std::runtime_error("floor cannot write " + path);
}

// Sign extension of a field of 1 to 31 bits: the sign bit is flipped, then subtracted. With 15
// bits, 5 becomes 0x4005 - 0x4000 = 5, and 0x7FFF becomes 0x3FFF - 0x4000 = -1.
int SignedBits(std::uint32_t v, int bits) {
    std::uint32_t sign = 1u << (bits - 1);
    v &= (1u << bits) - 1u;
    return static_cast<int>(v ^ sign) - static_cast<int>(sign);
}

// The blocks after the header: hpid blocks and part blocks, to the end of the image.
void Parts(FloorText& t, const std::uint8_t* base, std::uint32_t size, SurfaceOutcome& result) {
    using namespace report_lines;
    BoundsRecord& sb = result.bounds;
    std::uint32_t pos = 8;
    // A block starts where `p` stopped in the one before it, so the record sizes below must be
    // exact or the following blocks are misread.
    while (pos < size) {
        const std::uint8_t* p = base + pos;
        if (TagIs(p, size - pos, "hpid")) {
            std::uint32_t n = LoadU32(p + 4);
            FloorLine<kHpidHeader>::Write(t, TagText(p), I{static_cast<std::int32_t>(n)});
            p += 8;
            for (std::uint32_t i = 0; i < n; ++i, p += 4) {
                std::uint32_t id = LoadU32(p);
                FloorLine<kHpidID>::Write(t, Hex{id}, NameOf{id});
            }
            FloorLine<kBlockEnd>::Write(t);
            pos = static_cast<std::uint32_t>(p - base);
            continue;
        }
        std::uint32_t id = LoadU32(p), type = LoadU32(p + 4);
        FloorLine<kPartHeader>::Write(t, Hex{id}, NameOf{id});
        switch (type) {
            case 2:
                FloorLine<kKindScenery>::Write(t);
                break;
            case 3:
                FloorLine<kKindEquipment>::Write(t);
                break;
            case 4:
                FloorLine<kKindShip>::Write(t);
                break;
            default:
                FloorLine<kKindUnknown>::Write(t);
                break;
        }
        // The first part of type 2, 3 or 4 sets the kind, and only if the caller left it at -1.
        // Type 4 gives kind 2; the rewrite goes the other way with 2 + kind.
        if (type >= 2 && type <= 4 && result.kind == -1) result.kind = static_cast<int>(type) - 2;
        p += 8;
        if (TagIs(p, 4, "!fxd")) {
            FloorLine<kPartTag>::Write(t, TagText(p));
            p += 4;
        }
        FloorLine<kBoxTag>::Write(t, TagText(p));
        FloorLine<kBoxMin>::Write(t, F6{LoadF32(p + 4)}, F6{LoadF32(p + 8)}, F6{LoadF32(p + 12)});
        FloorLine<kBoxMax>::Write(t, F6{LoadF32(p + 16)}, F6{LoadF32(p + 20)}, F6{LoadF32(p + 24)});
        p += 28;
        std::uint32_t offset1 = LoadU16(p + 4);
        FloorLine<kSurfaceHeaderTag>::Write(t, TagText(p));
        FloorLine<kOffset1>::Write(t, Hex{offset1}, I{static_cast<std::int32_t>(offset1)});
        FloorLine<kPadding>::Write(t, Hex{LoadU16(p + 6)});
        p += 8;
        // offset1 and offset2 both count from here, just behind the 8-byte surface header. An end
        // beyond the image is cut to its size.
        std::uint32_t start = static_cast<std::uint32_t>(p - base);
        std::uint32_t end = start + offset1 > size ? size : start + offset1;
        FloorLine<kSurface>::Write(t);
        FloorLine<kCenter>::Write(t, F6{LoadF32(p)}, F6{LoadF32(p + 4)}, F6{LoadF32(p + 8)});
        FloorLine<kInertia>::Write(t, F6{LoadF32(p + 12)}, F6{LoadF32(p + 16)},
                                   F6{LoadF32(p + 20)});
        FloorLine<kRadius>::Write(t, F6{LoadF32(p + 24)});
        std::uint8_t ub = p[28];
        char bin[8];
        // Highest bit first: 0x05 gives 00000101. No zero closes the array, so the view below
        // carries the length.
        for (int i = 0; i < 8; ++i) bin[i] = (ub >> (7 - i)) & 1 ? '1' : '0';
        FloorLine<kUnknownByte>::Write(t, Hex{ub}, I{ub}, std::string_view(bin, 8));
        std::uint32_t o1b = LoadU16(p + 29);
        FloorLine<kOffset1b>::Write(t, Hex{o1b}, I{static_cast<std::int32_t>(o1b)});
        FloorLine<kPaddingByte>::Write(t, Hex{p[31]});
        std::uint32_t offset2 = LoadU32(p + 32);
        FloorLine<kOffset2>::Write(t, Hex{offset2});
        FloorLine<kPadding3>::Write(t, Hex{LoadU32(p + 36)}, Hex{LoadU32(p + 40)},
                                    Hex{LoadU32(p + 44)});
        p += 48;
        std::uint32_t bits_start = start + offset2;
        // The first group's header begins with the distance from itself to the vertices, so this
        // is taken before `p` moves on to the triangles.
        std::uint32_t vertex_start = static_cast<std::uint32_t>(p - base) + LoadU32(p);
        const std::uint8_t* header = p;
        p += 16;
        while (static_cast<std::uint32_t>(p - base) < vertex_start) {
            std::uint32_t o3 = LoadU32(header);
            FloorLine<kGroupHeader>::Write(t, Hex{o3}, I{static_cast<std::int32_t>(o3)});
            std::uint32_t tid = LoadU32(header + 4);
            FloorLine<kTriangleID>::Write(t, Hex{tid}, NameOf{tid});
            std::uint8_t prim = header[8];
            if (prim == 4) {
                FloorLine<kPrimitiveList>::Write(t);
            } else if (prim == 5) {
                FloorLine<kPrimitiveStrip>::Write(t);
            } else {
                FloorLine<kPrimitiveUnknown>::Write(t);
            }
            FloorLine<kRefVerts>::Write(t, I{LoadU16(header + 9)}, Hex{header[11]});
            std::uint32_t count = LoadU32(header + 12);
            FloorLine<kTricount>::Write(t, I{static_cast<std::int32_t>(count)});
            FloorLine<kTriangleList>::Write(t);
            for (std::uint32_t k = 0; k < count; ++k, p += 16) {
                // Two 12-bit fields and an 8-bit one, low bits first: 0x05003002 gives 2, 3 and 5.
                // In the words at 6, 10 and 14 the low 15 bits are a signed number and the top bit
                // prints as 0 or -1, so 0x8003 gives 3 and -1.
                std::uint32_t w = LoadU32(p);
                std::uint32_t a = LoadU16(p + 6), b = LoadU16(p + 10), c = LoadU16(p + 14);
                FloorLine<kTriangle>::Write(
                    t, I{static_cast<std::int32_t>(w & 0xFFF)},
                    I{static_cast<std::int32_t>((w >> 12) & 0xFFF)},
                    I{static_cast<std::int32_t>(w >> 24)}, I{LoadU16(p + 4)}, I{SignedBits(a, 15)},
                    I{-static_cast<int>(a >> 15)}, I{LoadU16(p + 8)}, I{SignedBits(b, 15)},
                    I{-static_cast<int>(b >> 15)}, I{LoadU16(p + 12)}, I{SignedBits(c, 15)},
                    I{-static_cast<int>(c >> 15)});
            }
            FloorLine<kBlockEnd>::Write(t);
            // Another header follows only while the vertices are not reached; stepping 16 bytes
            // after the last group would skip the first vertex.
            if (static_cast<std::uint32_t>(p - base) < vertex_start) {
                header = p;
                p += 16;
            }
        }
        FloorLine<kVertexList>::Write(t);
        for (std::uint32_t v = 0; static_cast<std::uint32_t>(p - base) < bits_start; ++v, p += 16) {
            float x = LoadF32(p), y = LoadF32(p + 4), z = LoadF32(p + 8);
            std::uint32_t mesh = LoadU32(p + 12);
            // A vertex left out here is still listed below; it only does not widen the bounds.
            if (mesh != ExtraHpID && !HpName(mesh)) {
                Extend(x, sb.xMin, sb.xMax);
                Extend(y, sb.yMin, sb.yMax);
                Extend(z, sb.zMin, sb.zMax);
            }
            FloorLine<kVertex>::Write(t, U{v}, F6{x}, F6{y}, F6{z}, NameOf{mesh});
        }
        // The bounds gather over the parts, so the extents are worked out again after each, and
        // the last part leaves those of the whole surface.
        sb.xExtent = std::fabs(sb.xMin) + sb.xMax;
        sb.yExtent = std::fabs(sb.yMin) + sb.yMax;
        sb.zExtent = std::fabs(sb.zMin) + sb.zMax;
        FloorLine<kBitsSection>::Write(t);
        for (; static_cast<std::uint32_t>(p - base) < end; p += 28) {
            FloorLine<kNode>::Write(t, I{static_cast<std::int32_t>(LoadU32(p))},
                                    I{static_cast<std::int32_t>(LoadU32(p + 4))},
                                    F6{LoadF32(p + 8)}, F6{LoadF32(p + 12)}, F6{LoadF32(p + 16)},
                                    F6{LoadF32(p + 20)}, Hex{LoadU32(p + 24)});
        }
        pos = static_cast<std::uint32_t>(p - base);
    }
}

}  // namespace

void FloorSurfaceReport(const Bytes& image, const std::string& name, int kind,
                        const BoundsRecord& before, SurfaceOutcome& result) {
    result.bounds = before;
    result.kind = kind;
    BoundsRecord& sb = result.bounds;
    // The ends start again from 0, while the centres stay as in `before`, since the report works
    // out none.
    sb.xMin = sb.xMax = sb.yMin = sb.yMax = sb.zMin = sb.zMax = 0.0f;
    const std::uint8_t* base = image.data();
    const std::uint32_t size = static_cast<std::uint32_t>(image.size());
    {
        // This scope must end before the file is written: the destructor of `t` cuts the report to
        // its text, and until then the string still carries the unused rest of the buffer.
        FloorText t(result.report);
        FloorLine<report_lines::kFile>::Write(t, std::string_view(name));
        if (TagIs(base, size, "vers")) {
            FloorLine<report_lines::kSurHeader>::Write(t, TagText(base), F2{LoadF32(base + 4)});
            Parts(t, base, size, result);
        }
    }
    WriteFile(FloorFolder() + "sur.txt", result.report);
}

namespace {

struct Rewriter {
    const RewriteInput& in;
    Bytes& out;

    // With make_root, ids are gathered under RootID, except ExtraHpID, ids from 1 to 0xFFFF and
    // names with "Hp". So 0x1234 stays, while 0x12345 becomes RootID unless the registry gives it
    // such a name.
    std::uint32_t Hull(std::uint32_t id) {
        if (!in.make_root || id == RootID || id == ExtraHpID) return id;
        if (id != 0 && id <= 0xFFFF) return id;
        return HpName(id) ? id : RootID;
    }
    void Put(const std::uint8_t* p, std::size_t n) { out.insert(out.end(), p, p + n); }
    // The pointer leads into `out` and may dangle once a later append makes the vector grow, so
    // the callers finish their changes before they append again.
    std::uint8_t* Take(const std::uint8_t* p, std::size_t n) {
        Put(p, n);
        return out.data() + out.size() - n;
    }
};

// The reach from zero, also for a box wholly on one side of it: -5 and -2 give 5, and so do 2 and
// 5.
float Component(float mn, float mx) {
    float m = std::fabs(mn);
    return m >= mx ? m : mx;
}

}  // namespace

void FloorSurfaceRewrite(const Bytes& image, const RewriteInput& in, const BoundsRecord& before,
                         Bytes& rewritten, SurfaceOutcome& result) {
    // `rewritten` must not be the same object as `image`, which this would empty. The reserve
    // below covers the growth: 4 + 12 bytes at most, for the first part, the only one whose type
    // can change.
    rewritten.clear();
    rewritten.reserve(image.size() + 64);
    Rewriter w{in, rewritten};
    const std::uint8_t* base = image.data();
    const std::uint32_t size = static_cast<std::uint32_t>(image.size());
    const float f[3] = {in.fx, in.fy, in.fz};
    const float model_center[3] = {in.cx, in.cy, in.cz};
    w.Put(base, 8);
    const std::uint8_t* p = base + 8;
    bool applied = false;
    float last_center[3] = {before.xCenter, before.yCenter, before.zCenter};
    while (static_cast<std::uint32_t>(p - base) < size) {
        if (TagIs(p, 4, "hpid")) {
            std::size_t n = 8 + 4 * static_cast<std::size_t>(LoadU32(p + 4));
            w.Put(p, n);
            p += n;
            continue;
        }
        std::uint8_t* id = w.Take(p, 8);
        std::uint32_t old_type = LoadU32(p + 4), type = old_type;
        if (LoadU32(p) == 0 && in.make_root) StoreU32(id, RootID);
        // The kind applies to the first part alone. `applied` is set even when no kind is chosen,
        // so later parts keep their type in either case.
        if (!applied) {
            if (in.kind >= 0 && in.kind <= 2) type = 2u + static_cast<std::uint32_t>(in.kind);
            applied = true;
        }
        StoreU32(id + 4, type);
        p += 8;
        if (TagIs(p, 4, "!fxd")) {
            if (type > 2) w.Put(p, 4);
            p += 4;
        }
        // The tag goes with types above 2: it is dropped above for a part that ends as type 2, and
        // added here for one that was type 2 before.
        if (type > 2 && old_type == 2) w.Put(reinterpret_cast<const std::uint8_t*>("!fxd"), 4);
        std::uint8_t* box = w.Take(p, 28) + 4;
        float shift[3];
        float comp[3];
        for (int a = 0; a < 3; ++a) {
            // Factor 2 and ends 1 and 3 give 2 and 6, centre 4. With a model centre of 1 the shift
            // is -3, and the ends become -1 and 3, centred on 1. The part's vertices and nodes get
            // the same factor and shift below, so they keep their place in the box.
            float mn = f[a] * LoadF32(box + 4 * a);
            float mx = f[a] * LoadF32(box + 12 + 4 * a);
            float center = (mn + mx) * 0.5f;
            last_center[a] = center;
            shift[a] = model_center[a] - center;
            mn = mn + shift[a];
            mx = mx + shift[a];
            StoreF32(box + 4 * a, mn);
            StoreF32(box + 12 + 4 * a, mx);
            comp[a] = Component(mn, mx);
        }
        p += 28;
        std::uint32_t offset1 = LoadU16(p + 4);
        w.Put(p, 8);
        p += 8;
        std::uint32_t start = static_cast<std::uint32_t>(p - base);
        std::uint32_t end = start + offset1 > size ? size : start + offset1;
        std::uint8_t* surface = w.Take(p, 48);
        for (int a = 0; a < 3; ++a) StoreF32(surface + 4 * a, LoadF32(surface + 4 * a) + shift[a]);
        float r = static_cast<float>(std::sqrt(static_cast<double>(comp[0]) * comp[0] +
                                               static_cast<double>(comp[1]) * comp[1] +
                                               static_cast<double>(comp[2]) * comp[2]));
        // Reaches of 3, 4 and 0 give r = 5, q = 1.25 and a radius of 6.25, which the part's nodes
        // take too.
        float q = r * 0.25f;
        float radius = q + r;
        StoreF32(surface + 24, radius);
        // The limits are read from the source and compared with source positions. Bytes added or
        // dropped in the copy lie outside the span from `start` to `end`, so the stored offsets
        // hold there unchanged.
        std::uint32_t bits_start = start + LoadU32(p + 32);
        p += 48;
        std::uint32_t vertex_start = static_cast<std::uint32_t>(p - base) + LoadU32(p);
        std::uint8_t* header = w.Take(p, 16);
        StoreU32(header + 4, w.Hull(LoadU32(header + 4)));
        std::uint32_t count = LoadU32(p + 12);
        p += 16;
        while (static_cast<std::uint32_t>(p - base) < vertex_start) {
            w.Put(p, 16 * static_cast<std::size_t>(count));
            p += 16 * static_cast<std::size_t>(count);
            if (static_cast<std::uint32_t>(p - base) < vertex_start) {
                header = w.Take(p, 16);
                StoreU32(header + 4, w.Hull(LoadU32(header + 4)));
                count = LoadU32(p + 12);
                p += 16;
            }
        }
        for (; static_cast<std::uint32_t>(p - base) < bits_start; p += 16) {
            std::uint8_t* v = w.Take(p, 16);
            for (int a = 0; a < 3; ++a) {
                float c = f[a] * LoadF32(v + 4 * a);
                StoreF32(v + 4 * a, c + shift[a]);
            }
            StoreU32(v + 12, w.Hull(LoadU32(v + 12)));
        }
        for (; static_cast<std::uint32_t>(p - base) < end; p += 28) {
            std::uint8_t* n = w.Take(p, 28);
            for (int a = 0; a < 3; ++a) {
                float c = f[a] * LoadF32(n + 8 + 4 * a);
                StoreF32(n + 8 + 4 * a, c + shift[a]);
            }
            StoreF32(n + 20, radius);
        }
        // Only a part raised to type 4 by this rewrite gets these bytes. They go behind its last
        // node, where the report looks for the next block.
        if (type == 4 && static_cast<std::int32_t>(old_type) < 4) {
            static const std::uint8_t kExtra[] = {0x68, 0x70, 0x69, 0x64, 1,    0,
                                                  0,    0,    0xDE, 0xB9, 0x0F, 0xF0};
            w.Put(kExtra, sizeof kExtra);
        }
    }
    // The centres are the last part's, taken before its shift, or those of `before` when there is
    // no part. The report passes them through and works out ends and extents from the rewritten
    // bytes.
    BoundsRecord with_centres = before;
    with_centres.xCenter = last_center[0];
    with_centres.yCenter = last_center[1];
    with_centres.zCenter = last_center[2];
    FloorSurfaceReport(rewritten, "Resized File", in.kind, with_centres, result);
}

}  // namespace bench
