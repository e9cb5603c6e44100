/*
 * Every entry point ends in AppendV, which tries a stack buffer first and formats again straight
 * into the string when the text is too long.
 */
#include "platform/format.h"

#include <cstdio>

namespace platform {

namespace {

__attribute__((format(printf, 2, 0))) void AppendV(std::string& out, const char* fmt,
                                                   std::va_list args) {
    char small[256];
    std::va_list copy;
    // The first pass uses up its argument list, so it takes a copy and `args` stays valid for the
    // second.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
        return;
    }
    std::size_t old = out.size();
    // The extra byte takes vsnprintf's terminating zero: 300 characters need 301 bytes, and the
    // last resize drops the zero.
    out.resize(old + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data() + old, static_cast<std::size_t>(n) + 1, fmt, args);
    out.resize(old + static_cast<std::size_t>(n));
}

}  // namespace

std::string FormatV(const char* fmt, std::va_list args) {
    std::string s;
    AppendV(s, fmt, args);
    return s;
}

std::string Format(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    std::string s = FormatV(fmt, args);
    va_end(args);
    return s;
}

void AppendFormat(std::string& out, const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    AppendV(out, fmt, args);
    va_end(args);
}

}  // namespace platform
