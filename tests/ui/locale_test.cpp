// Under a locale whose decimal separator is a comma (the test runs with LC_ALL=de_DE.UTF-8):
// the factor fields take the comma, and the listings still print a period.
#include <QPushButton>
#include <clocale>
#include <cstdio>

#include "cmp/cmp_state.h"
#include "platform/text_to_float.h"
#include "support/mesh_builder.h"
#include "support/utf_builder.h"
#include "ui/factor_edit.h"
#include "ui/forms.h"
#include "ui/main_form.h"
#include "ui/resize_cmp_form.h"
#include "window_session.h"

using testing_support::Bytes;
using window_testing::WindowSession;

class LocaleTest : public QObject {
    Q_OBJECT

  private slots:
    void theSeparatorComesFromTheLocaleAndNumbersPrintWithAPeriod() {
        // Set from the environment when the application object was made.
        QCOMPARE(platform::DecimalSeparator(), ',');
        QCOMPARE(QByteArray(std::setlocale(LC_NUMERIC, nullptr)), QByteArray("C"));
        char text[32];
        std::snprintf(text, sizeof text, "%f", 1.5);
        QCOMPARE(QByteArray(text), QByteArray("1.500000"));
    }

    void aFactorTypedWithACommaScales() {
        const char separator = platform::DecimalSeparator();
        WindowSession s;  // puts '.' in place for the other tests: restore the locale's
        platform::SetDecimalSeparator(separator);

        testing_support::UtfBuilder b;
        testing_support::VMeshDataBytes mesh;
        mesh.vertices = {{3, -5, 1}};
        b.Leaf(b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms"), "VMeshData", mesh.Build());
        s.OpenModel(s.Write("ship.cmp", b.Build()));
        s.Click(MainForm->CMPResizeButton);
        ui::FactorEdit* field = ResizeCMPForm->AllLMDMaskEdit;
        field->selectAll();
        QTest::keyClicks(field, "0.,5");
        QCOMPARE(field->text(), QStringLiteral("0,5"));
        s.Click(ResizeCMPForm->OkButton);
        QVERIFY(s.messages.empty());
        QCOMPARE(ModelBounds.xMax, 1.5f);
        QCOMPARE(ModelBounds.yMin, -2.5f);

        s.DoubleClickTreeItem("VMeshData");
        QCOMPARE(s.ModelLines().back(), std::string("1.500000\t-2.500000\t0.500000\t0.000000\t"
                                                    "0.000000\t0.000000\t0.000000\t0.000000"));
    }
};

WINDOW_TEST_MAIN(LocaleTest)
#include "locale_test.moc"
