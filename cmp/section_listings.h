// Listings of the section at the selected tree node, appended to CMPMemo.
#pragma once

void ShowVMeshData();
void ShowVWireData();
void ShowVMeshRef();
