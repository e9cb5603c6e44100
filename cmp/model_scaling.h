// Scaling a model in place.
#pragma once

// Scales vertex positions and position leaves by one factor per axis, then reloads the tree.
void ResizeCMP(float x, float y, float z);
