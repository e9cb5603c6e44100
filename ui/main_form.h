// The main window: the model page "CMP" and the surface page "SUR".
#pragma once

#include <QTreeView>
#include <QWidget>
#include <memory>

#include "ui/file_dialog.h"
#include "ui/qt_components.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace ui {

// The tree of the model page: a double-click anywhere in it, also on an empty part, runs the
// page's handler, which works on the selected node. A press where there is no node keeps the
// selection, so that a double-click there acts on the node selected before it.
class UTFTree : public QTreeView {
    Q_OBJECT
  public:
    explicit UTFTree(QWidget* parent);

    UTFTreeModel* Nodes() const { return nodes_; }

  signals:
    void DoubleClicked();

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;

  private:
    UTFTreeModel* nodes_;  // a child of the view
};

}  // namespace ui

class TMainForm : public QWidget {
    Q_OBJECT
  public:
    TMainForm();
    ~TMainForm() override;

    QTabWidget* PageControl;
    QWidget* CMPSheet;
    QWidget* SURSheet;
    ui::UTFTree* UTFTreeView;
    QPushButton* CMPOpenButton;
    QPushButton* CMPResizeButton;
    QPushButton* CMPSaveButton;
    QLabel* Label1;
    QLabel* CMPFileNameLabel;
    QLabel* SURFileNameLabel;
    QLabel* Label3;
    QPushButton* SUROpenButton;
    QPushButton* SURResizeButton;
    QPushButton* SURSaveButton;
    ui::FileDialog CMPOpenDialog;
    ui::FileDialog SUROpenDialog;
    ui::FileDialog CMPSaveDialog;
    ui::FileDialog SURSaveDialog;
    ui::TextPane* SURMemo;
    QPushButton* SURTextSaveButton;
    ui::TextPane* CMPMemo;
    QLabel* Label2;
    ui::FileDialog TextSaveDialog;
    QLabel* Label4;

    void SUROpenButtonClick();
    void FormCreate();
    void FormClose();
    void SURTextSaveButtonClick();
    void CMPOpenButtonClick();
    void UTFTreeViewDblClick();
    void CMPSaveButtonClick();
    void SURResizeButtonClick();
    void SURSaveButtonClick();
    void CMPResizeButtonClick();

    // What the logic writes into and reads of this window.
    std::unique_ptr<ui::QtTreeView> TreeNodes;
    std::unique_ptr<ui::QtTextLines> CMPLines;
    std::unique_ptr<ui::QtTextLines> SURLines;
    std::unique_ptr<ui::QtCaption> CMPFileNameCaption;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildModelPage();
    void BuildSurfacePage();
};

// True while the page's image holds a file that was read: false with no image (allocation
// failure) and with the empty image of an Open whose file could not be read. The scale dialogs
// refuse to work on a page without one.
extern bool CMPImageHeld;
extern bool SURImageHeld;
