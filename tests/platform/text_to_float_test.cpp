#include "platform/text_to_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/float_ops.h"
#include "support/float_text_reference.h"

namespace {

std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

class TextToFloatTest : public ::testing::Test {
  protected:
    void TearDown() override { platform::SetDecimalSeparator('.'); }
};

TEST_F(TextToFloatTest, AcceptedTexts) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {
        {"1", 1.0f},      {"2", 2.0f},
        {"-0.5", -0.5f},  {".5", 0.5f},
        {"3.", 3.0f},     {".", 0.0f},
        {"  7  ", 7.0f},  {"+4", 4.0f},
        {"1e3", 1000.0f}, {"2.5E-1", 0.25f},
        {"1e+2", 100.0f}, {"0.1", 0.1f},
        {"1e-50", 0.0f},  {"16777217", 16777216.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bits(platform::TextToFloat(c.text)), Bits(c.value)) << c.text;
    }
    EXPECT_EQ(Bits(platform::TextToFloat("-.")), Bits(-0.0f));
}

TEST_F(TextToFloatTest, RejectedTextsNameThemselves) {
    const char* bad[] = {"", "-", "1.2.3", "--1", "+", "1e", "1e+", "abc", "1 2", "1,5", " ", "e5"};
    for (const char* text : bad) {
        try {
            platform::TextToFloat(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const platform::ConvertError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("'") + text + "' is not a valid floating point value");
        }
    }
}

TEST_F(TextToFloatTest, UsesTheLocaleSeparator) {
    platform::SetDecimalSeparator(',');
    EXPECT_EQ(platform::TextToFloat("1,5"), 1.5f);
    EXPECT_EQ(platform::TextToFloat(","), 0.0f);
    EXPECT_THROW(platform::TextToFloat("1.5"), platform::ConvertError);
}

TEST_F(TextToFloatTest, BeyondTheFloatRangeOverflows) {
    try {
        platform::TextToFloat("1e39");
        ADD_FAILURE();
    } catch (const platform::FloatError& e) {
        EXPECT_EQ(e.kind(), platform::FloatError::Kind::Overflow);
    }
    EXPECT_THROW(platform::TextToFloat(std::string(400, '9')), platform::FloatError);
    EXPECT_EQ(platform::TextToFloat("3.4e38"), 3.4e38f);
}

// However a value is spelt, it converts as strtod of the same digits, rounded once to float:
// below the float range to zero or the nearest subnormal, above it to the overflow error.
TEST_F(TextToFloatTest, EverySpellingConvertsAsTheReference) {
    const std::string zeros(400, '0');
    struct Case {
        std::string text;
        char separator;
    } cases[] = {
        {"0." + zeros + "1", '.'},       // below every float, written out
        {"-0." + zeros + "1", '.'},      // the same, negative: -0
        {"0," + zeros + "1", ','},       // with the locale's separator
        {"0." + zeros + "1e5", '.'},     // still far below, with an exponent that raises it
        {"0." + zeros + "1e+400", '.'},  // raised back to 0.1
        {"0." + zeros + "1e+800", '.'},  // raised beyond the range
        {"0." + std::string(44, '0') + "7", '.'},    // a subnormal float, written out
        {"." + std::string(44, '0') + "14", '.'},    // the least float
        {"1" + std::string(50, '0') + "e-95", '.'},  // the least float from a long integer
        {"1" + zeros + "e-800", '.'},                // a long integer taken below the range
        {"1" + zeros + "e-430", '.'},                // a long integer taken down to 1e-30
        {zeros + "1", '.'},                          // leading zeros
        {zeros + "1" + zeros, '.'},                  // a long integer beyond the range
        {"-" + zeros + "1" + zeros + "," + zeros + "5", ','},  // the same, negative
        {"340282350000000000000000000000000000000", '.'},      // the largest float
        {"340282356779733661637539395458142568447", '.'},      // beyond it, rounded through double
        {"1e-46", '.'},
        {"  8e-46  ", '.'},
        {"1e-99999999999999999999", '.'},
        {"1e99999999999999999999", '.'},
        {"0e99999999999999999999", '.'},
        {"0," + std::string(44, '0') + "1401298464324817", ','},
    };
    using testing_support::ReferenceFloat;
    using Outcome = ReferenceFloat::Outcome;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::SetDecimalSeparator(c.separator);
        const ReferenceFloat want = testing_support::ReferenceTextToFloat(c.text, c.separator);
        ASSERT_NE(want.outcome, Outcome::NotANumber);
        ReferenceFloat got{Outcome::Value, 0.0f};
        try {
            got.value = platform::TextToFloat(c.text);
        } catch (const platform::FloatError& e) {
            ASSERT_EQ(e.kind(), platform::FloatError::Kind::Overflow);
            got = {Outcome::Overflow, want.value};
        }
        EXPECT_EQ(got.outcome, want.outcome);
        EXPECT_EQ(Bits(got.value), Bits(want.value));
    }
}

}  // namespace
