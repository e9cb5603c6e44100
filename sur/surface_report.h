// The text report of a surface image.
#pragma once

#include <cstdint>
#include <string>

// Decodes SURStream into the report, shows it in SURMemo, writes it to "sur.txt" in the
// program's folder, computes SurfaceBounds and preselects the surface dialog's kind.
void ShowSUR(std::string name);
// Eight characters "0"/"1", bit 7 first.
std::string ByteToBinary(std::uint8_t b);
