#include "ui/window_fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace ui {

namespace {

constexpr int kPixelSize = 11;  // 8 points at 96 dots per inch
constexpr int kPanePoints = 8;

QFont FirstInstalled(const QStringList& families, QFont::StyleHint hint) {
    const QStringList installed = QFontDatabase::families();
    QFont font = QFontDatabase::systemFont(hint == QFont::TypeWriter ? QFontDatabase::FixedFont
                                                                     : QFontDatabase::GeneralFont);
    for (const QString& family : families) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            font.setFamily(family);
            break;
        }
    }
    font.setStyleHint(hint);
    font.setFixedPitch(hint == QFont::TypeWriter);
    font.setPixelSize(kPixelSize);
    return font;
}

}  // namespace

QFont WindowFont() {
    // Metric relatives of the wanted face come first among the stand-ins.
    return FirstInstalled({"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans",
                           "Nimbus Sans", "DejaVu Sans"},
                          QFont::SansSerif);
}

QFont PaneFont() {
    QFont font = FirstInstalled(
        {"Courier New", "Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono", "Noto Sans Mono"},
        QFont::TypeWriter);
    // The panes' editor component takes its sizes in whole points.
    font.setPointSize(kPanePoints);
    return font;
}

}  // namespace ui
