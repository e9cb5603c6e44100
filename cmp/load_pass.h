// The model load pass.
#pragma once

// Rebuilds the tree view with data offsets, recomputes every VMeshRef at depths 2 to 5 and
// computes ModelBounds.
void LoadUTFTree();
