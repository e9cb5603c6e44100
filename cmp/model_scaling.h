// Scaling a model in place.
#pragma once

// Scales vertex positions and position leaves by one factor per axis, then reloads the tree.
// Without an image it does nothing. An error that stops it (a floating-point error) leaves the
// image and ModelBounds as they were before the call and goes on to the caller; the tree view
// and CMPMemo show how far it got.
void ResizeCMP(float x, float y, float z);
