#include "platform/file_image.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/format.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Linux gives up on a chain of symbolic links after this many.
constexpr int kMaxLinks = 40;

std::string Reason(int err) {
    return err ? std::strerror(err) : "unknown error";
}

[[noreturn]] void Fail(const char* what, const std::string& path, int err) {
    throw FileError(Format("%s \"%s\". %s", what, path.c_str(), Reason(err).c_str()));
}

// A file descriptor, closed on every path.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
        return *this;
    }
    int get() const { return fd_; }
    bool open() const { return fd_ >= 0; }
    // Closes it now; the error of the close (where a delayed write error shows), 0 for none.
    int Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

// While a file is written, a file-size limit or a reader that goes away makes the write fail
// (EFBIG, EPIPE) instead of ending the program with SIGXFSZ or SIGPIPE, so that the save can
// clean up and report it. A signal raised meanwhile is taken back before the mask is restored.
class WriteSignalsHeld {
  public:
    WriteSignalsHeld() {
        sigemptyset(&held_);
        sigaddset(&held_, SIGXFSZ);
        sigaddset(&held_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &held_, &before_);
    }
    ~WriteSignalsHeld() {
        sigset_t take;
        sigemptyset(&take);
        for (int sig : {SIGXFSZ, SIGPIPE}) {
            if (!sigismember(&before_, sig)) sigaddset(&take, sig);
        }
        const timespec now = {0, 0};
        while (sigtimedwait(&take, nullptr, &now) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    WriteSignalsHeld(const WriteSignalsHeld&) = delete;
    WriteSignalsHeld& operator=(const WriteSignalsHeld&) = delete;

  private:
    sigset_t held_;
    sigset_t before_;
};

// 0, or the error that stopped the write.
int WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd, p, std::min<std::size_t>(n, std::size_t{1} << 30));
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (done == 0) return EIO;
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return 0;
}

// The file that `path` names: symbolic links followed to their end, where the last one may
// name a file that does not exist yet.
fs::path FollowLinks(const std::string& path) {
    fs::path name(path);
    for (int hops = 0;; ++hops) {
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(name, ec);
        if (ec || !fs::is_symlink(st)) return name;
        if (hops == kMaxLinks) Fail("Cannot create file", path, ELOOP);
        fs::path target = fs::read_symlink(name, ec);
        if (ec) Fail("Cannot create file", path, ec.value());
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
}

// A new file beside `target` with the mode `mode` (less the umask), under a name that fits the
// folder's limit on name length whatever the length of the target's name. 0, or the error.
int CreateTemporary(const fs::path& target, mode_t mode, Descriptor& fd, fs::path& name) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (longest <= 0) longest = NAME_MAX;
    // "." + the start of the target's name + ".%08x.tmp", cut between two UTF-8 characters.
    constexpr long kAdded = 14;
    std::string start = target.filename().string();
    if (static_cast<long>(start.size()) > longest - kAdded) {
        std::size_t cut = static_cast<std::size_t>(std::max(longest - kAdded, 0L));
        while (cut > 0 && (static_cast<unsigned char>(start[cut]) & 0xC0) == 0x80) --cut;
        start.resize(cut);
    }
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder / ("." + start + Format(".%08x.tmp", random()));
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
        if (fd.open()) return 0;
        if (errno != EEXIST && errno != EINTR) return errno;
    }
    return EEXIST;
}

// Writes the file open in `fd` itself: for a device or a FIFO, a file with other names, or a
// file in a folder that takes no new file. A regular file is overwritten, then cut to its new
// length, so that a file no longer than before needs no new space on the disk.
void WriteInPlace(Descriptor& fd, bool regular, const std::string& path, const std::uint8_t* data,
                  std::size_t size) {
    const int flags = fcntl(fd.get(), F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK)) fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    int err = WriteAll(fd.get(), data, size);
    if (!err && regular && ftruncate(fd.get(), static_cast<off_t>(size)) != 0) err = errno;
    if (!err && regular && fsync(fd.get()) != 0) err = errno;
    const int closed = fd.Close();
    if (!err) err = closed;
    if (err) Fail("Cannot write file", path, err);
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    // Without O_NONBLOCK the open of a FIFO waits for a writer, maybe for ever.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.open()) Fail("Cannot open file", path, errno);
    struct stat st;
    if (fstat(fd.get(), &st) != 0) Fail("Cannot open file", path, errno);
    if (S_ISDIR(st.st_mode)) Fail("Cannot open file", path, EISDIR);
    // A FIFO or a device has no end to read to.
    if (!S_ISREG(st.st_mode)) {
        throw FileError(Format("Cannot open file \"%s\". Not a regular file", path.c_str()));
    }
    const int flags = fcntl(fd.get(), F_GETFL);
    if (flags >= 0) fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

    std::vector<std::uint8_t> bytes;
    if (static_cast<std::uint64_t>(st.st_size) > bytes.max_size()) {
        Fail("Cannot read file", path, EFBIG);
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got < bytes.size()) {
            const ssize_t n = ::read(fd.get(), bytes.data() + got,
                                     std::min(bytes.size() - got, std::size_t{1} << 30));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) Fail("Cannot read file", path, errno);
            if (n == 0) {  // it has shrunk since
                bytes.resize(got);
                break;
            }
            got += static_cast<std::size_t>(n);
            continue;
        }
        // At the size it had; one that has grown since (or says less than it holds, as the
        // files of /proc do) goes on in pieces.
        std::uint8_t piece[1 << 16];
        const ssize_t n = ::read(fd.get(), piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail("Cannot read file", path, errno);
        if (n == 0) break;
        bytes.insert(bytes.end(), piece, piece + n);
        got = bytes.size();
    }
    return bytes;
}

void WriteFileAtomically(const std::string& path, const void* bytes, std::size_t size) {
    const auto* data = static_cast<const std::uint8_t*>(bytes);
    const WriteSignalsHeld held;
    const fs::path target = FollowLinks(path);

    // A plain open for writing says whether the user may write the file, as it stands.
    Descriptor existing(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st = {};
    if (!existing.open() && errno != ENOENT) Fail("Cannot create file", path, errno);
    if (existing.open() && fstat(existing.get(), &st) != 0) Fail("Cannot create file", path, errno);
    // A device or a FIFO is never replaced by a regular file; every name of a file with
    // several sees the new bytes.
    if (existing.open() && (!S_ISREG(st.st_mode) || st.st_nlink > 1)) {
        WriteInPlace(existing, S_ISREG(st.st_mode), path, data, size);
        return;
    }

    // A replacement of a file is private until it has the file's mode: the bytes that it
    // receives may be the file's next contents. A new file gets what a new file is given.
    Descriptor temp;
    fs::path temp_name;
    const int refused = CreateTemporary(target, existing.open() ? 0600 : 0666, temp, temp_name);
    if (refused && refused != EACCES && refused != EPERM) Fail("Cannot create file", path, refused);
    if (refused) {
        // The user may not add a file to the folder: the file itself, where it may be written.
        if (!existing.open()) {
            existing = ::open(target.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
            if (!existing.open()) Fail("Cannot create file", path, errno);
        }
        WriteInPlace(existing, true, path, data, size);
        return;
    }

    int err = WriteAll(temp.get(), data, size);
    if (!err && existing.open()) {
        // The owner and group of the file replaced, where allowed (only root may give a file
        // away); then its mode, which a change of owner can narrow. A file system without
        // owners or modes keeps its own.
        if (fchown(temp.get(), st.st_uid, st.st_gid) != 0 &&
            fchown(temp.get(), static_cast<uid_t>(-1), st.st_gid) != 0) {
        }
        if (fchmod(temp.get(), st.st_mode & 07777) != 0) {
        }
    }
    // On the disk before the rename: after a crash the old file or the new one, whole.
    if (!err && fsync(temp.get()) != 0) err = errno;
    const int closed = temp.Close();
    if (!err) err = closed;
    existing.Close();
    if (err) {
        ::unlink(temp_name.c_str());
        Fail("Cannot write file", path, err);
    }
    if (::rename(temp_name.c_str(), target.c_str()) != 0) {
        err = errno;
        ::unlink(temp_name.c_str());
        Fail("Cannot create file", path, err);
    }
}

void FileImage::LoadFromFile(const std::string& path) {
    bytes_ = ReadWholeFile(path);
}

void FileImage::SaveToFile(const std::string& path) const {
    WriteFileAtomically(path, bytes_.data(), bytes_.size());
}

void FileImage::LoadFrom(const FileImage& other) {
    bytes_ = other.bytes_;
}

void FileImage::Append(const void* src, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(src);
    bytes_.insert(bytes_.end(), p, p + n);
}

}  // namespace platform
