// Shared helpers of the model tests: putting an image in place and opening it as the model
// page does.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cmp/cmp_state.h"
#include "cmp/load_pass.h"
#include "cmp/mesh_library_scan.h"
#include "partname/name_crc.h"
#include "platform/file_image.h"
#include "support/bytes.h"
#include "support/mesh_builder.h"
#include "support/utf_builder.h"

namespace model_test {

using testing_support::Bytes;

inline std::uint32_t Crc(const std::string& name) {
    return CNameCRC::CalcCRC(name.c_str());
}

inline void LoadImage(Bytes bytes) {
    CMPStream = std::make_unique<ModelImage>(std::move(bytes));
}

// The open handler's two passes.
inline void OpenModel(Bytes bytes) {
    LoadImage(std::move(bytes));
    ScanMeshLibraries();
    LoadUTFTree();
}

inline const Bytes& Image() {
    return CMPStream->Bytes();
}

inline testing_support::VMeshRefRecord RefAt(std::uint32_t offset) {
    return testing_support::VMeshRefRecord::Parse(Image(), offset);
}

inline float F32At(std::uint32_t offset) {
    return testing_support::GetF32(Image(), offset);
}

// A VMeshData section of just these vertex positions.
inline Bytes MeshOf(std::initializer_list<testing_support::VertexRecord> vertices) {
    testing_support::VMeshDataBytes mesh;
    mesh.vertices = vertices;
    return mesh.Build();
}

// A VMeshRef naming the library `library`, with every box float set to `fill`.
inline Bytes RefNaming(const std::string& library, float fill = 7.5f) {
    testing_support::VMeshRefRecord r;
    r.vmesh_id = Crc(library);
    r.xmax = r.xmin = r.ymax = r.ymin = r.zmax = r.zmin = fill;
    r.center_x = r.center_y = r.center_z = r.radius = fill;
    return r.Build();
}

}  // namespace model_test
