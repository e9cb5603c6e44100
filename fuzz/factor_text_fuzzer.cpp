// The conversion of factor texts on arbitrary texts, held against a conversion written apart
// from it (strtod of the same digits in the C locale, then one rounding to float): the same
// value to the bit, the same texts refused, the same overflows.
//
// Input: one byte, whose lowest bit makes the locale's decimal separator ',' instead of '.';
// then the text.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/float_ops.h"
#include "platform/text_to_float.h"
#include "support/float_text_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzzing::Require;
    using testing_support::ReferenceFloat;
    using Outcome = ReferenceFloat::Outcome;

    fuzzing::InputReader in(data, size);
    const char separator = (in.Byte() & 1) ? ',' : '.';
    const std::vector<std::uint8_t> rest = in.Rest();
    const std::string text(rest.begin(), rest.end());

    platform::SetDecimalSeparator(separator);
    const ReferenceFloat want = testing_support::ReferenceTextToFloat(text, separator);
    try {
        const float got = platform::TextToFloat(text);
        Require(want.outcome == Outcome::Value, "a text converted that the reference does not");
        Require(std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(want.value),
                "a value other than the reference's");
    } catch (const platform::ConvertError& e) {
        Require(want.outcome == Outcome::NotANumber, "a text refused that the reference converts");
        const std::string named = std::string("'") + text.c_str() + "'";
        Require(std::string(e.what()) == named + " is not a valid floating point value",
                "the conversion error does not name the text");
    } catch (const platform::FloatError& e) {
        Require(e.kind() == platform::FloatError::Kind::Overflow,
                "a conversion raised another floating-point error than the overflow");
        Require(want.outcome == Outcome::Overflow, "an overflow where the reference has none");
    }
    return 0;
}
