// The fonts of the windows: "MS Sans Serif" and "Courier New" at 11 pixels where installed,
// otherwise a sans-serif and a monospace font of the same pixel size.
#pragma once

#include <QFont>

namespace ui {

QFont WindowFont();
QFont PaneFont();

}  // namespace ui
