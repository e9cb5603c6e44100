// The surface page with real surfaces: the report in the pane and in sur.txt, the kind
// preselection, the old-style file, and the rewrite through the surface scale dialog in each
// mode, with the question answered Yes and No.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "cmp/cmp_state.h"
#include "partname/name_crc.h"
#include "support/mesh_builder.h"
#include "support/sur_builder.h"
#include "support/utf_builder.h"
#include "sur/sur_state.h"
#include "ui/factor_edit.h"
#include "ui/forms.h"
#include "ui/main_form.h"
#include "ui/resize_sur_form.h"
#include "window_session.h"

using testing_support::Bytes;
using testing_support::GetF32;
using testing_support::GetU32;
using testing_support::SurBuilder;
using testing_support::SurPart;
using window_testing::WindowSession;

namespace {

using Lines = std::vector<std::string>;

// One part block of kind `type`: a box from -1 to 1 on each axis, its two corner vertices.
SurPart Part(std::uint32_t type, std::uint32_t id = 0) {
    SurPart p;
    // The ID is 0 unless the caller gives one. The hull option test relies on this, as it expects
    // a crc_id of 0 to be replaced by RootID.
    p.crc_id = id;
    p.type = type;
    for (int a = 0; a < 3; ++a) p.min[a] = -1, p.max[a] = 1;
    p.vertices = {{-1, -1, -1, 0}, {1, 1, 1, 0}};
    p.nodes = {{0, 0, 0, 0, 0, 1, 0}};
    return p;
}

// Keeps the builder together with the bytes it built, because the builder's layouts hold the
// offsets of each part. The tests use these offsets on the rewritten image too, which works only
// for blocks that the rewrite leaves at their old position.
struct TestSurface {
    SurBuilder builder;
    Bytes image;
    explicit TestSurface(std::initializer_list<SurPart> parts) {
        builder.Hpid({0x1234});
        for (const SurPart& p : parts) builder.Part(p);
        image = builder.Build();
    }
    // x, y, z of the box's minimum and maximum in `bytes`, laid out as this surface was.
    std::vector<float> Box(const Bytes& bytes, int part = 0) const {
        // The box's floats begin four bytes after the block's offset. Six of them follow without
        // gaps, minimum first, so the last is read 20 bytes past the first.
        const std::size_t at = builder.Layouts()[part].box + 4;
        std::vector<float> box;
        for (int i = 0; i < 6; ++i) box.push_back(GetF32(bytes, at + 4 * i));
        return box;
    }
};

// A model whose box runs from (-1, -2, -0.5) to (1.5, 4, 3): extents 2.5, 6, 3.5.
Bytes Model() {
    testing_support::UtfBuilder b;
    testing_support::VMeshDataBytes mesh;
    // Neither vertex is a corner with all minimums or all maximums: the first has the largest x
    // and z but the smallest y. The box comes out right only if each axis is measured separately.
    mesh.vertices = {{1.5f, -2, 3}, {-1, 4, -0.5f}};
    // The calls nest from the inside out, giving the path root, VMeshLibrary, Ship.vms and, as the
    // leaf, VMeshData.
    b.Leaf(b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms"), "VMeshData", mesh.Build());
    return b.Build();
}

std::string Text(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Splits at CR LF and keeps blank lines, but adds no empty line after a final break. For
// "a\r\n\r\nb" the start goes 0, 3, 5 and gives "a", "" and "b"; the last piece has no break, so
// its end is the text's size, and the start then passes the size and ends the loop.
Lines SplitCrLf(const std::string& text) {
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Shows the dialog through the page's button and then picks the mode. Callers set the factor texts
// and press OK afterwards.
void ChooseManual(WindowSession& s, QRadioButton* mode) {
    s.Click(MainForm->SURResizeButton);
    s.Click(mode);
}

}  // namespace

// The rewrite tests share one path: open a built surface, set up the dialog, press OK, then
// compare the image in SURStream, the pane and the messages. For a stop or a failure they also
// check that the image still equals the file that was opened.
class SurfaceRewriteTest : public QObject {
    Q_OBJECT

  private slots:
    void openShowsTheReportAndTextSaveWritesIt() {
        WindowSession s;
        TestSurface sur({Part(3)});
        const QString path = s.Write("hull.sur", sur.image);
        s.OpenSurface(path);
        QVERIFY(s.messages.empty());
        const Lines pane = s.SurfaceLines();
        // Guards the comparison with the report file below, which two empty reports would also
        // pass.
        QVERIFY(pane.size() > 10);
        QCOMPARE(QString::fromStdString(pane[0]), "File : " + path);
        QCOMPARE(pane, SplitCrLf(Text(s.ReportFile())));
        QCOMPARE(ResizeSurForm->KindIndex(), 1);  // kind 3

        s.AnswerFile(path + ".txt");
        s.Click(MainForm->SURTextSaveButton);
        QCOMPARE(s.file_dialogs.back().proposed, path + ".txt");
        // Compared as raw bytes, so the text save must match the report file in its line ends as
        // well, not only line by line as the pane did above.
        QCOMPARE(s.Read(path + ".txt"), s.ReportFile());

        // Saving right after the Open writes the file back as it was.
        s.AnswerFile(s.Path("copy.sur"));
        s.Click(MainForm->SURSaveButton);
        QCOMPARE(s.Read(s.Path("copy.sur")), sur.image);
    }

    void eachOpenPreselectsTheFilesOwnKind_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("kind");
        // The first part with a known kind decides. Types 2, 3 and 4 belong to items 0, 1 and 2,
        // so 3 then 4 gives 1, where a rule of the last part would give 2. In the second row 7 is
        // passed over and 2 gives 0; with 7 and 9 no item is left to check and the index is -1.
        QTest::newRow("weapon, then ship") << 3 << 4 << 1;
        QTest::newRow("unknown, then scenery") << 7 << 2 << 0;
        QTest::newRow("no known kind") << 7 << 9 << -1;
    }

    void eachOpenPreselectsTheFilesOwnKind() {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, kind);
        WindowSession s;
        // No row expects 2, so a choice left over from before fails in every row.
        ResizeSurForm->SetKindIndex(2);  // the user's choice from before
        TestSurface sur({Part(first), Part(second)});
        s.OpenSurface(s.Write("hull.sur", sur.image));
        QCOMPARE(ResizeSurForm->KindIndex(), kind);
    }

    void anOldStyleFileIsReportedAndStillSaved() {
        WindowSession s;
        // The first four bytes differ from the "vers" header, which is what makes this an
        // old-style file. It is still loaded whole, so Save can write back all nine bytes.
        const Bytes old = {'o', 'l', 'd', '!', 1, 2, 3, 4, 5};
        MainForm->SURLines->Assign({"before"});
        s.OpenSurface(s.Write("old.sur", old));
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].icon, QMessageBox::Information);
        QCOMPARE(s.messages[0].caption, QStringLiteral("Information"));
        QCOMPARE(s.messages[0].text, QStringLiteral("Old style sur file, check with HEX Editor"));
        QCOMPARE(s.messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(s.SurfaceLines().empty());  // cleared by the Open, not filled by the report
        for (QPushButton* b :
             {MainForm->SURResizeButton, MainForm->SURSaveButton, MainForm->SURTextSaveButton}) {
            QVERIFY(b->isEnabled());
        }
        s.AnswerFile(s.Path("copy.sur"));
        s.Click(MainForm->SURSaveButton);
        QCOMPARE(s.Read(s.Path("copy.sur")), old);
        s.AnswerFile(s.Path("old.txt"));
        s.Click(MainForm->SURTextSaveButton);
        // The pane is empty, so the text file must have no bytes. Checking that it exists shows
        // that an empty file was created, not that the save was skipped.
        QVERIFY(QFile::exists(s.Path("old.txt")));
        QCOMPARE(s.Read(s.Path("old.txt")), Bytes());
    }

    // No model was ever opened: the box is scaled and centred on the origin.
    void rewriteByOneFactor() {
        WindowSession s;
        TestSurface sur({Part(2)});
        s.OpenSurface(s.Write("hull.sur", sur.image));
        TResizeSurForm* d = ResizeSurForm;
        ChooseManual(s, d->SurUniformRadioButton);
        d->SurAllLMDMaskEdit->setText("3");
        // An empty text does not convert to a number, so if this field were read, a message would
        // appear and the dialog would stay open.
        d->SurXLMDMaskEdit->setText("");  // not read in this mode
        s.Click(d->OkButton);
        QVERIFY(s.messages.empty());
        QVERIFY(!d->isVisible());
        QCOMPARE(sur.Box(SURStream->Bytes()), (std::vector<float>{-3, -3, -3, 3, 3, 3}));
        const Lines pane = s.SurfaceLines();
        // The report is made anew from the rewritten image, so its first line carries this fixed
        // name instead of the path shown after an open.
        QCOMPARE(pane[0], std::string("File : Resized File"));
        QCOMPARE(pane, SplitCrLf(Text(s.ReportFile())));

        s.AnswerFile(s.Path("big.sur"));
        s.Click(MainForm->SURSaveButton);
        QCOMPARE(s.Read(s.Path("big.sur")), SURStream->Bytes());
    }

    void rewritePerAxis() {
        WindowSession s;
        TestSurface sur({Part(2)});
        s.OpenSurface(s.Write("hull.sur", sur.image));
        TResizeSurForm* d = ResizeSurForm;
        ChooseManual(s, d->SurSeperateRadioButton);
        d->SurAllLMDMaskEdit->setText("");
        d->SurXLMDMaskEdit->setText("2");
        // The factors 2, 0.5 and -1 and the box's own values are exact in binary, so the products
        // can be compared for equality without a tolerance.
        d->SurYLMDMaskEdit->setText("0.5");
        d->SurZLMDMaskEdit->setText("-1");
        s.Click(d->OkButton);
        QVERIFY(s.messages.empty());
        QVERIFY(!d->isVisible());
        // A negative factor mirrors the axis: the minimum is then above the maximum.
        QCOMPARE(sur.Box(SURStream->Bytes()), (std::vector<float>{-2, -0.5f, 1, 2, 0.5f, -1}));
    }

    void aFactorThatDoesNotConvertLeavesTheDialogOpen() {
        WindowSession s;
        TestSurface sur({Part(2)});
        s.OpenSurface(s.Write("hull.sur", sur.image));
        const Lines report = s.SurfaceLines();
        TResizeSurForm* d = ResizeSurForm;
        ChooseManual(s, d->SurSeperateRadioButton);
        // One empty field is enough to stop the rewrite, even though the other two keep their
        // texts.
        d->SurYLMDMaskEdit->setText("");
        s.Click(d->OkButton);
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].caption, QStringLiteral("Tessaline"));
        QCOMPARE(s.messages[0].text, QStringLiteral("'' is not a valid floating point value."));
        QVERIFY(d->isVisible());
        QCOMPARE(SURStream->Bytes(), sur.image);
        // The pane has no progress lines, because the texts are converted before the first one is
        // written. Compare the overflow test, where the failure comes later and those lines stay.
        QCOMPARE(s.SurfaceLines(), report);
    }

    void automaticNeedsAModel() {
        WindowSession s;
        TestSurface sur({Part(2)});
        s.OpenSurface(s.Write("hull.sur", sur.image));
        const Lines report = s.SurfaceLines();
        s.Click(MainForm->SURResizeButton);
        // Automatic is the mode the dialog starts in, so this test needs no click on a mode
        // button.
        QVERIFY(ResizeSurForm->SurAutoRadioButton->isChecked());
        s.Click(ResizeSurForm->OkButton);
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].icon, QMessageBox::Critical);
        QCOMPARE(s.messages[0].caption, QStringLiteral("Error"));
        QCOMPARE(s.messages[0].text, QStringLiteral("No CMP file loaded! Please select..."));
        QVERIFY(!ResizeSurForm->isVisible());  // an early stop hides the dialog all the same
        QCOMPARE(SURStream->Bytes(), sur.image);
        QCOMPARE(s.SurfaceLines(), report);
    }

    void automaticAskedAndAnsweredNo() {
        WindowSession s;
        s.OpenModel(s.Write("ship.cmp", Model()));
        TestSurface sur({Part(2)});
        s.OpenSurface(s.Write("hull.sur", sur.image));
        const Lines report = s.SurfaceLines();
        s.Click(MainForm->SURResizeButton);
        // The reply is put in place before OK, since the question comes up during that click. No
        // is treated as an early stop: the dialog hides, and the image and the report stay as they
        // were.
        s.Answer(QMessageBox::No);
        s.Click(ResizeSurForm->OkButton);
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].icon, QMessageBox::Question);
        QCOMPARE(s.messages[0].caption, QStringLiteral("Confirm"));
        QCOMPARE(s.messages[0].text, QStringLiteral("Use ship.cmp for resize data?"));
        QCOMPARE(s.messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(!ResizeSurForm->isVisible());
        QCOMPARE(SURStream->Bytes(), sur.image);
        QCOMPARE(s.SurfaceLines(), report);
    }

    // The factors are the model's extents over the surface's: the box lands on the model's.
    void automaticAnsweredYesFitsTheModel() {
        WindowSession s;
        s.OpenModel(s.Write("ship.cmp", Model()));
        TestSurface sur({Part(2)});
        s.OpenSurface(s.Write("hull.sur", sur.image));
        s.Click(MainForm->SURResizeButton);
        s.Answer(QMessageBox::Yes);
        s.Click(ResizeSurForm->OkButton);
        QCOMPARE(s.TakeMessages(), QStringList{"Use ship.cmp for resize data?"});
        QVERIFY(!ResizeSurForm->isVisible());
        // The surface measures 2 on each axis, so the factors are 2.5 / 2 = 1.25, 6 / 2 = 3 and
        // 3.5 / 2 = 1.75. Scaling alone would give a box centred on the origin; the expected
        // values also need the move to the model's centre (0.25, 1, 1.25). On x that is -1.25 +
        // 0.25 = -1 and 1.25 + 0.25 = 1.5.
        QCOMPARE(sur.Box(SURStream->Bytes()), (std::vector<float>{-1, -2, -0.5f, 1.5f, 4, 3}));
        QCOMPARE(s.SurfaceLines()[0], std::string("File : Resized File"));
    }

    // Ship/Station chosen for a scenery part: it gains the "!fxd" tag and an hpid block, and
    // with the hull option its vertices (ID 0) become part of the hull.
    void theChosenKindAndTheHullOption() {
        WindowSession s;
        TestSurface sur({Part(2)});
        s.OpenSurface(s.Write("hull.sur", sur.image));
        TResizeSurForm* d = ResizeSurForm;
        QCOMPARE(d->KindIndex(), 0);
        ChooseManual(s, d->SurUniformRadioButton);
        s.Click(d->SurTypeItem(2));
        QVERIFY(d->MakeRootCheckBox->isChecked());
        s.Click(d->OkButton);
        QVERIFY(s.messages.empty());
        const Bytes& out = SURStream->Bytes();
        // The 16 added bytes cover both the tag and the hpid block.
        QCOMPARE(out.size(), sur.image.size() + 16);
        // The offset comes from the original layout. It still holds because everything added lies
        // after the start of the first part. From there the ID is at 0, the type at 4 and the tag
        // at 8.
        const std::size_t id_header = sur.builder.Layouts()[0].start;
        QCOMPARE(GetU32(out, id_header), RootID);  // crc_id 0 with the hull option
        QCOMPARE(GetU32(out, id_header + 4), 4u);
        QCOMPARE(Text(Bytes(out.begin() + id_header + 8, out.begin() + id_header + 12)),
                 std::string("!fxd"));
        QCOMPARE(GetU32(out, out.size() - 4), ExtraHpID);
        QCOMPARE(d->KindIndex(), 2);  // the choice stays for the next rewrite

        // With the option off, a second rewrite keeps the IDs as they are.
        const Bytes once = out;
        // The copy above is needed because out refers to the current image, which the next rewrite
        // may replace. For the same reason the checks below read SURStream again instead of using
        // out.
        s.Click(MainForm->SURResizeButton);
        s.Click(d->MakeRootCheckBox);
        s.Click(d->OkButton);
        // An equal size shows that the tag and the hpid block are not added a second time to a
        // part that already has them. The RootID from the first rewrite also stays; turning the
        // option off does not bring back the 0.
        QCOMPARE(SURStream->Bytes().size(), once.size());
        QCOMPARE(GetU32(SURStream->Bytes(), id_header), RootID);
    }

    void theProgressLinesStayWhenTheRewriteFails() {
        WindowSession s;
        TestSurface sur({Part(2)});
        s.OpenSurface(s.Write("hull.sur", sur.image));
        const Lines report = s.SurfaceLines();
        TResizeSurForm* d = ResizeSurForm;
        ChooseManual(s, d->SurUniformRadioButton);
        // 3e38 scales; the radius of the scaled box is beyond the float range.
        d->SurAllLMDMaskEdit->setText("300000000000000000000000000000000000000");
        // The scaled corners at 3e38 still fit below the float limit of about 3.4e38. The distance
        // from the centre to a corner is about 1.73 times as much, 5.2e38, and does not fit.
        s.Click(d->OkButton);
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].caption, QStringLiteral("Tessaline"));
        QCOMPARE(s.messages[0].text, QStringLiteral("Floating point overflow."));
        QVERIFY(d->isVisible());
        // The image must change only when the whole rewrite succeeds, so a failure halfway leaves
        // the opened bytes in place.
        QCOMPARE(SURStream->Bytes(), sur.image);
        const Lines pane = s.SurfaceLines();
        // Must come before the next two checks: it makes sure that the pane has at least one line
        // beyond the old report, so the range and the index below stay within it.
        QVERIFY(pane.size() > report.size());
        QCOMPARE(Lines(pane.begin(), pane.begin() + report.size()), report);
        QCOMPARE(pane[report.size()], std::string("Scaling Factor :"));
    }
};

WINDOW_TEST_MAIN(SurfaceRewriteTest)
#include "surface_rewrite_test.moc"
