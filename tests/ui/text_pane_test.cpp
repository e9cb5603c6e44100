// The two text panes as a user meets them: 8-bit text byte for byte, tab stops every 8
// characters, both scroll bars, the keys, undo and the clipboard, and the lines the logic adds
// reaching the pane in one batch.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/batching.h"
#include "ui/forms.h"
#include "ui/main_form.h"
#include "window_session.h"

using testing_support::Bytes;
using window_testing::WindowSession;
using Sci = QsciScintillaBase;

namespace {

using Lines = std::vector<std::string>;

// Every byte but the line ends and NUL, in lines of 16.
Lines AllBytes() {
    Lines lines;
    std::string line;
    for (int b = 1; b < 256; ++b) {
        if (b == '\n' || b == '\r') continue;
        line += static_cast<char>(b);
        if (line.size() == 16) lines.push_back(std::exchange(line, {}));
    }
    lines.push_back(line);
    return lines;
}

std::string CrLf(const Lines& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

// Where the character at `column` of `line` starts, in pixels from the line's start.
long X(const ui::TextPane* pane, int line, int column) {
    const long start = pane->Send(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    return pane->Send(Sci::SCI_POINTXFROMPOSITION, 0, start + column) -
           pane->Send(Sci::SCI_POINTXFROMPOSITION, 0, start);
}

long TextWidth(const ui::TextPane* pane, const char* text) {
    return pane->SendScintilla(Sci::SCI_TEXTWIDTH, static_cast<std::uintptr_t>(Sci::STYLE_DEFAULT),
                               text);
}

}  // namespace

class TextPaneTest : public QObject {
    Q_OBJECT

  private slots:
    void eightBitTextRoundTripsByteForByte() {
        WindowSession s;
        const Lines lines = AllBytes();
        for (ui::QtTextLines* memo : {MainForm->CMPLines.get(), MainForm->SURLines.get()}) {
            memo->Assign(lines);
            QCOMPARE(memo->Lines(), lines);
            QCOMPARE(memo->Text(), CrLf(lines));
            for (const std::string& line : lines) memo->Add(line);
            QCOMPARE(memo->Lines().size(), 2 * lines.size());
            QCOMPARE(memo->Text(), CrLf(lines) + CrLf(lines));
        }
        ui::TextPane* pane = MainForm->SURMemo;

        // What the user types is stored as the same bytes, and Text Save writes them.
        const QString path = s.Write("hull.sur", Bytes{'v', 'e', 'r', 's', 0, 0, 0, 0x40});
        s.OpenSurface(path);
        pane->setFocus();
        s.Key(pane, Qt::Key_End, Qt::ControlModifier);
        s.Type(pane, "caf");
        // Keys of a keyboard layout that has them.
        QTest::sendKeyEvent(QTest::Click, pane, Qt::Key_Eacute, QString(QChar(0xE9)), {});
        s.Type(pane, " ");
        QTest::sendKeyEvent(QTest::Click, pane, Qt::Key_ydiaeresis, QString(QChar(0xFF)), {});
        s.AnswerFile(s.Path("report.txt"));
        s.Click(MainForm->SURTextSaveButton);
        const std::string text = "File : " + path.toStdString() +
                                 "\r\n\r\nSurHeader :\r\n\"vers\" 2.00\r\n\r\ncaf\xE9 \xFF";
        QCOMPARE(s.Read(s.Path("report.txt")), Bytes(text.begin(), text.end()));
    }

    // Columns of the listings and the report line up on tab stops every 8 characters: the
    // character after a tab stands where the character of that column stands in a line
    // without tabs.
    void tabStopsEveryEightCharacters() {
        WindowSession s;
        ui::TextPane* pane = MainForm->CMPMemo;
        MainForm->CMPLines->Assign({"x1 10.000000\tx2 0.000000",
                                    "fvf             : 0x0112\t(always 0x0112)",
                                    "\tab\t\t1234567\tz", std::string(40, '0')});
        QApplication::processEvents();
        QCOMPARE(TextWidth(pane, "iiiiiiii"), TextWidth(pane, "MMMMMMMM"));  // one pitch
        QVERIFY(X(pane, 3, 1) > 0);
        struct Stop {
            int line, column;  // the character after a tab
            int stop;          // the column it stands in
        };
        for (const Stop& t : {Stop{0, 13, 16}, Stop{1, 25, 32}, Stop{2, 1, 8}, Stop{2, 4, 16},
                              Stop{2, 5, 24}, Stop{2, 13, 32}}) {
            QCOMPARE(X(pane, t.line, t.column), X(pane, 3, t.stop));
        }
    }

    void bothScrollBarsAlwaysShown() {
        WindowSession s;
        for (ui::TextPane* pane : {MainForm->CMPMemo, MainForm->SURMemo}) {
            MainForm->PageControl->setCurrentWidget(pane->parentWidget());
            QApplication::processEvents();
            QVERIFY(pane->horizontalScrollBar()->isVisible());
            QVERIFY(pane->verticalScrollBar()->isVisible());
            // No line wraps: a long line scrolls sideways, many lines scroll down.
            Lines lines(200, std::string(300, 'w'));
            (pane == MainForm->CMPMemo ? MainForm->CMPLines : MainForm->SURLines)->Assign(lines);
            // The sideways range follows the widest line drawn, once the pane has been drawn.
            QTRY_VERIFY(pane->horizontalScrollBar()->maximum() > 0);
            QVERIFY(pane->verticalScrollBar()->maximum() > 0);
            QVERIFY(pane->horizontalScrollBar()->isVisible());
            QVERIFY(pane->verticalScrollBar()->isVisible());
        }
    }

    // The user's edits can be undone; the text the logic put there cannot.
    void editsUndoAndTheKeys() {
        WindowSession s;
        ui::TextPane* pane = MainForm->CMPMemo;
        MainForm->CMPLines->Assign({"Original Data", "-------------"});
        pane->setFocus();
        s.Key(pane, Qt::Key_End, Qt::ControlModifier);
        s.Type(pane, "abc");
        s.Key(pane, Qt::Key_Left);
        s.Key(pane, Qt::Key_Backspace);
        QCOMPARE(s.ModelLines(), (Lines{"Original Data", "-------------", "ac"}));
        s.Key(pane, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(s.ModelLines(), (Lines{"Original Data", "-------------", "abc"}));
        for (int i = 0; i < 5; ++i) s.Key(pane, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(s.ModelLines(), (Lines{"Original Data", "-------------"}));
        s.Key(pane, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(s.ModelLines(), (Lines{"Original Data", "-------------", "abc"}));

        // Select all and delete; undo brings the text back.
        s.Key(pane, Qt::Key_A, Qt::ControlModifier);
        s.Key(pane, Qt::Key_Delete);
        QVERIFY(s.ModelLines().empty());
        s.Key(pane, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(s.ModelLines(), (Lines{"Original Data", "-------------", "abc"}));

        // Lines the logic adds after the user's text start a line of their own, and the
        // undo history ends there.
        MainForm->CMPLines->Add("Updated CMP saved.");
        ui::FlushBatches();
        s.Key(pane, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(s.ModelLines(),
                 (Lines{"Original Data", "-------------", "abc", "Updated CMP saved."}));
        QCOMPARE(pane->Send(Sci::SCI_GETCURRENTPOS), pane->Send(Sci::SCI_GETLENGTH));
    }

    // The keys of a memo only: none of the component's own line and case commands is on a key.
    void noKeyBeyondAMemosChangesTheLines() {
        WindowSession s;
        ui::TextPane* pane = MainForm->CMPMemo;
        MainForm->PageControl->setCurrentWidget(MainForm->CMPSheet);
        const Lines lines{"Original Data", "-------------", "xmax 1.000000"};
        struct Press {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        };
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
        for (const Press& p :
             {Press{Qt::Key_D, ctrl}, Press{Qt::Key_L, ctrl}, Press{Qt::Key_L, ctrl_shift},
              Press{Qt::Key_T, ctrl}, Press{Qt::Key_T, ctrl_shift}, Press{Qt::Key_U, ctrl},
              Press{Qt::Key_U, ctrl_shift}}) {
            MainForm->CMPLines->Assign(lines);
            pane->setFocus();
            s.Key(pane, Qt::Key_Down);  // the caret on the second line
            s.Key(pane, p.key, p.modifiers);
            QVERIFY2(s.ModelLines() == lines,
                     qPrintable(QKeySequence(p.key | p.modifiers).toString()));
        }
    }

    // Tab moves on to the next control, as in a memo that takes no tabs.
    void tabMovesTheFocusOn() {
        WindowSession s;
        s.OpenSurface(s.Write("hull.sur", Bytes{'v', 'e', 'r', 's', 0, 0, 0, 0x40}));
        ui::TextPane* pane = MainForm->SURMemo;
        const std::string before = pane->Bytes();
        pane->setFocus();
        s.Key(pane, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), MainForm->SURTextSaveButton);
        QCOMPARE(pane->Bytes(), before);
    }

    // Assistive tools read the text, the caret and the selection by byte positions; finding the
    // caret costs nothing, also at the end of a long report, where a repaint of the pane then
    // takes no longer than at its start.
    void assistiveToolsSeeTheTextByBytePositions() {
        WindowSession s;
        ui::TextPane* pane = MainForm->SURMemo;
        MainForm->PageControl->setCurrentWidget(MainForm->SURSheet);
        Lines report(200000, "1.500000\t-2.500000\t0.500000\tUnknown_Mesh_0000abcd");
        report.push_back("caf\xE9");
        MainForm->SURLines->Assign(report);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(pane);
        QVERIFY(accessible);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        const int size = static_cast<int>(pane->Bytes().size());
        QCOMPARE(text->characterCount(), size);
        QCOMPARE(text->text(size - 5, size), QString::fromLatin1("caf\xE9\n"));
        QCOMPARE(text->cursorPosition(), 0);
        pane->setFocus();
        s.Key(pane, Qt::Key_End, Qt::ControlModifier);
        s.Key(pane, Qt::Key_Up);
        s.Key(pane, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(text->cursorPosition(), size - 4);
        QCOMPARE(text->selectionCount(), 1);
        int start = 0, end = 0;
        text->selection(0, &start, &end);
        QCOMPARE(start, size - 5);
        QCOMPARE(end, size - 4);

        // The least of several rounds, so that another program on the machine does not count.
        auto repaint = [pane] {
            qint64 least = -1;
            for (int round = 0; round < 5; ++round) {
                QElapsedTimer timer;
                timer.start();
                for (int i = 0; i < 4; ++i) pane->viewport()->repaint();
                const qint64 each = timer.nsecsElapsed() / 4;
                if (least < 0 || each < least) least = each;
            }
            return least;
        };
        const qint64 at_end = repaint();
        s.Key(pane, Qt::Key_Home, Qt::ControlModifier);
        const qint64 at_start = repaint();
        qInfo("a repaint of the pane takes %.2f ms with the caret at the end, %.2f ms at the start",
              at_end / 1e6, at_start / 1e6);
        QVERIFY2(at_end < 2 * at_start + 500000, "a repaint takes longer the farther the caret");
    }

    void copyAndPasteThroughTheClipboard() {
        WindowSession s;
        const Lines lines = AllBytes();
        MainForm->SURLines->Assign(lines);
        ui::TextPane* from = MainForm->SURMemo;
        from->setFocus();
        s.Key(from, Qt::Key_A, Qt::ControlModifier);
        s.Key(from, Qt::Key_C, Qt::ControlModifier);
        std::string latin1;
        for (const std::string& l : lines) latin1 += l + "\n";
        QCOMPARE(QApplication::clipboard()->text(), QString::fromLatin1(latin1));
        ui::TextPane* to = MainForm->CMPMemo;
        MainForm->PageControl->setCurrentWidget(MainForm->CMPSheet);
        to->setFocus();
        s.Key(to, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(s.ModelLines(), lines);
        // Line ends pasted from elsewhere become the pane's own.
        QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\rthree"));
        s.Key(to, Qt::Key_A, Qt::ControlModifier);
        s.Key(to, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(MainForm->CMPLines->Text(), std::string("one\r\ntwo\r\nthree"));
    }
};

WINDOW_TEST_MAIN(TextPaneTest)
#include "text_pane_test.moc"
