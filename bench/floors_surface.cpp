// Surface floors: the report's lines by snprintf into one buffer, and the rewrite as one copy
// of the image with the arithmetic done on the way.
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "floors.h"
#include "partname/name_crc.h"
#include "platform/format.h"
#include "platform/little_endian.h"
#include "sur/sur_state.h"

namespace bench {

using platform::AppendFormat;
using platform::LoadF32;
using platform::LoadU16;
using platform::LoadU32;
using platform::StoreF32;
using platform::StoreU32;

namespace {

const CNameCRC& Registry() {
    static const CNameCRC registry;
    return registry;
}

// The registry name of `id` into `buf`.
const char* NameOf(std::uint32_t id, char (&buf)[32]) {
    if (const char* known = Registry().KnownName(id)) return known;
    std::snprintf(buf, sizeof buf, "Unknown_Mesh_%08x", id);
    return buf;
}

bool TagIs(const std::uint8_t* p, std::size_t avail, const char* lit) {
    char tag[5] = {};
    std::memcpy(tag, p, avail < 4 ? avail : 4);
    return strncasecmp(tag, lit, 4) == 0;
}

std::string TagText(const std::uint8_t* p) {
    char tag[5] = {};
    std::memcpy(tag, p, 4);
    return tag;
}

int SignedBits(std::uint32_t v, int bits) {
    std::uint32_t sign = 1u << (bits - 1);
    v &= (1u << bits) - 1u;
    return static_cast<int>(v ^ sign) - static_cast<int>(sign);
}

}  // namespace

void FloorSurfaceReport(const Bytes& image, const std::string& name, int kind,
                        const BoundsRecord& before, SurfaceOutcome& result) {
    result.report.clear();
    result.bounds = before;
    result.kind = kind;
    BoundsRecord& sb = result.bounds;
    sb.xMin = sb.xMax = sb.yMin = sb.yMax = sb.zMin = sb.zMax = 0.0f;
    std::string& out = result.report;
    char nb[32];
    AppendFormat(out, "File : %s\n\n", name.c_str());
    const std::uint8_t* base = image.data();
    const std::uint32_t size = static_cast<std::uint32_t>(image.size());
    if (!TagIs(base, size, "vers")) return;
    AppendFormat(out, "SurHeader :\n");
    AppendFormat(out, "\"%s\" %3.2f\n\n", TagText(base).c_str(), LoadF32(base + 4));
    std::uint32_t pos = 8;
    while (pos < size) {
        const std::uint8_t* p = base + pos;
        if (TagIs(p, size - pos, "hpid")) {
            std::uint32_t n = LoadU32(p + 4);
            AppendFormat(out, "\nHPID_Header :\n");
            AppendFormat(out, "tag      : \"%s\"\n", TagText(p).c_str());
            AppendFormat(out, "noBlocks : %d\n\n", n);
            AppendFormat(out, "HPID_data_block :\n");
            p += 8;
            for (std::uint32_t i = 0; i < n; ++i, p += 4) {
                std::uint32_t id = LoadU32(p);
                AppendFormat(out, "0x%08X  - \"%s\"\n", id, NameOf(id, nb));
            }
            AppendFormat(out, "\n");
            pos = static_cast<std::uint32_t>(p - base);
            continue;
        }
        std::uint32_t id = LoadU32(p), type = LoadU32(p + 4);
        AppendFormat(out, "IDHeader :\n");
        AppendFormat(out, "crc_id : 0x%08X  - \"%s\"\n", id, NameOf(id, nb));
        static const char* const kKinds[] = {"2  - Scenery", "3  - Equip/Ammo/Damage Section",
                                             "4  - Ship/Station"};
        if (type >= 2 && type <= 4) {
            AppendFormat(out, "type   : %s\n\n", kKinds[type - 2]);
            if (result.kind == -1) result.kind = static_cast<int>(type) - 2;
        } else {
            AppendFormat(out, "type   : Unknown\n\n");
        }
        p += 8;
        if (TagIs(p, 4, "!fxd")) {
            AppendFormat(out, "IDHeader_B :\n");
            AppendFormat(out, "tag : \"%s\"\n\n", TagText(p).c_str());
            p += 4;
        }
        AppendFormat(out, "exts_part (bounding box) :\n");
        AppendFormat(out, "tag  : \"%s\"\n", TagText(p).c_str());
        AppendFormat(out, "xMin : %f\tyMin : %f\tzMin : %f\n", LoadF32(p + 4), LoadF32(p + 8),
                     LoadF32(p + 12));
        AppendFormat(out, "xMax :  %f\tyMax :  %f\tzMax :  %f\n\n", LoadF32(p + 16),
                     LoadF32(p + 20), LoadF32(p + 24));
        p += 28;
        std::uint32_t offset1 = LoadU16(p + 4);
        AppendFormat(out, "Surface header :\n");
        AppendFormat(out, "tag     :\"%s\"\n", TagText(p).c_str());
        AppendFormat(out, "Offset1 : 0x%04X   (%d) - Offset to next component of HPID\n", offset1,
                     offset1);
        AppendFormat(out, "Padding : 0x%04X   - Always 0\n\n", LoadU16(p + 6));
        p += 8;
        std::uint32_t start = static_cast<std::uint32_t>(p - base);
        std::uint32_t end = start + offset1 > size ? size : start + offset1;
        AppendFormat(out, "Surface      :\n");
        AppendFormat(out, "CenterX      : %f\t CenterY : %f\t CenterZ : %f\n", LoadF32(p),
                     LoadF32(p + 4), LoadF32(p + 8));
        AppendFormat(out, "InertiaX     : %f\t InertiaY : %f\t InertiaZ : %f\n", LoadF32(p + 12),
                     LoadF32(p + 16), LoadF32(p + 20));
        AppendFormat(out, "Radius       : %f\n", LoadF32(p + 24));
        std::uint8_t ub = p[28];
        char bin[9];
        for (int i = 0; i < 8; ++i) bin[i] = (ub >> (7 - i)) & 1 ? '1' : '0';
        bin[8] = 0;
        AppendFormat(out, "unknown byte : 0x%02X             - (%d decimal %s binary)\n", ub, ub,
                     bin);
        std::uint32_t o1b = LoadU16(p + 29);
        AppendFormat(out,
                     "Offset1b     : 0x%04X   (%d) - always identical to surface_header.offset1\n",
                     o1b, o1b);
        AppendFormat(out, "padding byte : 0x%02X             - Always 0\n", p[31]);
        std::uint32_t offset2 = LoadU32(p + 32);
        AppendFormat(out, "Offset2      : 0x%08X       - Offset to bit header\n", offset2);
        AppendFormat(out, "Padding3     : 0x%08X\t0x%08X\t0x%08X    - Always 0\n\n",
                     LoadU32(p + 36), LoadU32(p + 40), LoadU32(p + 44));
        p += 48;
        std::uint32_t bits_start = start + offset2;
        std::uint32_t vertex_start = static_cast<std::uint32_t>(p - base) + LoadU32(p);
        const std::uint8_t* header = p;
        p += 16;
        while (static_cast<std::uint32_t>(p - base) < vertex_start) {
            std::uint32_t o3 = LoadU32(header);
            AppendFormat(out, "Triangle group header :\n");
            AppendFormat(out, "Offset3      : 0x%08X    - (%d) Offset to vertex buffer\n", o3, o3);
            std::uint32_t tid = LoadU32(header + 4);
            AppendFormat(out, "TriangleID   : 0x%08X    - \"%s\"\n", tid, NameOf(tid, nb));
            std::uint8_t prim = header[8];
            if (prim == 4) {
                AppendFormat(out,
                             "type         : 4             - Primitive = D3DPT_TRIANGLELIST\n");
            } else if (prim == 5) {
                AppendFormat(out,
                             "type         : 5             - Primitive = D3DPT_TRIANGLESTRIP\n");
            } else {
                AppendFormat(out, "type         : ?             - Unknown Primitive\n");
            }
            AppendFormat(out, "no_ref_verts : %d\n", LoadU16(header + 9));
            AppendFormat(out, "Padding4     : 0x%02X\n", header[11]);
            std::uint32_t count = LoadU32(header + 12);
            AppendFormat(out, "Tricount     : %d\t     - No of triangles in group (0 -> n-1)\n\n",
                         count);
            AppendFormat(out, "Triangle list :\n");
            AppendFormat(
                out,
                "Number\tOpp "
                "Tri\tFlag\tVert1\tOffset1\tFlags1\tVert2\tOffset2\tFlag2\tVert3\tOffset3\tFlag3"
                "\n");
            for (std::uint32_t t = 0; t < count; ++t, p += 16) {
                std::uint32_t w = LoadU32(p);
                std::uint32_t a = LoadU16(p + 6), b = LoadU16(p + 10), c = LoadU16(p + 14);
                AppendFormat(out, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", w & 0xFFF,
                             (w >> 12) & 0xFFF, w >> 24, LoadU16(p + 4), SignedBits(a, 15),
                             -static_cast<int>(a >> 15), LoadU16(p + 8), SignedBits(b, 15),
                             -static_cast<int>(b >> 15), LoadU16(p + 12), SignedBits(c, 15),
                             -static_cast<int>(c >> 15));
            }
            AppendFormat(out, "\n");
            if (static_cast<std::uint32_t>(p - base) < vertex_start) {
                header = p;
                p += 16;
            }
        }
        AppendFormat(out, "Vertex list :\n");
        AppendFormat(out, "No\tVertex X\tVertex Y\tVertex Z\tMesh ID\n");
        for (int v = 0; static_cast<std::uint32_t>(p - base) < bits_start; ++v, p += 16) {
            float x = LoadF32(p), y = LoadF32(p + 4), z = LoadF32(p + 8);
            std::uint32_t mesh = LoadU32(p + 12);
            const char* mname = NameOf(mesh, nb);
            if (mesh != ExtraHpID && !std::strstr(mname, "Hp")) {
                float c[3] = {x, y, z};
                float* mm = &sb.xMin;
                for (int k = 0; k < 3; ++k) {
                    if (c[k] > mm[2 * k + 1]) {
                        mm[2 * k + 1] = c[k];
                    } else if (!(c[k] >= mm[2 * k])) {
                        mm[2 * k] = c[k];
                    }
                }
            }
            AppendFormat(out, "%d\t%f\t%f\t%f\t%s\n", v, x, y, z, mname);
        }
        AppendFormat(out, "\n");
        sb.xExtent = std::fabs(sb.xMin) + sb.xMax;
        sb.yExtent = std::fabs(sb.yMin) + sb.yMax;
        sb.zExtent = std::fabs(sb.zMin) + sb.zMax;
        AppendFormat(out, "Bits section :\n");
        AppendFormat(out, "Sibling\tTriangles\tCenter X\tCenter Y\tCenter Z\tRadius\t\tUnknown\n");
        for (; static_cast<std::uint32_t>(p - base) < end; p += 28) {
            AppendFormat(out, "%d\t%d\t\t%f\t%f\t%f\t%f\t0x%08X\n", static_cast<int>(LoadU32(p)),
                         static_cast<int>(LoadU32(p + 4)), LoadF32(p + 8), LoadF32(p + 12),
                         LoadF32(p + 16), LoadF32(p + 20), LoadU32(p + 24));
        }
        pos = static_cast<std::uint32_t>(p - base);
    }
}

namespace {

struct Rewriter {
    const RewriteInput& in;
    Bytes& out;
    char nb[32];

    std::uint32_t Hull(std::uint32_t id) {
        if (!in.make_root || id == RootID || id == ExtraHpID) return id;
        if (id != 0 && id <= 0xFFFF) return id;
        return std::strstr(NameOf(id, nb), "Hp") ? id : RootID;
    }
    void Put(const std::uint8_t* p, std::size_t n) { out.insert(out.end(), p, p + n); }
    std::uint8_t* Take(const std::uint8_t* p, std::size_t n) {
        Put(p, n);
        return out.data() + out.size() - n;
    }
};

float Component(float mn, float mx) {
    float m = std::fabs(mn);
    return m >= mx ? m : mx;
}

}  // namespace

void FloorSurfaceRewrite(const Bytes& image, const RewriteInput& in, const BoundsRecord& before,
                         Bytes& rewritten, SurfaceOutcome& result) {
    rewritten.clear();
    rewritten.reserve(image.size() + 64);
    Rewriter w{in, rewritten, {}};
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
        if (type > 2 && old_type == 2) w.Put(reinterpret_cast<const std::uint8_t*>("!fxd"), 4);
        std::uint8_t* box = w.Take(p, 28) + 4;
        float shift[3];
        float comp[3];
        for (int a = 0; a < 3; ++a) {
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
        float q = r * 0.25f;
        float radius = q + r;
        StoreF32(surface + 24, radius);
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
        if (type == 4 && static_cast<std::int32_t>(old_type) < 4) {
            static const std::uint8_t kExtra[] = {0x68, 0x70, 0x69, 0x64, 1,    0,
                                                  0,    0,    0xDE, 0xB9, 0x0F, 0xF0};
            w.Put(kExtra, sizeof kExtra);
        }
    }
    BoundsRecord with_centres = before;
    with_centres.xCenter = last_center[0];
    with_centres.yCenter = last_center[1];
    with_centres.zCenter = last_center[2];
    FloorSurfaceReport(rewritten, "Resized File", in.kind, with_centres, result);
}

}  // namespace bench
