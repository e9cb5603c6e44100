// Bounds measured from the vertices of a mesh library.
#pragma once

#include <cstdint>

// Recomputes the box, centre and radius of the VMeshRef at the absolute `offset` from every
// vertex of the library it names, lists old and new values in CMPMemo and writes it back.
void RecalcVMeshRef(std::uint32_t offset);
// ModelBounds from the vertices of the library in MeshLibTable entry 0.
void CalcModelBounds();
