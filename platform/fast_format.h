// printf-style lines, byte for byte what snprintf makes of them in the C locale and several
// times faster: integers and hexadecimal digits by hand, floating-point numbers through
// std::to_chars, which the standard defines as printf's own conversion.
//
//   platform::FormatTo(out, "x1 %.6f\tx2 %.6f", max, min);
//   platform::FormatTextModeTo(out, "Radius       : %f\n", radius);  // "\r\n" at the end
//
// The format is a printf format, checked against the arguments when the program is compiled.
// It accepts what the listings and the report use:
//   %d                   an int, or an unsigned int read as an int, as printf reads it;
//   %u, %X, %02X ...     an unsigned int, or an int read as one; zero flag and width;
//   %f, %.6f, %3.2f ...  a double, or a float widened to one; width and precision;
//   %s                   a C string.
// Anything else (another conversion, flag, length modifier, a wrong count or type of
// arguments) does not compile.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// With a comparison set, every formatting also runs snprintf and hands the comparison the
// format, its own text and snprintf's (in text mode as a text-mode file gets it); nullptr, the
// default, runs nothing more. For the fuzz targets.
using FormatComparison = void (*)(const char* format, std::string_view fast,
                                  std::string_view printf_text);
void CompareFormatsWithPrintf(FormatComparison comparison);

// A text as a file opened in text mode gets it: every line feed as a carriage return and a
// line feed.
std::string TextMode(std::string_view text);

namespace fast_format {

enum class Arg : std::uint8_t { Int, Unsigned, Double, Text, Other };

// What printf receives for an argument of type T: the integer promotions make the small
// integers an int; a float becomes a double.
template <typename T>
consteval Arg ArgOf() {
    using U = std::remove_cv_t<std::decay_t<T>>;
    if constexpr (std::is_same_v<U, bool>) {
        return Arg::Other;
    } else if constexpr (std::is_integral_v<U> && sizeof(U) < sizeof(int)) {
        return Arg::Int;
    } else if constexpr (std::is_same_v<U, int>) {
        return Arg::Int;
    } else if constexpr (std::is_same_v<U, unsigned>) {
        return Arg::Unsigned;
    } else if constexpr (std::is_same_v<U, double> || std::is_same_v<U, float>) {
        return Arg::Double;
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
        return Arg::Text;
    } else {
        return Arg::Other;
    }
}

struct Conversion {
    std::uint16_t at;       // where the text before the conversion starts in the format
    std::uint16_t literal;  // its length
    char conversion;        // 'd', 'u', 'X', 'f' or 's'
    bool zero;              // the zero flag
    std::uint8_t width;
    std::int8_t precision;  // -1: none given
    std::uint8_t feeds;     // line feeds in the text before the conversion, up to 255
};

consteval std::uint8_t Feeds(const char* text, std::size_t n) {
    std::size_t feeds = 0;
    for (std::size_t i = 0; i < n; ++i) feeds += text[i] == '\n';
    return static_cast<std::uint8_t>(feeds < 255 ? feeds : 255);
}

// Not constexpr: reaching one while a format is checked stops the compilation with its name.
inline void format_has_an_unsupported_conversion() {}
inline void format_has_more_conversions_than_arguments() {}
inline void format_has_fewer_conversions_than_arguments() {}
inline void format_conversion_does_not_take_this_argument_type() {}

consteval bool Takes(char conversion, Arg arg) {
    switch (conversion) {
        case 'd':
        case 'u':
        case 'X':
            return arg == Arg::Int || arg == Arg::Unsigned;
        case 'f':
            return arg == Arg::Double;
        case 's':
            return arg == Arg::Text;
        default:
            return false;
    }
}

template <typename... Args>
class Pattern {
  public:
    // Implicit, so that a string literal is the format.
    consteval Pattern(const char* format) : text_(format) {
        constexpr Arg args[] = {ArgOf<Args>()..., Arg::Other};
        std::size_t n = 0, pos = 0, literal = 0;
        while (format[pos] != '\0') {
            if (format[pos] != '%') {
                ++pos;
                continue;
            }
            Conversion s{};
            s.at = static_cast<std::uint16_t>(literal);
            s.literal = static_cast<std::uint16_t>(pos - literal);
            s.feeds = Feeds(format + literal, pos - literal);
            s.precision = -1;
            ++pos;
            if (format[pos] == '0') {
                s.zero = true;
                ++pos;
            }
            int width = 0;
            while (format[pos] >= '0' && format[pos] <= '9' && width < 100) {
                width = width * 10 + (format[pos++] - '0');
            }
            if (width >= 100) format_has_an_unsupported_conversion();
            s.width = static_cast<std::uint8_t>(width);
            if (format[pos] == '.') {
                ++pos;
                int precision = 0;
                while (format[pos] >= '0' && format[pos] <= '9' && precision < 100) {
                    precision = precision * 10 + (format[pos++] - '0');
                }
                if (precision >= 100) format_has_an_unsupported_conversion();
                s.precision = static_cast<std::int8_t>(precision);
            }
            s.conversion = format[pos];
            switch (s.conversion) {
                case 'd':
                case 'u':
                case 'X':
                    if (s.precision >= 0) format_has_an_unsupported_conversion();
                    break;
                case 'f':
                    if (s.zero) format_has_an_unsupported_conversion();
                    break;
                case 's':
                    if (s.zero || s.width != 0 || s.precision >= 0)
                        format_has_an_unsupported_conversion();
                    break;
                default:
                    format_has_an_unsupported_conversion();
            }
            ++pos;
            if (n == sizeof...(Args)) format_has_more_conversions_than_arguments();
            if (!Takes(s.conversion, args[n])) format_conversion_does_not_take_this_argument_type();
            conversions_[n++] = s;
            literal = pos;
        }
        if (n != sizeof...(Args)) format_has_fewer_conversions_than_arguments();
        tail_at_ = static_cast<std::uint16_t>(literal);
        tail_ = static_cast<std::uint16_t>(pos - literal);
        tail_feeds_ = Feeds(format + literal, pos - literal);
    }

    const char* text() const { return text_; }
    const Conversion& conversion(std::size_t i) const { return conversions_[i]; }
    std::string_view Literal(const Conversion& s) const { return {text_ + s.at, s.literal}; }
    std::string_view Tail() const { return {text_ + tail_at_, tail_}; }
    std::uint8_t TailFeeds() const { return static_cast<std::uint8_t>(tail_feeds_); }

  private:
    const char* text_;
    std::uint16_t tail_at_ = 0;
    std::uint16_t tail_ = 0;
    // Of the record's own size: before an array, clang 14 shifts the array's bytes in a
    // constructor evaluated at compile time when a smaller member leaves a gap.
    std::uint16_t tail_feeds_ = 0;
    // Last: clang 14 loses the members that follow an empty array in a constructor evaluated
    // at compile time.
    std::array<Conversion, sizeof...(Args)> conversions_{};
};

// Collects a line in a buffer on the stack and appends it to the string in one piece. In text
// mode every line feed goes out as a carriage return and a line feed.
class Writer {
  public:
    Writer(std::string& out, bool text_mode) : out_(out), text_mode_(text_mode) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    [[gnu::always_inline]] void Text(std::string_view s) {
        if (s.size() > Room()) {
            Flush();
            if (s.size() > sizeof buf_) {
                out_.append(s);
                return;
            }
        }
        std::memcpy(p_, s.data(), s.size());
        p_ += s.size();
    }

    // The 32 bits that printf reads for %d, %u or %X.
    void Put(const Conversion& s, int v) { Integer(s, static_cast<unsigned>(v)); }
    void Put(const Conversion& s, unsigned v) { Integer(s, v); }

    void Put(const Conversion& s, double v) { Fixed(s, v); }
    void Put(const Conversion& s, float v) { Fixed(s, static_cast<double>(v)); }

    // A %s argument.
    void Put(const Conversion&, const char* text) {
        const std::string_view s(text);
        Literal(s, text_mode_ && std::memchr(s.data(), '\n', s.size()) ? 255 : 0);
    }

    // Text of the format, with the number of its line feeds (255: some), or of an argument.
    [[gnu::always_inline]] void Literal(std::string_view s, std::uint8_t feeds) {
        if (!text_mode_ || feeds == 0) return Text(s);
        if (feeds == 1 && s.back() == '\n') {
            Text(s.substr(0, s.size() - 1));
            return Text("\r\n");
        }
        while (const void* feed = std::memchr(s.data(), '\n', s.size())) {
            const auto n = static_cast<std::size_t>(static_cast<const char*>(feed) - s.data());
            Text(s.substr(0, n));
            Text("\r\n");
            s.remove_prefix(n + 1);
        }
        Text(s);
    }

    // Small integers arrive promoted, as printf receives them.
    template <typename T>
    requires(std::is_integral_v<T> && sizeof(T) < sizeof(int)) void Put(const Conversion& s, T v) {
        Put(s, static_cast<int>(v));
    }

    void Flush() {
        out_.append(buf_, static_cast<std::size_t>(p_ - buf_));
        p_ = buf_;
    }

  private:
    static constexpr std::size_t kIntRoom = 16;

    std::size_t Room() const { return static_cast<std::size_t>(buf_ + sizeof buf_ - p_); }
    void MakeRoom(std::size_t n) {
        if (n > Room()) Flush();
    }

    [[gnu::always_inline]] void Integer(const Conversion& s, unsigned bits) {
        MakeRoom(kIntRoom + s.width);
        // Without a width the digits go straight to their place.
        char digits[16];
        char* const to = s.width == 0 ? p_ : digits;
        char* end;
        int sign = 0;
        if (s.conversion == 'X') {
            int n = 1;
            while (n < 8 && (bits >> (4 * n)) != 0) ++n;
            end = to + n;
            for (char* c = end; c != to; bits >>= 4) *--c = "0123456789ABCDEF"[bits & 0xFu];
        } else if (s.conversion == 'd' && static_cast<int>(bits) < 0) {
            *to = '-';
            sign = 1;
            end = std::to_chars(to + 1, to + 16, 0u - bits).ptr;
        } else {
            end = std::to_chars(to, to + 16, bits).ptr;
        }
        if (s.width == 0) {
            p_ = end;
        } else {
            Pad(digits, end, s, sign);
        }
    }

    // The digits with their sign (`sign` characters of them) padded to the width: zeros after
    // the sign with the zero flag, else spaces before.
    void Pad(const char* begin, const char* end, const Conversion& s, int sign) {
        const std::size_t n = static_cast<std::size_t>(end - begin);
        const std::size_t pad = s.width > n ? s.width - n : 0;
        if (s.zero) {
            std::memcpy(p_, begin, static_cast<std::size_t>(sign));
            p_ += sign;
            std::memset(p_, '0', pad);
            p_ += pad;
            std::memcpy(p_, begin + sign, n - static_cast<std::size_t>(sign));
            p_ += n - static_cast<std::size_t>(sign);
        } else {
            std::memset(p_, ' ', pad);
            p_ += pad;
            std::memcpy(p_, begin, n);
            p_ += n;
        }
    }

    // Room for every float and for doubles below 10^40 with six decimals; the rest, up to the
    // 309 digits of the largest double and 99 decimals, and a text shorter than its width, go
    // the long way.
    static constexpr std::size_t kFixedRoom = 56;

    [[gnu::always_inline]] void Fixed(const Conversion& s, double v) {
        MakeRoom(kFixedRoom);
        const std::to_chars_result r = std::to_chars(
            p_, p_ + kFixedRoom, v, std::chars_format::fixed, s.precision < 0 ? 6 : s.precision);
        if (r.ec == std::errc{} && static_cast<std::size_t>(r.ptr - p_) >= s.width) {
            p_ = r.ptr;
            return;
        }
        FixedLong(s, v);
    }
    void FixedLong(const Conversion& s, double v);

    std::string& out_;
    const bool text_mode_;
    char buf_[256];
    char* p_ = buf_;
};

extern FormatComparison compare_with_printf;

template <typename... Args>
void Compare(const char* format, bool text_mode, std::string_view fast, const Args&... args);

template <typename... Args>
[[gnu::always_inline]] inline void Format(std::string& out, bool text_mode, Pattern<Args...> format,
                                          const Args&... args) {
    const std::size_t before = out.size();
    {
        Writer w(out, text_mode);
        [[maybe_unused]] std::size_t i = 0;
        (
            [&] {
                const Conversion& s = format.conversion(i++);
                w.Literal(format.Literal(s), s.feeds);
                w.Put(s, args);
            }(),
            ...);
        w.Literal(format.Tail(), format.TailFeeds());
        w.Flush();
    }
    if (compare_with_printf) [[unlikely]] {
        Compare(format.text(), text_mode, std::string_view(out).substr(before), args...);
    }
}

}  // namespace fast_format

// The format's types follow from the arguments: any argument that printf takes for the
// conversion, as listed above.
template <typename... Args>
using Pattern = fast_format::Pattern<std::type_identity_t<Args>...>;

// Appends the format filled with the arguments to `out`. Inline, so that the format's
// conversions and literals are known where the code is made.
template <typename... Args>
[[gnu::always_inline]] inline void FormatTo(std::string& out, Pattern<Args...> format,
                                            const Args&... args) {
    fast_format::Format(out, false, format, args...);
}

// The same as the C runtime's formatted output writes it to a file opened in text mode: every
// line feed, of the format or of an argument, as a carriage return and a line feed.
template <typename... Args>
[[gnu::always_inline]] inline void FormatTextModeTo(std::string& out, Pattern<Args...> format,
                                                    const Args&... args) {
    fast_format::Format(out, true, format, args...);
}

namespace fast_format {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
template <typename... Args>
[[gnu::noinline]] void Compare(const char* format, bool text_mode, std::string_view fast,
                               const Args&... args) {
    std::string reference;
    char small[512];
    const int n = std::snprintf(small, sizeof small, format, args...);
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        reference.assign(small, static_cast<std::size_t>(n));
    } else if (n >= 0) {
        reference.assign(static_cast<std::size_t>(n), '\0');
        std::snprintf(reference.data(), reference.size() + 1, format, args...);
    }
    compare_with_printf(format, fast, text_mode ? TextMode(reference) : reference);
}
#pragma GCC diagnostic pop

}  // namespace fast_format

}  // namespace platform
