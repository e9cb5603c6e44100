// The fast line formatting against snprintf, the C library's own, for every conversion that
// the listings and the report use and the values where the two could part.
#include "platform/fast_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

using platform::FormatTo;
using platform::Pattern;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
template <typename... Args>
std::string Printf(const char* format, Args... args) {
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string s(static_cast<std::size_t>(n), '\0');
    std::snprintf(s.data(), s.size() + 1, format, args...);
    return s;
}
#pragma GCC diagnostic pop

// The fast text after a prefix already in the string, which it must leave alone.
template <typename... Args>
std::string Fast(Pattern<Args...> format, Args... args) {
    std::string out = "<";
    FormatTo(out, format, args...);
    EXPECT_EQ(out[0], '<');
    return out.substr(1);
}

#define EXPECT_SAME(format, ...)                                                                  \
    EXPECT_EQ(Fast(format __VA_OPT__(, ) __VA_ARGS__), Printf(format __VA_OPT__(, ) __VA_ARGS__)) \
        << (format)

constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kMin = std::numeric_limits<float>::min();
constexpr float kTrue = std::numeric_limits<float>::denorm_min();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

float Bits(std::uint32_t b) {
    return std::bit_cast<float>(b);
}

// Floats where fixed notation could go wrong: exact ties at the seventh and at the third
// decimal (odd multiples of 1/128 and of 1/8), rounding up into a new digit, both zeros,
// subnormals, the ends of the normal range, the integers near 2^24, NaNs of either sign and
// with a payload, infinities.
const std::vector<float>& Floats() {
    static const std::vector<float> floats = [] {
        std::vector<float> v = {0.0f,
                                -0.0f,
                                0.0078125f,
                                0.0234375f,
                                0.9921875f,
                                1.0078125f,
                                65536.0078125f,
                                0.125f,
                                0.375f,
                                0.625f,
                                2.875f,
                                1023.125f,
                                0.9999995f,
                                0.99999994f,
                                9.9999995f,
                                999999.94f,
                                0.0000005f,
                                0.00000049999997f,
                                0.005f,
                                0.015f,
                                1.5f,
                                -0.25f,
                                0.1f,
                                1.0f / 3.0f,
                                -2.0f / 3.0f,
                                3.14159265f,
                                1e-7f,
                                -1e-9f,
                                16777215.0f,
                                16777216.0f,
                                16777218.0f,
                                4294967296.0f,
                                1e10f,
                                1e20f,
                                1e30f,
                                kMax,
                                -kMax,
                                kMin,
                                -kMin,
                                kTrue,
                                -kTrue,
                                Bits(0x007FFFFFu),
                                kInf,
                                -kInf,
                                kNaN,
                                -kNaN,
                                Bits(0x7FC12345u),
                                Bits(0xFFA00001u),
                                Bits(0x7F800001u)};
        for (int k = -600; k <= 600; k += 2) {
            v.push_back((2.0f * static_cast<float>(k) + 1.0f) / 128.0f);
            v.push_back((2.0f * static_cast<float>(k) + 1.0f) / 8.0f);
        }
        return v;
    }();
    return floats;
}

TEST(FastFormat, FloatsAsPrintfPrintsThem) {
    for (float f : Floats()) {
        const double d = f;
        EXPECT_SAME("%f", d);
        EXPECT_SAME("%.6f", d);
        EXPECT_SAME("%3.2f", d);
    }
}

// A float is widened as printf widens it: passed as a float, it prints as the double.
TEST(FastFormat, FloatArgumentsAreWidened) {
    for (float f : Floats()) {
        EXPECT_EQ(Fast("%f", f), Printf("%f", static_cast<double>(f)));
        EXPECT_EQ(Fast("%3.2f", f), Printf("%3.2f", static_cast<double>(f)));
    }
}

// Doubles that no float holds: the longest numbers, and ties that only a double can hold.
TEST(FastFormat, DoublesAsPrintfPrintsThem) {
    for (double d :
         {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
          std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), 0.0000005,
          0.0000015, 2.0000005, 1e300, 123456789012345.6789, 0x1.fffffffffffffp-1, 0.1 + 0.2}) {
        EXPECT_SAME("%f", d);
        EXPECT_SAME("%.6f", d);
        EXPECT_SAME("%3.2f", d);
    }
}

// Every 16381st bit pattern: all exponents, signs and a spread of mantissas.
TEST(FastFormat, ASweepOverTheFloats) {
    int compared = 0;
    for (std::uint64_t b = 0; b <= 0xFFFFFFFFu; b += 16381) {
        const double d = Bits(static_cast<std::uint32_t>(b));
        ASSERT_EQ(Fast("%f", d), Printf("%f", d)) << std::hex << b;
        ASSERT_EQ(Fast("%3.2f", d), Printf("%3.2f", d)) << std::hex << b;
        ++compared;
    }
    EXPECT_GT(compared, 260000);
}

TEST(FastFormat, IntegersAsPrintfPrintsThem) {
    const int ints[] = {0,
                        1,
                        -1,
                        9,
                        10,
                        65535,
                        -65535,
                        1000000,
                        std::numeric_limits<int>::max(),
                        std::numeric_limits<int>::min()};
    for (int i : ints) {
        EXPECT_SAME("%d", i);
        EXPECT_SAME("%5d", i);
        EXPECT_SAME("%05d", i);
    }
    const unsigned uints[] = {0u,       5u,          0xCCu,       0x112u,      0xFFFFu,
                              0x10000u, 0x7FFFFFFFu, 0x80000000u, 0xABCDEF01u, 0xFFFFFFFFu};
    for (unsigned u : uints) {
        EXPECT_SAME("%u", u);
        EXPECT_SAME("%X", u);
        EXPECT_SAME("%02X", u);
        EXPECT_SAME("%04X", u);
        EXPECT_SAME("%08X", u);
        EXPECT_SAME("%3X", u);
        // As printf reads them: an unsigned under %d, an int under %u and %X.
        EXPECT_SAME("%d", u);
        EXPECT_SAME("%u", static_cast<int>(u));
        EXPECT_SAME("%08X", static_cast<int>(u));
    }
    // Small integers are promoted first.
    const std::uint16_t u16 = 0xFFFF;
    const std::int16_t i16 = -2;
    const std::uint8_t u8 = 0xCC;
    EXPECT_SAME("%d", u16);
    EXPECT_SAME("%d", i16);
    EXPECT_SAME("%X", i16);
    EXPECT_SAME("%02X", u8);
    EXPECT_SAME("%d", 'A');
}

TEST(FastFormat, TextsAsTheyAre) {
    const std::string long_text(1000, 'x');
    for (const char* s : {"", "Root", "Unknown_Mesh_0000abcd", "\xE9\x80\xFF 8-bit", "tab\there",
                          long_text.c_str()}) {
        EXPECT_SAME("%s", s);
        EXPECT_SAME("crc_id : 0x%08X  - \"%s\"\n", 0x12688F2Du, s);
    }
}

// Whole lines of the listings and the report, also longer than the line buffer.
TEST(FastFormat, LinesWithManyConversions) {
    EXPECT_SAME("Vertex list :\nNo\tVertex X\tVertex Y\tVertex Z\tMesh ID\n");
    EXPECT_SAME("%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f", 1.5, -0.25, 0.0078125, kMax * 1.0, -kMax * 1.0,
                1e-45, 3.0, kNaN * 1.0);
    EXPECT_SAME("%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", 4095, 4095, 255, 65535, -16384,
                -1, 0, 16383, 0, 1, 2, -1);
    EXPECT_SAME("unknown byte : 0x%02X             - (%d decimal %s binary)\n", 5u, 5, "00000101");
    EXPECT_SAME("\"%s\" %3.2f\n\n", "vers", 64.0);
    EXPECT_SAME("x1 %.6f\tx2 %.6f", std::numeric_limits<double>::max(), -1e300);
    const std::string name(300, 'n');
    EXPECT_SAME("%u\t%f\t%f\t%f\t%s\n", 1675u, -kMax * 1.0, kMax * 1.0, 0.5, name.c_str());
}

// What a file opened in text mode gets: a carriage return before every line feed.
std::string InTextMode(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

template <typename... Args>
std::string FastTextMode(Pattern<Args...> format, Args... args) {
    std::string out = "<\n";
    platform::FormatTextModeTo(out, format, args...);
    EXPECT_EQ(out.substr(0, 2), "<\n");
    return out.substr(2);
}

#define EXPECT_SAME_IN_TEXT_MODE(format, ...)                        \
    EXPECT_EQ(FastTextMode(format __VA_OPT__(, ) __VA_ARGS__),       \
              InTextMode(Printf(format __VA_OPT__(, ) __VA_ARGS__))) \
        << (format)

// Every line feed, of the format and of a text filled in, before, between and after the
// conversions; a carriage return already there stays and gets its own.
TEST(FastFormat, TextModeWritesACarriageReturnBeforeEveryLineFeed) {
    EXPECT_SAME_IN_TEXT_MODE("\n");
    EXPECT_SAME_IN_TEXT_MODE("no line feed %d", 5);
    EXPECT_SAME_IN_TEXT_MODE(
        "\nHPID_Header :\ntag      : \"%s\"\nnoBlocks : %d\n\nHPID_data_block :\n", "hpid", -2);
    EXPECT_SAME_IN_TEXT_MODE("%f\t%f\n\n%s\n", 1.5, -0.0078125, "a\nb\r\n\nc");
    EXPECT_SAME_IN_TEXT_MODE("%s", "\n\n\n");
    EXPECT_SAME_IN_TEXT_MODE("%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n", 4095, 4095, 255,
                             65535, -16384, -1, 0, 16383, 0, 1, 2, -1);
    const std::string long_text(700, '\n');
    EXPECT_SAME_IN_TEXT_MODE("[%s]\n", long_text.c_str());
}

TEST(FastFormat, AppendsToWhatIsThere) {
    std::string out = "File : ";
    FormatTo(out, "%s\n\n", "/models/ship.sur");
    FormatTo(out, "%d", 7);
    EXPECT_EQ(out, "File : /models/ship.sur\n\n7");
}

// With the comparison switched on, it sees every text made, with snprintf's beside it.
TEST(FastFormat, TheComparisonWithPrintfSeesEveryText) {
    struct Seen {
        std::string format, fast, printf_text;
    };
    static std::vector<Seen> seen;
    seen.clear();
    platform::CompareFormatsWithPrintf(
        [](const char* format, std::string_view fast, std::string_view printf_text) {
            seen.push_back({format, std::string(fast), std::string(printf_text)});
        });
    std::string out = "kept ";
    FormatTo(out, "%d items", 3);
    FormatTo(out, "%f %3.2f %08X\n", 0.0078125f, 0.125f, 0xCCu);
    platform::FormatTextModeTo(out, "%s\n", "x");
    platform::CompareFormatsWithPrintf(nullptr);
    FormatTo(out, "%d", 1);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].fast, "x\r\n");
    EXPECT_EQ(seen[2].printf_text, "x\r\n");
    EXPECT_EQ(seen[0].format, "%d items");
    EXPECT_EQ(seen[0].fast, "3 items");
    EXPECT_EQ(seen[0].printf_text, "3 items");
    EXPECT_EQ(seen[1].fast, "0.007812 0.12 000000CC\n");
    EXPECT_EQ(seen[1].printf_text, seen[1].fast);
    EXPECT_EQ(out, "kept 3 items0.007812 0.12 000000CC\nx\r\n1");
}

}  // namespace
