// The model scale dialog: one factor for all axes, or one per axis.
#pragma once

#include "ui/scale_dialog.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace ui {
class FactorEdit;
}

// Constructed without a parent, so no Qt parent deletes it; its creator decides its lifetime.
class TResizeCMPForm : public ui::ScaleDialog {
    Q_OBJECT
  public:
    TResizeCMPForm();

    // OkButtonClick asks only this button: when it is not checked, the factors come from the three
    // axis boxes.
    QRadioButton* UniformRadioButton;
    QRadioButton* SeperateRadioButton;
    ui::FactorEdit* AllLMDMaskEdit;
    ui::FactorEdit* XLMDMaskEdit;
    QPushButton* OkButton;
    QPushButton* Button1;
    ui::FactorEdit* YLMDMaskEdit;
    ui::FactorEdit* ZLMDMaskEdit;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;

    void SeperateRadioButtonClick();
    void UniformRadioButtonClick();
    void Button1Click();
    void OkButtonClick();

  protected:
    // Runs for every way of hiding, including the title bar's close button.
    void hideEvent(QHideEvent* event) override;
};
