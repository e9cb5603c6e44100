#include "ui/resize_sur_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>
#include <functional>
#include <utility>

#include "sur/surface_rewrite.h"
#include "ui/application.h"
#include "ui/factor_edit.h"
#include "ui/main_form.h"
#include "ui/qt_components.h"
#include "ui/widget_parts.h"
#include "ui/window_fonts.h"

namespace {

constexpr int kOuterWidth = 358;
constexpr int kOuterHeight = 391;

// An item of the kind group. A radio button that takes the focus makes itself its group's only
// tab stop; the item then lets the dialog put the stop back where the group keeps it.
class KindItem : public QRadioButton {
  public:
    KindItem(const QString& text, QWidget* parent, std::function<void()> focused)
        : QRadioButton(text, parent), focused_(std::move(focused)) {}

  protected:
    void focusInEvent(QFocusEvent* event) override {
        QRadioButton::focusInEvent(event);
        focused_();
    }

  private:
    std::function<void()> focused_;
};

}  // namespace

TResizeSurForm::TResizeSurForm()
    : ui::ScaleDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Resize SUR"));
    setFont(ui::WindowFont());
    move(651, 498);
    resize(kOuterWidth, kOuterHeight);
    setSizeGripEnabled(false);

    GroupBox1 = new QGroupBox(QStringLiteral("Scale Factor"), this);
    GroupBox1->setGeometry(4, 4, 341, 149);
    SurUniformRadioButton =
        ui::NewRadioButton(GroupBox1, QStringLiteral("Scale all by :"), {16, 44, 113, 17}, false);
    SurAllLMDMaskEdit = ui::NewFactorEdit(GroupBox1, {180, 40, 137, 21}, false);
    SurSeperateRadioButton = ui::NewRadioButton(GroupBox1, QStringLiteral("Scale individualy by :"),
                                                {16, 72, 133, 17}, false);
    Label1 = ui::NewLabel(GroupBox1, QStringLiteral("X"), 160, 72);
    SurXLMDMaskEdit = ui::NewFactorEdit(GroupBox1, {180, 68, 137, 21}, false);
    SurYLMDMaskEdit = ui::NewFactorEdit(GroupBox1, {180, 92, 137, 21}, false);
    Label2 = ui::NewLabel(GroupBox1, QStringLiteral("Y"), 160, 96);
    Label3 = ui::NewLabel(GroupBox1, QStringLiteral("Z"), 160, 120);
    SurZLMDMaskEdit = ui::NewFactorEdit(GroupBox1, {180, 116, 137, 21}, false);
    OkButton = ui::NewButton(this, QStringLiteral("&Ok"), {111, 312, 61, 25});
    Button1 = ui::NewButton(this, QStringLiteral("&Cancel"), {179, 312, 61, 25});
    OkButton->setDefault(true);

    SurTypeRadioGroup = new QGroupBox(QStringLiteral("Sur Type (change if/as required)"), this);
    SurTypeRadioGroup->setGeometry(4, 156, 341, 105);
    kinds_ = new QButtonGroup(this);
    const QString items[] = {QStringLiteral("Scenery"), QStringLiteral("Weapon/Ammo/Damage Object"),
                             QStringLiteral("Ship/Station")};
    // One column: the box's height less the caption, shared evenly, as a radio group lays it out.
    const int caption = fontMetrics().height();
    const int space = SurTypeRadioGroup->height() - caption - 5;
    const int row = space / 3;
    const int top = caption + 1 + (space % 3) / 2;
    for (int i = 0; i < 3; ++i) {
        auto* item = new KindItem(items[i], SurTypeRadioGroup, [this] { PlaceKindTabStop(); });
        item->setGeometry(8, top + i * row, SurTypeRadioGroup->width() - 10, row);
        kinds_->addButton(item, i);
    }
    connect(kinds_, &QButtonGroup::idToggled, this, [this] { PlaceKindTabStop(); });
    PlaceKindTabStop();

    SurAutoRadioButton = ui::NewRadioButton(GroupBox1, QStringLiteral("Automatic (to cmp)"),
                                            {16, 16, 113, 17}, true);
    MakeRootCheckBox =
        new QCheckBox(QStringLiteral("Make all components part of hull (custom ships only)"), this);
    MakeRootCheckBox->setGeometry(35, 276, 281, 17);
    MakeRootCheckBox->setChecked(true);

    QWidget::setTabOrder(SurUniformRadioButton, SurAllLMDMaskEdit);
    QWidget::setTabOrder(SurAllLMDMaskEdit, SurSeperateRadioButton);
    QWidget::setTabOrder(SurSeperateRadioButton, SurXLMDMaskEdit);
    QWidget::setTabOrder(SurXLMDMaskEdit, SurYLMDMaskEdit);
    QWidget::setTabOrder(SurYLMDMaskEdit, SurZLMDMaskEdit);
    QWidget::setTabOrder(SurZLMDMaskEdit, SurAutoRadioButton);
    QWidget::setTabOrder(SurAutoRadioButton, OkButton);
    QWidget::setTabOrder(OkButton, Button1);
    QWidget::setTabOrder(Button1, SurTypeItem(0));
    QWidget::setTabOrder(SurTypeItem(0), SurTypeItem(1));
    QWidget::setTabOrder(SurTypeItem(1), SurTypeItem(2));
    QWidget::setTabOrder(SurTypeItem(2), MakeRootCheckBox);

    ui::OnChecked(SurUniformRadioButton, [this] { SurUniformRadioButtonClick(); });
    ui::OnChecked(SurSeperateRadioButton, [this] { SurSeperateRadioButtonClick(); });
    ui::OnChecked(SurAutoRadioButton, [this] { SurAutoRadioButtonClick(); });
    ui::OnClick(OkButton, [this] { OkButtonClick(); });
    ui::OnClick(Button1, [this] { Button1Click(); });

    platform::MainWindow().ResizeSurForm = this;
}

TResizeSurForm::~TResizeSurForm() {
    if (platform::MainWindow().ResizeSurForm == this)
        platform::MainWindow().ResizeSurForm = nullptr;
}

QRadioButton* TResizeSurForm::SurTypeItem(int index) const {
    return static_cast<QRadioButton*>(kinds_->button(index));
}

void TResizeSurForm::SurUniformRadioButtonClick() {
    ui::SetEnabled({SurXLMDMaskEdit, SurYLMDMaskEdit, SurZLMDMaskEdit}, false);
    SurAllLMDMaskEdit->setEnabled(true);
}

void TResizeSurForm::SurSeperateRadioButtonClick() {
    ui::SetEnabled({SurXLMDMaskEdit, SurYLMDMaskEdit, SurZLMDMaskEdit}, true);
    SurAllLMDMaskEdit->setEnabled(false);
}

void TResizeSurForm::SurAutoRadioButtonClick() {
    ui::SetEnabled({SurAllLMDMaskEdit, SurXLMDMaskEdit, SurYLMDMaskEdit, SurZLMDMaskEdit}, false);
}

void TResizeSurForm::OkButtonClick() {
    // The main window may have lost its surface since the dialog was shown.
    if (SURImageHeld) ResizeSUR(SurAutoRadioButton->isChecked());
    hide();
}

void TResizeSurForm::Button1Click() {
    hide();
}

void TResizeSurForm::FormClose() {
    hide();
}

bool TResizeSurForm::UniformChecked() const {
    return SurUniformRadioButton->isChecked();
}
std::string TResizeSurForm::AllText() const {
    return ui::ToBytes(SurAllLMDMaskEdit->text());
}
std::string TResizeSurForm::XText() const {
    return ui::ToBytes(SurXLMDMaskEdit->text());
}
std::string TResizeSurForm::YText() const {
    return ui::ToBytes(SurYLMDMaskEdit->text());
}
std::string TResizeSurForm::ZText() const {
    return ui::ToBytes(SurZLMDMaskEdit->text());
}
int TResizeSurForm::KindIndex() const {
    return kinds_->checkedId();
}
bool TResizeSurForm::MakeRootChecked() const {
    return MakeRootCheckBox->isChecked();
}

void TResizeSurForm::PlaceKindTabStop() {
    // One tab stop for the group, as a radio group has: its checked item, or the first when
    // none is checked. The arrow keys move between the items.
    const QList<QAbstractButton*> items = kinds_->buttons();
    QAbstractButton* stop = items.front();
    for (QAbstractButton* item : items) {
        if (item->isChecked()) stop = item;
    }
    for (QAbstractButton* item : items)
        item->setFocusPolicy(item == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TResizeSurForm::SetKindIndex(int index) {
    if (index == KindIndex()) return;
    if (QAbstractButton* item = kinds_->button(index)) {
        item->setChecked(true);
        return;
    }
    // No item: an exclusive group lets its checked button go only while it is not exclusive.
    kinds_->setExclusive(false);
    if (QAbstractButton* checked = kinds_->checkedButton()) checked->setChecked(false);
    kinds_->setExclusive(true);
}

void TResizeSurForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placed_) return;
    placed_ = true;
    FitOuterSize();
}

bool TResizeSurForm::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // A window manager that frames the window says how, once the window is on screen: after the
    // first show. The outer size is then made right once; what comes after is the user's.
    if (placed_ && !framed_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        windowHandle() && windowHandle()->frameMargins() != frame_) {
        framed_ = true;
        FitOuterSize();
    }
    return handled;
}

void TResizeSurForm::FitOuterSize() {
    // The stored size is the outer one: the client takes what the frame leaves of it.
    frame_ = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    resize(kOuterWidth - frame_.left() - frame_.right(),
           kOuterHeight - frame_.top() - frame_.bottom());
}

void TResizeSurForm::closeEvent(QCloseEvent* event) {
    ui::RunHandler([this] { FormClose(); });
    event->accept();
}
