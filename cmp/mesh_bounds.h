// Bounds measured from the vertices of a mesh library.
#pragma once

#include <cstdint>

// Recomputes the box, centre and radius of the VMeshRef at the absolute `offset` from every
// vertex of the library it names, lists old and new values in CMPMemo and writes it back.
// A record that does not lie wholly inside the image is left alone and not listed; one that
// names no library of the open model lists its old values only and is left as it was.
void RecalcVMeshRef(std::uint32_t offset);
// ModelBounds from the vertices of the library in MeshLibTable entry 0; twelve zeros when the
// open model's scan found no VMeshData leaf.
void CalcModelBounds();
