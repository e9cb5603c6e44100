// The fonts of the windows: "MS Sans Serif" at 11 pixels and, for the text panes, "Courier New"
// at 8 points where installed, otherwise a sans-serif and a monospace font of the same size.
#pragma once

#include <QFont>

namespace ui {

QFont WindowFont();
QFont PaneFont();

}  // namespace ui
