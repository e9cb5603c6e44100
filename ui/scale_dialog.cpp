/*
 * Filters a bare Esc out before QDialog's handler, which would call reject(), sees it.
 */
#include "ui/scale_dialog.h"

#include <QKeyEvent>

namespace ui {

void ScaleDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace ui
