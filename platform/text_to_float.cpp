#include "platform/text_to_float.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "platform/float_ops.h"
#include "platform/format.h"

namespace platform {

namespace {

char g_separator = '.';

[[noreturn]] void Fail(const std::string& text) {
    throw ConvertError(Format("'%s' is not a valid floating point value", text.c_str()));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

char DecimalSeparator() { return g_separator; }
void SetDecimalSeparator(char c) { g_separator = c; }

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
        // Too large overflows; too small is zero (underflow passes silently).
        const char* e = std::find(first, last, 'e');
        bool tiny = e != last && e[1] == '-';
        if (!tiny) RaiseFloatError(FloatError::Kind::Overflow);
        return norm[0] == '-' ? -0.0f : 0.0f;
    }
    if (res.ec != std::errc()) Fail(text);
    return ToFloat(value);
}

}  // namespace platform
