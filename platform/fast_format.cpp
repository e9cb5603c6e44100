/*
 * Formats the floating-point numbers that Writer::Fixed can't put straight into its buffer, and
 * expands line feeds for text mode.
 */
#include "platform/fast_format.h"

namespace platform {

namespace fast_format {

FormatComparison compare_with_printf = nullptr;

void Writer::FixedLong(const Conversion& s, double v) {
    const int precision = s.precision < 0 ? 6 : s.precision;
    // The longest text is a sign, 309 digits, a point and 99 decimals: 410 characters, so the
    // conversion fits.
    char text[512];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, precision);
    const std::size_t n = static_cast<std::size_t>(r.ptr - text);
    if (n < s.width) {
        const std::string spaces(s.width - n, ' ');
        Text(spaces);
    }
    Text(std::string_view(text, n));
}

}  // namespace fast_format

std::string TextMode(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        // A feed that already follows a carriage return gets another: "\r\n" becomes "\r\r\n".
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

void CompareFormatsWithPrintf(FormatComparison comparison) {
    fast_format::compare_with_printf = comparison;
}

}  // namespace platform
