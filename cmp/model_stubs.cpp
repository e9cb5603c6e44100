// Placeholders until the model operations are built.
#include <cstdint>

#include "cmp/load_pass.h"
#include "cmp/mesh_bounds.h"
#include "cmp/model_scaling.h"
#include "cmp/section_listings.h"

void RecalcVMeshRef(std::uint32_t) {}
void CalcModelBounds() {}
void LoadUTFTree() {}
void ResizeCMP(float, float, float) {}
void ShowVMeshData() {}
void ShowVWireData() {}
void ShowVMeshRef() {}
