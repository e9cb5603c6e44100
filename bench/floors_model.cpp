// Model floors: one walk over the node records, one pass over each library's vertex bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "floors.h"
#include "partname/name_crc.h"
#include "platform/format.h"
#include "platform/little_endian.h"

namespace bench {

using platform::AppendFormat;
using platform::LoadF32;
using platform::LoadU16;
using platform::LoadU32;
using platform::StoreF32;

namespace {

bool LowerIs(const char* s, std::size_t n, const char* lit) {
    if (std::strlen(lit) != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != lit[i]) return false;
    }
    return true;
}

struct Leaf {
    std::uint32_t data;
    int depth;
    enum Kind { Other, MeshData, MeshRef, Position } kind;
};

// The scan and the load pass in one walk: the table, the leaves of interest in tree order, the
// tree.
struct ModelWalk {
    const Bytes& image;
    std::uint32_t nodes, strings, data;
    MeshLibEntry table[kMeshLibCount]{};
    int libraries = 0, data_count = 0;
    std::vector<Leaf> leaves;
    std::vector<TreeEntry>* tree;

    ModelWalk(const Bytes& img, std::vector<TreeEntry>* t)
        : image(img),
          nodes(LoadU32(&img[8])),
          strings(LoadU32(&img[24])),
          data(LoadU32(&img[36])),
          tree(t) {}

    const char* Name(std::uint32_t node, std::size_t& len) const {
        const char* s =
            reinterpret_cast<const char*>(image.data()) + strings + LoadU32(&image[node + 4]);
        len = std::strlen(s);
        return s;
    }

    void Run() {
        std::size_t len;
        const char* root = Name(nodes, len);
        if (tree) tree->push_back({std::string(root, len), 0, 0});
        Chain(1, nodes + LoadU32(&image[nodes + 16]));
    }

    void Chain(int depth, std::uint32_t at) {
        for (;;) {
            std::size_t len;
            const char* name = Name(at, len);
            std::uint32_t child = LoadU32(&image[at + 16]);
            bool folder = (LoadU32(&image[at + 8]) & 0x10u) != 0 && depth < 6;
            std::uint32_t value = folder ? 0u : data + child;
            if (tree) tree->push_back({std::string(name, len), value, depth});
            if (folder) {
                if (depth == 2 && std::strstr(name, ".vms")) {
                    if (libraries < kMeshLibCount) table[libraries].id = CNameCRC::CalcCRC(name);
                    ++libraries;
                }
                Chain(depth + 1, nodes + child);
            } else if (depth < 6) {
                Leaf::Kind kind = Leaf::Other;
                if (LowerIs(name, len, "vmeshdata")) kind = Leaf::MeshData;
                if (LowerIs(name, len, "vmeshref")) kind = Leaf::MeshRef;
                if (LowerIs(name, len, "position")) kind = Leaf::Position;
                if (depth == 3 && kind == Leaf::MeshData) {
                    if (data_count < kMeshLibCount) table[data_count].offset = value;
                    ++data_count;
                }
                if (kind != Leaf::Other) leaves.push_back({value, depth, kind});
            }
            std::uint32_t sibling = LoadU32(&image[at]);
            if (sibling == 0) return;
            at = nodes + sibling;
        }
    }
};

struct Box {
    float mn[3] = {0, 0, 0};
    float mx[3] = {0, 0, 0};
};

std::uint32_t VertexStart(const Bytes& image, std::uint32_t section, std::uint32_t& count) {
    std::uint32_t meshes = LoadU16(&image[section + 8]);
    std::uint32_t triangles = LoadU16(&image[section + 10]) / 3u;
    count = LoadU16(&image[section + 14]);
    return section + 16u + 12u * meshes + 6u * triangles;
}

void Check(bool ok) {
    if (!ok) throw std::runtime_error("floor input is not finite");
}

// The one pass: minima and maxima of x, y and z, both from 0; a NaN would stop the operation.
Box Measure(const Bytes& image, std::uint32_t section) {
    std::uint32_t count;
    const std::uint8_t* p = image.data() + VertexStart(image, section, count);
    Box b;
    bool finite = true;
    for (std::uint32_t v = 0; v < count; ++v, p += 32) {
        for (int a = 0; a < 3; ++a) {
            float c = LoadF32(p + 4 * a);
            finite &= c == c;
            b.mn[a] = c < b.mn[a] ? c : b.mn[a];
            b.mx[a] = c > b.mx[a] ? c : b.mx[a];
        }
    }
    Check(finite);
    return b;
}

// Scaling and measuring in the same pass.
Box ScaleAndMeasure(Bytes& image, std::uint32_t section, const float f[3]) {
    std::uint32_t count;
    std::uint8_t* p = image.data() + VertexStart(image, section, count);
    Box b;
    bool finite = true;
    for (std::uint32_t v = 0; v < count; ++v, p += 32) {
        for (int a = 0; a < 3; ++a) {
            float c = f[a] * LoadF32(p + 4 * a);
            finite &= std::isfinite(c);
            StoreF32(p + 4 * a, c);
            b.mn[a] = c < b.mn[a] ? c : b.mn[a];
            b.mx[a] = c > b.mx[a] ? c : b.mx[a];
        }
    }
    Check(finite);
    return b;
}

float Center(float mn, float mx) {
    float s = mx + mn;
    return s != 0.0f ? s * 0.5f : s;
}

void Block(std::string& out, const float* f) {
    AppendFormat(out, "Bounding box info :\n");
    AppendFormat(out, "x1 %.6f\tx2 %.6f\n", f[0], f[1]);
    AppendFormat(out, "y1 %.6f\ty2 %.6f\n", f[2], f[3]);
    AppendFormat(out, "z1 %.6f\tz2 %.6f\n", f[4], f[5]);
    AppendFormat(out, "Center :\n");
    AppendFormat(out, "%.6f\t%.6f\t%.6f\n", f[6], f[7], f[8]);
    AppendFormat(out, "Radius :\n");
    AppendFormat(out, "%.6f\n", f[9]);
    out.push_back('\n');
}

int Entry(const MeshLibEntry* table, std::uint32_t id) {
    int e = 0;
    while (e < kMeshLibCount && table[e].id != id) ++e;
    if (e == kMeshLibCount) throw std::runtime_error("floor input names no library");
    return e;
}

// The record's ten new floats from the box of its library, written in place; listed in `out`
// when given.
void Recalc(Bytes& image, std::uint32_t at, const Box& b, std::string* out) {
    if (out) {
        float old[10];
        for (int i = 0; i < 10; ++i) old[i] = LoadF32(&image[at + 20 + 4 * i]);
        AppendFormat(*out, "Original Data\n");
        AppendFormat(*out, "-------------\n");
        out->push_back('\n');
        Block(*out, old);
    }
    float f[10];
    float d[3];
    for (int a = 0; a < 3; ++a) {
        f[2 * a] = b.mx[a];
        f[2 * a + 1] = b.mn[a];
        f[6 + a] = Center(b.mn[a], b.mx[a]);
        float m = std::fabs(b.mn[a]);
        d[a] = m >= b.mx[a] ? m : b.mx[a];
    }
    float r = static_cast<float>(std::sqrt(static_cast<double>(d[0]) * d[0] +
                                           static_cast<double>(d[1]) * d[1] +
                                           static_cast<double>(d[2]) * d[2]));
    f[9] = static_cast<float>(static_cast<double>(r) * 0.25 + r);  // exact in double, one rounding
    if (out) {
        AppendFormat(*out, "New Data\n");
        AppendFormat(*out, "--------\n");
        out->push_back('\n');
        Block(*out, f);
        AppendFormat(*out, "Hit Save button to finalise new values\n");
    }
    for (int i = 0; i < 10; ++i) StoreF32(&image[at + 20 + 4 * i], f[i]);
}

BoundsRecord Bounds(const Box& b) {
    BoundsRecord r{};
    float* f = &r.xMin;
    for (int a = 0; a < 3; ++a) {
        f[2 * a] = b.mn[a];
        f[2 * a + 1] = b.mx[a];
        f[6 + a] = std::fabs(b.mn[a]) + b.mx[a];
        f[9 + a] = Center(b.mn[a], b.mx[a]);
    }
    return r;
}

// Every VMeshRef at depths 2 to 5 from the measured boxes, then the bounds of entry 0.
void Finish(Bytes& image, const ModelWalk& walk, const MeshLibEntry* table,
            const std::vector<Box>& boxes, ModelOutcome& out) {
    for (const Leaf& leaf : walk.leaves) {
        if (leaf.kind != Leaf::MeshRef) continue;
        Recalc(image, leaf.data, boxes[Entry(table, LoadU32(&image[leaf.data + 4]))], &out.lines);
    }
    out.bounds = Bounds(boxes[0]);
}

}  // namespace

void FloorOpen(Bytes& image, ModelOutcome& out) {
    ModelWalk walk(image, &out.tree);
    walk.Run();
    std::vector<Box> boxes(kMeshLibCount);
    for (int e = 0; e < kMeshLibCount && e < walk.data_count; ++e) {
        boxes[e] = Measure(image, walk.table[e].offset);
    }
    Finish(image, walk, walk.table, boxes, out);
}

void FloorResize(Bytes& image, float fx, float fy, float fz, const MeshLibEntry* table,
                 ModelOutcome& out) {
    ModelWalk walk(image, &out.tree);
    walk.Run();
    const float f[3] = {fx, fy, fz};
    std::vector<std::pair<std::uint32_t, Box>> scaled;
    for (const Leaf& leaf : walk.leaves) {
        if (leaf.depth == 3 && leaf.kind == Leaf::MeshData) {
            scaled.emplace_back(leaf.data, ScaleAndMeasure(image, leaf.data, f));
        } else if ((leaf.depth == 4 || leaf.depth == 5) && leaf.kind == Leaf::Position) {
            for (int a = 0; a < 3; ++a) {
                float c = f[a] * LoadF32(&image[leaf.data + 4 * a]);
                Check(std::isfinite(c));
                StoreF32(&image[leaf.data + 4 * a], c);
            }
        } else if (leaf.depth != 4 && leaf.kind == Leaf::MeshRef) {
            // The walk of the scaling recomputes these too, from the vertices as they are
            // then; the load pass after it lists what this wrote as the original data.
            std::uint32_t section = table[Entry(table, LoadU32(&image[leaf.data + 4]))].offset;
            auto done = std::find_if(scaled.begin(), scaled.end(),
                                     [&](const auto& s) { return s.first == section; });
            Recalc(image, leaf.data, done != scaled.end() ? done->second : Measure(image, section),
                   nullptr);
        }
    }
    std::vector<Box> boxes(kMeshLibCount);
    for (int e = 0; e < kMeshLibCount; ++e) {
        for (const auto& s : scaled) {
            if (s.first == table[e].offset) boxes[e] = s.second;
        }
    }
    Finish(image, walk, table, boxes, out);
    out.lines.push_back('\n');
    AppendFormat(out.lines, "Resize Complete...\n");
    AppendFormat(out.lines, "Hit Save button to finalise new values\n");
}

void FloorVMeshDataListing(const Bytes& image, std::uint32_t at, std::string& out) {
    const std::uint8_t* p = image.data() + at;
    std::uint32_t meshes = LoadU16(p + 8), refs = LoadU16(p + 10), vertices = LoadU16(p + 14);
    AppendFormat(out, "VMeshData Section\n");
    AppendFormat(out, "-----------------\n");
    out.push_back('\n');
    AppendFormat(out, "VMeshData header:\n");
    AppendFormat(out, "Unknown1        : 0x%08X\t(always 0x00000001)\n", LoadU32(p));
    AppendFormat(out, "Unknown2        : 0x%08X\t(always 0x00000004)\n", LoadU32(p + 4));
    AppendFormat(out, "no_meshes       : %d\n", meshes);
    AppendFormat(out, "no_ref_vertices : %d\n", refs);
    AppendFormat(out, "fvf             : 0x%04X\t(always 0x0112)\n", LoadU16(p + 12));
    AppendFormat(out, "no_vertices     : %d\n", vertices);
    out.push_back('\n');
    AppendFormat(out, "Mesh headers :\n");
    out.push_back('\n');
    p += 16;
    for (std::uint32_t m = 0; m < meshes; ++m, p += 12) {
        AppendFormat(out, "material_id     : 0x%08X\n", LoadU32(p));
        AppendFormat(out, "start_vertex    : %d\n", LoadU16(p + 4));
        AppendFormat(out, "end_vertex      : %d\n", LoadU16(p + 6));
        AppendFormat(out, "no_ref_vertices : %d\n", LoadU16(p + 8));
        AppendFormat(out, "padding         : 0x%04X\t(always 0x00CC)\n", LoadU16(p + 10));
        out.push_back('\n');
    }
    AppendFormat(out, "Triangles :\n");
    out.push_back('\n');
    AppendFormat(out, "Vertex 0\tVertex 1\tVertex 2\n");
    for (std::uint32_t t = 0; t < refs / 3; ++t, p += 6) {
        AppendFormat(out, "%d\t\t%d\t\t%d\t\t\n", LoadU16(p), LoadU16(p + 2), LoadU16(p + 4));
    }
    out.push_back('\n');
    AppendFormat(out, "Vertices :\n");
    out.push_back('\n');
    AppendFormat(out, "Vertex X\tVertex Y\tVertex Z\tnormal X\tnormal Y\tnormal Z\tu\t\tv\n");
    for (std::uint32_t v = 0; v < vertices; ++v, p += 32) {
        AppendFormat(out, "%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n", LoadF32(p), LoadF32(p + 4),
                     LoadF32(p + 8), LoadF32(p + 12), LoadF32(p + 16), LoadF32(p + 20),
                     LoadF32(p + 24), LoadF32(p + 28));
    }
}

}  // namespace bench
