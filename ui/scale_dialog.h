// What the two scale dialogs share: Esc does not close them, since "&Cancel" is not bound to it.
#pragma once

#include <QDialog>

namespace ui {

class ScaleDialog : public QDialog {
  public:
    using QDialog::QDialog;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
