// The model module's program-wide state.
#pragma once

#include <cstdint>
#include <memory>

#include "cmp/model_image.h"

struct MeshLibEntry {
    std::uint32_t id;      // Name ID of a library node
    std::uint32_t offset;  // absolute image offset of a VMeshData leaf's data
};

inline constexpr int kMeshLibCount = 20;

// How far the last scan filled MeshLibTable for the open model: entries below `libraries` hold
// the id of one of its libraries, entries below `data` the offset of one of its VMeshData
// leaves. Whatever else the table holds is not this model's.
struct MeshLibFill {
    int libraries;
    int data;
};

// Twelve floats in this order; the model's and the surface's bounds share the layout.
struct BoundsRecord {
    float xMin, xMax, yMin, yMax, zMin, zMax;
    float xExtent, yExtent, zExtent;
    float xCenter, yCenter, zCenter;
};

extern std::unique_ptr<ModelImage> CMPStream;  // the model image, or none
extern MeshLibEntry MeshLibTable[kMeshLibCount];
extern MeshLibFill MeshLibFilled;
extern BoundsRecord ModelBounds;
extern bool CMPLoaded;  // set once a model has been opened; never cleared

// Back to program start: no image, an empty table, zero bounds, no model loaded.
void ResetModelState();
