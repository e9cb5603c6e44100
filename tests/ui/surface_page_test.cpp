// The surface page: Open, Save, Text Save and Resize, with their states and messages, and the
// surface scale dialog's controls.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "platform/alloc_seam.h"
#include "support/sur_builder.h"
#include "sur/sur_state.h"
#include "ui/factor_edit.h"
#include "ui/forms.h"
#include "ui/main_form.h"
#include "ui/resize_sur_form.h"
#include "window_session.h"

using testing_support::Bytes;
using window_testing::WindowSession;

namespace {

// A surface of only its header.
const Bytes kHeaderOnly = {'v', 'e', 'r', 's', 0x00, 0x00, 0x00, 0x40};

// True only when all three buttons are in the asked state, so PageButtons(false) is not the
// opposite of PageButtons(true): with one button on and two off, both calls return false. The Open
// button is not in the list.
bool PageButtons(bool enabled) {
    for (QPushButton* b :
         {MainForm->SURResizeButton, MainForm->SURSaveButton, MainForm->SURTextSaveButton}) {
        if (b->isEnabled() != enabled) return false;
    }
    return true;
}

}  // namespace

// Each slot builds its own WindowSession first and only then uses MainForm, ResizeSurForm or
// SURStream. The session records the file dialogs and messages that come up, and the tests put
// their replies in place before the click that needs them. A slot with a second phase empties the
// recorded messages in between, so that the later checks see only what that phase caused.
class SurfacePageTest : public QObject {
    Q_OBJECT

  private slots:
    void openEnablesThePage() {
        WindowSession s;
        const QString path = s.Write("hull.sur", kHeaderOnly);
        s.OpenSurface(path);
        // A failed QCOMPARE returns from the slot, so checking the count first keeps the index 0
        // below within range.
        QCOMPARE(s.file_dialogs.size(), std::size_t(1));
        QCOMPARE(s.file_dialogs[0].mode, ui::FileDialog::Mode::Open);
        QCOMPARE(s.file_dialogs[0].filter, QStringLiteral("SUR File (*.sur)"));
        QCOMPARE(s.file_dialogs[0].default_suffix, QStringLiteral("sur"));
        QCOMPARE(MainForm->SURFileNameLabel->text(), QStringLiteral("hull.sur"));
        QVERIFY(PageButtons(true));
        QVERIFY(SURStream);
        QCOMPARE(SURStream->Bytes(), kHeaderOnly);
        QCOMPARE(MainForm->SUROpenDialog.FileName(), path);
        // The model page is untouched.
        QCOMPARE(MainForm->CMPFileNameLabel->text(), QStringLiteral("-"));
    }

    void openResetsTheKindAndFocusesOk() {
        WindowSession s;
        TResizeSurForm* d = ResizeSurForm;
        // Gives the open a choice to clear. The header-only file has no part whose kind could be
        // preselected, so the index must fall to -1.
        d->SetKindIndex(2);
        QVERIFY(d->SurTypeItem(2)->isChecked());
        s.OpenSurface(s.Write("hull.sur", kHeaderOnly));
        QCOMPARE(d->KindIndex(), -1);
        QVERIFY(!d->SurTypeItem(2)->isChecked());
        QCOMPARE(d->focusWidget(), d->OkButton);

        // The same while the dialog is on screen.
        s.Click(MainForm->SURResizeButton);
        QVERIFY(d->isVisible());
        s.Click(d->SurTypeItem(0));
        QCOMPARE(d->KindIndex(), 0);
        // A disabled widget cannot take the focus, so the field is enabled by hand. Focusing it
        // moves the focus away from OkButton, and the last check then proves that the open moved
        // it back.
        d->SurAllLMDMaskEdit->setEnabled(true);
        d->SurAllLMDMaskEdit->setFocus();
        s.OpenSurface(s.Write("other.sur", kHeaderOnly));
        QVERIFY(d->isVisible());
        QCOMPARE(d->KindIndex(), -1);
        QCOMPARE(d->focusWidget(), d->OkButton);
    }

    void aCancelledOpenChangesNothing() {
        WindowSession s;
        s.OpenSurface(s.Write("hull.sur", kHeaderOnly));
        ResizeSurForm->SetKindIndex(1);
        MainForm->SURLines->Assign({"report"});
        // Kept only to compare addresses. A cancelled open must leave the very same image object
        // in place, not an equal one loaded again.
        const platform::FileImage* image = SURStream.get();
        s.CancelFile();
        s.Click(MainForm->SUROpenButton);
        QCOMPARE(SURStream.get(), image);
        QCOMPARE(ResizeSurForm->KindIndex(), 1);
        QCOMPARE(s.SurfaceLines(), std::vector<std::string>{"report"});
        QVERIFY(PageButtons(true));
    }

    void anOpenThatCannotReadItsFileLeavesAFailedLoad() {
        WindowSession s;
        s.OpenSurface(s.Write("hull.sur", kHeaderOnly));
        MainForm->SURLines->Assign({"report"});
        ResizeSurForm->SetKindIndex(2);
        ResizeSurForm->show();
        const QString missing = s.Path("gone.sur");
        s.OpenSurface(missing);
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].caption, QStringLiteral("Tessaline"));
        QCOMPARE(s.messages[0].text,
                 "Cannot open file \"" + missing + "\". No such file or directory.");
        // Emptied here so that the check after the OK click covers only messages raised by that
        // click.
        s.messages.clear();
        QCOMPARE(MainForm->SURFileNameLabel->text(), QStringLiteral("-"));
        QVERIFY(PageButtons(false));
        QVERIFY(s.SurfaceLines().empty());
        // A failed read leaves an image that exists but holds no bytes. This differs from a failed
        // allocation, after which SURStream is null, so code that uses the image has to handle
        // both states.
        QCOMPARE(SURStream->Size(), 0u);
        QCOMPARE(ResizeSurForm->KindIndex(), -1);  // cleared before the read

        // The dialog, still on screen, refuses to rewrite the empty image.
        s.Click(ResizeSurForm->OkButton);
        QVERIFY(!ResizeSurForm->isVisible());
        QVERIFY(s.messages.empty());
        QVERIFY(s.SurfaceLines().empty());
    }

    void anOpenOfWhatIsNotARegularFileLeavesAFailedLoad() {
        WindowSession s;
        s.OpenSurface(s.Write("hull.sur", kHeaderOnly));
        MainForm->SURLines->Assign({"report"});
        // The device exists, so this open gets past the missing-file case and must be refused for
        // the kind of file it is. The page ends up in the same state as after a failed read: empty
        // image, empty pane, label "-".
        s.OpenSurface("/dev/null");
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].caption, QStringLiteral("Tessaline"));
        QCOMPARE(s.messages[0].text,
                 QStringLiteral("Cannot open file \"/dev/null\". Not a regular file."));
        QCOMPARE(MainForm->SURFileNameLabel->text(), QStringLiteral("-"));
        QVERIFY(PageButtons(false));
        QVERIFY(s.SurfaceLines().empty());
        QCOMPARE(SURStream->Size(), 0u);
    }

    void anImageThatCannotBeAllocatedLeavesThePageWithout() {
        WindowSession s;
        s.OpenSurface(s.Write("hull.sur", kHeaderOnly));
        MainForm->SURLines->Assign({"report"});
        ResizeSurForm->SetKindIndex(2);
        ResizeSurForm->show();
        // Armed only after hull.sur has loaded, so it is the open of other.sur that fails.
        platform::FailAllocation(1);
        s.OpenSurface(s.Write("other.sur", kHeaderOnly));
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].icon, QMessageBox::Critical);
        QCOMPARE(s.messages[0].caption, QStringLiteral("Error"));
        QCOMPARE(s.messages[0].text, QStringLiteral("Memory allocation failed for the SUR file."));
        s.messages.clear();
        // The old image is gone, yet the label, the pane and the kind still show what they did
        // before. An allocation failure stops the open before it resets those, while a failed read
        // comes after the resets.
        QVERIFY(!SURStream);
        QVERIFY(PageButtons(false));
        QCOMPARE(MainForm->SURFileNameLabel->text(), QStringLiteral("hull.sur"));
        QCOMPARE(s.SurfaceLines(), std::vector<std::string>{"report"});
        QCOMPARE(ResizeSurForm->KindIndex(), 2);  // the kind choice stays

        // With SURStream null, OK must hide the dialog and do nothing more: no message, no new
        // image and no line in the pane.
        s.Click(ResizeSurForm->OkButton);
        QVERIFY(!ResizeSurForm->isVisible());
        QVERIFY(s.messages.empty());
        QVERIFY(!SURStream);
        QCOMPARE(s.SurfaceLines(), std::vector<std::string>{"report"});
    }

    void saveWritesTheImage() {
        WindowSession s;
        const QString path = s.Write("hull.sur", kHeaderOnly);
        s.OpenSurface(path);
        MainForm->SURLines->Assign({"report"});
        const QString copy = s.Path("copy.sur");
        s.AnswerFile(copy);
        s.Click(MainForm->SURSaveButton);
        // This refers to an element of the recorded list. Recording another dialog may move the
        // elements, so d is read out before the second Save click.
        const window_testing::ShownFileDialog& d = s.file_dialogs.back();
        QCOMPARE(d.mode, ui::FileDialog::Mode::Save);
        QCOMPARE(d.filter, QStringLiteral("SUR File (*.sur)"));
        QVERIFY(d.overwrite_prompt);
        QCOMPARE(d.proposed, path);
        QCOMPARE(s.Read(copy), kHeaderOnly);
        QVERIFY(s.messages.empty());
        QCOMPARE(s.SurfaceLines(), std::vector<std::string>{"report"});  // no message follows

        // Over the opened file, after the prompt.
        s.AnswerFile(path);
        // Two replies are needed here, the path for the file dialog and Yes for the question,
        // because the file already exists. The save to copy.sur above named a new file and so
        // raised no question.
        s.Answer(QMessageBox::Yes);
        s.Click(MainForm->SURSaveButton);
        QCOMPARE(s.TakeMessages(),
                 QStringList{"hull.sur already exists.\nDo you want to replace it?"});
        QCOMPARE(s.Read(path), kHeaderOnly);
    }

    void textSaveWritesThePaneAsItStands() {
        WindowSession s;
        const QString path = s.Write("hull.sur", kHeaderOnly);
        s.OpenSurface(path);
        MainForm->SURLines->Assign({"File : x", "", "a\tb"});
        // The user's own edit goes into the file too.
        ui::TextPane* pane = MainForm->SURMemo;
        pane->setFocus();
        // Ctrl+End goes to the end of the whole text. The pane keeps a line break after its last
        // assigned line, so the cursor lands on an empty line and "typed" becomes a fourth line
        // instead of extending "a\tb".
        s.Key(pane, Qt::Key_End, Qt::ControlModifier);
        s.Type(pane, "typed");
        s.AnswerFile(s.Path("report"));  // no extension: the filter's is added
        s.Click(MainForm->SURTextSaveButton);
        const window_testing::ShownFileDialog& d = s.file_dialogs.back();
        QCOMPARE(d.filter, QStringLiteral("Text Files (*.txt)"));
        QCOMPARE(d.proposed, path + ".txt");
        QVERIFY(d.overwrite_prompt);
        QVERIFY(s.messages.empty());
        // Lines are joined with CR LF, the blank line and the tab are kept, and nothing follows
        // the last line because the typed text has no break after it.
        const std::string text = "File : x\r\n\r\na\tb\r\ntyped";
        QCOMPARE(s.Read(s.Path("report.txt")), Bytes(text.begin(), text.end()));
    }

    void aTextSaveThatFailsShowsTheError() {
        WindowSession s;
        s.OpenSurface(s.Write("hull.sur", kHeaderOnly));
        // The parent folders do not exist, so creating the file fails. Only the start of the
        // message is compared below.
        s.AnswerFile(s.Path("missing/folder/report.txt"));
        s.Click(MainForm->SURTextSaveButton);
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].caption, QStringLiteral("Tessaline"));
        QVERIFY(s.messages[0].text.startsWith("Cannot create file"));
    }

    void resizeShowsTheDialogWithoutBlocking() {
        WindowSession s;
        s.OpenSurface(s.Write("hull.sur", kHeaderOnly));
        s.Click(MainForm->SURResizeButton);
        TResizeSurForm* d = ResizeSurForm;
        QVERIFY(d->isVisible());
        QVERIFY(!d->isModal());
        // Moves the dialog to a known place, so that the second click on Resize can show that it
        // neither hides a visible dialog nor puts it somewhere else.
        d->move(200, 210);
        s.Click(MainForm->SURResizeButton);
        QCOMPARE(d->pos(), QPoint(200, 210));
        QVERIFY(d->isVisible());
    }

    void theModeButtonsSwitchTheFieldsAndKeepTheTexts() {
        WindowSession s;
        TResizeSurForm* d = ResizeSurForm;
        d->show();
        const QList<ui::FactorEdit*> axes{d->SurXLMDMaskEdit, d->SurYLMDMaskEdit,
                                          d->SurZLMDMaskEdit};
        s.Click(d->SurUniformRadioButton);
        QVERIFY(d->SurAllLMDMaskEdit->isEnabled());
        for (ui::FactorEdit* e : axes) QVERIFY(!e->isEnabled());
        // Entered while the field is enabled, then checked after two mode changes: switching the
        // mode may disable a field but must not clear its text.
        d->SurAllLMDMaskEdit->setText("2");
        s.Click(d->SurSeperateRadioButton);
        QVERIFY(!d->SurAllLMDMaskEdit->isEnabled());
        for (ui::FactorEdit* e : axes) QVERIFY(e->isEnabled());
        d->SurYLMDMaskEdit->setText("-3");
        s.Click(d->SurAutoRadioButton);
        QVERIFY(!d->SurAllLMDMaskEdit->isEnabled());
        for (ui::FactorEdit* e : axes) QVERIFY(!e->isEnabled());
        // UniformChecked is false in automatic mode as well as in per-axis mode, so a false result
        // alone does not tell which of the two is chosen.
        QVERIFY(!d->UniformChecked());
        s.Click(d->SurSeperateRadioButton);
        QCOMPARE(d->SurAllLMDMaskEdit->text(), QStringLiteral("2"));
        QCOMPARE(d->YText(), std::string("-3"));
        QVERIFY(!d->UniformChecked());
        s.Click(d->SurUniformRadioButton);
        QVERIFY(d->UniformChecked());
        QCOMPARE(d->AllText(), std::string("2"));
    }

    void cancelAndCloseOnlyHide() {
        WindowSession s;
        TResizeSurForm* d = ResizeSurForm;
        d->show();
        s.Click(d->SurTypeItem(1));
        // The box starts out checked, so this click clears it. That gives the hide and show below
        // a changed value to preserve.
        s.Click(d->MakeRootCheckBox);
        QVERIFY(!d->MakeRootChecked());
        s.Click(d->Button1);
        QVERIFY(!d->isVisible());
        d->show();
        QCOMPARE(d->KindIndex(), 1);
        QVERIFY(!d->MakeRootChecked());
        // A plain QDialog closes on Escape; this one has to stay on screen.
        QTest::keyClick(d->OkButton, Qt::Key_Escape);
        QVERIFY(d->isVisible());
        // The form is read again after closing, so close() may hide it but must not delete it or
        // reset its choices.
        QVERIFY(d->close());
        QVERIFY(!d->isVisible());
        QCOMPARE(d->KindIndex(), 1);
        QVERIFY(s.messages.empty());
    }

    // The kind group is one tab stop, as a radio group is: Tab and Shift+Tab land on its checked
    // item, or on the first when none is checked, and the arrow keys move within it.
    void theKindGroupIsOneTabStop() {
        WindowSession s;
        TResizeSurForm* d = ResizeSurForm;
        testing_support::SurPart gun;
        // A part of type 3 preselects item 1. Having the checked item in the middle lets the test
        // tell "lands on the checked item" from "lands on the first" or "on the last".
        gun.type = 3;
        s.OpenSurface(s.Write("gun.sur", testing_support::SurBuilder().Part(gun).Build()));
        QCOMPARE(d->KindIndex(), 1);
        s.Click(MainForm->SURResizeButton);
        d->activateWindow();
        // Keys sent to the window reach the focused widget only once the window is active, so the
        // test waits for that before the first press.
        QVERIFY(QTest::qWaitForWindowActive(d));
        // Keys as the keyboard sends them, to the window that has the focus.
        auto press = [d](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            QTest::keyClick(d->windowHandle(), key, modifiers);
            return d->focusWidget();
        };

        d->Button1->setFocus();
        // Each comparison both presses a key and checks where the focus went. The presses build on
        // one another, so adding or moving one changes the starting point of those after it.
        QCOMPARE(press(Qt::Key_Tab), d->SurTypeItem(1));
        QCOMPARE(press(Qt::Key_Space), d->SurTypeItem(1));
        QCOMPARE(d->KindIndex(), 1);
        QCOMPARE(press(Qt::Key_Tab), d->MakeRootCheckBox);
        QCOMPARE(press(Qt::Key_Tab, Qt::ShiftModifier), d->SurTypeItem(1));
        // With a kind already chosen, Down moves the check along with the focus, from item 1 to
        // item 2. Shift+Tab then leaves the group in one step, without stopping at items 1 and 0.
        QCOMPARE(press(Qt::Key_Down), d->SurTypeItem(2));
        QCOMPARE(d->KindIndex(), 2);
        QCOMPARE(press(Qt::Key_Tab, Qt::ShiftModifier), d->Button1);
        QCOMPARE(press(Qt::Key_Tab), d->SurTypeItem(2));

        // With no kind chosen the stop is the first item, also after the arrows left it.
        d->SetKindIndex(-1);
        d->Button1->setFocus();
        QCOMPARE(press(Qt::Key_Tab), d->SurTypeItem(0));
        // With no kind chosen, Down moves only the focus. Item 1 stays unchecked, which is why
        // KindIndex is still -1 at the end and why coming back by Shift+Tab lands on item 0.
        QCOMPARE(press(Qt::Key_Down), d->SurTypeItem(1));
        QCOMPARE(press(Qt::Key_Tab), d->MakeRootCheckBox);
        QCOMPARE(press(Qt::Key_Tab, Qt::ShiftModifier), d->SurTypeItem(0));
        QCOMPARE(d->KindIndex(), -1);
    }
};

// A Q_OBJECT class declared in a .cpp file needs its moc output included after the class. Without
// it the meta-object, through which Qt Test finds the slots, is not defined.
WINDOW_TEST_MAIN(SurfacePageTest)
#include "surface_page_test.moc"
