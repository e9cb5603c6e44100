// The model page with real models: the listings a double-click shows, scaling through the model
// scale dialog, saving what the load pass and the scaling left, and the panes taking long
// listings and large trees in one batch.
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "cmp/cmp_state.h"
#include "partname/name_crc.h"
#include "support/mesh_builder.h"
#include "support/utf_builder.h"
#include "ui/batching.h"
#include "ui/factor_edit.h"
#include "ui/forms.h"
#include "ui/main_form.h"
#include "ui/resize_cmp_form.h"
#include "window_session.h"

using testing_support::Bytes;
using testing_support::GetF32;
using testing_support::UtfBuilder;
using testing_support::VMeshDataBytes;
using testing_support::VMeshRefRecord;
using testing_support::VWireDataBytes;
using window_testing::WindowSession;

namespace {

using Lines = std::vector<std::string>;

// \ / VMeshLibrary / Ship.vms / VMeshData: two vertices
// \ / Hull / VMeshRef, VWireData, VMeshData2, Parts / Fix / position
struct TestModel {
    UtfBuilder b;
    VMeshDataBytes mesh;
    // The numbers Leaf returns for three nodes; DataOffset turns one into the place of that node's
    // data in the image.
    int mesh_data, mesh_ref, position;
    Bytes image;

    TestModel() {
        // The expected listing of 29 lines depends on these three lists, so a record added to one
        // of them changes the count in doubleClickListsTheSelectedSection_data.
        mesh.meshes = {{0x11, 0, 1, 3, 0xCC}};
        mesh.triangles = {{0, 1, 0}};
        // Neither vertex holds all the minima or all the maxima, so bounds taken from one vertex
        // alone fail the tests. The second vertex gives only x, y and z; its other five floats are
        // zero.
        mesh.vertices = {{1.5f, -2, 3, 0, 0, 1, 0.25f, 0.5f}, {-1, 4, -0.5f}};
        int lib = b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms");
        mesh_data = b.Leaf(lib, "VMeshData", mesh.Build());
        int hull = b.Folder(b.root(), "Hull");
        VMeshRefRecord ref;
        // The reference names its mesh by the CRC of the library folder's name, so this string
        // must match the folder above. No bounds are set here; the load pass works them out from
        // the vertices.
        ref.vmesh_id = CNameCRC::CalcCRC("Ship.vms");
        mesh_ref = b.Leaf(hull, "VMeshRef", ref.Build());
        VWireDataBytes wire;
        wire.lines = {{0, 1}};
        b.Leaf(hull, "VWireData", wire.Build());
        b.Leaf(hull, "VMeshData2", mesh.Build());
        position = b.Leaf(b.Folder(b.Folder(hull, "Parts"), "Fix"), "position",
                          testing_support::PositionBytes(1, 2, 3));
        image = b.Build();
    }

    // Offset of vertex i in the image: the start of the VMeshData leaf, then the vertex array
    // inside it, then 32 bytes (eight floats) for each vertex before it. Vertex(1) lies 32 bytes
    // after Vertex(0), and Vertex(0) + 12 is past x, y and z, at the normal.
    std::uint32_t Vertex(int i) const {
        return b.DataOffset(mesh_data) + static_cast<std::uint32_t>(mesh.VertexArrayOffset()) +
               32u * i;
    }
};

// x, y, z of the vertex or point at `offset`.
std::vector<float> Point(const Bytes& image, std::uint32_t offset) {
    return {GetF32(image, offset), GetF32(image, offset + 4), GetF32(image, offset + 8)};
}

// The last n lines, or the whole listing when it is shorter. Without the check, end() - n would
// point before the start; with it a short listing just fails the comparison.
Lines Tail(const Lines& lines, std::size_t n) {
    return lines.size() < n ? lines : Lines(lines.end() - n, lines.end());
}

// What a scaling adds to the pane. The listing of an Open ends with the same last line, so that
// line alone does not prove that a scaling ran.
const Lines kClosing = {"", "Resize Complete...", "Hit Save button to finalise new values"};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// test of the same name. Each test makes its WindowSession before it touches the window globals.
class ModelSectionsTest : public QObject {
    Q_OBJECT

  private slots:
    void openingListsTheRecomputedMeshReference() {
        WindowSession s;
        TestModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        const Lines lines = s.ModelLines();
        QCOMPARE(lines.size(), std::size_t(25));
        QCOMPARE(lines.front(), std::string("Original Data"));
        QCOMPARE(lines.back(), std::string("Hit Save button to finalise new values"));
        QVERIFY(CMPLoaded);
        // The bounds cover both vertices: the larger x of 1.5 and -1, the smaller y of -2 and 4.
        QCOMPARE(ModelBounds.xMax, 1.5f);
        QCOMPARE(ModelBounds.yMin, -2.0f);
    }

    // A floating-point error while the load pass measures the vertices ends the Open there.
    void anErrorInTheLoadPassEndsTheOpen() {
        WindowSession s;
        UtfBuilder b;
        VMeshDataBytes mesh;
        // Each coordinate fits a float, whose largest value is about 3.4e38, but the length of the
        // vector, about 5.2e38, does not.
        mesh.vertices = {{3e38f, 3e38f, 3e38f}};
        b.Leaf(b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms"), "VMeshData", mesh.Build());
        VMeshRefRecord ref;
        ref.vmesh_id = CNameCRC::CalcCRC("Ship.vms");
        b.Leaf(b.Folder(b.root(), "Hull"), "VMeshRef", ref.Build());
        s.OpenModel(s.Write("huge.cmp", b.Build()));
        QCOMPARE(s.messages.size(), std::size_t(1));
        QCOMPARE(s.messages[0].caption, QStringLiteral("Tessaline"));
        QCOMPARE(s.messages[0].text, QStringLiteral("Floating point overflow."));
        // The label already carries the new name when the Open fails, while the disabled buttons
        // keep a half-measured model from being scaled or saved.
        QCOMPARE(MainForm->CMPFileNameLabel->text(), QStringLiteral("huge.cmp"));
        QVERIFY(!MainForm->CMPResizeButton->isEnabled());
        QVERIFY(!MainForm->CMPSaveButton->isEnabled());
        QVERIFY(!CMPLoaded);
        // The lines written before the error are in the pane.
        QCOMPARE(s.ModelLines().front(), std::string("Original Data"));
    }

    void doubleClickListsTheSelectedSection_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("count");
        // Twenty lines are there with or without records. The one mesh record and the one triangle
        // add 6 and 1, and the two vertices add 2, which makes 29.
        QTest::newRow("mesh data") << "VMeshData"
                                   << "VMeshData Section" << 20 + 6 + 1 + 2;
        QTest::newRow("wire data") << "VWireData"
                                   << "VWireData Section" << 13 + 1;
        QTest::newRow("mesh reference") << "VMeshRef"
                                        << "VMeshRef Section" << 19;
        // This node and the ones below have no listing. A count of 0 shows that the double-click
        // still clears the pane, which held the 25 lines of the Open.
        QTest::newRow("position") << "position"
                                  << "" << 0;
        // The name must match as a whole: the node holds the same bytes as VMeshData, and a match
        // on the first nine characters would list it.
        QTest::newRow("name beginning with vmeshdata") << "VMeshData2"
                                                       << "" << 0;
        QTest::newRow("node with children") << "Hull"
                                            << "" << 0;
    }

    void doubleClickListsTheSelectedSection() {
        QFETCH(QString, node);
        QFETCH(QString, first);
        QFETCH(int, count);
        WindowSession s;
        TestModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        // Copied after the Open, because the load pass rewrites the mesh reference in the image;
        // m.image would be the wrong thing to compare with.
        const Bytes before = CMPStream->Bytes();
        s.DoubleClickTreeItem(node);
        const Lines lines = s.ModelLines();
        QCOMPARE(int(lines.size()), count);
        // front() of an empty listing is undefined, so rows with a count of 0 skip it.
        if (count > 0) QCOMPARE(QString::fromStdString(lines.front()), first);
        QCOMPARE(CMPStream->Bytes(), before);  // a listing only reads
        QVERIFY(s.messages.empty());
    }

    void theListingsShowTheImageAsTheLoadPassLeftIt() {
        WindowSession s;
        TestModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        s.DoubleClickTreeItem("VMeshData");
        const Lines mesh = s.ModelLines();
        QCOMPARE(
            Tail(mesh, 2),
            (Lines{
                "1.500000\t-2.000000\t3.000000\t0.000000\t0.000000\t1.000000\t0.250000\t0.500000",
                "-1.000000\t4.000000\t-0.500000\t0.000000\t0.000000\t0.000000\t0.000000\t0."
                "000000"}));
        s.DoubleClickTreeItem("VMeshRef");
        const Lines ref = s.ModelLines();
        // The smallest x, y and z over both vertices, then at index 16 the largest. The indexes
        // count from the first line of this listing, because the second double-click replaced the
        // mesh listing.
        QCOMPARE(ref[14], std::string("-1.000000\t-2.000000\t-0.500000"));
        QCOMPARE(ref[16], std::string("1.500000\t4.000000\t3.000000"));
    }

    // The handler works on the selected node, not on the one under the pointer: a double-click
    // where there is no node, below the last one or right of a node's text on its row, lists
    // the node clicked before it.
    void aDoubleClickOnAnEmptyPartActsOnTheSelectedNode() {
        WindowSession s;
        TestModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        QTreeView* tree = MainForm->UTFTreeView;
        s.ClickTreeItem("VWireData");
        const int row = tree->visualRect(WindowSession::FindTreeNode("VWireData")).center().y();
        const struct {
            const char* where;
            QPoint at;
        } cases[] = {
            {"below the last node",
             {tree->viewport()->width() / 2, tree->viewport()->height() - 5}},
            {"right of a node's text", {tree->viewport()->width() - 5, row}},
        };
        for (const auto& c : cases) {
            // If the point fell on a node, the double-click would select that node and the case
            // would no longer test an empty part.
            QVERIFY2(!tree->indexAt(c.at).isValid(), c.where);
            s.DoubleClickTreeAt(c.at);
            const Lines lines = s.ModelLines();
            QVERIFY2(!lines.empty(), c.where);
            QCOMPARE(lines.front(), std::string("VWireData Section"));
        }
        // A click on a node still selects it.
        s.ClickTreeItem("VMeshRef");
        s.DoubleClickTreeAt({tree->viewport()->width() - 5, tree->viewport()->height() - 5});
        QCOMPARE(s.ModelLines().front(), std::string("VMeshRef Section"));
    }

    // After an Open whose file could not be read the old nodes stand over an empty image.
    void aListingFromAnOldTreeOverAnEmptyImageReadsNothing() {
        WindowSession s;
        TestModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        s.OpenModel(s.Path("missing.cmp"));
        // TakeMessages hands over the message of the failed Open and empties the list, so the
        // check at the end speaks for the double-click alone.
        QCOMPARE(s.TakeMessages().size(), 1);
        QCOMPARE(CMPStream->Size(), 0u);
        s.DoubleClickTreeItem("VMeshData");
        // With no bytes to read, the listing stops at the heading of the header instead of filling
        // up its 20 fixed lines.
        QCOMPARE(s.ModelLines(),
                 (Lines{"VMeshData Section", "-----------------", "", "VMeshData header:"}));
        QCOMPARE(CMPStream->Size(), 0u);
        QVERIFY(s.messages.empty());
    }

    // The dialog starts with the uniform mode and a factor of 1, so the image must come out byte
    // for byte the same, and the pane gains three lines without losing the 25 it had.
    void okRightAwayScalesByOne() {
        WindowSession s;
        TestModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        const Bytes before = CMPStream->Bytes();
        s.Click(MainForm->CMPResizeButton);
        s.Click(ResizeCMPForm->OkButton);
        QVERIFY(!ResizeCMPForm->isVisible());
        QCOMPARE(CMPStream->Bytes(), before);
        QCOMPARE(Tail(s.ModelLines(), 3), kClosing);
        QCOMPARE(s.ModelLines().size(), std::size_t(25 + 3));
    }

    void scalingByOneFactorAndSaving() {
        WindowSession s;
        TestModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        s.Click(MainForm->CMPResizeButton);
        ResizeCMPForm->AllLMDMaskEdit->setText("2");
        // In the uniform mode the X field must not be read. The text is not a number, and
        // converting it would bring up a message.
        ResizeCMPForm->XLMDMaskEdit->setText("not used");
        s.Click(ResizeCMPForm->OkButton);
        QVERIFY(s.messages.empty());
        QVERIFY(!ResizeCMPForm->isVisible());
        QCOMPARE(Tail(s.ModelLines(), 3), kClosing);
        QCOMPARE(ModelBounds.xMax, 3.0f);

        const QString saved = s.Path("big.cmp");
        // The answer has to be in place before the click, since the file name is asked for while
        // Save is handled.
        s.AnswerFile(saved);
        s.Click(MainForm->CMPSaveButton);
        const Bytes file = s.Read(saved);
        QCOMPARE(file, CMPStream->Bytes());
        QCOMPARE(Point(file, m.Vertex(0)), (std::vector<float>{3, -4, 6}));
        QCOMPARE(Point(file, m.Vertex(0) + 12), (std::vector<float>{0, 0, 1}));  // the normal
        QCOMPARE(Point(file, m.Vertex(1)), (std::vector<float>{-2, 8, -1}));
        // Part positions scale along with the vertices, (1, 2, 3) to (2, 4, 6); otherwise the
        // parts would grow but keep their old spacing.
        QCOMPARE(Point(file, m.b.DataOffset(m.position)), (std::vector<float>{2, 4, 6}));
        // The reference was recomputed from the scaled vertices before the save.
        const VMeshRefRecord ref = VMeshRefRecord::Parse(file, m.b.DataOffset(m.mesh_ref));
        QCOMPARE(ref.xmax, 3.0f);
        QCOMPARE(ref.xmin, -2.0f);
        QCOMPARE(ref.zmax, 6.0f);
    }

    void scalingPerAxis() {
        WindowSession s;
        TestModel m;
        s.OpenModel(s.Write("ship.cmp", m.image));
        s.Click(MainForm->CMPResizeButton);
        TResizeCMPForm* d = ResizeCMPForm;
        s.Click(d->SeperateRadioButton);
        d->AllLMDMaskEdit->setText("");  // ignored in this mode
        d->XLMDMaskEdit->setText("2");
        // A negative factor mirrors the axis: y goes from -2 to 2 in the vertex and from 2 to -2
        // in the position.
        d->YLMDMaskEdit->setText("-1");
        d->ZLMDMaskEdit->setText(".");  // the separator alone is 0
        s.Click(d->OkButton);
        QVERIFY(s.messages.empty());
        QVERIFY(!d->isVisible());
        QCOMPARE(Point(CMPStream->Bytes(), m.Vertex(0)), (std::vector<float>{3, 2, 0}));
        QCOMPARE(Point(CMPStream->Bytes(), m.b.DataOffset(m.position)),
                 (std::vector<float>{2, -2, 0}));
        // -0.0 compares equal to 0.0, so only the sign bit shows that the coordinate was
        // multiplied and not just set to zero.
        QVERIFY(std::signbit(GetF32(CMPStream->Bytes(), m.Vertex(1) + 8)));  // -0.5 * 0
    }

    void aLongListingReachesThePaneInOneBatch() {
        WindowSession s;
        UtfBuilder b;
        VMeshDataBytes mesh;
        mesh.vertices.resize(65535);
        // Each x is its own index, so the last line of the listing proves that the final vertex
        // arrived. A float holds whole numbers of this size exactly.
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) mesh.vertices[i].x = float(i);
        b.Leaf(b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Big.vms"), "VMeshData", mesh.Build());
        s.OpenModel(s.Write("big.cmp", b.Build()));
        s.ClickTreeItem("VMeshData");

        // The handler's lines stay with the adapter until the event is done; then the pane
        // takes them all in one edit.
        QElapsedTimer timer;
        timer.start();
        // Called directly and not through a double-click, so that the pane can be looked at
        // between the handler and the flush. It works on the node selected above.
        MainForm->UTFTreeViewDblClick();
        QVERIFY(MainForm->CMPMemo->Empty());
        ui::FlushBatches();
        const qint64 shown_ms = timer.elapsed();
        const std::string text = MainForm->CMPMemo->Bytes();
        qInfo("listing of %zu bytes shown in %lld ms", text.size(), shown_ms);
        const Lines lines = s.ModelLines();
        QCOMPARE(lines.size(), std::size_t(20 + 65535));
        QCOMPARE(lines.back(), std::string("65534.000000\t0.000000\t0.000000\t0.000000\t0.000000\t"
                                           "0.000000\t0.000000\t0.000000"));
    }

    void aLargeTreeReachesTheViewInOneBatch() {
        WindowSession s;
        UtfBuilder b;
        int folder = b.Folder(b.root(), "Parts");
        for (int i = 0; i < 20000; ++i) b.Leaf(folder, "leaf" + std::to_string(i), Bytes{1});
        const Bytes image = b.Build();

        // Every way a model can hand the view new rows is counted; a reset that empties the
        // tree hands it none.
        int inserts = 0;
        const QAbstractItemModel* tree = MainForm->UTFTreeView->model();
        connect(tree, &QAbstractItemModel::rowsInserted, this, [&inserts] { ++inserts; });
        connect(tree, &QAbstractItemModel::modelReset, this, [&inserts, tree] {
            if (tree->rowCount() > 0) ++inserts;
        });
        connect(tree, &QAbstractItemModel::layoutChanged, this, [&inserts] { ++inserts; });
        QElapsedTimer timer;
        timer.start();
        s.OpenModel(s.Write("many.cmp", image));
        qInfo("tree of 20002 nodes opened in %lld ms", timer.elapsed());
        // Read from the inside out: the root, its first child Parts, and the rows under that. The
        // 20000 leaves, Parts and the root make the 20002 nodes.
        QCOMPARE(tree->rowCount(tree->index(0, 0, tree->index(0, 0))), 20000);
        // Once for each of the two passes that build the tree.
        QVERIFY2(inserts <= 2, qPrintable(QString::number(inserts) + " insertions"));
    }
};

WINDOW_TEST_MAIN(ModelSectionsTest)
#include "model_sections_test.moc"
