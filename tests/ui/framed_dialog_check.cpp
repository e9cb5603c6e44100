// The surface scale dialog under a real window manager on an X display (framed_test.sh starts
// both): its outer size, frame included, is the stored one once the manager has framed it,
// which a reparenting manager does only after the window is on screen.
#include <QMargins>
#include <QWindow>

#include "ui/forms.h"
#include "ui/resize_sur_form.h"
#include "window_session.h"

using window_testing::WindowSession;

class FramedDialogCheck : public QObject {
    Q_OBJECT

  private slots:
    void theOuterSizeIsTheStoredOneOnceTheFrameIsKnown() {
        WindowSession s;
        TResizeSurForm* d = ResizeSurForm;
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QTRY_VERIFY_WITH_TIMEOUT(!d->windowHandle()->frameMargins().isNull(), 5000);
        const QMargins frame = d->windowHandle()->frameMargins();
        QTRY_COMPARE_WITH_TIMEOUT(d->frameGeometry().size(), QSize(358, 391), 5000);
        QCOMPARE(d->size(),
                 QSize(358 - frame.left() - frame.right(), 391 - frame.top() - frame.bottom()));
        QCOMPARE(d->frameGeometry().topLeft(), QPoint(651, 498));

        // What comes after is the user's: a size of theirs stays, also across showings.
        d->resize(400, 420);
        QTRY_COMPARE_WITH_TIMEOUT(d->size(), QSize(400, 420), 5000);
        QTest::qWait(200);
        QCOMPARE(d->size(), QSize(400, 420));
        d->hide();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QTest::qWait(200);
        QCOMPARE(d->size(), QSize(400, 420));
    }
};

int main(int argc, char** argv) {
    ui::Application app(argc, argv);
    FramedDialogCheck check;
    return QTest::qExec(&check, argc, argv);
}

#include "framed_dialog_check.moc"
