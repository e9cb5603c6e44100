/*
 * Helpers for the fuzz targets: they cut the input into values and end the process with a message
 * when a checked rule does not hold. The checks all report through Broken, which does not return,
 * so code after a failed check never runs.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/fast_format.h"
#include "platform/file_image.h"

namespace fuzzing {

// Past the end of the input this gives 0, so a target can ask for more values than the input
// holds.
std::uint8_t InputReader::Byte() {
    return pos_ < size_ ? data_[pos_++] : 0;
}

float InputReader::Float() {
    // Braces evaluate from left to right, so the bytes are taken in input order, lowest first: 00
    // 00 80 3F gives 1.0. Any bit pattern can result, NaN and infinity included.
    std::uint8_t b[4] = {Byte(), Byte(), Byte(), Byte()};
    std::uint32_t u = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

std::vector<std::uint8_t> InputReader::Rest() {
    std::vector<std::uint8_t> rest(data_ + pos_, data_ + size_);
    pos_ = size_;
    return rest;
}

void Broken(const std::string& what) {
    std::fprintf(stderr, "\n*** broken invariant: %s\n", what.c_str());
    // abort need not flush streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

void CompareLinesWithPrintf() {
    platform::CompareFormatsWithPrintf(
        [](const char* format, std::string_view fast, std::string_view printf_text) {
            if (fast == printf_text) return;
            Broken("the format \"" + std::string(format) + "\" made \"" + std::string(fast) +
                   "\", snprintf \"" + std::string(printf_text) + "\"");
        });
}

void RequireLines(const std::vector<std::string>& lines, const char* where) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (std::memchr(line.data(), '\n', line.size()) ||
            std::memchr(line.data(), '\r', line.size()) ||
            std::memchr(line.data(), '\0', line.size())) {
            Broken(std::string(where) + ": line " + std::to_string(i + 1) +
                   " holds a line break or a NUL byte");
        }
    }
}

void RequireReportFile(const std::string& path, const std::vector<std::string>& lines) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Require(lines.empty(), "the pane shows a report that was never written");
        return;
    }
    std::vector<std::uint8_t> bytes = platform::ReadWholeFile(path);
    std::string text(bytes.begin(), bytes.end());
    if (text.find('\0') != std::string::npos) Broken("the report file holds a NUL byte");
    // A single CR LF makes the whole file count as CR LF text. A lone CR or LF is then an error:
    // "a\r\nb\n" fails at its last byte.
    bool crlf = text.find("\r\n") != std::string::npos;
    std::vector<std::string> file_lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (crlf && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            file_lines.push_back(line);
            line.clear();
            ++i;
        } else if (!crlf && c == '\n') {
            file_lines.push_back(line);
            line.clear();
        } else if (c == '\r' || c == '\n') {
            Broken("the report file holds a line break inside a line");
        } else {
            line += c;
        }
    }
    // Text after the last break is a line too, but a closing break adds no empty one: "a\n" and
    // "a" both give one line.
    if (!line.empty()) file_lines.push_back(line);
    if (file_lines != lines) Broken("the pane does not show the lines of the report file");
}

}  // namespace fuzzing
