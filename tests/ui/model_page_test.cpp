// The model page: Open, Save, Resize and the double-click, with their states and messages, and
// the model scale dialog.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <QTreeView>
#include <QWindow>

#include "cmp/cmp_state.h"
#include "platform/alloc_seam.h"
#include "support/utf_builder.h"
#include "ui/factor_edit.h"
#include "ui/forms.h"
#include "ui/main_form.h"
#include "ui/resize_cmp_form.h"
#include "window_session.h"

using testing_support::Bytes;
using testing_support::UtfBuilder;
using window_testing::WindowSession;

namespace {

// A small model: a mesh library with its mesh data, a part with a mesh reference.
struct SmallModel {
    // Kept after Build() so that a test can still ask for the offset of a node's data in the
    // image.
    UtfBuilder b;
    // The handles that Folder and Leaf return: the folders' serve as parents, the leaves' go to
    // DataOffset.
    int lib, mesh_data, part, mesh_ref;
    Bytes image;

    SmallModel() {
        lib = b.Folder(b.root(), "Ship.vms");
        // Zero bytes are enough, since the tests compare names, offsets and whole images, not the
        // geometry.
        mesh_data = b.Leaf(lib, "VMeshData", Bytes(16 + 32, 0));
        part = b.Folder(b.root(), "Ship.3db");
        mesh_ref = b.Leaf(part, "VMeshRef", Bytes(60, 0));
        // Built last, because the image is a copy of the bytes and would not gain a node added
        // later.
        image = b.Build();
    }
};

// Looks the node up afresh on each call. A QModelIndex is not meant to be kept while the model
// changes, and each Open may replace the nodes. Tests ask isValid() to learn whether the node is
// there.
QModelIndex Item(const QString& text) {
    return WindowSession::FindTreeNode(text);
}

// Returns true only when both are enabled. If just one is, it warns and returns false, so its
// negation does not prove that both are off; tests that expect this check each button by itself.
bool PageButtonsEnabled() {
    const bool resize = MainForm->CMPResizeButton->isEnabled();
    const bool save = MainForm->CMPSaveButton->isEnabled();
    if (resize != save) qWarning("Resize and Save differ");
    return resize && save;
}

}  // namespace

// Works the model page through its widgets, while WindowSession stands in for the user at the file
// dialogs and message boxes. Answers are queued before the click that needs them, and each dialog
// and message shown is recorded for the checks. A test then compares three things that can change
// separately: the widgets, the recorded messages, and the shared CMPStream and CMPLoaded. Messages
// pile up within a session, so a test that counts them again empties the list first.
class ModelPageTest : public QObject {
    Q_OBJECT

  private slots:
    void openShowsTheModel() {
        WindowSession s;
        SmallModel m;
        MainForm->CMPLines->Add("old text");
        const QString path = s.Write("ship.cmp", m.image);
        s.OpenModel(path);

        QCOMPARE(s.file_dialogs.size(), std::size_t(1));
        const window_testing::ShownFileDialog& d = s.file_dialogs[0];
        QCOMPARE(d.mode, ui::FileDialog::Mode::Open);
        QCOMPARE(d.filter, QStringLiteral("Vorn Model Files (*.cmp *.3db)"));
        QCOMPARE(d.default_suffix, QStringLiteral("cmp"));
        QVERIFY(!d.overwrite_prompt);
        QVERIFY(s.messages.empty());

        QCOMPARE(MainForm->CMPFileNameLabel->text(), QStringLiteral("ship.cmp"));
        QVERIFY(PageButtonsEnabled());
        QVERIFY(CMPLoaded);
        // The label shows just the file's name, while the dialog keeps the full path, which Save
        // later proposes.
        QCOMPARE(MainForm->CMPOpenDialog.FileName(), path);
        QVERIFY(CMPStream);
        QCOMPARE(CMPStream->Size(), m.image.size());

        // The tree, each node with its data value.
        const QAbstractItemModel* tree = MainForm->UTFTreeView->model();
        // The file's root is the single top-level node, and the two folders of SmallModel are its
        // children.
        QCOMPARE(tree->rowCount(), 1);
        const QModelIndex root = tree->index(0, 0);
        QCOMPARE(root.data().toString(), QStringLiteral("\\"));
        QCOMPARE(tree->rowCount(root), 2);
        QCOMPARE(root.data(Qt::UserRole).toUInt(), 0u);
        QCOMPARE(Item("Ship.vms").parent(), root);
        // The user data of a leaf is the offset of its data in the image, so it must agree with
        // the builder that laid the image out.
        QCOMPARE(Item("VMeshData").data(Qt::UserRole).toUInt(), m.b.DataOffset(m.mesh_data));
        QCOMPARE(Item("VMeshRef").data(Qt::UserRole).toUInt(), m.b.DataOffset(m.mesh_ref));
        QCOMPARE(Item("VMeshRef").parent(), Item("Ship.3db"));
    }

    void aCancelledOpenChangesNothing() {
        WindowSession s;
        SmallModel m;
        const QString path = s.Write("ship.cmp", m.image);
        s.OpenModel(path);
        // The address is remembered, not the contents: reading the same file into a new image
        // would give equal bytes.
        const ModelImage* image = CMPStream.get();
        MainForm->CMPLines->Assign({"kept"});
        s.CancelFile();
        s.Click(MainForm->CMPOpenButton);
        QCOMPARE(CMPStream.get(), image);
        QCOMPARE(s.ModelLines(), std::vector<std::string>{"kept"});
        QCOMPARE(MainForm->CMPFileNameLabel->text(), QStringLiteral("ship.cmp"));
        QCOMPARE(MainForm->CMPOpenDialog.FileName(), path);
        QVERIFY(PageButtonsEnabled());
    }

    void anOpenThatCannotReadItsFileLeavesAFailedLoad() {
        WindowSession s;
        SmallModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        // Brought up while a model is loaded, because a failed Open disables the Resize button
        // that normally shows it.
        ResizeCMPForm->show();
        const QString missing = s.Path("gone.cmp");
        s.OpenModel(missing);
        // TakeMessages also empties the list, which the check for no further messages below relies
        // on.
        QCOMPARE(s.TakeMessages(),
                 QStringList{"Cannot open file \"" + missing + "\". No such file or directory."});
        QCOMPARE(MainForm->CMPFileNameLabel->text(), QStringLiteral("-"));
        QVERIFY(!MainForm->CMPResizeButton->isEnabled());
        QVERIFY(!MainForm->CMPSaveButton->isEnabled());
        QVERIFY(CMPLoaded);  // from the earlier Open
        QVERIFY(CMPStream);
        // After a failed read the image exists but has no bytes, whereas a failed allocation
        // leaves none at all. CMPLoaded is true in both cases, so it does not tell whether there
        // is a model to work on.
        QCOMPARE(CMPStream->Size(), 0u);
        QVERIFY(Item("VMeshData").isValid());  // the earlier model's nodes stay
        QVERIFY(s.ModelLines().empty());

        // The scale dialog, still on screen, refuses to work on the empty image.
        s.Click(ResizeCMPForm->OkButton);
        // "&Ok" hides the dialog without a word and leaves the page as it was.
        QVERIFY(!ResizeCMPForm->isVisible());
        QVERIFY(s.messages.empty());
        QVERIFY(s.ModelLines().empty());
        QCOMPARE(CMPStream->Size(), 0u);
    }

    // A device or a FIFO is refused at once with an error naming it (no read that never ends),
    // and the page is as after any file that cannot be read.
    void anOpenOfWhatIsNotARegularFileLeavesAFailedLoad() {
        WindowSession s;
        SmallModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        // Reading /dev/null would end at once with zero bytes and no error, so the message shows
        // that the kind of file is what stops the Open.
        s.OpenModel("/dev/null");
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].caption, QStringLiteral("Tessaline"));
        QCOMPARE(s.messages[0].icon, QMessageBox::Critical);
        QCOMPARE(s.messages[0].text,
                 QStringLiteral("Cannot open file \"/dev/null\". Not a regular file."));
        QCOMPARE(MainForm->CMPFileNameLabel->text(), QStringLiteral("-"));
        QVERIFY(!MainForm->CMPResizeButton->isEnabled());
        QVERIFY(!MainForm->CMPSaveButton->isEnabled());
        QVERIFY(CMPStream);
        QCOMPARE(CMPStream->Size(), 0u);
        QVERIFY(Item("VMeshData").isValid());  // the earlier model's nodes stay
        QVERIFY(s.ModelLines().empty());
    }

    void anImageThatCannotBeAllocatedLeavesThePageWithout() {
        WindowSession s;
        SmallModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        ResizeCMPForm->show();
        MainForm->CMPLines->Assign({"kept"});
        // Set after the first model has loaded, so that the failure strikes the second Open and
        // there is an earlier state to keep.
        platform::FailAllocation(1);
        s.OpenModel(s.Write("other.cmp", m.image));
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].icon, QMessageBox::Critical);
        QCOMPARE(s.messages[0].caption, QStringLiteral("Error"));
        QCOMPARE(s.messages[0].text, QStringLiteral("Memory allocation failed for the CMP file."));
        QCOMPARE(s.messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        s.messages.clear();
        // The earlier image is gone too, although the name, listing and tree on the page still
        // belong to it.
        QVERIFY(!CMPStream);
        QVERIFY(!MainForm->CMPResizeButton->isEnabled());
        QVERIFY(!MainForm->CMPSaveButton->isEnabled());
        // A failed read sets this label to "-" and empties the listing; here both stay as they
        // were.
        QCOMPARE(MainForm->CMPFileNameLabel->text(), QStringLiteral("ship.cmp"));
        QCOMPARE(s.ModelLines(), std::vector<std::string>{"kept"});
        QVERIFY(Item("VMeshRef").isValid());
        QVERIFY(CMPLoaded);

        // A double-click lists nothing without an image; the dialog's "&Ok" is refused.
        s.DoubleClickTreeItem("VMeshData");
        // The "kept" line is gone: the double-click empties the pane even when there is nothing to
        // list.
        QVERIFY(s.ModelLines().empty());
        s.Click(ResizeCMPForm->OkButton);
        QVERIFY(!ResizeCMPForm->isVisible());
        QVERIFY(s.messages.empty());
        QVERIFY(!CMPStream);
    }

    // Node names are the file's bytes, each shown as the code point of its value, and the
    // handler reads the same bytes back.
    void nodeNamesShowTheirBytesAsTheFirst256CodePoints() {
        WindowSession s;
        UtfBuilder b;
        // Three bytes above 0x7F that do not form valid UTF-8, so decoding the name as UTF-8 would
        // lose them. 0x80 must appear as U+0080, not as the euro sign it stands for in
        // Windows-1252.
        const std::string name = "Sch\xF6n\x80\xFF";
        b.Leaf(b.Folder(b.root(), name), "VMeshRef", Bytes(60, 0));
        s.OpenModel(s.Write("bytes.cmp", b.Build()));
        const QString shown = QString::fromUtf16(u"Sch\u00F6n\u0080\u00FF");
        QVERIFY(Item(shown).isValid());
        s.ClickTreeItem(shown);
        // The way back from the selected node gives the file's own bytes, not an encoded form of
        // the shown text.
        QCOMPARE(MainForm->TreeNodes->Text(MainForm->TreeNodes->Selected()), name);
    }

    // Each pass shows the new tree collapsed and scrolled to the top, with no node selected or
    // current, so a double-click lists nothing from a node of the tree before.
    void aNewTreeStartsCollapsedWithNothingSelected() {
        WindowSession s;
        UtfBuilder b;
        const int parts = b.Folder(b.root(), "Parts");
        // Enough rows to make the expanded tree taller than its view, so that there is something
        // to scroll.
        for (int i = 0; i < 100; ++i) b.Leaf(parts, "part" + std::to_string(i), Bytes(4, 0));
        b.Leaf(b.Folder(b.root(), "Ship.vms"), "VMeshData", Bytes(16 + 32, 0));
        const QString path = s.Write("ship.cmp", b.Build());
        s.OpenModel(path);
        QTreeView* tree = MainForm->UTFTreeView;
        tree->expand(Item("Parts"));
        // This node comes after the hundred parts, so reaching it scrolls the view down and also
        // leaves a selection behind.
        s.ClickTreeItem("VMeshData");
        // Lets pending layout and scrolling finish before the scroll bar is read.
        QApplication::processEvents();
        // This and the next check make sure there is a scroll position and a selection to lose;
        // otherwise the checks after the second Open would prove nothing.
        QVERIFY(tree->verticalScrollBar()->value() > 0);
        QVERIFY(MainForm->TreeNodes->Selected());

        // The same file again, so the new nodes have the names of the old ones and any state
        // carried over by name would show.
        s.OpenModel(path);
        QApplication::processEvents();
        const QModelIndex root = tree->model()->index(0, 0);
        QCOMPARE(root.data().toString(), QStringLiteral("\\"));
        QVERIFY(!tree->isExpanded(root));
        QVERIFY(!tree->isExpanded(Item("Parts")));
        QVERIFY(tree->selectionModel()->selectedIndexes().isEmpty());
        QVERIFY(!tree->currentIndex().isValid());
        QCOMPARE(tree->verticalScrollBar()->value(), 0);
        // With only the collapsed root showing, this point lies below the last row and hits no
        // node.
        s.DoubleClickTreeAt({20, 300});
        QVERIFY(s.ModelLines().empty());
    }

    void aDoubleClickWithNoNodeSelectedEmptiesThePane() {
        WindowSession s;
        MainForm->CMPLines->Add("old");
        // First with no model opened in this session, then below with one loaded but no node
        // selected: the pane is emptied both times.
        s.DoubleClickTreeAt({20, 300});
        QVERIFY(s.ModelLines().empty());
        QVERIFY(s.messages.empty());

        SmallModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        MainForm->CMPLines->Add("old");
        // Makes sure that Open itself selected nothing, since a selected node would be listed.
        QVERIFY(MainForm->UTFTreeView->selectionModel()->selectedIndexes().isEmpty());
        s.DoubleClickTreeAt({20, 300});
        QVERIFY(s.ModelLines().empty());
    }

    void saveWritesTheImageUnderTheChosenName() {
        WindowSession s;
        SmallModel m;
        const QString path = s.Write("ship.cmp", m.image);
        s.OpenModel(path);
        MainForm->CMPLines->Assign({"listing"});
        const QString copy = s.Path("copy.cmp");
        s.AnswerFile(copy);
        s.Click(MainForm->CMPSaveButton);

        // The last one recorded is the Save dialog; the Open dialog comes before it in the list.
        const window_testing::ShownFileDialog& d = s.file_dialogs.back();
        QCOMPARE(d.mode, ui::FileDialog::Mode::Save);
        QCOMPARE(d.title, QStringLiteral("Save As"));
        QCOMPARE(d.filter, QStringLiteral("Vorn Model Files (*.cmp *.3db)"));
        QVERIFY(d.overwrite_prompt);
        QCOMPARE(d.proposed, path);  // the open dialog's full path
        // The overwrite prompt is switched on, but copy.cmp does not exist yet, so no question
        // appears.
        QVERIFY(s.messages.empty());
        // Compared with the image in memory, which is what Save writes, and not with the file that
        // was opened.
        QCOMPARE(s.Read(copy), CMPStream->Bytes());
        QCOMPARE(s.ModelLines(), std::vector<std::string>{"Updated CMP saved."});
        QVERIFY(PageButtonsEnabled());
    }

    void aNameWithoutExtensionGetsTheFiltersFirst() {
        WindowSession s;
        SmallModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        s.AnswerFile(s.Path("plain"));
        s.Click(MainForm->CMPSaveButton);
        QCOMPARE(s.Read(s.Path("plain.cmp")), CMPStream->Bytes());
        // The suffix is added before the file is made, so no file appears under the bare name.
        QVERIFY(!QFile::exists(s.Path("plain")));
    }

    void savingOverAFileAsksFirst() {
        WindowSession s;
        SmallModel m;
        const QString path = s.Write("ship.cmp", m.image);
        s.OpenModel(path);
        // Works on a copy and assigns it back, so the image in memory differs from the file and a
        // write can be told from no write.
        Bytes changed = CMPStream->Bytes();
        changed[0] = 0x7E;  // so the saved image differs from the file
        CMPStream->Assign(std::move(changed));
        MainForm->CMPLines->Assign({"listing"});

        // No: back to the dialog, which is then cancelled; nothing is written.
        s.AnswerFile(path);
        // The answers are used in order: the path, No to the question, then the cancel of the
        // dialog that comes back.
        s.Answer(QMessageBox::No);
        s.CancelFile();
        s.Click(MainForm->CMPSaveButton);
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].icon, QMessageBox::Warning);
        QCOMPARE(s.messages[0].text,
                 QStringLiteral("ship.cmp already exists.\nDo you want to replace it?"));
        QCOMPARE(s.messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
        // One Open dialog, the first Save dialog, and the second one that the No brought up.
        QCOMPARE(s.file_dialogs.size(), std::size_t(3));
        QCOMPARE(s.file_dialogs[2].proposed, path);
        // Still the bytes without the changed first one, so nothing was written before the
        // question was answered.
        QCOMPARE(s.Read(path), m.image);
        QCOMPARE(s.ModelLines(), std::vector<std::string>{"listing"});

        // Yes: the opened file is replaced.
        s.messages.clear();
        s.AnswerFile(path);
        s.Answer(QMessageBox::Yes);
        s.Click(MainForm->CMPSaveButton);
        // Only the overwrite question; a save that works shows no message of its own and reports
        // in the pane.
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.Read(path), CMPStream->Bytes());
        QCOMPARE(s.ModelLines(), std::vector<std::string>{"Updated CMP saved."});
    }

    void aSaveThatFailsKeepsEverything() {
        WindowSession s;
        SmallModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        MainForm->CMPLines->Assign({"listing"});
        // A folder stands where the file should go: the replacement cannot take its place.
        QVERIFY(QDir(s.Path("")).mkdir("taken.cmp"));
        // The file inside allows a check afterwards that the folder and its contents were left
        // alone.
        s.Write("taken.cmp/inside", Bytes{1, 2, 3});
        s.AnswerFile(s.Path("taken.cmp"));
        s.Answer(QMessageBox::Yes);  // the overwrite prompt
        s.Click(MainForm->CMPSaveButton);
        // The folder counts as an existing file, so the overwrite question comes first and the
        // error second.
        QCOMPARE(s.messages.size(), std::size_t(2));
        QCOMPARE(s.messages[1].caption, QStringLiteral("Tessaline"));
        QCOMPARE(s.messages[1].icon, QMessageBox::Critical);
        QVERIFY2(s.messages[1].text.startsWith("Cannot create file \"" + s.Path("taken.cmp")),
                 qPrintable(s.messages[1].text));
        QCOMPARE(s.ModelLines(), std::vector<std::string>{"listing"});
        QCOMPARE(s.Read(s.Path("taken.cmp/inside")), (Bytes{1, 2, 3}));
        // No temporary file is left beside it.
        QCOMPARE(QDir(s.Path("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"ship.cmp", "taken.cmp"}));

        // A folder that does not exist.
        s.messages.clear();
        s.AnswerFile(s.Path("no/such/folder.cmp"));
        s.Click(MainForm->CMPSaveButton);
        // Nothing exists under this name, so no question is asked and the error is the only
        // message.
        QCOMPARE(s.messages.size(), std::size_t(1));
        QVERIFY(s.messages[0].text.startsWith("Cannot create file"));
        QCOMPARE(s.ModelLines(), std::vector<std::string>{"listing"});
    }

    void resizeShowsTheDialogWithoutBlocking() {
        WindowSession s;
        SmallModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        s.Click(MainForm->CMPResizeButton);
        QVERIFY(ResizeCMPForm->isVisible());
        QVERIFY(!ResizeCMPForm->isModal());
        const QPoint where(120, 130);
        // The position and the text are changed between the two clicks, so a second click that
        // placed the dialog anew or reset its fields would show.
        ResizeCMPForm->move(where);
        ResizeCMPForm->AllLMDMaskEdit->setText("3");
        s.Click(MainForm->CMPResizeButton);
        QVERIFY(ResizeCMPForm->isVisible());
        QCOMPARE(ResizeCMPForm->pos(), where);
        QCOMPARE(ResizeCMPForm->AllLMDMaskEdit->text(), QStringLiteral("3"));
        // The main window stays usable meanwhile.
        s.OpenModel(s.Write("other.cmp", m.image));
        QCOMPARE(MainForm->CMPFileNameLabel->text(), QStringLiteral("other.cmp"));
        QVERIFY(ResizeCMPForm->isVisible());
    }

    void theDialogIsCentredAtFirstAndLaterStaysWhereItWasLeft() {
        WindowSession s;
        TResizeCMPForm* d = ResizeCMPForm;
        d->show();
        const QPoint centre = d->screen()->geometry().center();
        // The distance is the horizontal and vertical offsets added up, so 12 pixels off in both
        // directions just passes. This leaves room for rounding and a window frame.
        QVERIFY2((d->geometry().center() - centre).manhattanLength() <= 24,
                 qPrintable(QStringLiteral("at %1,%2").arg(d->x()).arg(d->y())));
        // Moved as the window manager moves it, not by the program.
        const QPoint centred = d->pos();
        // Goes through the window handle and not the widget's move(), so the dialog learns of its
        // new place from an event. That may take a moment, hence the wait on the next line.
        d->windowHandle()->setPosition(30, 40);
        QTRY_VERIFY(d->pos() != centred);
        // Reads the place actually reached, which a frame may shift from 30, 40.
        const QPoint left = d->pos();
        s.Click(d->Button1);
        d->show();
        QCOMPARE(d->pos(), left);
    }

    void theRadioButtonsSwitchTheFieldsAndKeepTheTexts() {
        WindowSession s;
        TResizeCMPForm* d = ResizeCMPForm;
        d->show();
        d->AllLMDMaskEdit->setText("2");
        // An empty text must survive the switching as well; it is not replaced by a default.
        d->XLMDMaskEdit->setText("");
        s.Click(d->SeperateRadioButton);
        QVERIFY(d->SeperateRadioButton->isChecked());
        QVERIFY(!d->UniformRadioButton->isChecked());
        QVERIFY(!d->AllLMDMaskEdit->isEnabled());
        QVERIFY(d->XLMDMaskEdit->isEnabled() && d->YLMDMaskEdit->isEnabled() &&
                d->ZLMDMaskEdit->isEnabled());
        // Switching back must undo the first switch in both directions, as only the fields of the
        // chosen mode take input.
        s.Click(d->UniformRadioButton);
        QVERIFY(d->AllLMDMaskEdit->isEnabled());
        QVERIFY(!d->XLMDMaskEdit->isEnabled() && !d->YLMDMaskEdit->isEnabled() &&
                !d->ZLMDMaskEdit->isEnabled());
        QCOMPARE(d->AllLMDMaskEdit->text(), QStringLiteral("2"));
        QCOMPARE(d->XLMDMaskEdit->text(), QString());
    }

    void cancelAndTheCloseBoxOnlyHide() {
        WindowSession s;
        TResizeCMPForm* d = ResizeCMPForm;
        d->show();
        d->AllLMDMaskEdit->setText("2");
        s.Click(d->Button1);
        QVERIFY(!d->isVisible());
        d->show();
        QCOMPARE(d->AllLMDMaskEdit->text(), QStringLiteral("2"));
        QVERIFY(d->UniformRadioButton->isChecked());
        // close() returns true when the window accepted it. The dialog is shown again right after,
        // so closing must hide it and not destroy it.
        QVERIFY(d->close());
        QVERIFY(!d->isVisible());
        // Esc does not close it.
        d->show();
        // A plain QDialog is dismissed by Esc, so the dialog has to hold this key back.
        QTest::keyClick(d->AllLMDMaskEdit, Qt::Key_Escape);
        QVERIFY(d->isVisible());
        QVERIFY(s.messages.empty());
    }

    // Per axis, with the Y field empty: z converts, y fails, nothing is scaled.
    void aFactorThatDoesNotConvertLeavesTheDialogOpen() {
        WindowSession s;
        SmallModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        // A copy to compare with: the valid factors 2 and 3 must not have touched the image when Y
        // fails. All three have to convert before any scaling starts.
        const Bytes before = CMPStream->Bytes();
        MainForm->CMPLines->Assign({"kept"});
        TResizeCMPForm* d = ResizeCMPForm;
        s.Click(MainForm->CMPResizeButton);
        s.Click(d->SeperateRadioButton);
        d->XLMDMaskEdit->setText("2");
        d->YLMDMaskEdit->setText("");
        d->ZLMDMaskEdit->setText("3");
        s.Click(d->OkButton);
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].caption, QStringLiteral("Tessaline"));
        QCOMPARE(s.messages[0].icon, QMessageBox::Critical);
        // The message quotes the text of the field that failed, here the empty Y.
        QCOMPARE(s.messages[0].text, QStringLiteral("'' is not a valid floating point value."));
        QVERIFY(d->isVisible());
        QCOMPARE(CMPStream->Bytes(), before);
        QCOMPARE(s.ModelLines(), std::vector<std::string>{"kept"});
        QCOMPARE(d->XLMDMaskEdit->text(), QStringLiteral("2"));
        QCOMPARE(d->ZLMDMaskEdit->text(), QStringLiteral("3"));
    }

    // Z is converted first. Enter leaves the focus in the Z field, so its "-" is named; a click
    // on "&Ok" takes the focus first, which empties the "-".
    void enterAndClickNameDifferentTexts() {
        WindowSession s;
        SmallModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        TResizeCMPForm* d = ResizeCMPForm;
        s.Click(MainForm->CMPResizeButton);
        d->activateWindow();
        // Focus moves only inside an active window, and both halves of this test depend on where
        // the focus is.
        QVERIFY(QTest::qWaitForWindowActive(d));
        s.Click(d->SeperateRadioButton);
        // X is invalid too, so a message naming "-" shows that Z was converted before it.
        d->XLMDMaskEdit->setText("");
        d->ZLMDMaskEdit->setFocus();
        d->ZLMDMaskEdit->clear();
        QTest::keyClicks(d->ZLMDMaskEdit, "-");
        QTest::keyClick(d->ZLMDMaskEdit, Qt::Key_Return);
        // Waits for the message, as the key press need not have been worked off when keyClick
        // returns.
        QTRY_COMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].text, QStringLiteral("'-' is not a valid floating point value."));
        QVERIFY(d->isVisible());
        QCOMPARE(d->ZLMDMaskEdit->text(), QStringLiteral("-"));

        s.messages.clear();
        // The "-" is still in the field. It gets the focus once more so that the click on "&Ok"
        // has a focus to take away.
        d->ZLMDMaskEdit->setFocus();
        s.Click(d->OkButton);
        QCOMPARE(s.messages.size(), std::size_t(1));
        // The same field fails again, but it was emptied before the conversion read it, so the
        // quoted text is empty.
        QCOMPARE(s.messages[0].text, QStringLiteral("'' is not a valid floating point value."));
        QCOMPARE(d->ZLMDMaskEdit->text(), QString());
        QVERIFY(d->isVisible());
    }
};

WINDOW_TEST_MAIN(ModelPageTest)
#include "model_page_test.moc"
