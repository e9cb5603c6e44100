/*
 * Builds the main window's two pages and handles their buttons and the tree's double-click. Each
 * page owns one file image: an Open replaces it, loads the file, has the logic fill the tree or
 * text pane, and only then enables the buttons that need an image. The logic reaches the widgets
 * through adapters whose addresses the constructor stores in platform::MainWindow() and the
 * destructor clears. The surface page's Open also resets the surface scale dialog, so CreateForms
 * must have finished before that handler runs.
 */
#include "ui/main_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "cmp/cmp_state.h"
#include "cmp/load_pass.h"
#include "cmp/mesh_library_scan.h"
#include "cmp/section_listings.h"
#include "platform/alloc_seam.h"
#include "platform/file_image.h"
#include "platform/file_names.h"
#include "platform/text.h"
#include "sur/sur_state.h"
#include "sur/surface_report.h"
#include "ui/application.h"
#include "ui/forms.h"
#include "ui/resize_cmp_form.h"
#include "ui/resize_sur_form.h"
#include "ui/widget_parts.h"
#include "ui/window_fonts.h"

bool CMPImageHeld = false;
bool SURImageHeld = false;

namespace ui {

// The model is made with the view as its parent, so Qt deletes it together with the view.
UTFTree::UTFTree(QWidget* parent) : QTreeView(parent), nodes_(new UTFTreeModel(this)) {
    setModel(nodes_);
}

void UTFTree::mouseDoubleClickEvent(QMouseEvent* event) {
    // The view handles the click first, so the page's handler finds the selection as the view has
    // left it.
    QTreeView::mouseDoubleClickEvent(event);
    emit DoubleClicked();
}

QItemSelectionModel::SelectionFlags UTFTree::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    // The view would clear the selection when a press and its release hit no node.
    if (!index.isValid() && event && event->isPointerEvent()) return QItemSelectionModel::NoUpdate;
    // Keyboard and program selections come here even with an invalid index; only pointer events
    // are held back above.
    return QTreeView::selectionCommand(index, event);
}

}  // namespace ui

namespace {

const QString kModelFilter = QStringLiteral("Vorn Model Files|*.cmp;*.3db");
const QString kSurfaceFilter = QStringLiteral("SUR File|*.sur");
const QString kTextFilter = QStringLiteral("Text Files|*.txt");

QPushButton* NewButton(QWidget* parent, const QString& text, QRect geometry, bool enabled,
                       void (TMainForm::*handler)(), TMainForm* form) {
    QPushButton* button = ui::NewButton(parent, text, geometry);
    button->setEnabled(enabled);
    // The lambda keeps a bare pointer to the form. The button sits on one of the form's pages and
    // is destroyed with it, so no click can arrive after the form is gone.
    ui::OnClick(button, [form, handler] { (form->*handler)(); });
    return button;
}

// A page's Open puts a new image in place of the old one. Without memory for it the page frees
// its image, holds none and disables its buttons that need one, and the Open stops.
template <typename Image>
bool NewPageImage(std::unique_ptr<Image>& stream, bool& held, const char* failure,
                  std::initializer_list<QWidget*> buttons) {
    std::unique_ptr<Image> image = platform::TryAllocate<Image>();
    // Cleared before the outcome is known: if the load that follows throws, the page already
    // counts as holding no file.
    held = false;
    if (!image) {
        platform::MainWindow().messages->Error(failure);
        stream.reset();
        ui::SetEnabled(buttons, false);
        return false;
    }
    // The old image is freed only here, so for a moment both the old and the new one exist.
    stream = std::move(image);
    return true;
}

ui::TextPane* NewPane(QWidget* parent, QRect geometry) {
    auto* pane = new ui::TextPane(parent);
    pane->setGeometry(geometry);
    return pane;
}

}  // namespace

// CustomizeWindowHint turns off the default title bar buttons, so just those listed appear. There
// is no maximize button, in keeping with the fixed size set below.
TMainForm::TMainForm()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      CMPOpenDialog(ui::FileDialog::Mode::Open, kModelFilter, false),
      SUROpenDialog(ui::FileDialog::Mode::Open, kSurfaceFilter, false),
      CMPSaveDialog(ui::FileDialog::Mode::Save, kModelFilter, true),
      SURSaveDialog(ui::FileDialog::Mode::Save, kSurfaceFilter, true),
      TextSaveDialog(ui::FileDialog::Mode::Save, kTextFilter, true) {
    setWindowTitle(QStringLiteral("Tessaline v1.0a Beta 6"));
    setFont(ui::WindowFont());
    move(316, 269);
    setFixedSize(812, 566);

    PageControl = new QTabWidget(this);
    PageControl->setGeometry(0, 0, 812, 566);
    // The pages are created without a parent; addTab hands them to the tab widget, which then owns
    // them.
    CMPSheet = new QWidget;
    SURSheet = new QWidget;
    PageControl->addTab(CMPSheet, QStringLiteral("CMP"));
    PageControl->addTab(SURSheet, QStringLiteral("SUR"));
    BuildModelPage();
    BuildSurfacePage();
    PageControl->setCurrentWidget(CMPSheet);

    // The adapters wrap widgets that BuildModelPage and BuildSurfacePage create, so this must
    // follow both calls.
    TreeNodes = std::make_unique<ui::QtTreeView>(UTFTreeView, UTFTreeView->Nodes());
    CMPLines = std::make_unique<ui::QtTextLines>(CMPMemo);
    SURLines = std::make_unique<ui::QtTextLines>(SURMemo);
    CMPFileNameCaption = std::make_unique<ui::QtCaption>(CMPFileNameLabel);
    platform::Window& logic = platform::MainWindow();
    // The logic gets bare pointers; ownership stays with the unique_ptr members of this form.
    logic.UTFTreeView = TreeNodes.get();
    logic.CMPMemo = CMPLines.get();
    logic.SURMemo = SURLines.get();
    logic.CMPFileNameLabel = CMPFileNameCaption.get();

    FormCreate();
}

// The adapters are destroyed after this body has run, so the logic's pointers to them are cleared
// first. The messages pointer is not this form's and is left to DestroyForms.
TMainForm::~TMainForm() {
    platform::Window& logic = platform::MainWindow();
    logic.UTFTreeView = nullptr;
    logic.CMPMemo = nullptr;
    logic.SURMemo = nullptr;
    logic.CMPFileNameLabel = nullptr;
}

void TMainForm::BuildModelPage() {
    QWidget* page = CMPSheet;
    using ui::NewLabel;
    Label1 = NewLabel(page, QStringLiteral("File : "), 4, 4);
    CMPFileNameLabel = NewLabel(page, QStringLiteral("-"), 40, 4);
    Label2 = NewLabel(page, QStringLiteral("Feedback :"), 348, 24);
    Label4 = NewLabel(
        page, QStringLiteral("(Stock models problems remain but resize far improved)"), 280, 512);

    UTFTreeView = new ui::UTFTree(page);
    UTFTreeView->setGeometry(4, 24, 329, 469);
    UTFTreeView->setHeaderHidden(true);
    UTFTreeView->setIndentation(19);
    UTFTreeView->setRootIsDecorated(true);
    // Every row is one line of text in the same font, so the view can measure one row instead of
    // each, which matters for large trees.
    UTFTreeView->setUniformRowHeights(true);
    UTFTreeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The single column grows to the width of its texts, so a long or deeply nested node brings up
    // the horizontal scroll bar. A stretched column would be held to the view's width and cut the
    // text off.
    UTFTreeView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    UTFTreeView->header()->setStretchLastSection(false);
    connect(UTFTreeView, &ui::UTFTree::DoubleClicked, this,
            [this] { ui::RunHandler([this] { UTFTreeViewDblClick(); }); });

    CMPOpenButton = NewButton(page, QStringLiteral("Open..."), {12, 504, 75, 25}, true,
                              &TMainForm::CMPOpenButtonClick, this);
    CMPResizeButton = NewButton(page, QStringLiteral("Resize..."), {96, 504, 75, 25}, false,
                                &TMainForm::CMPResizeButtonClick, this);
    CMPSaveButton = NewButton(page, QStringLiteral("Save..."), {180, 504, 75, 25}, false,
                              &TMainForm::CMPSaveButtonClick, this);
    CMPMemo = NewPane(page, {348, 44, 449, 449});

    QWidget::setTabOrder(UTFTreeView, CMPOpenButton);
    QWidget::setTabOrder(CMPOpenButton, CMPResizeButton);
    QWidget::setTabOrder(CMPResizeButton, CMPSaveButton);
    QWidget::setTabOrder(CMPSaveButton, CMPMemo);
}

void TMainForm::BuildSurfacePage() {
    QWidget* page = SURSheet;
    using ui::NewLabel;
    Label3 = NewLabel(page, QStringLiteral("File : "), 4, 4);
    SURFileNameLabel = NewLabel(page, QStringLiteral("-"), 40, 4);
    SURMemo = NewPane(page, {4, 28, 793, 461});
    SUROpenButton = NewButton(page, QStringLiteral("Open..."), {12, 500, 75, 25}, true,
                              &TMainForm::SUROpenButtonClick, this);
    SURResizeButton = NewButton(page, QStringLiteral("Resize..."), {104, 500, 75, 25}, false,
                                &TMainForm::SURResizeButtonClick, this);
    SURSaveButton = NewButton(page, QStringLiteral("Save..."), {192, 500, 75, 25}, false,
                              &TMainForm::SURSaveButtonClick, this);
    SURTextSaveButton = NewButton(page, QStringLiteral("Text Save..."), {280, 500, 75, 25}, false,
                                  &TMainForm::SURTextSaveButtonClick, this);

    // The pane is created before the buttons, so by default Tab would reach it first. These calls
    // put it between Save and Text Save.
    QWidget::setTabOrder(SUROpenButton, SURResizeButton);
    QWidget::setTabOrder(SURResizeButton, SURSaveButton);
    QWidget::setTabOrder(SURSaveButton, SURMemo);
    QWidget::setTabOrder(SURMemo, SURTextSaveButton);
}

void TMainForm::FormCreate() {
    SURStream.reset();
    CMPStream.reset();
    CMPImageHeld = false;
    SURImageHeld = false;
}

// With the streams gone, the Save handlers and the tree's double-click handler return without
// touching an image.
void TMainForm::FormClose() {
    CMPStream.reset();
    SURStream.reset();
    CMPImageHeld = false;
    SURImageHeld = false;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    ui::RunHandler([this] { FormClose(); });
    event->accept();
    // Closing the main window ends the program, whatever other window is on screen.
    QCoreApplication::quit();
}

void TMainForm::CMPOpenButtonClick() {
    // A cancel returns before anything is changed, so the file already open stays usable.
    if (!CMPOpenDialog.Execute(this)) return;
    const std::initializer_list<QWidget*> buttons{CMPResizeButton, CMPSaveButton};
    if (!NewPageImage(CMPStream, CMPImageHeld, "Memory allocation failed for the CMP file.",
                      buttons)) {
        return;
    }
    // The page is put into its empty state before the load. If LoadFromFile throws, the buttons
    // stay disabled, the caption stays "-" and the feedback pane stays empty.
    ui::SetEnabled(buttons, false);
    ui::SetCaption(CMPFileNameLabel, QStringLiteral("-"));
    CMPLines->Clear();
    const std::string path = ui::ToPath(CMPOpenDialog.FileName());
    CMPStream->LoadFromFile(path);
    // Set as soon as the file is read. If a later step throws, the image still counts as held, but
    // the buttons remain disabled.
    CMPImageHeld = true;
    ui::SetCaption(CMPFileNameLabel, ui::FromPath(platform::ExtractFileName(path)));
    ScanMeshLibraries();
    LoadUTFTree();
    ui::SetEnabled(buttons, true);
    CMPLoaded = true;
}

void TMainForm::CMPSaveButtonClick() {
    // Each save proposes the opened file again, even after an earlier save under another name.
    // Accepting that proposal unchanged brings up the overwrite prompt if the file still exists.
    CMPSaveDialog.SetFileName(CMPOpenDialog.FileName());
    if (!CMPSaveDialog.Execute(this)) return;
    // There is no image after a failed allocation or after FormClose; the confirmed name is then
    // ignored and nothing is written.
    if (!CMPStream) return;
    CMPStream->SaveToFile(ui::ToPath(CMPSaveDialog.FileName()));
    // Reached only when SaveToFile has returned normally, so a save that throws leaves the earlier
    // feedback in the pane.
    CMPLines->Clear();
    CMPLines->Add("Updated CMP saved.");
}

void TMainForm::CMPResizeButtonClick() {
    // show() returns at once, so whatever the user does in the dialog happens after this handler
    // has ended.
    ResizeCMPForm->show();
}

void TMainForm::UTFTreeViewDblClick() {
    // Cleared before the node is looked at, so a double-click with no selection, or on a node with
    // none of the three names below, leaves an empty pane.
    CMPLines->Clear();
    platform::TreeView::Node node = TreeNodes->Selected();
    if (!node || !CMPStream) return;
    const std::string text = TreeNodes->Text(node);
    if (platform::LowerEquals(text, "vmeshdata")) {
        ShowVMeshData();
    } else if (platform::LowerEquals(text, "vwiredata")) {
        ShowVWireData();
    } else if (platform::LowerEquals(text, "vmeshref")) {
        ShowVMeshRef();
    }
}

void TMainForm::SUROpenButtonClick() {
    if (!SUROpenDialog.Execute(this)) return;
    const std::initializer_list<QWidget*> buttons{SURResizeButton, SURSaveButton,
                                                  SURTextSaveButton};
    if (!NewPageImage(SURStream, SURImageHeld, "Memory allocation failed for the SUR file.",
                      buttons)) {
        return;
    }
    // The scale dialog's choice belongs to the previous surface, so it is reset for the new one.
    // This happens only once the new image is allocated; a failed allocation leaves the dialog as
    // it was.
    ResizeSurForm->SetKindIndex(-1);
    ResizeSurForm->OkButton->setFocus();
    ui::SetEnabled(buttons, false);
    ui::SetCaption(SURFileNameLabel, QStringLiteral("-"));
    SURLines->Clear();
    const std::string path = ui::ToPath(SUROpenDialog.FileName());
    SURStream->LoadFromFile(path);
    SURImageHeld = true;
    ui::SetCaption(SURFileNameLabel, ui::FromPath(platform::ExtractFileName(path)));
    // The report is built from the loaded image before the buttons come on, so Text Save is not
    // offered until the report has been produced.
    ShowSUR(path);
    ui::SetEnabled(buttons, true);
}

// Unlike the model page's save, this leaves the pane alone, so the report stays there for Text
// Save.
void TMainForm::SURSaveButtonClick() {
    SURSaveDialog.SetFileName(SUROpenDialog.FileName());
    if (!SURSaveDialog.Execute(this)) return;
    if (!SURStream) return;
    SURStream->SaveToFile(ui::ToPath(SURSaveDialog.FileName()));
}

void TMainForm::SURTextSaveButtonClick() {
    // For "ship.sur" the proposal is "ship.sur.txt". It already contains a dot, so the dialog adds
    // no further extension.
    TextSaveDialog.SetFileName(SUROpenDialog.FileName() + QStringLiteral(".txt"));
    if (!TextSaveDialog.Execute(this)) return;
    // Taken from the pane, not from the image, so changes made to the text there are saved too.
    // Text() first flushes lines still waiting to be shown.
    const std::string text = SURLines->Text();
    platform::WriteFileAtomically(ui::ToPath(TextSaveDialog.FileName()), text.data(), text.size());
}

void TMainForm::SURResizeButtonClick() {
    ResizeSurForm->show();
}
