// Placeholders until the surface operations are built.
#include "sur/surface_report.h"
#include "sur/surface_rewrite.h"

void ShowSUR(std::string) {}
std::string ByteToBinary(std::uint8_t) { return "00000000"; }
void ResizeSUR(bool) {}
