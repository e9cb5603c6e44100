/*
 * Holds the open model's globals and resets them together, since the table's offsets mean nothing
 * without their image.
 */
#include "cmp/cmp_state.h"

std::unique_ptr<ModelImage> CMPStream;
MeshLibEntry MeshLibTable[kMeshLibCount] = {};
MeshLibFill MeshLibFilled = {};
BoundsRecord ModelBounds = {};
bool CMPLoaded = false;

void ResetModelState() {
    CMPStream.reset();
    for (MeshLibEntry& e : MeshLibTable) e = {};
    MeshLibFilled = {};
    ModelBounds = {};
    CMPLoaded = false;
}
