// What the fuzz targets share: reading their settings off the front of an input, and the
// checks whose failure is a fault. The test environment of every run makes a program folder
// of its own for the report file in $TMPDIR: in memory (/dev/shm) that is several times
// faster than on a disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_image.h"
#include "platform/float_ops.h"
#include "platform/text_to_float.h"

namespace fuzzing {

// Takes the settings of one run from the front of the input; what the input lacks reads as
// zero. The bytes after the settings are the file image.
class InputReader {
  public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte();
    float Float();
    std::vector<std::uint8_t> Rest();

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A broken promise: says which one on stderr and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Broken(const std::string& what);
inline void Require(bool ok, const char* what) {
    if (!ok) Broken(what);
}

// Runs one operation of a page. The program's own errors are outcomes, not faults; returns
// false when one ended the operation.
template <typename Operation>
bool Run(Operation operation) {
    try {
        operation();
        return true;
    } catch (const platform::FloatError&) {
    } catch (const platform::ConvertError&) {
    } catch (const platform::FileError&) {
    }
    return false;
}

// From here on every line that the listings and the report format is also made by snprintf,
// and must be the same byte for byte.
void CompareLinesWithPrintf();

// A line of a listing or a report holds no line break and no NUL byte.
void RequireLines(const std::vector<std::string>& lines, const char* where);
// The report file, read back, holds one consistent kind of line end, no NUL byte, and exactly
// the lines of `lines` (the pane it was loaded into). No report file, no lines.
void RequireReportFile(const std::string& path, const std::vector<std::string>& lines);

}  // namespace fuzzing
