// printf-style formatting into a string.
#pragma once

#include <cstdarg>
#include <string>

namespace platform {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, std::va_list args) __attribute__((format(printf, 1, 0)));
// Appends the formatted text to `out` without a temporary string.
void AppendFormat(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace platform
