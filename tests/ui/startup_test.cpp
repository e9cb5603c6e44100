// The three windows as the program starts: layouts, texts, initial states, tab order, fonts;
// closing; the standard exception display.
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <stdexcept>

#include "cmp/cmp_state.h"
#include "sur/sur_state.h"
#include "ui/factor_edit.h"
#include "ui/forms.h"
#include "ui/main_form.h"
#include "ui/resize_cmp_form.h"
#include "ui/resize_sur_form.h"
#include "window_session.h"

using testing_support::Bytes;
using window_testing::WindowSession;

namespace {

struct Placed {
    QWidget* widget;
    QRect geometry;  // inside its parent; labels: position only, their size follows the text
    QString text;    // caption or text; empty for the panes and the tree
    bool enabled;
};

// The text a widget shows, for comparison with its row. QAbstractButton covers push, radio and
// check buttons in one cast. A widget of another kind, such as the tree, gives an empty string,
// which is what its row holds.
QString TextOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* p = qobject_cast<ui::TextPane*>(w)) return QString::fromLatin1(p->Bytes());
    return {};
}

// A failed check returns from this helper only: the rows after it are skipped, the test is marked
// as failed, and the calling test goes on with its next statement.
void CheckPlaced(const std::vector<Placed>& table) {
    for (const Placed& p : table) {
        // The class name and the expected text tell which row failed. For a pane or the tree,
        // whose text is empty, the class name is all there is.
        const QString name = p.widget->metaObject()->className() + QStringLiteral(" ") + p.text;
        if (qobject_cast<QLabel*>(p.widget)) {
            QCOMPARE(p.widget->pos(), p.geometry.topLeft());
        } else {
            QCOMPARE(p.widget->geometry(), p.geometry);
        }
        QVERIFY2(TextOf(p.widget) == p.text, qPrintable(name));
        QVERIFY2(p.widget->isEnabled() == p.enabled, qPrintable(name));
    }
}

// The widgets that take the focus by Tab, in order, starting at `first`, among `among`.
QList<QWidget*> TabChain(QWidget* first, const QList<QWidget*>& among) {
    // nextInFocusChain runs in a ring through the window's widgets, listed or not, so among picks
    // out the ones that count. Its own order plays no part in the result.
    QList<QWidget*> chain;
    QWidget* w = first;
    // The first widget is handled before the test for a full circle, which would otherwise end the
    // loop at once. A listed widget that is not in the ring leaves the chain short, and the
    // caller's comparison then fails.
    do {
        if (among.contains(w)) chain << w;
        w = w->nextInFocusChain();
    } while (w != first && chain.size() < among.size());
    return chain;
}

}  // namespace

// Tests that look at windows make a WindowSession first; exceptionMessages needs none, because it
// calls ui::ExceptionMessage directly.
class StartupTest : public QObject {
    Q_OBJECT

  private slots:
    void mainWindowFrame() {
        WindowSession s;
        QCOMPARE(MainForm->windowTitle(), QStringLiteral("Tessaline v1.0a Beta 6"));
        QCOMPARE(MainForm->pos(), QPoint(316, 269));
        QCOMPARE(MainForm->size(), QSize(812, 566));
        // Both limits equal the size, so the main window cannot be resized.
        QCOMPARE(MainForm->minimumSize(), QSize(812, 566));
        QCOMPARE(MainForm->maximumSize(), QSize(812, 566));
        const Qt::WindowFlags flags = MainForm->windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QCOMPARE(MainForm->PageControl->geometry(), QRect(0, 0, 812, 566));
        QCOMPARE(MainForm->PageControl->count(), 2);
        QCOMPARE(MainForm->PageControl->tabText(0), QStringLiteral("CMP"));
        QCOMPARE(MainForm->PageControl->tabText(1), QStringLiteral("SUR"));
        QCOMPARE(MainForm->PageControl->currentWidget(), MainForm->CMPSheet);
        QVERIFY(!ResizeCMPForm->isVisible());
        QVERIFY(!ResizeSurForm->isVisible());
        // Neither dialog is modal, so the main window keeps taking input while one is open.
        QVERIFY(!ResizeCMPForm->isModal());
        QVERIFY(!ResizeSurForm->isModal());
    }

    void modelPageLayout() {
        WindowSession s;
        TMainForm* f = MainForm;
        // Resize and Save start disabled because there is no model to work on yet. The zeros in
        // the label rows are placeholders that CheckPlaced does not compare.
        CheckPlaced({
            {f->Label1, {4, 4, 0, 0}, "File : ", true},
            {f->CMPFileNameLabel, {40, 4, 0, 0}, "-", true},
            {f->Label2, {348, 24, 0, 0}, "Feedback :", true},
            {f->Label4,
             {280, 512, 0, 0},
             "(Stock models problems remain but resize far improved)",
             true},
            {f->UTFTreeView, {4, 24, 329, 469}, "", true},
            {f->CMPOpenButton, {12, 504, 75, 25}, "Open...", true},
            {f->CMPResizeButton, {96, 504, 75, 25}, "Resize...", false},
            {f->CMPSaveButton, {180, 504, 75, 25}, "Save...", false},
            {f->CMPMemo, {348, 44, 449, 449}, "", true},
        });
        QCOMPARE(f->UTFTreeView->model()->rowCount(), 0);
        QCOMPARE(f->UTFTreeView->indentation(), 19);
        QCOMPARE(TabChain(f->UTFTreeView, {f->UTFTreeView, f->CMPOpenButton, f->CMPResizeButton,
                                           f->CMPSaveButton, f->CMPMemo}),
                 (QList<QWidget*>{f->UTFTreeView, f->CMPOpenButton, f->CMPResizeButton,
                                  f->CMPSaveButton, f->CMPMemo}));
    }

    void surfacePageLayout() {
        WindowSession s;
        TMainForm* f = MainForm;
        CheckPlaced({
            {f->Label3, {4, 4, 0, 0}, "File : ", true},
            {f->SURFileNameLabel, {40, 4, 0, 0}, "-", true},
            {f->SURMemo, {4, 28, 793, 461}, "", true},
            {f->SUROpenButton, {12, 500, 75, 25}, "Open...", true},
            {f->SURResizeButton, {104, 500, 75, 25}, "Resize...", false},
            {f->SURSaveButton, {192, 500, 75, 25}, "Save...", false},
            {f->SURTextSaveButton, {280, 500, 75, 25}, "Text Save...", false},
        });
        // The tab order differs from the places on the page: the pane lies above the buttons but
        // is reached after Save and before Text Save.
        QCOMPARE(TabChain(f->SUROpenButton, {f->SUROpenButton, f->SURResizeButton, f->SURSaveButton,
                                             f->SURMemo, f->SURTextSaveButton}),
                 (QList<QWidget*>{f->SUROpenButton, f->SURResizeButton, f->SURSaveButton,
                                  f->SURMemo, f->SURTextSaveButton}));
    }

    void panesAndFonts() {
        WindowSession s;
        using Sci = QsciScintillaBase;
        // Courier New is not installed everywhere, so other fixed-pitch families are accepted in
        // its place.
        const QStringList courier_or_monospace{"Courier New", "Liberation Mono", "Nimbus Mono PS",
                                               "DejaVu Sans Mono", "Noto Sans Mono"};
        for (ui::TextPane* pane : {MainForm->CMPMemo, MainForm->SURMemo}) {
            QVERIFY(!pane->Send(Sci::SCI_GETREADONLY));
            QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            // No margin: the text starts at the pane's left edge.
            QVERIFY(pane->Send(Sci::SCI_POINTXFROMPOSITION, 0, 0) <= 2);
            // SCI_STYLEGETFONT writes the family name and its closing zero into this buffer, so it
            // must be longer than the longest name accepted above.
            char family[64] = {};
            pane->SendScintilla(Sci::SCI_STYLEGETFONT,
                                static_cast<unsigned long>(Sci::STYLE_DEFAULT),
                                static_cast<void*>(family));
            QVERIFY2(courier_or_monospace.contains(QString::fromLatin1(family)), family);
            QCOMPARE(pane->Send(Sci::SCI_STYLEGETSIZE, Sci::STYLE_DEFAULT), 8L);
            // Qt replaces a family it does not have with another, and QFontInfo describes the font
            // really used. This checks that the text lines up in columns, not just that the name
            // is right.
            QFont shown(QString::fromLatin1(family));
            shown.setPointSize(8);
            QVERIFY(QFontInfo(shown).fixedPitch());
        }
        // The size has to be set in pixels; pixelSize gives -1 for a font sized in points.
        QCOMPARE(MainForm->font().pixelSize(), 11);
        QVERIFY(!QFontInfo(MainForm->font()).fixedPitch());
        QCOMPARE(ResizeCMPForm->font().pixelSize(), 11);
        QCOMPARE(ResizeSurForm->font().pixelSize(), 11);
    }

    void modelScaleDialogLayout() {
        WindowSession s;
        TResizeCMPForm* d = ResizeCMPForm;
        QCOMPARE(d->windowTitle(), QStringLiteral("Resize CMP"));
        QCOMPARE(d->size(), QSize(358, 183));
        QCOMPARE(d->minimumSize(), d->maximumSize());
        QVERIFY(!(d->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(d->windowFlags() & Qt::WindowMinimizeButtonHint));
        // The uniform mode is chosen at the start, so its field is enabled and the three axis
        // fields are not. The ampersand in the captions marks the shortcut letter and is part of
        // what text() returns.
        CheckPlaced({
            {d->UniformRadioButton, {16, 16, 113, 17}, "Scale all by :", true},
            {d->SeperateRadioButton, {16, 72, 133, 17}, "Scale individualy by :", true},
            {d->AllLMDMaskEdit, {180, 12, 137, 21}, "1", true},
            {d->XLMDMaskEdit, {180, 68, 137, 21}, "1", false},
            {d->OkButton, {112, 148, 61, 25}, "&Ok", true},
            {d->Button1, {184, 148, 61, 25}, "&Cancel", true},
            {d->YLMDMaskEdit, {180, 92, 137, 21}, "1", false},
            {d->ZLMDMaskEdit, {180, 116, 137, 21}, "1", false},
            {d->Label1, {160, 72, 0, 0}, "X", true},
            {d->Label2, {160, 96, 0, 0}, "Y", true},
            {d->Label3, {160, 120, 0, 0}, "Z", true},
        });
        QVERIFY(d->UniformRadioButton->isChecked());
        QVERIFY(!d->SeperateRadioButton->isChecked());
        QVERIFY(d->OkButton->isDefault());
        // With every field enabled the whole tab order shows.
        for (QWidget* e :
             std::initializer_list<QWidget*>{d->XLMDMaskEdit, d->YLMDMaskEdit, d->ZLMDMaskEdit})
            e->setEnabled(true);
        // Y and Z come after the two buttons, although they stand right below X on screen. The
        // list serves twice: as the widgets to look for and as the expected order.
        const QList<QWidget*> order{d->UniformRadioButton, d->SeperateRadioButton,
                                    d->AllLMDMaskEdit,     d->XLMDMaskEdit,
                                    d->OkButton,           d->Button1,
                                    d->YLMDMaskEdit,       d->ZLMDMaskEdit};
        QCOMPARE(TabChain(d->UniformRadioButton, order), order);
    }

    void surfaceScaleDialogLayout() {
        WindowSession s;
        TResizeSurForm* d = ResizeSurForm;
        QCOMPARE(d->windowTitle(), QStringLiteral("Resize SUR"));
        QCOMPARE(d->pos(), QPoint(651, 498));
        QVERIFY(d->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(d->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(d->minimumSize() != d->maximumSize());  // resizable
        // Rectangles are relative to each widget's parent, so the radio buttons and fields are
        // measured inside GroupBox1. All four fields are disabled because neither of the two scale
        // choices is checked.
        CheckPlaced({
            {d->GroupBox1, {4, 4, 341, 149}, "Scale Factor", true},
            {d->SurUniformRadioButton, {16, 44, 113, 17}, "Scale all by :", true},
            {d->SurAllLMDMaskEdit, {180, 40, 137, 21}, "1", false},
            {d->SurSeperateRadioButton, {16, 72, 133, 17}, "Scale individualy by :", true},
            {d->Label1, {160, 72, 0, 0}, "X", true},
            {d->SurXLMDMaskEdit, {180, 68, 137, 21}, "1", false},
            {d->SurYLMDMaskEdit, {180, 92, 137, 21}, "1", false},
            {d->Label2, {160, 96, 0, 0}, "Y", true},
            {d->Label3, {160, 120, 0, 0}, "Z", true},
            {d->SurZLMDMaskEdit, {180, 116, 137, 21}, "1", false},
            {d->OkButton, {111, 312, 61, 25}, "&Ok", true},
            {d->Button1, {179, 312, 61, 25}, "&Cancel", true},
            {d->SurTypeRadioGroup, {4, 156, 341, 105}, "Sur Type (change if/as required)", true},
            {d->SurAutoRadioButton, {16, 16, 113, 17}, "Automatic (to cmp)", true},
            {d->MakeRootCheckBox,
             {35, 276, 281, 17},
             "Make all components part of hull (custom ships only)",
             true},
        });
        // The same rectangle under another parent would be another place on screen, so the parent
        // is checked too. It also matters for the choice: by default radio buttons exclude each
        // other only when they share a parent.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 d->SurUniformRadioButton, d->SurAllLMDMaskEdit, d->SurSeperateRadioButton,
                 d->SurXLMDMaskEdit, d->SurYLMDMaskEdit, d->SurZLMDMaskEdit,
                 d->SurAutoRadioButton}) {
            QCOMPARE(w->parentWidget(), d->GroupBox1);
        }
        QVERIFY(d->SurAutoRadioButton->isChecked());
        QVERIFY(!d->SurUniformRadioButton->isChecked());
        QVERIFY(!d->SurSeperateRadioButton->isChecked());
        QVERIFY(d->MakeRootCheckBox->isChecked());
        QVERIFY(d->OkButton->isDefault());
        // None of the three types is chosen at the start, and KindIndex reports that as -1.
        QCOMPARE(d->KindIndex(), -1);
        QStringList items;
        // One less than the smallest y inside the group, so the first item passes even at 0; each
        // later one must lie lower than the one before.
        int last_top = -1;
        for (int i = 0; i < 3; ++i) {
            QRadioButton* item = d->SurTypeItem(i);
            QCOMPARE(item->parentWidget(), d->SurTypeRadioGroup);
            QVERIFY(!item->isChecked());
            QVERIFY(item->y() > last_top);  // one column, top to bottom
            QCOMPARE(item->x(), d->SurTypeItem(0)->x());
            last_top = item->y();
            items << item->text();
        }
        QCOMPARE(items, (QStringList{"Scenery", "Weapon/Ammo/Damage Object", "Ship/Station"}));

        // Without a window manager's frame the window is its outer size.
        d->show();
        QCOMPARE(d->frameGeometry(), QRect(651, 498, 358, 391));

        // Resizing the window moves nothing.
        const QRect ok = d->OkButton->geometry();
        d->resize(500, 500);
        QCOMPARE(d->OkButton->geometry(), ok);
    }

    void closingFreesBothImages() {
        WindowSession s;
        // Zero bytes are enough here, since the Open keeps them as an image and nothing in this
        // test looks at a model.
        s.OpenModel(s.Write("a.cmp", Bytes(60, 0)));
        s.OpenSurface(s.Write("a.sur", Bytes{'v', 'e', 'r', 's', 0, 0, 0, 0x40}));
        // Both images must exist before the close, or the checks after it would pass without
        // anything having been freed.
        QVERIFY(CMPStream);
        QVERIFY(SURStream);
        QVERIFY(MainForm->close());
        QVERIFY(!CMPStream);
        QVERIFY(!SURStream);
    }

    void closingTheMainWindowEndsTheLoopWithDialogsOnScreen() {
        WindowSession s;
        // The main window is not the only one open when it closes, and the loop must end all the
        // same.
        ResizeCMPForm->show();
        ResizeSurForm->show();
        bool closed = false;
        bool timed_out = false;
        // A zero timer fires only once the loop is running, so the close happens inside exec and
        // has a loop to end.
        QTimer::singleShot(0, MainForm, [&closed] { closed = MainForm->close(); });
        QTimer::singleShot(10000, qApp, [&timed_out] {
            timed_out = true;
            QCoreApplication::exit(1);
        });
        // exec returns 0 after the close. If the loop did not end, the ten second timer would make
        // it return 1, and the test would fail instead of hanging.
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(closed);  // the loop ran until the close, and ended with it
        QVERIFY(!timed_out);
        QVERIFY(!MainForm->isVisible());
    }

    // A failure in a handler: a file that cannot be read.
    void aHandlerErrorShowsTheStandardDisplayAndTheProgramGoesOn() {
        WindowSession s;
        const QString missing = s.Path("missing.cmp");
        s.OpenModel(missing);
        QCOMPARE(s.messages.size(), std::size_t(1));
        const window_testing::ShownMessage& m = s.messages[0];
        QCOMPARE(m.icon, QMessageBox::Critical);
        QCOMPARE(m.caption, QStringLiteral("Tessaline"));
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The message already ends in a period, so the display adds no second one.
        QCOMPARE(m.text, "Cannot open file \"" + missing + "\". No such file or directory.");
        // The program goes on: the next Open works.
        s.OpenModel(s.Write("b.cmp", Bytes(60, 0)));
        // Still one: the second Open added no message to the first.
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(MainForm->CMPFileNameLabel->text(), QStringLiteral("b.cmp"));
    }

    // A message whose last character sorts after the period gets a period added; others stay as
    // they are. The minus is 0x2D, the period 0x2E and the slash 0x2F, so "a -" is kept and "a/"
    // becomes "a/.".
    void exceptionMessages_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << 0 << "Floating point overflow"
                                << "Floating point overflow.";
        QTest::newRow("period") << 0 << "Done."
                                << "Done.";
        // The quotes stand at the front; the last character is a letter, so the period is added.
        QTest::newRow("quote") << 0 << "'' is not a valid floating point value"
                               << "'' is not a valid floating point value.";
        QTest::newRow("bracket") << 0 << "(see above)"
                                 << "(see above)";
        QTest::newRow("minus sorts before the period") << 0 << "a -"
                                                       << "a -";
        QTest::newRow("slash sorts after it") << 0 << "a/"
                                              << "a/.";
        // There is no last character to look at, so no period is added to an empty message.
        QTest::newRow("empty") << 0 << ""
                               << "";
        QTest::newRow("no std::exception") << 1 << ""
                                           << "";
    }

    void exceptionMessages() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // make_exception_ptr wraps an exception without a throw and a catch. Kind 1 wraps an int,
        // which has no what() to read, so the message column is not used and the shown text is
        // empty.
        std::exception_ptr error =
            kind == 0 ? std::make_exception_ptr(std::runtime_error(message.toStdString()))
                      : std::make_exception_ptr(42);
        QCOMPARE(ui::ExceptionMessage(error), shown);
    }
};

WINDOW_TEST_MAIN(StartupTest)
#include "startup_test.moc"
