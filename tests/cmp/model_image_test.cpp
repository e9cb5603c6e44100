#include "cmp/model_image.h"

#include <gtest/gtest.h>

#include <functional>

#include "cmp/mesh_records.h"
#include "cmp/model_fixture.h"
#include "cmp/vertex_boxes.h"
#include "support/bytes.h"

using namespace model_test;

namespace {

// One VMeshData section at offset 0 of two vertices, then 8 bytes of something else.
Bytes Section() {
    Bytes b = MeshOf({{-1, 2, 3, 0.5f, 0.5f, 0.5f, 0.25f, 0.75f}, {4, -5, 6}});
    b.resize(b.size() + 8, 0x55);
    return b;
}
constexpr std::uint64_t kVertices = 16;  // no mesh headers, no triangles
constexpr std::uint64_t kAfter = kVertices + 2 * 32;

// A box that no measuring of Section() gives.
constexpr VertexBox kPlanted = {-100, 100, -100, 100, -100, 100, false};

struct Change {
    const char* what;
    std::function<void(ModelImage&)> apply;
    bool drops_box;  // the box of the section was measured from bytes it changes
};

// A box is kept only while the bytes it was measured from stay as they were: every way of
// changing the image drops the boxes measured from what it changes, and only those.
TEST(ModelImage, EveryChangeDropsTheBoxesMeasuredFromWhatItChanges) {
    const Change changes[] = {
        {"a record written after the vertices",
         [](ModelImage& m) { EXPECT_TRUE(m.Write(kAfter, VWireLine{})); }, false},
        {"a record written over the header's vertex count",
         [](ModelImage& m) { EXPECT_TRUE(m.Write(4, PositionPoint{})); }, true},
        {"a record written over a normal and the texture coordinates",
         [](ModelImage& m) { EXPECT_TRUE(m.Write(kVertices + 32 + 20, PositionPoint{})); }, true},
        {"a position written in place",
         [](ModelImage& m) {
             VertexPositionWrite w(m, kVertices + 32, 1);
             w.Set(0, 1, 1, 1);
         },
         true},
        {"the bytes assigned as a copy",
         [](ModelImage& m) {
             const Bytes same = m.Bytes();
             m.Assign(same);
         },
         true},
        {"the bytes assigned by a move", [](ModelImage& m) { m.Assign(Bytes(m.Bytes())); }, true},
        {"a journal's restore",
         [](ModelImage& m) {
             ModelImage::Journal journal(m);
             journal.Restore();
         },
         true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        ModelImage image(Section());
        VertexBoxPass pass(image);
        KeepVertexBox(image, 0, kPlanted);
        ASSERT_EQ(MeasureVertexBox(image, 0).xMin, kPlanted.xMin);
        c.apply(image);
        const VertexBox box = MeasureVertexBox(image, 0);
        if (c.drops_box) {
            EXPECT_NE(box.xMin, kPlanted.xMin);
        } else {
            EXPECT_EQ(box.xMin, kPlanted.xMin);
        }
    }
}

// Whatever wrote to the image while the journal was open, a restore puts back every byte and
// the size: records, the positions of a writer that stopped part-way, and a whole new image.
TEST(ModelImage, AJournalPutsBackWhateverWasWritten) {
    const Bytes before = Section();
    ModelImage image(before);
    {
        ModelImage::Journal journal(image);
        PositionPoint p;
        p.set_x(9);
        ASSERT_TRUE(image.Write(0, p));
        {
            VertexPositionWrite w(image, kVertices, 2);
            ASSERT_TRUE(w.Holds());
            w.Set(0, 8, 8, 8);  // and the second vertex never
        }
        ASSERT_TRUE(image.Write(kVertices + 4, p));  // over the position just written
        ASSERT_NE(image.Bytes(), before);
        image.Assign(Bytes(3, 0));
        journal.Restore();
        EXPECT_EQ(image.Bytes(), before);
    }
    // Closed, the journal keeps nothing.
    ASSERT_TRUE(image.Write(0, PositionPoint{}));
    EXPECT_NE(image.Bytes(), before);
}

TEST(ModelImage, WritesNeverReachPastTheImage) {
    ModelImage image(Bytes(70, 0xAB));
    VMeshRef r;
    EXPECT_TRUE(image.Write(10, r));
    EXPECT_FALSE(image.Write(11, r));
    EXPECT_FALSE(image.Write(0xFFFFFFF0u, r));
    EXPECT_FALSE(VertexPositionWrite(image, 7, 2).Holds());  // 64 bytes from 7 pass the end
    EXPECT_EQ(image.Size(), 70u);
    EXPECT_EQ(image.Bytes()[9], 0xAB);
    EXPECT_EQ(image.Bytes()[10], 0);
    EXPECT_EQ(image.Bytes()[69], 0);
}

}  // namespace
