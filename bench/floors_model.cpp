// Model floors: one walk over the node records, one pass over each library's vertex bytes.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "floor_text.h"
#include "floors.h"
#include "partname/name_crc.h"
#include "platform/little_endian.h"

namespace bench {

using platform::LoadF32;
using platform::LoadU16;
using platform::LoadU32;
using platform::StoreF32;

namespace {

// Only `s` is folded to lower case, so `lit` must be given in lower case: "VMeshRef" matches
// "vmeshref". The length test comes first and keeps lit[i] within the literal.
bool LowerIs(const char* s, std::size_t n, const char* lit) {
    if (std::strlen(lit) != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != lit[i]) return false;
    }
    return true;
}

// `data` is an offset from the start of the image, not from the data block, so it indexes `image`
// directly.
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
    // An entry is filled from two places: its id from the n-th ".vms" folder at depth 2, its
    // offset from the n-th vmeshdata leaf at depth 3. Only the shared tree order pairs them, so
    // both counters must advance once for each find.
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

    // Siblings are followed by the loop and children by recursion, so the folder limit bounds the
    // call depth, not the number of nodes. A node enters the tree before its children, which gives
    // parents first.
    void Chain(int depth, std::uint32_t at) {
        for (;;) {
            std::size_t len;
            const char* name = Name(at, len);
            std::uint32_t child = LoadU32(&image[at + 16]);
            // At depth 6 nothing counts as a folder, so the recursion ends there. Such a node gets
            // a data address like a leaf, and the `depth < 6` test below keeps it out of `leaves`.
            bool folder = (LoadU32(&image[at + 8]) & 0x10u) != 0 && depth < 6;
            std::uint32_t value = folder ? 0u : data + child;
            if (tree) tree->push_back({std::string(name, len), value, depth});
            if (folder) {
                if (depth == 2 && std::strstr(name, ".vms")) {
                    // Beyond kMeshLibCount a folder is still counted but not stored. A loop over
                    // the table therefore has to clamp the count, as FloorOpen does with
                    // `data_count`.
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
            // Offset 0 from `nodes` is the root itself, so it can mark the end of a sibling chain.
            if (sibling == 0) return;
            at = nodes + sibling;
        }
    }
};

// Both ends start at 0, so a measured box contains the origin: mn is at most 0 and mx at least 0.
// Recalc and Bounds rely on this when they take fabs(mn) as the reach below zero.
struct Box {
    float mn[3] = {0, 0, 0};
    float mx[3] = {0, 0, 0};
};

// The vertices follow a 16-byte header, 12 bytes for each mesh and 6 for each triangle. With 2
// meshes and 30 reference indices that is 16 + 24 + 60 = 100 bytes after `section`.
std::uint32_t VertexStart(const Bytes& image, std::uint32_t section, std::uint32_t& count) {
    std::uint32_t meshes = LoadU16(&image[section + 8]);
    std::uint32_t triangles = LoadU16(&image[section + 10]) / 3u;
    count = LoadU16(&image[section + 14]);
    return section + 16u + 12u * meshes + 6u * triangles;
}

void Check(bool ok) {
    if (!ok) throw std::runtime_error("floor input is not finite");
}

// The vertex passes take x, y and z of a vertex in one SSE2 register (the fourth lane, the
// normal's x, is left out of every result), four vertices at a time on their own registers.
// A minimum is min(value, minimum): for equal values, -0.0 against 0.0 say, the end already
// there stays, as in the operation, whose ends only change for a value beyond them.
struct VertexPass {
    // One set for each of the four vertices in a step, so that no vertex waits for the result of
    // the one before it; Finish merges the sets.
    __m128 lo[4], hi[4], bad[4];
    VertexPass() {
        for (int k = 0; k < 4; ++k) lo[k] = hi[k] = bad[k] = _mm_setzero_ps();
    }
    void Add(int k, __m128 c) {
        // The operand order matters: these instructions give back their second operand when the
        // two are equal or one is a NaN. The old end must come second, and since a NaN leaves no
        // trace here, the callers collect it in `bad`.
        lo[k] = _mm_min_ps(c, lo[k]);
        hi[k] = _mm_max_ps(c, hi[k]);
    }
    // x, y and z of the whole pass; an operation would have stopped at a flagged value.
    Box Finish() {
        __m128 l = _mm_min_ps(_mm_min_ps(lo[0], lo[1]), _mm_min_ps(lo[2], lo[3]));
        __m128 h = _mm_max_ps(_mm_max_ps(hi[0], hi[1]), _mm_max_ps(hi[2], hi[3]));
        __m128 b = _mm_or_ps(_mm_or_ps(bad[0], bad[1]), _mm_or_ps(bad[2], bad[3]));
        // The mask 7 keeps x, y and z; a NaN in the fourth lane must not fail the pass.
        Check((_mm_movemask_ps(b) & 7) == 0);
        float fl[4], fh[4];
        _mm_storeu_ps(fl, l);
        _mm_storeu_ps(fh, h);
        Box box;
        for (int a = 0; a < 3; ++a) box.mn[a] = fl[a], box.mx[a] = fh[a];
        return box;
    }
};

// The one pass: minima and maxima of x, y and z, both from 0; a NaN would stop the operation.
Box Measure(const Bytes& image, std::uint32_t section) {
    std::uint32_t count;
    const std::uint8_t* p = image.data() + VertexStart(image, section, count);
    VertexPass pass;
    std::uint32_t v = 0;
    // A vertex takes 32 bytes, so a step of four takes 128. With 10 vertices this loop covers 8,
    // and the one below puts the last 2 into set 0.
    for (; v + 4 <= count; v += 4, p += 128) {
        for (int k = 0; k < 4; ++k) {
            __m128 c = _mm_loadu_ps(reinterpret_cast<const float*>(p + 32 * k));
            // Only a NaN is unordered with itself, so an infinity passes here, unlike in
            // ScaleAndMeasure.
            pass.bad[k] = _mm_or_ps(pass.bad[k], _mm_cmpunord_ps(c, c));
            pass.Add(k, c);
        }
    }
    for (; v < count; ++v, p += 32) {
        __m128 c = _mm_loadu_ps(reinterpret_cast<const float*>(p));
        pass.bad[0] = _mm_or_ps(pass.bad[0], _mm_cmpunord_ps(c, c));
        pass.Add(0, c);
    }
    return pass.Finish();
}

// Scaling and measuring in the same pass: each product written back, the normal's x as it was.
Box ScaleAndMeasure(Bytes& image, std::uint32_t section, const float f[3]) {
    std::uint32_t count;
    std::uint8_t* p = image.data() + VertexStart(image, section, count);
    const __m128 factors = _mm_setr_ps(f[0], f[1], f[2], 1.0f);
    // Selects the lanes that take the product. The fourth is stored back from the loaded value, so
    // its bits survive even where a multiplication by 1.0 would alter them, as with a signalling
    // NaN.
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 largest = _mm_set1_ps(3.40282347e38f);
    VertexPass pass;
    auto one = [&](int k, std::uint8_t* at) {
        float* q = reinterpret_cast<float*>(at);
        __m128 c = _mm_loadu_ps(q);
        __m128 s = _mm_mul_ps(c, factors);
        // Not finite: beyond the largest float, or unordered with it.
        pass.bad[k] = _mm_or_ps(pass.bad[k], _mm_cmpnle_ps(_mm_and_ps(s, magnitude), largest));
        _mm_storeu_ps(q, _mm_or_ps(_mm_and_ps(xyz, s), _mm_andnot_ps(xyz, c)));
        pass.Add(k, s);
    };
    std::uint32_t v = 0;
    for (; v + 4 <= count; v += 4, p += 128) {
        for (int k = 0; k < 4; ++k) one(k, p + 32 * k);
    }
    for (; v < count; ++v, p += 32) one(0, p);
    return pass.Finish();
}

float Center(float mn, float mx) {
    float s = mx + mn;
    return s != 0.0f ? s * 0.5f : s;
}

// Expects the record's order: two ends for each axis, the three centres, then the radius. Recalc
// fills its array in the same order, so the two must change together.
void Block(FloorText& t, const float* f) {
    t.Line() << "Bounding box info :\n";
    t.Line() << "x1 " << F6{f[0]} << "\tx2 " << F6{f[1]} << '\n';
    t.Line() << "y1 " << F6{f[2]} << "\ty2 " << F6{f[3]} << '\n';
    t.Line() << "z1 " << F6{f[4]} << "\tz2 " << F6{f[5]} << '\n';
    t.Line() << "Center :\n";
    t.Line() << F6{f[6]} << '\t' << F6{f[7]} << '\t' << F6{f[8]} << '\n';
    t.Line() << "Radius :\n";
    t.Line() << F6{f[9]} << "\n\n";
}

int Entry(const MeshLibEntry* table, std::uint32_t id) {
    int e = 0;
    while (e < kMeshLibCount && table[e].id != id) ++e;
    // Without the throw the index would be one past the table, and the caller would read past the
    // end of `boxes` as well.
    if (e == kMeshLibCount) throw std::runtime_error("floor input names no library");
    return e;
}

// The record's ten new floats from the box of its library, written in place; listed in `out`
// when given.
void Recalc(Bytes& image, std::uint32_t at, const Box& b, FloorText* out) {
    // The old floats have to be read before the last loop overwrites the same 40 bytes from `at` +
    // 20.
    if (out) {
        float old[10];
        for (int i = 0; i < 10; ++i) old[i] = LoadF32(&image[at + 20 + 4 * i]);
        out->Line() << "Original Data\n-------------\n\n";
        Block(*out, old);
    }
    float f[10];
    float d[3];
    for (int a = 0; a < 3; ++a) {
        f[2 * a] = b.mx[a];
        f[2 * a + 1] = b.mn[a];
        f[6 + a] = Center(b.mn[a], b.mx[a]);
        float m = std::fabs(b.mn[a]);
        // The end farther from zero. Axes of -3 to 2, -1 to 4 and 0 to 0 give 3, 4 and 0, hence r
        // = 5 and a stored radius of 5 * 1.25 = 6.25.
        d[a] = m >= b.mx[a] ? m : b.mx[a];
    }
    float r = static_cast<float>(std::sqrt(static_cast<double>(d[0]) * d[0] +
                                           static_cast<double>(d[1]) * d[1] +
                                           static_cast<double>(d[2]) * d[2]));
    f[9] = static_cast<float>(static_cast<double>(r) * 0.25 + r);  // exact in double, one rounding
    if (out) {
        out->Line() << "New Data\n--------\n\n";
        Block(*out, f);
        out->Line() << "Hit Save button to finalise new values\n";
    }
    for (int i = 0; i < 10; ++i) StoreF32(&image[at + 20 + 4 * i], f[i]);
}

BoundsRecord Bounds(const Box& b) {
    BoundsRecord r{};
    r.xMin = b.mn[0];
    r.xMax = b.mx[0];
    r.yMin = b.mn[1];
    r.yMax = b.mx[1];
    r.zMin = b.mn[2];
    r.zMax = b.mx[2];
    // As the minimum is not above 0, this sum is the full width: -3 and 2 give 5.
    r.xExtent = std::fabs(b.mn[0]) + b.mx[0];
    r.yExtent = std::fabs(b.mn[1]) + b.mx[1];
    r.zExtent = std::fabs(b.mn[2]) + b.mx[2];
    r.xCenter = Center(b.mn[0], b.mx[0]);
    r.yCenter = Center(b.mn[1], b.mx[1]);
    r.zCenter = Center(b.mn[2], b.mx[2]);
    return r;
}

// Every VMeshRef at depths 2 to 5 from the measured boxes, then the bounds of entry 0.
void Finish(Bytes& image, const ModelWalk& walk, const MeshLibEntry* table,
            const std::vector<Box>& boxes, FloorText& lines, ModelOutcome& out) {
    // `boxes` runs parallel to `table`, so one index serves both. The table is passed apart from
    // the walk because FloorResize uses that of the preceding open, not the one its own walk
    // fills.
    for (const Leaf& leaf : walk.leaves) {
        if (leaf.kind != Leaf::MeshRef) continue;
        Recalc(image, leaf.data, boxes[Entry(table, LoadU32(&image[leaf.data + 4]))], &lines);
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
    // The destructor of `lines` cuts out.lines to the text written, so the string is not ready to
    // read before this function returns.
    FloorText lines(out.lines);
    Finish(image, walk, walk.table, boxes, lines, out);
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
            // A section scaled earlier in this loop has its box here, which saves another pass
            // over its vertices; one not yet scaled is measured as it stands.
            auto done = std::find_if(scaled.begin(), scaled.end(),
                                     [&](const auto& s) { return s.first == section; });
            Recalc(image, leaf.data, done != scaled.end() ? done->second : Measure(image, section),
                   nullptr);
        }
    }
    std::vector<Box> boxes(kMeshLibCount);
    // The boxes are brought into table order by matching offsets. An entry whose section was not
    // scaled keeps the zero box.
    for (int e = 0; e < kMeshLibCount; ++e) {
        for (const auto& s : scaled) {
            if (s.first == table[e].offset) boxes[e] = s.second;
        }
    }
    FloorText lines(out.lines);
    Finish(image, walk, table, boxes, lines, out);
    lines.Line() << "\nResize Complete...\nHit Save button to finalise new values\n";
}

// `p` walks the section once from front to back, so each loop must advance by its exact record
// size: 12 bytes for a mesh, 6 for a triangle, 32 for a vertex.
void FloorVMeshDataListing(const Bytes& image, std::uint32_t at, std::string& out) {
    const std::uint8_t* p = image.data() + at;
    std::uint32_t meshes = LoadU16(p + 8), refs = LoadU16(p + 10), vertices = LoadU16(p + 14);
    FloorText t(out);
    t.Line() << "VMeshData Section\n-----------------\n\nVMeshData header:\n";
    t.Line() << "Unknown1        : 0x" << X{LoadU32(p), 8} << "\t(always 0x00000001)\n";
    t.Line() << "Unknown2        : 0x" << X{LoadU32(p + 4), 8} << "\t(always 0x00000004)\n";
    t.Line() << "no_meshes       : " << U{meshes} << '\n';
    t.Line() << "no_ref_vertices : " << U{refs} << '\n';
    t.Line() << "fvf             : 0x" << X{LoadU16(p + 12), 4} << "\t(always 0x0112)\n";
    t.Line() << "no_vertices     : " << U{vertices} << "\n\nMesh headers :\n\n";
    p += 16;
    for (std::uint32_t m = 0; m < meshes; ++m, p += 12) {
        t.Line() << "material_id     : 0x" << X{LoadU32(p), 8} << '\n';
        t.Line() << "start_vertex    : " << U{LoadU16(p + 4)} << '\n';
        t.Line() << "end_vertex      : " << U{LoadU16(p + 6)} << '\n';
        t.Line() << "no_ref_vertices : " << U{LoadU16(p + 8)} << '\n';
        t.Line() << "padding         : 0x" << X{LoadU16(p + 10), 4} << "\t(always 0x00CC)\n\n";
    }
    t.Line() << "Triangles :\n\nVertex 0\tVertex 1\tVertex 2\n";
    for (std::uint32_t k = 0; k < refs / 3; ++k, p += 6) {
        t.Line() << U{LoadU16(p)} << "\t\t" << U{LoadU16(p + 2)} << "\t\t" << U{LoadU16(p + 4)}
                 << "\t\t\n";
    }
    t.Line() << "\nVertices :\n\n"
             << "Vertex X\tVertex Y\tVertex Z\tnormal X\tnormal Y\tnormal Z\tu\t\tv\n";
    // One Line() covers all eight values: the longest float in this form has 47 characters, so a
    // line stays below 400 of the 1024 bytes reserved.
    for (std::uint32_t v = 0; v < vertices; ++v, p += 32) {
        t.Line() << F6{LoadF32(p)} << '\t' << F6{LoadF32(p + 4)} << '\t' << F6{LoadF32(p + 8)}
                 << '\t' << F6{LoadF32(p + 12)} << '\t' << F6{LoadF32(p + 16)} << '\t'
                 << F6{LoadF32(p + 20)} << '\t' << F6{LoadF32(p + 24)} << '\t'
                 << F6{LoadF32(p + 28)} << '\n';
    }
}

}  // namespace bench
