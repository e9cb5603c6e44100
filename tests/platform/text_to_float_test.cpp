#include "platform/text_to_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/float_ops.h"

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

}  // namespace
