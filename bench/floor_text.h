// The floors' text: written at a moving pointer into one buffer, the numbers by std::to_chars,
// which gives printf's digits, so that a floor does no more than its bytes need.
//
//   FloorText t(out);
//   t.Line() << "x1 " << F6{max} << "\tx2 " << F6{min} << '\n';
//
// The buffer is the string given, its old text overwritten, grown by doubling when a line might
// not fit and cut to the new text at the end. A run that grew it leaves it room for its text
// and a little more, so that a run of the same input with the same string allocates nothing
// and clears next to nothing.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace bench {

// "%f" or "%.6f" of a float widened to double.
struct F6 {
    float v;
};
// "%3.2f": its shortest text, "inf" or "nan", has 3 characters, so the width never pads.
struct F2 {
    float v;
};
// "%d" of a value as printf reads it, and "%u".
struct I {
    std::int32_t v;
};
struct U {
    std::uint32_t v;
};
// "%0NX" with N = `digits`; "%08x".
struct X {
    std::uint32_t v;
    int digits;
};
struct x8 {
    std::uint32_t v;
};

class FloorText {
  public:
    explicit FloorText(std::string& out) : out_(out) {
        out_.resize(out_.capacity());
        p_ = out_.data();
        end_ = p_ + out_.size();
    }
    ~FloorText() {
        const std::size_t used = static_cast<std::size_t>(p_ - out_.data());
        out_.resize(used);
        if (grew_) {
            out_.shrink_to_fit();
            out_.reserve(used + 2 * static_cast<std::size_t>(kLine));
        }
    }
    FloorText(const FloorText&) = delete;
    FloorText& operator=(const FloorText&) = delete;

    // Room for a line of floats, integers, short names and literals; taken before each line.
    FloorText& Line() {
        if (end_ - p_ < kLine) Grow(0);
        return *this;
    }

    FloorText& operator<<(std::string_view s) {
        if (s.size() > kLine / 4 && end_ - p_ < static_cast<std::ptrdiff_t>(s.size()) + kLine)
            Grow(s.size());
        std::memcpy(p_, s.data(), s.size());
        p_ += s.size();
        return *this;
    }
    FloorText& operator<<(char c) {
        *p_++ = c;
        return *this;
    }
    FloorText& operator<<(F6 f) { return Fixed(f.v, 6); }
    FloorText& operator<<(F2 f) { return Fixed(f.v, 2); }
    FloorText& operator<<(I i) {
        p_ = std::to_chars(p_, end_, i.v).ptr;
        return *this;
    }
    FloorText& operator<<(U u) {
        p_ = std::to_chars(p_, end_, u.v).ptr;
        return *this;
    }
    FloorText& operator<<(X x) { return Hex(x.v, x.digits, "0123456789ABCDEF"); }
    FloorText& operator<<(x8 x) { return Hex(x.v, 8, "0123456789abcdef"); }

  private:
    static constexpr std::ptrdiff_t kLine = 1024;

    FloorText& Fixed(float v, int precision) {
        p_ = std::to_chars(p_, end_, static_cast<double>(v), std::chars_format::fixed, precision)
                 .ptr;
        return *this;
    }
    FloorText& Hex(std::uint32_t v, int digits, const char* set) {
        int n = 1;
        while (n < 8 && (v >> (4 * n)) != 0) ++n;
        if (n < digits) n = digits;
        for (int i = n - 1; i >= 0; --i, v >>= 4) p_[i] = set[v & 0xFu];
        p_ += n;
        return *this;
    }
    void Grow(std::size_t more) {
        const std::size_t used = static_cast<std::size_t>(p_ - out_.data());
        out_.resize(2 * out_.size() + 2 * static_cast<std::size_t>(kLine) + more);
        p_ = out_.data() + used;
        end_ = out_.data() + out_.size();
        grew_ = true;
    }

    std::string& out_;
    char* p_;
    char* end_;
    bool grew_ = false;
};

}  // namespace bench
