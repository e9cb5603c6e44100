// The first pass over an opened model: finds its mesh libraries and their vertex data.
#pragma once

// Rebuilds the tree view and fills MeshLibTable: entry k pairs the Name ID of the k-th node of
// depth 2 with children whose name contains ".vms" with the data offset of the k-th leaf of
// depth 3 named "vmeshdata" in any case. The table is emptied first; past 20 of each are left out.
// MeshLibFilled counts the entries filled; it is 0 from the start, even when the header record
// cannot be allocated and the table is left as it was.
void ScanMeshLibraries();
