// Rewriting a surface: scaled, centred on the model, with a new kind and the hull option.
#pragma once

void ResizeSUR(bool automatic);
