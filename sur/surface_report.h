// The text report of a surface image.
#pragma once

#include <cstdint>
#include <string>

// Decodes SURStream into the report headed by `name`, computes the minima, maxima and extents
// of SurfaceBounds and preselects the surface dialog's kind while it has none. The report is
// shown in SURMemo in one batch (an old-style file, not decoded, leaves the pane alone) and
// written to "sur.txt" in the program's folder when that can be written.
void ShowSUR(std::string name);
// Eight characters "0"/"1", bit 7 first.
std::string ByteToBinary(std::uint8_t b);
