#include "cmp/memo_lines.h"

#include <cstdarg>
#include <cstdio>

void MemoLines::Add(const char* text) {
    if (!memo_) return;
    line_.assign(text);
    memo_->Add(line_);
}

void MemoLines::Addf(const char* fmt, ...) {
    if (!memo_) return;
    if (line_.capacity() < 256) line_.reserve(256);
    line_.resize(line_.capacity());
    std::va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(line_.data(), line_.size() + 1, fmt, args);
    va_end(args);
    if (n < 0) n = 0;
    if (static_cast<std::size_t>(n) > line_.size()) {
        line_.resize(static_cast<std::size_t>(n));
        va_start(args, fmt);
        std::vsnprintf(line_.data(), line_.size() + 1, fmt, args);
        va_end(args);
    }
    line_.resize(static_cast<std::size_t>(n));
    memo_->Add(line_);
}
