// The floors that more than one benchmark runs, as kits for Paired and FloorBenchmark.
#pragma once

#include <string>

#include "floors.h"
#include "limit_inputs.h"

namespace bench {

// The path the surface report names in its first line.
inline constexpr char kSurfacePath[] = "/models/ship.sur";

// The open of the limit model.
struct OpenKit {
    Bytes image;
    ModelOutcome out;
    void Prepare() {
        image = TheModel().image;
        out.tree.clear();
    }
    void Run() { FloorOpen(image, out); }
};

// The listing of the limit model's first library.
struct ListingKit {
    std::string out;
    void Prepare() {}
    void Run() { FloorVMeshDataListing(TheModel().image, TheModel().first_library_data, out); }
};

// The report of the limit surface, with no kind chosen and zero bounds before.
struct ReportKit {
    SurfaceOutcome out;
    void Prepare() {}
    void Run() { FloorSurfaceReport(TheSurface(), kSurfacePath, -1, BoundsRecord{}, out); }
};

}  // namespace bench
