// Rewriting a surface: scaled, centred on the model, with a new kind and the hull option.
#pragma once

// Rewrites SURStream with the factors, kind and hull option of the surface dialog (or, when
// `automatic`, the model's extents over the surface's), then shows the new report. Any stop
// or error before the end leaves SURStream as it was; without an image it does nothing.
void ResizeSUR(bool automatic);
