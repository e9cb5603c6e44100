/*
 * Holds the surface globals; a reset destroys the image SURStream owns.
 */
#include "sur/sur_state.h"

std::unique_ptr<platform::FileImage> SURStream;
BoundsRecord SurfaceBounds = {};

void ResetSurfaceState() {
    SURStream.reset();
    SurfaceBounds = {};
}
