// A printf format of the program's own written by a floor: the format's literal text is cut at
// its conversions when the floor is compiled, with "\r\n" for each line feed as a file in text
// mode holds it, and the floor's values go in between, each in the conversion the format gives
// it (checked when compiled: F6 for "%f", F2 for "%3.2f", I for "%d", U for "%u", Hex for
// "%0NX", whose width the format gives, and a text for "%s").
//
//   FloorLine<report_lines::kRadius>::Write(t, F6{radius});
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>

#include "floor_text.h"

namespace bench {

// An unsigned value for a "%0NX" conversion.
struct Hex {
    std::uint32_t v;
};

template <const char* Format>
class FloorLine {
    static constexpr std::size_t kLength = std::string_view(Format).size();

    struct Conversion {
        char letter = 0;
        int width = 0;
        int precision = -1;
    };
    struct Parsed {
        std::array<char, 2 * kLength + 1> text{};
        // Piece i is text[bound[i], bound[i + 1]); conversion i lies between pieces i and i + 1.
        std::array<std::size_t, kLength + 2> bound{};
        std::array<Conversion, kLength + 1> conversion{};
        std::size_t conversions = 0;
    };

    static constexpr Parsed Parse() {
        Parsed r{};
        std::size_t out = 0;
        for (std::size_t i = 0; i < kLength; ++i) {
            const char c = Format[i];
            if (c == '\n') {
                r.text[out++] = '\r';
                r.text[out++] = '\n';
            } else if (c != '%') {
                r.text[out++] = c;
            } else {
                Conversion& v = r.conversion[r.conversions];
                if (Format[++i] == '0') ++i;
                for (; Format[i] >= '0' && Format[i] <= '9'; ++i)
                    v.width = 10 * v.width + Format[i] - '0';
                if (Format[i] == '.') {
                    v.precision = 0;
                    for (++i; Format[i] >= '0' && Format[i] <= '9'; ++i) {
                        v.precision = 10 * v.precision + Format[i] - '0';
                    }
                }
                v.letter = Format[i];
                r.bound[++r.conversions] = out;
            }
        }
        r.bound[r.conversions + 1] = out;
        return r;
    }
    static constexpr Parsed kParsed = Parse();

    template <std::size_t k>
    static constexpr std::string_view Piece() {
        return {kParsed.text.data() + kParsed.bound[k], kParsed.bound[k + 1] - kParsed.bound[k]};
    }

    template <typename A>
    static constexpr bool Fits(Conversion c) {
        if constexpr (std::is_same_v<A, F6>) {
            return c.letter == 'f' && c.width == 0 && (c.precision == -1 || c.precision == 6);
        } else if constexpr (std::is_same_v<A, F2>) {
            return c.letter == 'f' && c.width == 3 && c.precision == 2;
        } else if constexpr (std::is_same_v<A, I>) {
            return c.letter == 'd' && c.width == 0;
        } else if constexpr (std::is_same_v<A, U>) {
            return c.letter == 'u' && c.width == 0;
        } else if constexpr (std::is_same_v<A, Hex>) {
            return c.letter == 'X';
        } else {
            return c.letter == 's';
        }
    }

    template <std::size_t k, typename A>
    static void Value(FloorText& t, const A& a) {
        if constexpr (std::is_same_v<A, Hex>) {
            t << X{a.v, kParsed.conversion[k].width};
        } else {
            t << a;
        }
        t << Piece<k + 1>();
    }

    template <std::size_t... k, typename... Args>
    static void Values(FloorText& t, std::index_sequence<k...>, const Args&... args) {
        static_assert((Fits<Args>(kParsed.conversion[k]) && ...),
                      "a value does not fit its conversion in the format");
        (Value<k>(t, args), ...);
    }

  public:
    template <typename... Args>
    static void Write(FloorText& t, const Args&... args) {
        static_assert(sizeof...(Args) == kParsed.conversions,
                      "the format has another number of conversions");
        t.Line() << Piece<0>();
        Values(t, std::index_sequence_for<Args...>{}, args...);
    }
};

}  // namespace bench
