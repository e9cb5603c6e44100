/*
 * Splits paths at their last separator and caches the program's folder in one function-local
 * static, looked up on first use unless set beforehand.
 */
#include "platform/file_names.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/' || c == ':';
#else
    return c == '/';
#endif
}

// Both halves are cut at this index, so folder plus name rebuilds the path: "/usr/x" gives 5,
// hence "/usr/" and "x".
std::size_t NameStart(const std::string& path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1])) return i;
    }
    return 0;
}

std::string& Folder() {
    static std::string folder;
    return folder;
}

}  // namespace

std::string ExtractFileName(const std::string& path) {
    return path.substr(NameStart(path));
}
std::string ExtractFilePath(const std::string& path) {
    return path.substr(0, NameStart(path));
}

std::string ProgramFolder() {
    std::string& folder = Folder();
    if (folder.empty()) {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        folder = ec ? std::string("./") : ExtractFilePath(exe.string());
    }
    return folder;
}

void SetProgramFolder(const std::string& folder) {
    // An empty folder clears the cache, so the next ProgramFolder call looks up the executable
    // again.
    Folder() = folder;
    if (!folder.empty() && !IsSeparator(folder.back())) Folder() += '/';
}

}  // namespace platform
