// The surface scale dialog: the scaling mode, the factors, the new kind and the hull option that
// the surface rewrite reads.
#pragma once

#include <QMargins>

#include "platform/components.h"
#include "ui/scale_dialog.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ui {
class FactorEdit;
}

class TResizeSurForm : public ui::ScaleDialog, public platform::SurfaceDialog {
    Q_OBJECT
  public:
    TResizeSurForm();
    ~TResizeSurForm() override;

    QGroupBox* GroupBox1;
    QRadioButton* SurUniformRadioButton;
    ui::FactorEdit* SurAllLMDMaskEdit;
    QRadioButton* SurSeperateRadioButton;
    QLabel* Label1;
    ui::FactorEdit* SurXLMDMaskEdit;
    ui::FactorEdit* SurYLMDMaskEdit;
    QLabel* Label2;
    QLabel* Label3;
    ui::FactorEdit* SurZLMDMaskEdit;
    QPushButton* OkButton;
    QPushButton* Button1;
    QGroupBox* SurTypeRadioGroup;
    QRadioButton* SurAutoRadioButton;
    QCheckBox* MakeRootCheckBox;

    void SurUniformRadioButtonClick();
    void SurSeperateRadioButtonClick();
    void SurAutoRadioButtonClick();
    void OkButtonClick();
    void Button1Click();
    void FormClose();

    // The radio group's items, "Scenery", "Weapon/Ammo/Damage Object" and "Ship/Station".
    QRadioButton* SurTypeItem(int index) const;

    // What the surface report and rewrite read and set.
    bool UniformChecked() const override;
    std::string AllText() const override;
    std::string XText() const override;
    std::string YText() const override;
    std::string ZText() const override;
    int KindIndex() const override;  // -1 when no item is selected
    void SetKindIndex(int index) override;
    bool MakeRootChecked() const override;

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void PlaceKindTabStop();
    void FitOuterSize();

    QButtonGroup* kinds_;
    bool placed_ = false;
    bool framed_ = false;  // the outer size was fitted to a frame that came after the first show
    QMargins frame_;       // the frame the outer size was last fitted to
};
