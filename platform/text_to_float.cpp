#include "platform/text_to_float.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/float_ops.h"
#include "platform/format.h"

namespace platform {

namespace {

char g_separator = '.';

[[noreturn]] void Fail(const std::string& text) {
    throw ConvertError(Format("'%s' is not a valid floating point value", text.c_str()));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The power of ten of the first digit that is not zero in the normalised number
// "[sign]digits[.digits][e[sign]digits]", the exponent counted in; a number with no such digit
// gives the least value. Saturates far beyond the range of any float, so that an exponent of
// any length counts.
std::int64_t LeadingPower(const char* first, const char* last) {
    constexpr std::int64_t kFar = std::int64_t{1} << 40;
    auto not_zero = [](char c) { return c != '0'; };
    if (first != last && (*first == '+' || *first == '-')) ++first;
    const char* e = std::find(first, last, 'e');
    const char* point = std::find(first, e, '.');
    const char* lead = std::find_if(first, point, not_zero);
    std::int64_t power;
    if (lead != point) {
        power = point - lead - 1;
    } else {
        const char* fraction = point == e ? e : point + 1;
        const char* digit = std::find_if(fraction, e, not_zero);
        if (digit == e) return -kFar;
        power = -(digit - fraction) - 1;
    }
    if (e == last) return power;
    const char* p = e + 1;
    const bool negative = p != last && *p == '-';
    if (p != last && (*p == '+' || *p == '-')) ++p;
    std::int64_t exponent = 0;
    for (; p != last; ++p) exponent = std::min(kFar, exponent * 10 + (*p - '0'));
    return negative ? power - exponent : power + exponent;
}

}  // namespace

char DecimalSeparator() {
    return g_separator;
}
void SetDecimalSeparator(char c) {
    g_separator = c;
}

float TextToFloat(const std::string& text) {
    std::size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    std::vector<char> norm;  // the number rewritten with '.' for the locale-independent parser
    if (i < n && (text[i] == '+' || text[i] == '-')) norm.push_back(text[i++]);
    bool any_digit = false, any_sep = false;
    while (i < n) {
        char c = text[i];
        if (IsDigit(c)) {
            norm.push_back(c);
            any_digit = true;
        } else if (c == g_separator && !any_sep) {
            norm.push_back('.');
            any_sep = true;
        } else {
            break;
        }
        ++i;
    }
    if (!any_digit && !any_sep) Fail(text);
    if (!any_digit) norm.push_back('0');  // "." alone is zero
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        norm.push_back('e');
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) norm.push_back(text[j++]);
        bool exp_digit = false;
        while (j < n && IsDigit(text[j])) {
            norm.push_back(text[j++]);
            exp_digit = true;
        }
        if (!exp_digit) Fail(text);
        i = j;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) Fail(text);

    const char* first = norm.data();
    const char* last = norm.data() + norm.size();
    if (*first == '+') ++first;
    double value = 0.0;
    auto res = std::from_chars(first, last, value);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double, whatever the spelling: a value of one or more
        // overflows; a smaller one lies below every float and is zero (underflow passes
        // silently).
        if (LeadingPower(first, last) >= 0) RaiseFloatError(FloatError::Kind::Overflow);
        return norm[0] == '-' ? -0.0f : 0.0f;
    }
    if (res.ec != std::errc()) Fail(text);
    return ToFloat(value);
}

}  // namespace platform
