#include "platform/file_image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/format.h"

namespace platform {

namespace {

std::string Reason(int err) { return err ? std::strerror(err) : "unknown error"; }

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw FileError(Format("Cannot open file \"%s\". %s", path.c_str(), Reason(EISDIR).c_str()));
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        throw FileError(Format("Cannot open file \"%s\". %s", path.c_str(), Reason(errno).c_str()));
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[1 << 16];
    for (;;) {
        std::size_t got = std::fread(chunk, 1, sizeof chunk, f);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) break;
    }
    bool failed = std::ferror(f) != 0;
    int err = errno;
    std::fclose(f);
    if (failed) {
        throw FileError(Format("Cannot read file \"%s\". %s", path.c_str(), Reason(err).c_str()));
    }
    return bytes;
}

void WriteFileAtomically(const std::string& path, const void* bytes, std::size_t size) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::random_device rd;
    std::string tmp_name = "." + target.filename().string() + Format(".%08x.tmp", rd());
    fs::path tmp = dir / tmp_name;

    std::FILE* f = std::fopen(tmp.string().c_str(), "wb");
    if (!f) {
        throw FileError(Format("Cannot create file \"%s\". %s", path.c_str(), Reason(errno).c_str()));
    }
    bool ok = size == 0 || std::fwrite(bytes, 1, size, f) == size;
    int err = errno;
    ok = (std::fflush(f) == 0) && ok;
    if (!ok) err = errno ? errno : err;
    ok = (std::fclose(f) == 0) && ok;
    std::error_code ec;
    if (!ok) {
        fs::remove(tmp, ec);
        throw FileError(Format("Cannot write file \"%s\". %s", path.c_str(), Reason(err).c_str()));
    }
    // Keep the permissions of a file we replace.
    auto st = fs::status(target, ec);
    if (!ec && fs::exists(st)) fs::permissions(tmp, st.permissions(), ec);
    fs::rename(tmp, target, ec);
    if (ec) {
        std::error_code ignore;
        fs::remove(tmp, ignore);
        throw FileError(
            Format("Cannot create file \"%s\". %s", path.c_str(), ec.message().c_str()));
    }
}

void FileImage::LoadFromFile(const std::string& path) {
    bytes_ = ReadWholeFile(path);
    pos_ = 0;
}

void FileImage::SaveToFile(const std::string& path) const {
    WriteFileAtomically(path, bytes_.data(), bytes_.size());
}

void FileImage::LoadFrom(const FileImage& other) {
    bytes_ = other.bytes_;
    pos_ = 0;
}

std::size_t FileImage::Read(void* dst, std::size_t n) {
    if (pos_ >= bytes_.size()) return 0;
    std::size_t avail = static_cast<std::size_t>(bytes_.size() - pos_);
    std::size_t got = n < avail ? n : avail;
    if (got) std::memcpy(dst, bytes_.data() + pos_, got);
    pos_ += got;
    return got;
}

void FileImage::Write(const void* src, std::size_t n) {
    if (n == 0) return;
    std::uint64_t end = pos_ + n;
    if (end > bytes_.size()) bytes_.resize(static_cast<std::size_t>(end));
    std::memcpy(bytes_.data() + pos_, src, n);
    pos_ = end;
}

}  // namespace platform
