/*
 * Builds a fixed-size dialog that collects scale factors and hands them to ResizeCMP as x, y and
 * z. The two radio buttons decide which factor boxes are enabled, and the Ok handler reads the
 * same choice again to pick its source. Ok and Cancel only hide the window, so the object keeps
 * its texts and chosen mode for the next showing.
 */
#include "ui/resize_cmp_form.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "cmp/model_scaling.h"
#include "platform/text_to_float.h"
#include "ui/factor_edit.h"
#include "ui/main_form.h"
#include "ui/qt_components.h"
#include "ui/widget_parts.h"
#include "ui/window_fonts.h"

namespace {

// The box's text goes through the 8-bit conversion first because the parser takes bytes, not a
// QString.
float Factor(const ui::FactorEdit* edit) {
    return platform::TextToFloat(ui::ToBytes(edit->text()));
}

}  // namespace

TResizeCMPForm::TResizeCMPForm()
    : ui::ScaleDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Resize CMP"));
    setFont(ui::WindowFont());
    setFixedSize(358, 183);

    UniformRadioButton =
        ui::NewRadioButton(this, QStringLiteral("Scale all by :"), {16, 16, 113, 17}, true);
    SeperateRadioButton = ui::NewRadioButton(this, QStringLiteral("Scale individualy by :"),
                                             {16, 72, 133, 17}, false);
    AllLMDMaskEdit = ui::NewFactorEdit(this, {180, 12, 137, 21}, true);
    XLMDMaskEdit = ui::NewFactorEdit(this, {180, 68, 137, 21}, false);
    OkButton = ui::NewButton(this, QStringLiteral("&Ok"), {112, 148, 61, 25});
    Button1 = ui::NewButton(this, QStringLiteral("&Cancel"), {184, 148, 61, 25});
    YLMDMaskEdit = ui::NewFactorEdit(this, {180, 92, 137, 21}, false);
    ZLMDMaskEdit = ui::NewFactorEdit(this, {180, 116, 137, 21}, false);
    Label1 = ui::NewLabel(this, QStringLiteral("X"), 160, 72);
    Label2 = ui::NewLabel(this, QStringLiteral("Y"), 160, 96);
    Label3 = ui::NewLabel(this, QStringLiteral("Z"), 160, 120);
    OkButton->setDefault(true);

    // Each call puts its second widget right after its first, so the pairs must run in chain
    // order; a new control has to be linked into the chain.
    QWidget::setTabOrder(UniformRadioButton, SeperateRadioButton);
    QWidget::setTabOrder(SeperateRadioButton, AllLMDMaskEdit);
    QWidget::setTabOrder(AllLMDMaskEdit, XLMDMaskEdit);
    QWidget::setTabOrder(XLMDMaskEdit, OkButton);
    QWidget::setTabOrder(OkButton, Button1);
    QWidget::setTabOrder(Button1, YLMDMaskEdit);
    QWidget::setTabOrder(YLMDMaskEdit, ZLMDMaskEdit);

    // Connected after the buttons got their starting state, so no handler runs during
    // construction; the boxes' initial flags must therefore match the checked button by
    // themselves.
    ui::OnChecked(SeperateRadioButton, [this] { SeperateRadioButtonClick(); });
    ui::OnChecked(UniformRadioButton, [this] { UniformRadioButtonClick(); });
    ui::OnClick(Button1, [this] { Button1Click(); });
    ui::OnClick(OkButton, [this] { OkButtonClick(); });
}

// Disabled boxes keep their text, so switching back and forth loses no entry.
void TResizeCMPForm::SeperateRadioButtonClick() {
    AllLMDMaskEdit->setEnabled(false);
    ui::SetEnabled({XLMDMaskEdit, YLMDMaskEdit, ZLMDMaskEdit}, true);
}

void TResizeCMPForm::UniformRadioButtonClick() {
    AllLMDMaskEdit->setEnabled(true);
    ui::SetEnabled({XLMDMaskEdit, YLMDMaskEdit, ZLMDMaskEdit}, false);
}

void TResizeCMPForm::Button1Click() {
    hide();
}

void TResizeCMPForm::OkButtonClick() {
    // The main window may have lost its model since the dialog was shown.
    if (!CMPImageHeld) {
        hide();
        return;
    }
    float x, y, z;
    // With 2 in the single box this calls ResizeCMP(2, 2, 2); otherwise 1, 2 and 3 in the X, Y and
    // Z boxes give ResizeCMP(1, 2, 3).
    if (UniformRadioButton->isChecked()) {
        z = Factor(AllLMDMaskEdit);
        y = Factor(AllLMDMaskEdit);
        x = Factor(AllLMDMaskEdit);
    } else {
        z = Factor(ZLMDMaskEdit);
        y = Factor(YLMDMaskEdit);
        x = Factor(XLMDMaskEdit);
    }
    ResizeCMP(x, y, z);
    hide();
}

void TResizeCMPForm::hideEvent(QHideEvent* event) {
    // Qt centres the dialog on the screen at its first showing; from now on it keeps its place.
    setAttribute(Qt::WA_Moved, true);
    QDialog::hideEvent(event);
}
