#include "platform/fast_format.h"

namespace platform {

namespace fast_format {

FormatComparison compare_with_printf = nullptr;

void Writer::Fixed(const Spec& s, double v) {
    const int precision = s.precision < 0 ? 6 : s.precision;
    // Room for every float and for doubles below 10^40 with six decimals; the rest, up to the
    // 309 digits of the largest double and 99 decimals, goes the long way.
    constexpr std::size_t kRoom = 56;
    MakeRoom(kRoom);
    std::to_chars_result r = std::to_chars(p_, p_ + kRoom, v, std::chars_format::fixed, precision);
    if (r.ec == std::errc{} && static_cast<std::size_t>(r.ptr - p_) >= s.width) {
        p_ = r.ptr;
        return;
    }
    char text[512];
    r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, precision);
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
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

void CompareFormatsWithPrintf(FormatComparison comparison) {
    fast_format::compare_with_printf = comparison;
}

}  // namespace platform
