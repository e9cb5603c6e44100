/*
 * Converts text to a float by a second route for tests to compare with. It checks the form by
 * hand, rebuilds the number with a dot as separator, and leaves the value to strtod_l in the C
 * locale, so the process's locale has no say. The double is then narrowed to float, where an
 * infinite result counts as overflow.
 */
#include "support/float_text_reference.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>

namespace testing_support {

namespace {

// True for an empty string, so the caller tests for that itself.
bool AllDigits(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

locale_t CLocale() {
    // Made at the first call and kept until the program ends.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

ReferenceFloat ReferenceTextToFloat(const std::string& text, char separator) {
    using Outcome = ReferenceFloat::Outcome;
    ReferenceFloat not_a_number;
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return not_a_number;
    // Only blanks are trimmed, not tabs. For "  1,5 " begin is 2 and the last character is at 4,
    // which gives a length of 3.
    std::string body = text.substr(begin, text.find_last_not_of(' ') + 1 - begin);

    std::string sign;
    if (body[0] == '+' || body[0] == '-') {
        sign = body.substr(0, 1);
        body.erase(0, 1);
    }
    const std::size_t e = body.find_first_of("eE");
    std::string mantissa = body.substr(0, e);
    std::string exponent = e == std::string::npos ? std::string() : body.substr(e + 1);
    if (e != std::string::npos) {
        std::string digits = exponent;
        if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.erase(0, 1);
        // An exponent needs a digit: "1e" and "1e+" are refused.
        if (digits.empty() || !AllDigits(digits)) return not_a_number;
    }
    if (mantissa.empty()) return not_a_number;
    int separators = 0;
    for (char& c : mantissa) {
        if (c == separator) {
            ++separators;
            c = '.';
        } else if (c < '0' || c > '9') {
            // Also keeps out "inf", "nan" and hexadecimal forms, which strtod_l would accept, and
            // a dot when the separator is another character.
            return not_a_number;
        }
    }
    if (separators > 1) return not_a_number;
    // strtod_l finds no number in a lone dot; with the sign kept, "-," becomes "-0" when the
    // separator is a comma.
    if (mantissa == ".") mantissa = "0";  // the separator alone

    std::string c_text = sign + mantissa;
    if (e != std::string::npos) c_text += "e" + exponent;
    char* end = nullptr;
    const double d = strtod_l(c_text.c_str(), &end, CLocale());
    if (end != c_text.c_str() + c_text.size()) return not_a_number;
    const float f = static_cast<float>(d);
    // Tested after narrowing: 1e39 is finite as a double but not as a float. A value too small for
    // a float is still a Value.
    if (std::isinf(f)) return {Outcome::Overflow, f};
    return {Outcome::Value, f};
}

}  // namespace testing_support
