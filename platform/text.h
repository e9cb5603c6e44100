// Small text helpers of the name tests.
#pragma once

#include <cstring>
#include <string>

namespace platform {

// True when `text`, lower-cased, equals the lower-case `literal` byte for byte. Only A to Z
// change case, so no byte of 0x80 or above can ever match a letter of the literal.
inline bool LowerEquals(const std::string& text, const char* literal) {
    std::size_t n = std::strlen(literal);
    if (text.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        if (c != literal[i]) return false;
    }
    return true;
}

inline bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace platform
