/*
 * Tests how RecalcVMeshRef measures the library named by a VMeshRef record, lists the old and new
 * values in the memo and writes ten floats back into the image, and how CalcModelBounds fills
 * ModelBounds from the first library. A test builds an image, loads it into CMPStream and has
 * ScanMeshLibraries fill MeshLibTable. That order matters, because both functions find their
 * vertices through the table. Results are read back from the image, from ModelBounds and from the
 * memo lines, and error cases also check what was left untouched.
 */
#include "cmp/mesh_bounds.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "cmp/cmp_state.h"
#include "cmp/model_fixture.h"
#include "platform/alloc_seam.h"
#include "platform/float_ops.h"
#include "support/bounds_fields.h"
#include "support/memory_components.h"

using namespace model_test;
using testing_support::kBoundsFields;
using testing_support::LogicEnvironment;
using testing_support::UtfBuilder;
using testing_support::VertexRecord;
using testing_support::VMeshDataBytes;
using testing_support::VMeshRefRecord;
using Lines = std::vector<std::string>;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// root > Parts > VMeshRef, then root > VMeshLibrary > Ship.vms > VMeshData (the last data in
// the image, so a test can cut the image inside it).
struct OneLibrary {
    // Build runs last, after both leaves are in. The leaf numbers are kept so that Ref and Mesh
    // can turn them into data offsets later.
    explicit OneLibrary(const Bytes& ref, const Bytes& mesh) {
        int parts = b.Folder(b.root(), "Parts");
        ref_leaf = b.Leaf(parts, "VMeshRef", ref);
        int lib = b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms");
        mesh_leaf = b.Leaf(lib, "VMeshData", mesh);
        image = b.Build();
    }
    // The image in CMPStream and the table filled by the scan.
    void Scan() {
        // The scan reads the loaded image, so loading comes first. A test that shortens `image`
        // has to do so before this call.
        LoadImage(image);
        ScanMeshLibraries();
    }
    std::uint32_t Ref() const { return b.DataOffset(ref_leaf); }
    std::uint32_t Mesh() const { return b.DataOffset(mesh_leaf); }

    UtfBuilder b;
    int ref_leaf, mesh_leaf;
    Bytes image;
};

// The range fields contradict each other (start_vert 0xFFFF lies above end_vert 2) and the floats
// differ from the measured results, so a value taken from the record instead of the vertices shows
// up. The floats are exact in binary and print without rounding.
VMeshRefRecord OddRecord() {
    VMeshRefRecord r;
    r.header_size = 0x12345678;
    r.vmesh_id = Crc("Ship.vms");
    r.start_vert = 0xFFFF, r.end_vert = 2, r.start_vert_ref = 3, r.end_vert_ref = 4;
    r.mesh_no = 5, r.no_of_meshes = 6;
    r.xmax = 2.5f, r.xmin = -1.25f, r.ymax = 0.5f, r.ymin = -0.5f, r.zmax = 3, r.zmin = -3;
    r.center_x = 0.625f, r.center_y = 0, r.center_z = 0, r.radius = 10;
    return r;
}

// Twelve lines, the closing blank one included. A full listing adds thirteen more for the new
// data, so index 16 is the new x line, index 22 the new radius, and the size is 25. The id is not
// printed, so this block also fits a record with another vmesh_id.
const Lines kOriginalOfOdd = {"Original Data",
                              "-------------",
                              "",
                              "Bounding box info :",
                              "x1 2.500000\tx2 -1.250000",
                              "y1 0.500000\ty2 -0.500000",
                              "z1 3.000000\tz2 -3.000000",
                              "Center :",
                              "0.625000\t0.000000\t0.000000",
                              "Radius :",
                              "10.000000",
                              ""};

// Every byte but the ten floats of the record at `ref` is as in `before`.
void ExpectOnlyRecordFloatsChanged(const Bytes& before, std::uint32_t ref) {
    ASSERT_EQ(Image().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Header size, id and six 16-bit range fields take 4 + 4 + 12 = 20 bytes. The ten floats
        // then fill offsets 20 to 59 of the record.
        if (i >= ref + 20 && i < ref + 60) continue;
        ASSERT_EQ(Image()[i], before[i]) << "byte " << i;
    }
}

// Twelve different values from 100 to 111, so that a field left alone can be told from one that
// was set to zero.
BoundsRecord Sentinel() {
    BoundsRecord s;
    for (int i = 0; i < 12; ++i) s.*kBoundsFields[i] = 100.0f + i;
    return s;
}

void ExpectBounds(const BoundsRecord& want) {
    for (int i = 0; i < 12; ++i) {
        const float got = ModelBounds.*kBoundsFields[i], w = want.*kBoundsFields[i];
        // Comparing bits tells 0.0 from -0.0, which a float comparison would not. EXPECT instead
        // of ASSERT lets one run report each wrong field.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(w))
            << "field " << i << ": " << got << " wanted " << w;
    }
}

}  // namespace

// The axes reach 3, 4 and 0 from the origin, so r is 5 and the radius 1.25 x 5 = 6.25. The centre
// is half the sum of the two ends of an axis: (1 - 3) / 2 = -1 for x and (4 + 0) / 2 = 2 for y.
TEST(RecalcVMeshRef, RecomputesListsAndWritesBackTheRecord) {
    LogicEnvironment env;
    OneLibrary m(OddRecord().Build(), MeshOf({{-3, 0, 0}, {1, 4, 0}}));
    m.Scan();
    RecalcVMeshRef(m.Ref());

    Lines want = kOriginalOfOdd;
    Lines fresh = {"New Data",
                   "--------",
                   "",
                   "Bounding box info :",
                   "x1 1.000000\tx2 -3.000000",
                   "y1 4.000000\ty2 0.000000",
                   "z1 0.000000\tz2 0.000000",
                   "Center :",
                   "-1.000000\t2.000000\t0.000000",
                   "Radius :",
                   "6.250000",
                   "",
                   "Hit Save button to finalise new values"};
    want.insert(want.end(), fresh.begin(), fresh.end());
    EXPECT_EQ(env.cmp_memo.lines, want);

    ExpectOnlyRecordFloatsChanged(m.image, m.Ref());
    // The record holds the maximum before the minimum for each axis, then the centre, then the
    // radius at offset 20 + 4 x 9 = 56.
    const float stored[10] = {1, -3, 4, 0, 0, 0, -1, 2, 0, 6.25f};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(F32At(m.Ref() + 20 + 4 * i), stored[i]) << i;
}

// r is the root of the double sum rounded to float; the radius r x 0.25 + r is rounded to float
// once, as a whole.
TEST(RecalcVMeshRef, RadiusIsTheDoubleRootRoundedThenOneAndAQuarterOfItRoundedOnce) {
    struct Case {
        const char* what;
        VertexRecord vertex;
        std::uint32_t radius;
        const char* line;
    } cases[] = {
        // Rounded once in double, the root would make the radius print 3.233129.
        {"a root that is rounded to float", {2, 1.3f, 1}, 0x404EEB98, "3.233130"},
        // A quarter of this r is subnormal: rounded to float first, the radius is 0x019FFFE2.
        {"a quarter of r below the normal floats",
         {std::bit_cast<float>(0x017FFFCFu), 0, 0},
         0x019FFFE1,
         "0.000000"},
    };
    // The second case in units of 2^-147: r is 8388583.5 and its quarter 2097145.875, so the sum
    // 10485729.375 rounds down to 10485729, which ends in E1. A quarter stored as a float first
    // would become 2097146, and the sum 10485729.5 would be a tie that goes to the even 10485730,
    // which ends in E2. The square of this r is near 2^-248, which a float cannot hold, so the sum
    // of squares has to be a double.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicEnvironment env;
        OneLibrary m(RefNaming("Ship.vms"), MeshOf({c.vertex}));
        m.Scan();
        RecalcVMeshRef(m.Ref());
        EXPECT_EQ(std::bit_cast<std::uint32_t>(F32At(m.Ref() + 56)), c.radius);
        EXPECT_EQ(env.cmp_memo.lines.at(22), c.line);
    }
}

// Reaches of 3, 4 and 12 give the root of 9 + 16 + 144 = 169, which is 13. The maxima alone would
// give 2, 4 and 12 and so a smaller radius.
TEST(RecalcVMeshRef, RadiusTakesTheLargerReachOfEachAxis) {
    LogicEnvironment env;
    // x reaches 3 on the minus side, y 4 on the plus side; |zmin| equals zmax.
    OneLibrary m(RefNaming("Ship.vms"), MeshOf({{-3, -1, -12}, {2, 4, 12}}));
    m.Scan();
    RecalcVMeshRef(m.Ref());
    EXPECT_EQ(F32At(m.Ref() + 56), 16.25f);  // 1.25 x 13
}

// An empty mesh still counts as measured: the old floats are replaced by zeros and the new block
// is listed as well, hence 12 + 13 lines.
TEST(RecalcVMeshRef, LibraryWithoutVerticesGivesZeros) {
    LogicEnvironment env;
    OneLibrary m(OddRecord().Build(), MeshOf({}));
    m.Scan();
    RecalcVMeshRef(m.Ref());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(F32At(m.Ref() + 20 + 4 * i), 0.0f) << i;
    EXPECT_EQ(env.cmp_memo.lines.size(), 25u);
}

TEST(RecalcVMeshRef, UsesEveryVertexWhateverTheRangeFieldsSay) {
    LogicEnvironment env;
    VMeshRefRecord narrow = OddRecord();
    // These fields cover one mesh and vertex 0 alone. Measuring just that range would give xmin 0
    // and zmax 1 instead of -6 and 9.
    narrow.start_vert = 0, narrow.end_vert = 0, narrow.mesh_no = 0, narrow.no_of_meshes = 1;
    OneLibrary m(narrow.Build(), MeshOf({{1, 1, 1}, {-6, 2, 0}, {0, 0, 9}}));
    m.Scan();
    RecalcVMeshRef(m.Ref());
    VMeshRefRecord r = RefAt(m.Ref());
    EXPECT_EQ(r.xmin, -6);
    EXPECT_EQ(r.zmax, 9);
}

// Both table entries carry the same id, so a search by id has two matches. Entry 0 gives xmax 1;
// entry 1 would give 50.
TEST(RecalcVMeshRef, LowestEntryWinsWhenTwoLibrariesShareAName) {
    LogicEnvironment env;
    UtfBuilder b;
    int ref = b.Leaf(b.Folder(b.root(), "Parts"), "VMeshRef", RefNaming("Ship.vms"));
    int library = b.Folder(b.root(), "VMeshLibrary");
    b.Leaf(b.Folder(library, "Ship.vms"), "VMeshData", MeshOf({{1, 1, 1}}));
    b.Leaf(b.Folder(library, "Ship.vms"), "VMeshData", MeshOf({{50, 50, 50}}));
    LoadImage(b.Build());
    ScanMeshLibraries();
    RecalcVMeshRef(b.DataOffset(ref));
    EXPECT_EQ(RefAt(b.DataOffset(ref)).xmax, 1);
}

// A reference without a library of this model shows its record as read and keeps it.
TEST(RecalcVMeshRef, ReferenceWithoutALibraryIsListedAndLeftAlone) {
    struct Case {
        const char* what;
        std::uint32_t vmesh_id;
        const char* libraries[3];  // folders below VMeshLibrary; a "+" in front gives a VMeshData
    } cases[] = {
        {"an id that no library has", 0xABCDEF01, {"+Ship.vms"}},
        // Entry 0 pairs a.vms with the VMeshData under b.vms; entry 1 has no offset.
        {"a library for which the scan met no VMeshData", Crc("b.vms"), {"a.vms", "+b.vms"}},
        // Entry 1 has the second VMeshData's offset and an id of 0, as no library was stored.
        {"an id of 0 in an entry without a library", 0, {"+Ship.vms", "+Extra"}},
    };
    // The cases fail to find a library in different ways: no entry has the id, the matching entry
    // has offset 0, or an id of 0 equals that of an entry whose offset is set but which holds no
    // library.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicEnvironment env;
        VMeshRefRecord rec = OddRecord();
        rec.vmesh_id = c.vmesh_id;
        UtfBuilder b;
        int ref = b.Leaf(b.Folder(b.root(), "Parts"), "VMeshRef", rec.Build());
        int library = b.Folder(b.root(), "VMeshLibrary");
        for (const char* name : c.libraries) {
            // Slots without an initialiser are null, which ends a list shorter than three.
            if (!name) break;
            bool data = name[0] == '+';
            int folder = b.Folder(library, data ? name + 1 : name);
            if (data) b.Leaf(folder, "VMeshData", MeshOf({{1, 2, 3}}));
        }
        Bytes image = b.Build();
        LoadImage(image);
        ScanMeshLibraries();
        RecalcVMeshRef(b.DataOffset(ref));
        EXPECT_EQ(env.cmp_memo.lines, kOriginalOfOdd);
        EXPECT_EQ(Image(), image);
    }
}

// The second model also names Ship.vms, so its id matches the entry left by the first. Following
// that entry would read the new image at an offset found in the old one.
TEST(RecalcVMeshRef, TableOfAnEarlierModelIsNotThisModels) {
    LogicEnvironment env;
    OneLibrary first(RefNaming("Ship.vms"), MeshOf({{1, 2, 3}}));
    first.Scan();
    ASSERT_EQ(MeshLibFilled.data, 1);

    // The next model's scan cannot allocate its header and leaves the table as it was.
    OneLibrary second(OddRecord().Build(), MeshOf({{4, 4, 4}}));
    LoadImage(second.image);
    platform::FailAllocation(1);
    ScanMeshLibraries();
    // Shows that a matching entry is really there. With an empty table the checks below would pass
    // without testing anything.
    ASSERT_EQ(MeshLibTable[0].id, Crc("Ship.vms"));
    ModelBounds = Sentinel();

    RecalcVMeshRef(second.Ref());
    EXPECT_EQ(env.cmp_memo.lines, kOriginalOfOdd);
    EXPECT_EQ(Image(), second.image);
    CalcModelBounds();
    // The sentinel gives way to zeros: a table from another model is treated like a model without
    // vertices, not as a reason to leave ModelBounds as it was.
    ExpectBounds(BoundsRecord{});
}

TEST(RecalcVMeshRef, RecordCutShortByTheEndIsNeitherListedNorWritten) {
    LogicEnvironment env;
    UtfBuilder b;
    // The library goes in first, unlike in OneLibrary, so that the reference is the last data and
    // dropping one byte cuts its 60-byte record at the end of the image.
    int lib = b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms");
    b.Leaf(lib, "VMeshData", MeshOf({{1, 2, 3}}));
    Bytes ref = RefNaming("Ship.vms");
    ref.pop_back();  // 59 bytes before the end of the image
    int leaf = b.Leaf(b.Folder(b.root(), "Parts"), "VMeshRef", ref);
    Bytes image = b.Build();
    LoadImage(image);
    ScanMeshLibraries();
    RecalcVMeshRef(b.DataOffset(leaf));
    // This offset lies wholly outside the image, while the record above lacks a single byte.
    RecalcVMeshRef(static_cast<std::uint32_t>(image.size()) + 100);
    EXPECT_TRUE(env.cmp_memo.lines.empty());
    EXPECT_EQ(Image(), image);
}

TEST(RecalcVMeshRef, VerticesPastTheEndAreNotMeasured) {
    struct Case {
        const char* what;
        VMeshDataBytes mesh;
        std::size_t keep;  // bytes of the section left in the image
        float xmax;
    };
    VMeshDataBytes three;
    three.vertices = {{1, 1, 1}, {2, -2, 0}, {100, 0, 0}};
    VMeshDataBytes many_meshes;
    many_meshes.vertices = {{5, 5, 5}};
    many_meshes.no_meshes = 0xFFFF;
    // A section is a 16-byte header, 12 bytes a mesh and 32 bytes a vertex. The first case keeps
    // two vertices and the x of the third; that x of 100 must not count, so xmax is 2. In the
    // last, 65535 mesh headers would put the vertices at 16 + 786420, far beyond the 48 bytes
    // kept, so nothing is measured and xmax is 0.
    Case cases[] = {
        {"a last vertex cut after its x", three, 16 + 64 + 4, 2},
        {"a header cut short", three, 10, 0},
        {"mesh headers that run past the end", many_meshes, 16 + 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicEnvironment env;
        OneLibrary m(RefNaming("Ship.vms"), c.mesh.Build());
        // The cut falls inside the mesh data, which is last in the image, so the tree and the
        // reference stay whole.
        m.image.resize(m.Mesh() + c.keep);
        m.Scan();
        RecalcVMeshRef(m.Ref());
        EXPECT_EQ(RefAt(m.Ref()).xmax, c.xmax);
        // CalcModelBounds gets to the same section through entry 0 and has to stop at the same
        // vertex.
        CalcModelBounds();
        EXPECT_EQ(ModelBounds.xMax, c.xmax);
        EXPECT_EQ(Image().size(), m.image.size());
    }
}

// The old record is listed before the vertices are measured, and the write-back comes after the
// last calculation. An error in between therefore leaves twelve lines and an unchanged image.
TEST(RecalcVMeshRef, FloatErrorsStopAfterTheOriginalBlock) {
    struct Case {
        const char* what;
        std::initializer_list<VertexRecord> vertices;
        platform::FloatError::Kind kind;
    } cases[] = {
        {"a coordinate that is not a number",
         {{1, 1, 1}, {2, kNaN, 0}},
         platform::FloatError::Kind::Invalid},
        {"infinities of both signs on one axis",
         {{kInf, 0, 0}, {-kInf, 0, 0}},
         platform::FloatError::Kind::Invalid},
        {"an r beyond the float range", {{3e38f, 3e38f, 0}}, platform::FloatError::Kind::Overflow},
        {"a radius beyond the float range", {{3e38f, 0, 0}}, platform::FloatError::Kind::Overflow},
    };
    // Two coordinates of 3e38 give an r near 4.24e38, above the float limit of about 3.4e38. One
    // alone gives an r that fits but a radius of 3.75e38 that does not. Opposite infinities are
    // invalid once the centre adds them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicEnvironment env;
        OneLibrary m(OddRecord().Build(), MeshOf(c.vertices));
        m.Scan();
        try {
            RecalcVMeshRef(m.Ref());
            ADD_FAILURE() << "no error";
        } catch (const platform::FloatError& e) {
            EXPECT_EQ(e.kind(), c.kind);
        }
        EXPECT_EQ(env.cmp_memo.lines, kOriginalOfOdd);
        EXPECT_EQ(Image(), m.image);
    }
}

// Infinity plus the other end, 0, is infinity again, which is a valid result, so no error is
// raised. A finite value that grows out of range is treated differently and counts as an overflow.
TEST(RecalcVMeshRef, InfiniteCoordinateOnOneSideGivesAnInfiniteRadius) {
    LogicEnvironment env;
    OneLibrary m(RefNaming("Ship.vms"), MeshOf({{kInf, 1, 0}}));
    m.Scan();
    RecalcVMeshRef(m.Ref());
    VMeshRefRecord r = RefAt(m.Ref());
    EXPECT_EQ(r.center_x, kInf);
    EXPECT_EQ(r.radius, kInf);
    EXPECT_EQ(env.cmp_memo.lines.at(16), "x1 inf\tx2 0.000000");
}

// The values of 100 from b.vms must not appear. All z lie below zero, so zMax stays 0 as xMin
// does. The extents are 5, 4 and 4, the centres 5 / 2, (3 - 1) / 2 and (0 - 4) / 2.
TEST(CalcModelBounds, MeasuresTheFirstLibraryOnly) {
    LogicEnvironment env;
    UtfBuilder b;
    int library = b.Folder(b.root(), "VMeshLibrary");
    b.Leaf(b.Folder(library, "a.vms"), "VMeshData", MeshOf({{2, -1, -4}, {5, 3, -2}}));
    b.Leaf(b.Folder(library, "b.vms"), "VMeshData", MeshOf({{100, 100, 100}}));
    LoadImage(b.Build());
    ScanMeshLibraries();
    CalcModelBounds();
    // Both ends start at 0.0: all x above zero still gives xMin 0.
    ExpectBounds(BoundsRecord{0, 5, -1, 3, -4, 0, 5, 4, 4, 2.5f, 1, -2});
}

TEST(CalcModelBounds, TwelveZerosWithoutVerticesOrWithoutAVMeshDataLeaf) {
    for (bool has_leaf : {true, false}) {
        SCOPED_TRACE(has_leaf ? "a library without vertices" : "no VMeshData leaf");
        LogicEnvironment env;
        UtfBuilder b;
        int lib = b.Folder(b.Folder(b.root(), "VMeshLibrary"), "Ship.vms");
        // A leaf elsewhere, so that offset 0 or another leaf would give something else.
        b.Leaf(b.Folder(b.root(), "Other"), "Data", MeshOf({{9, 9, 9}}));
        if (has_leaf) b.Leaf(lib, "VMeshData", MeshOf({}));
        LoadImage(b.Build());
        ScanMeshLibraries();
        // Starting from values other than zero proves that CalcModelBounds writes the zeros
        // itself.
        ModelBounds = Sentinel();
        CalcModelBounds();
        ExpectBounds(BoundsRecord{});
    }
}

TEST(CalcModelBounds, ErrorLeavesTheBoundsPartlyUpdated) {
    LogicEnvironment env;
    struct Case {
        const char* what;
        std::initializer_list<VertexRecord> vertices;
        platform::FloatError::Kind kind;
        BoundsRecord after;
    };
    const BoundsRecord s = Sentinel();
    Case cases[] = {
        // The NaN stops the measuring at its y: the x of its vertex counts, its z does not.
        {"a coordinate that is not a number",
         {{1, 2, 3}, {4, kNaN, 9}},
         platform::FloatError::Kind::Invalid,
         {0, 4, 0, 2, 0, 3, s.xExtent, s.yExtent, s.zExtent, s.xCenter, s.yCenter, s.zCenter}},
        {"an extent beyond the float range",
         {{-3e38f, 0, 0}, {3e38f, 1, 0}},
         platform::FloatError::Kind::Overflow,
         {-3e38f, 3e38f, 0, 1, 0, 0, s.xExtent, s.yExtent, s.zExtent, s.xCenter, s.yCenter,
          s.zCenter}},
        {"infinities of both signs on one axis",
         {{0, kInf, 0}, {0, -kInf, 0}},
         platform::FloatError::Kind::Invalid,
         {0, 0, -kInf, kInf, 0, 0, 0, kInf, 0, 0, s.yCenter, s.zCenter}},
    };
    // The fields are set in stages: the six ends while vertices are read, then the extents, then
    // the centres. An x extent of 6e38 overflows, so all six later fields keep the sentinel. With
    // y from -inf to inf the extent is a valid inf, but the centre adds opposite infinities, so
    // xCenter is set while yCenter and zCenter are not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneLibrary m(RefNaming("Ship.vms"), MeshOf(c.vertices));
        m.Scan();
        // Puts the sentinel back, since the case before left its partial result in ModelBounds.
        ModelBounds = s;
        try {
            CalcModelBounds();
            ADD_FAILURE() << "no error";
        } catch (const platform::FloatError& e) {
            EXPECT_EQ(e.kind(), c.kind);
        }
        ExpectBounds(c.after);
    }
}
