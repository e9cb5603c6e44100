#include "platform/records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fields at odd offsets, as the formats have them.
struct Odd : platform::Record<11> {
    std::uint8_t tag() const { return U8(0); }
    std::uint16_t half() const { return U16(1); }
    std::int32_t word() const { return I32(3); }
    float real() const { return F32(7); }
    void set_word(std::uint32_t v) { SetU32(3, v); }
    void set_real(float v) { SetF32(7, v); }
};

struct Four : platform::Record<4> {};
struct Two : platform::Record<2> {};

Bytes Counting(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i + 1);
    return b;
}

TEST(Record, FieldsAreLittleEndianWhereverTheyLie) {
    const Bytes image = {0x7F, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F};
    Odd r;
    ASSERT_TRUE(platform::RecordCursor(platform::ImageView(image), 0).Read(r));
    EXPECT_EQ(r.tag(), 0x7F);
    EXPECT_EQ(r.half(), 0x1234);
    EXPECT_EQ(r.word(), -2);
    EXPECT_EQ(r.real(), 1.5f);

    r.set_word(0x01020304u);
    r.set_real(-2.0f);
    EXPECT_EQ(Bytes(r.raw, r.raw + Odd::kSize),
              (Bytes{0x7F, 0x34, 0x12, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00, 0xC0}));
}

// Whole records or nothing: a record that does not lie wholly inside is not read, the position
// stays, and from then on nothing is read, not even a smaller record that would fit.
TEST(RecordCursor, ReadTakesWholeRecordsAndStopsForGoodAtTheFirstThatDoesNotFit) {
    const Bytes image = Counting(10);
    platform::RecordCursor in(platform::ImageView(image), 1);
    Four a, b, c;
    ASSERT_TRUE(in.Read(a));
    ASSERT_TRUE(in.Read(b));
    EXPECT_EQ(Bytes(b.raw, b.raw + 4), (Bytes{6, 7, 8, 9}));
    EXPECT_EQ(in.Position(), 9u);
    EXPECT_FALSE(in.Failed());

    c.raw[0] = 0xEE;
    EXPECT_FALSE(in.Read(c));
    EXPECT_EQ(c.raw[0], 0xEE);  // nothing copied
    EXPECT_EQ(in.Position(), 9u);
    EXPECT_TRUE(in.Failed());
    EXPECT_TRUE(in.AtEnd());

    Two small;  // one byte is left, and it would not fit either; but a failed cursor reads none
    EXPECT_FALSE(in.Read(small));
    struct One : platform::Record<1> {
    } one;
    EXPECT_FALSE(in.Read(one));
    EXPECT_EQ(one.raw[0], 0);
    EXPECT_EQ(in.Position(), 9u);
}

// What there is, up to the whole record: a read that the end cuts short keeps the rest of the
// record as it was and fails, and nothing is read after it. A peek copies without moving on.
TEST(RecordCursor, ReadPartTakesWhatIsThereAndKeepsTheRestOfTheRecord) {
    const Bytes image = Counting(6);
    platform::RecordCursor in(platform::ImageView(image), 0);
    Four r;
    EXPECT_EQ(in.ReadPart(r), 4u);
    EXPECT_FALSE(in.Failed());

    std::uint8_t tag[4] = {9, 9, 9, 9};
    EXPECT_EQ(in.Peek(tag, 4), 2u);
    EXPECT_EQ(Bytes(tag, tag + 4), (Bytes{5, 6, 9, 9}));
    EXPECT_EQ(in.Position(), 4u);

    EXPECT_EQ(in.ReadPart(r), 2u);
    EXPECT_EQ(Bytes(r.raw, r.raw + 4), (Bytes{5, 6, 3, 4}));
    EXPECT_EQ(in.Position(), 6u);
    EXPECT_TRUE(in.Failed());

    EXPECT_EQ(in.ReadPart(r), 0u);
    EXPECT_EQ(in.Peek(tag, 4), 0u);
    EXPECT_EQ(Bytes(r.raw, r.raw + 4), (Bytes{5, 6, 3, 4}));
}

// No position makes a read reach outside the image, however near the top of the range.
TEST(RecordCursor, PositionsPastTheEndReadNothing) {
    const Bytes image = Counting(8);
    const std::uint64_t positions[] = {8, 9, 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFDu, ~std::uint64_t{0}};
    for (std::uint64_t pos : positions) {
        SCOPED_TRACE(pos);
        Four r;
        EXPECT_FALSE(platform::RecordCursor(platform::ImageView(image), pos).Read(r));
        platform::RecordCursor part(platform::ImageView(image), pos);
        EXPECT_EQ(part.ReadPart(r), 0u);
        EXPECT_EQ(part.Position(), pos);
        EXPECT_EQ(Bytes(r.raw, r.raw + 4), Bytes(4, 0));
    }
    Four r;
    EXPECT_FALSE(platform::RecordCursor(platform::ImageView(), 0).Read(r));
    EXPECT_EQ(platform::RecordCursor(platform::ImageView(), 0).ReadPart(r), 0u);
}

}  // namespace
