// Little helpers for building and poking byte images in tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// Overwrites in place, and grows the vector when the value ends past it: pos == size() appends,
// and a gap before pos is filled with zeros. 0x0112 is stored as 12 01.
inline void PutU16(Bytes& b, std::size_t pos, std::uint16_t v) {
    if (b.size() < pos + 2) b.resize(pos + 2);
    b[pos] = static_cast<std::uint8_t>(v);
    b[pos + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(Bytes& b, std::size_t pos, std::uint32_t v) {
    if (b.size() < pos + 4) b.resize(pos + 4);
    for (int i = 0; i < 4; ++i) b[pos + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutF32(Bytes& b, std::size_t pos, float f) {
    std::uint32_t u;
    // Copies the bits rather than converting the value, so 1.0f goes in as 0x3F800000.
    std::memcpy(&u, &f, 4);
    PutU32(b, pos, u);
}
inline std::uint16_t GetU16(const Bytes& b, std::size_t pos) {
    // at() throws std::out_of_range past the end, so reading never grows the image as the Put
    // functions do.
    return static_cast<std::uint16_t>(b.at(pos) | (b.at(pos + 1) << 8));
}
inline std::uint32_t GetU32(const Bytes& b, std::size_t pos) {
    std::uint32_t v = 0;
    // Widened before the shift, since a byte of 0x80 or more moved up by 24 bits would not fit an
    // int.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b.at(pos + i)) << (8 * i);
    return v;
}
inline float GetF32(const Bytes& b, std::size_t pos) {
    std::uint32_t u = GetU32(b, pos);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Appends little-endian values to a byte vector: Writer(b).u32(1).f32(2.5f).u16(3);
class Writer {
  public:
    // Keeps a reference, so the vector must outlive the writer.
    explicit Writer(Bytes& out) : out_(out) {}
    Writer& u8(std::uint8_t v) {
        out_.push_back(v);
        return *this;
    }
    Writer& u16(std::uint16_t v) {
        PutU16(out_, out_.size(), v);
        return *this;
    }
    Writer& u32(std::uint32_t v) {
        PutU32(out_, out_.size(), v);
        return *this;
    }
    Writer& f32(float v) {
        PutF32(out_, out_.size(), v);
        return *this;
    }
    // Takes exactly a four-letter literal, checked at compile time; its closing null is not
    // written.
    Writer& tag(const char (&t)[5]) {
        out_.insert(out_.end(), t, t + 4);
        return *this;
    }
    Writer& raw(const Bytes& b) {
        // The source must be another vector than the one being written, as insert may not take a
        // range of its own vector.
        out_.insert(out_.end(), b.begin(), b.end());
        return *this;
    }

  private:
    Bytes& out_;
};

}  // namespace testing_support
