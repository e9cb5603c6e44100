// The factor fields: what can be typed and pasted, the lone "-" emptied on leaving the field,
// the text kept while disabled.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "platform/text_to_float.h"
#include "ui/factor_edit.h"
#include "ui/forms.h"
#include "ui/resize_cmp_form.h"
#include "window_session.h"

using window_testing::WindowSession;

// Drives the uniform factor field with key events and clipboard pastes and compares the text that
// is left. Each test first makes a WindowSession, then fetches the field through Field(), then
// sets the starting text itself, so it does not lean on what an earlier test left there. The
// table-driven tests take their rows from the slot of the same name ending in _data. The rows show
// two rules at work: typed keys are judged one at a time, while a paste is taken or refused as a
// whole.
class FactorFieldTest : public QObject {
    Q_OBJECT

  private:
    // The uniform factor field of the model scale dialog, on screen with the focus.
    static ui::FactorEdit* Field() {
        // The field must really have the focus, since one test depends on losing it, and
        // activation arrives asynchronously. QVERIFY cannot be used in a function that returns a
        // value, so a dialog that never becomes active gives only a warning here.
        ResizeCMPForm->show();
        ResizeCMPForm->activateWindow();
        if (!QTest::qWaitForWindowActive(ResizeCMPForm)) qWarning("dialog not active");
        ui::FactorEdit* field = ResizeCMPForm->AllLMDMaskEdit;
        field->setFocus();
        return field;
    }

  private slots:
    // A row is the field before the input, the input, and the field after it. For example start
    // "1" with selStart 1 and selLength 0 puts the cursor behind the 1; "-1" with 0 and 1 selects
    // the minus.
    void typingAndPasting_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("selStart");  // the cursor when selLength is 0
        QTest::addColumn<int>("selLength");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("result");

        // Typed, one key at a time.
        QTest::newRow("digits and a separator") << "" << 0 << 0 << false << "12.5"
                                                << "."
                                                << "12.5";
        // Refused keys are dropped one by one and the rest still count: of "+a1 e5" only the 1 and
        // the 5 get in.
        QTest::newRow("letters, plus, spaces, exponent refused")
            << "" << 0 << 0 << false << "+a1 e5"
            << "."
            << "15";
        QTest::newRow("leading minus") << "" << 0 << 0 << false << "-1"
                                       << "."
                                       << "-1";
        QTest::newRow("minus only as the first character") << "1" << 1 << 0 << false << "-"
                                                           << "."
                                                           << "1";
        QTest::newRow("minus typed in front") << "1" << 0 << 0 << false << "-"
                                              << "."
                                              << "-1";
        // With the cursor at 0 the position alone would allow a minus; it is refused because the
        // text already starts with one.
        QTest::newRow("a second minus") << "-1" << 0 << 0 << false << "-"
                                        << "."
                                        << "-1";
        // The selection covers only the 1, so the old minus stays and the new one would land at
        // position 1.
        QTest::newRow("a second minus over a selection keeping the first")
            << "-1" << 1 << 1 << false << "-"
            << "."
            << "-1";
        // The selected minus is about to be replaced, so the new one takes its place and the text
        // reads the same.
        QTest::newRow("a minus over the selected minus") << "-1" << 0 << 1 << false << "-"
                                                         << "."
                                                         << "-1";
        // Nothing may stand before the minus: the key would give "5-1".
        QTest::newRow("digit in front of the minus") << "-1" << 0 << 0 << false << "5"
                                                     << "."
                                                     << "-1";
        // Here the selection takes the minus away, so the digit becomes the first character of
        // "51".
        QTest::newRow("digit over the selected minus") << "-1" << 0 << 1 << false << "5"
                                                       << "."
                                                       << "51";
        QTest::newRow("digit after the minus") << "-1" << 1 << 0 << false << "5"
                                               << "."
                                               << "-51";
        QTest::newRow("a second separator") << "1.5" << 3 << 0 << false << "."
                                            << "."
                                            << "1.5";
        QTest::newRow("separator between digits") << "15" << 1 << 0 << false << "."
                                                  << "."
                                                  << "1.5";
        // The text has no separator yet, but ".-5" would no longer start with its minus.
        QTest::newRow("separator in front of the minus") << "-5" << 0 << 0 << false << "."
                                                         << "."
                                                         << "-5";
        // No digit is needed between the minus and the separator.
        QTest::newRow("separator right after the minus") << "-5" << 1 << 0 << false << "."
                                                         << "."
                                                         << "-.5";
        QTest::newRow("separator over the selected separator") << "1.5" << 1 << 1 << false << "."
                                                               << "."
                                                               << "1.5";
        // With ',' as the separator the period is just another refused character: 1, 2, the comma
        // and 5 remain.
        QTest::newRow("the locale's separator") << "" << 0 << 0 << false << "1.2,5"
                                                << ","
                                                << "12,5";
        // Pasted: checked for its characters, and where its first character lands.
        QTest::newRow("paste two separators") << "" << 0 << 0 << true << "1.2.3"
                                              << "."
                                              << "1.2.3";
        // Only the first character is checked against the position, and a minus may land at 0. The
        // second minus passes because it is one of the permitted characters.
        QTest::newRow("paste two minus signs") << "" << 0 << 0 << true << "--1"
                                               << "."
                                               << "--1";
        // One character that is not permitted refuses the whole paste; the 1 is not kept.
        QTest::newRow("paste with a letter") << "" << 0 << 0 << true << "1a"
                                             << "."
                                             << "";
        QTest::newRow("paste a minus at the start") << "5" << 0 << 0 << true << "-1"
                                                    << "."
                                                    << "-15";
        QTest::newRow("paste a minus elsewhere") << "1" << 1 << 0 << true << "-2"
                                                 << "."
                                                 << "1";
        // The 1 would land in front of the minus, so the 2 is not inserted either.
        QTest::newRow("paste a digit in front of the minus") << "-5" << 0 << 0 << true << "12"
                                                             << "."
                                                             << "-5";
        // Unlike "1.2.3" above, this paste begins with the separator, so it is held to the rule
        // for a second one.
        QTest::newRow("paste a separator into a text with one") << "1.5" << 3 << 0 << true << ".5"
                                                                << "."
                                                                << "1.5";
        // The first character, 2, may stand behind the 1, and that is enough: the minus after it
        // comes in too.
        QTest::newRow("paste a trailing minus") << "1" << 1 << 0 << true << "2-"
                                                << "."
                                                << "12-";
        QTest::newRow("paste over the selection") << "123" << 0 << 3 << true << "-4.5"
                                                  << "."
                                                  << "-4.5";
    }

    void typingAndPasting() {
        QFETCH(QString, start);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, separator);
        QFETCH(QString, result);

        WindowSession s;
        // Has to follow the WindowSession, which puts '.' in place.
        platform::SetDecimalSeparator(separator.toLatin1().at(0));
        ui::FactorEdit* field = Field();
        field->setText(start);
        // Cursor and selection are set after setText, which moves the cursor to the end and drops
        // any selection.
        if (selLength > 0) {
            field->setSelection(selStart, selLength);
        } else {
            field->setCursorPosition(selStart);
        }
        if (paste) {
            // The clipboard is filled before Ctrl+V, which reads it at that moment.
            QGuiApplication::clipboard()->setText(input);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(field, input);
        }
        QCOMPARE(field->text(), result);
    }

    // The context menu's Paste is checked as Ctrl+V is.
    void pastingFromTheContextMenu_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("result");
        QTest::newRow("digits after the text") << "5"
                                               << "25"
                                               << "525";
        QTest::newRow("a letter") << "5"
                                  << "2x"
                                  << "5";
        QTest::newRow("a minus sign after the text") << "5"
                                                     << "-2"
                                                     << "5";
    }

    void pastingFromTheContextMenu() {
        QFETCH(QString, start);
        QFETCH(QString, clipboard);
        QFETCH(QString, result);
        WindowSession s;
        ui::FactorEdit* field = Field();
        field->setText(start);
        // The cursor stands at the end, so "25" behind "5" gives "525", and "-2" would put its
        // minus in the middle.
        field->setCursorPosition(int(start.size()));
        QGuiApplication::clipboard()->setText(clipboard);
        QContextMenuEvent menu_event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                     field->mapToGlobal(QPoint(5, 5)));
        // The call returns with the menu still open, so the menu can be looked up among the
        // top-level widgets.
        QApplication::sendEvent(field, &menu_event);
        QMenu* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Hidden menus are passed over; only the one now on screen counts.
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
        }
        QVERIFY(menu);
        QAction* paste = ui::PasteAction(menu);
        QVERIFY(paste);
        paste->trigger();
        // Triggering the action from code does not close the menu as a click on it would.
        menu->close();
        QCOMPARE(field->text(), result);
    }

    void deletingIsAlwaysAllowed() {
        WindowSession s;
        ui::FactorEdit* field = Field();
        field->setText("-.5");
        // The cursor stands right behind the minus, so Backspace removes just that and leaves
        // ".5".
        field->setCursorPosition(1);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QStringLiteral(".5"));
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QCOMPARE(field->text(), QString());
    }

    void aLoneMinusIsEmptiedWhenTheFieldLosesTheFocus_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("lone minus") << "-"
                                    << "";
        QTest::newRow("a number") << "-5"
                                  << "-5";
        // Only a text that is exactly "-" is emptied; "-." stays, although it is no number either.
        QTest::newRow("a separator") << "-."
                                     << "-.";
    }

    void aLoneMinusIsEmptiedWhenTheFieldLosesTheFocus() {
        QFETCH(QString, typed);
        QFETCH(QString, after);
        WindowSession s;
        ui::FactorEdit* field = Field();
        field->clear();
        QTest::keyClicks(field, typed);
        // While the field has the focus the lone minus must stay, or no negative number could be
        // typed.
        QCOMPARE(field->text(), typed);
        QTest::keyClick(field, Qt::Key_Tab);
        // Without this check a Tab that moved nothing would let the two unchanged rows pass for
        // the wrong reason.
        QVERIFY(!field->hasFocus());
        QCOMPARE(field->text(), after);
    }

    void aDisabledFieldKeepsItsTextAndTakesNoInput() {
        WindowSession s;
        ui::FactorEdit* field = Field();
        field->setText("2.5");
        field->setEnabled(false);
        QTest::keyClicks(field, "7");
        QCOMPARE(field->text(), QStringLiteral("2.5"));
        field->setEnabled(true);
        // Compared again because the text must survive the switch back as well as the time spent
        // disabled.
        QCOMPARE(field->text(), QStringLiteral("2.5"));
    }
};

WINDOW_TEST_MAIN(FactorFieldTest)
#include "factor_field_test.moc"
