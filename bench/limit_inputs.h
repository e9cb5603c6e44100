// Model and surface images at the limits of their formats, built in code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

using Bytes = std::vector<std::uint8_t>;

struct ModelShape {
    int libraries = 20;         // mesh libraries, each one VMeshData section
    int vertices = 65535;       // no_vertices of every section (the 16-bit limit)
    int triangles = 21845;      // whole triangles: no_ref_vertices 65535 / 3
    int meshes = 8;             // mesh headers per section
    int refs_per_library = 10;  // VMeshRef leaves naming each library, at depths 2 to 5
};

// Surface part blocks as large as the 16-bit distance to the end of a part allows:
// 48 + 4 x 16 + 1676 x 16 + 1676 x 16 + 419 x 28 = 65476 bytes of surface data per part.
struct SurfaceShape {
    int parts = 64;
    int groups = 4;  // triangle groups per part
    int triangles_per_group = 419;
    int vertices = 1676;  // per part
    int bits = 419;       // bits nodes per part
    int hpid_ids = 24;    // IDs in each of the two hpid blocks
};

// The full shapes, or small ones when the environment sets TESSALINE_BENCH_SMALL (CI).
bool SmallInputs();
ModelShape LimitModelShape();
SurfaceShape LimitSurfaceShape();

struct LimitModel {
    Bytes image;
    std::vector<std::string> library_names;
    std::uint32_t first_library_data = 0;  // data offset of the first VMeshData leaf
};

// A UTF tree: root, a depth-1 "VMeshLibrary" with the libraries at depth 2 (each with its
// VMeshData leaf at depth 3 and a VWireData leaf), and for each library its VMeshRef leaves
// at depths 2, 3, 4 and 5 in turn, each deeper one with a "Position" leaf beside it.
LimitModel BuildLimitModel(const ModelShape& shape);

// The worst case of what a scaling keeps to undo itself: many VMeshData leaves at depth 3 that
// all share one section (root > VMeshLibrary > ship_shared.lod0.vms > the leaves).
struct SharedSectionShape {
    int leaves = 1000;
    int vertices = 65535;  // of the one section, with one mesh header and no triangles
};
SharedSectionShape LimitSharedSectionShape();
LimitModel BuildSharedSectionModel(const SharedSectionShape& shape);

// "vers", an hpid block, the part blocks (kinds 2, 3 and 4 in turn, the first of kind 2),
// and a second hpid block. Vertex mesh IDs mix 0, Root, the extra hardpoint, small IDs,
// registry names with and without "Hp", and unknown IDs.
Bytes BuildLimitSurface(const SurfaceShape& shape);

// The inputs of this run, built once.
const LimitModel& TheModel();
const LimitModel& TheSharedSectionModel();
const Bytes& TheSurface();

// 64-bit FNV-1a, to show that an output is byte for byte what it was.
class Hash {
  public:
    void Add(const void* data, std::size_t n);
    void Add(const std::string& s) {
        Add(s.data(), s.size());
        Add("\n", 1);
    }
    void Add(const std::vector<std::string>& lines) {
        for (const std::string& l : lines) Add(l);
    }
    std::uint64_t value() const { return h_; }
    std::string Hex() const;

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace bench
