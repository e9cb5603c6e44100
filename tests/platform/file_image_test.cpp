#include "platform/file_image.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/file_names.h"
#include "platform/format.h"
#include "support/bytes.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() {
        char tmpl[] = "/tmp/tessaline-test-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, ec);
        fs::remove_all(path, ec);
    }
    std::string File(const char* name) const { return path + "/" + name; }
    std::string path;
};

TEST(FileImage, HoldsWhatLiesWhollyInside) {
    platform::FileImage image;
    image.Assign({1, 2, 3, 4, 5});
    EXPECT_TRUE(image.Holds(1, 4));
    EXPECT_FALSE(image.Holds(2, 4));
    EXPECT_FALSE(image.Holds(6, 0));
    EXPECT_FALSE(image.Holds(0xFFFFFFFFu, 4));
}

TEST(FileImage, AppendBuildsTheImageFrontToBack) {
    platform::FileImage image;
    image.Assign({1, 2, 3});
    const std::uint8_t data[] = {7, 8};
    image.Append(data, 2);
    EXPECT_EQ(image.Bytes(), (std::vector<std::uint8_t>{1, 2, 3, 7, 8}));

    platform::FileImage copy;
    copy.LoadFrom(image);
    EXPECT_EQ(copy.Bytes(), image.Bytes());
    EXPECT_EQ(copy.TakeBytes(), (std::vector<std::uint8_t>{1, 2, 3, 7, 8}));
    EXPECT_EQ(copy.Size(), 0u);
}

TEST(FileImage, SaveAndLoadRoundTrip) {
    TempDir dir;
    platform::FileImage image;
    image.Assign({0, 1, 0xFF, '\r', '\n', 0});
    image.SaveToFile(dir.File("a.bin"));
    platform::FileImage loaded;
    loaded.LoadFromFile(dir.File("a.bin"));
    EXPECT_EQ(loaded.Bytes(), image.Bytes());

    // Replacing keeps no temporary file behind.
    image.Assign({5});
    image.SaveToFile(dir.File("a.bin"));
    loaded.LoadFromFile(dir.File("a.bin"));
    EXPECT_EQ(loaded.Bytes(), std::vector<std::uint8_t>{5});
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(FileImage, FailuresNameTheFileAndTheReason) {
    TempDir dir;
    platform::FileImage image;
    std::string missing = dir.File("missing.cmp");
    try {
        image.LoadFromFile(missing);
        ADD_FAILURE();
    } catch (const platform::FileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + missing + "\". No such file or directory");
    }
    EXPECT_THROW(image.LoadFromFile(dir.path), platform::FileError);
    EXPECT_THROW(image.SaveToFile(dir.File("no/such/folder/x")), platform::FileError);
}

TEST(FileImage, AFailedSaveLeavesTheOldFile) {
    TempDir dir;
    platform::FileImage image;
    image.Assign({1, 2, 3});
    image.SaveToFile(dir.File("keep.sur"));

    // A file-size limit makes the write fail part-way, for root too.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    image.Assign(std::vector<std::uint8_t>(100000, 9));
    EXPECT_THROW(image.SaveToFile(dir.File("keep.sur")), platform::FileError);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, old_handler);

    platform::FileImage loaded;
    loaded.LoadFromFile(dir.File("keep.sur"));
    EXPECT_EQ(loaded.Bytes(), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

using testing_support::As;
using testing_support::Bytes;
using testing_support::ChildOutcome;
using testing_support::RunInChild;
using testing_support::Try;

Bytes Load(const std::string& path) {
    platform::FileImage image;
    image.LoadFromFile(path);
    return image.Bytes();
}

void Save(const std::string& path, const Bytes& bytes) {
    platform::FileImage image;
    image.Assign(bytes);
    image.SaveToFile(path);
}

// The names in a folder, hidden ones included, sorted.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat Lstat(const std::string& path) {
    struct stat st = {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Steps that need a user who is not root run in a child as such a user, on files in a folder
// of the temporary folder that the child can reach.
class AsAnotherUser : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        if (!testing_support::CanRunUnprivileged(why))
            GTEST_SKIP() << "needs a child that runs as a user who is not root: " << why;
        fs::permissions(dir.path,
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        fs::create_directory(folder);
    }
    ~AsAnotherUser() override { chmod(folder.c_str(), 0755); }

    void GiveToUser(const std::string& path) {
        ASSERT_EQ(chown(path.c_str(), user.uid, user.gid), 0) << path;
    }
    // What the steps returned, or how the child ended.
    std::string AsUser(const std::function<std::string()>& steps) {
        ChildOutcome out = RunInChild(steps, As::Unprivileged);
        return out.exited ? out.output : out.Describe();
    }

    const testing_support::User user = testing_support::UnprivilegedUser();
    TempDir dir;
    const std::string folder = dir.File("folder");
};

// What is not a regular file is refused at once, named in the error: a FIFO would block the
// open for ever, a device like /dev/zero would be read until memory runs out. Each runs in a
// child with a time limit, so that a load that blocks ends as a failure.
TEST(FileImage, LoadRefusesWhatIsNotARegularFile) {
    TempDir dir;
    const std::string fifo = dir.File("pipe.cmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    struct Case {
        std::string path, reason;
    } cases[] = {
        {fifo, "Not a regular file"},
        {"/dev/zero", "Not a regular file"},
        {"/dev/null", "Not a regular file"},
        {dir.path, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ChildOutcome out = RunInChild([&] { return Try([&] { Load(c.path); }); }, As::Self, 5);
        ASSERT_TRUE(out.exited) << out.Describe();
        EXPECT_EQ(out.output, "Cannot open file \"" + c.path + "\". " + c.reason);
    }
}

// The buffer is the file's size, not twice it; a file whose size says less than it holds
// (as those of /proc do) is read to its end all the same.
TEST(FileImage, LoadReadsIntoABufferOfTheFilesSize) {
    TempDir dir;
    Bytes bytes(1000003);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    Save(dir.File("big.cmp"), bytes);
    const Bytes loaded = platform::ReadWholeFile(dir.File("big.cmp"));
    EXPECT_EQ(loaded, bytes);
    EXPECT_EQ(loaded.capacity(), bytes.size());

    std::ifstream in("/proc/version", std::ios::binary);
    const Bytes expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Lstat("/proc/version").st_size, 0);
    EXPECT_EQ(platform::ReadWholeFile("/proc/version"), expected);
}

// A save through a symbolic link writes the file it names; the link stays as it was, and a
// link to a name that does not exist yet creates that file.
TEST(FileImage, SaveWritesThroughSymbolicLinks) {
    TempDir dir;
    fs::create_directory(dir.File("sub"));
    Save(dir.File("sub/real.cmp"), {1, 2, 3});
    struct Case {
        const char* link;
        std::string names;    // what the link holds
        const char* written;  // the file that gets the bytes
    } cases[] = {
        {"absolute.cmp", dir.File("sub/real.cmp"), "sub/real.cmp"},
        {"relative.cmp", "sub/real.cmp", "sub/real.cmp"},
        {"chain.cmp", "relative.cmp", "sub/real.cmp"},
        {"sub/up.cmp", "../sub/./real.cmp", "sub/real.cmp"},
        {"dangling.cmp", "sub/new.cmp", "sub/new.cmp"},
    };
    std::uint8_t n = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string link = dir.File(c.link);
        fs::create_symlink(c.names, link);
        const Bytes bytes = {n++, 0, 0xFF};
        EXPECT_EQ(Try([&] { Save(link, bytes); }), "ok");
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
        EXPECT_EQ(fs::read_symlink(link), c.names);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.File(c.written))));
        EXPECT_EQ(Load(dir.File(c.written)), bytes);
    }
    EXPECT_EQ(Entries(dir.File("sub")),
              (std::vector<std::string>{"new.cmp", "real.cmp", "up.cmp"}));

    // A loop of links is refused, and nothing is created.
    fs::create_symlink("loop-b.cmp", dir.File("loop-a.cmp"));
    fs::create_symlink("loop-a.cmp", dir.File("loop-b.cmp"));
    EXPECT_EQ(
        Try([&] { Save(dir.File("loop-a.cmp"), {1}); }),
        "Cannot create file \"" + dir.File("loop-a.cmp") + "\". Too many levels of symbolic links");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.File("loop-a.cmp"))));
}

// A file its owner made read-only is refused as a plain open for writing refuses it, even in a
// folder where a replacement could be made.
TEST_F(AsAnotherUser, SaveRefusesAFileTheUserMayNotWrite) {
    const std::string file = folder + "/locked.sur";
    Save(file, {1, 2, 3});
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    GiveToUser(folder);
    GiveToUser(file);

    EXPECT_EQ(AsUser([&] { return Try([&] { Save(file, {9}); }); }),
              "Cannot create file \"" + file + "\". Permission denied");
    EXPECT_EQ(Load(file), (Bytes{1, 2, 3}));
    EXPECT_EQ(Lstat(file).st_mode & 07777, 0444u);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"locked.sur"});
}

// In a folder the user may not write, no replacement can be made beside a file: a file the
// user may write is written in place; a new file cannot be made at all.
TEST_F(AsAnotherUser, SaveInAFolderTheUserMayNotWrite) {
    const std::string file = folder + "/sur.txt";
    Save(file, Bytes(5000, 'x'));
    GiveToUser(file);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);

    const Bytes bytes = {'n', 'e', 'w'};
    const std::string created = folder + "/new.sur";
    EXPECT_EQ(AsUser([&] {
                  return Try([&] { Save(file, bytes); }) + "|" + Try([&] { Save(created, bytes); });
              }),
              "ok|Cannot create file \"" + created + "\". Permission denied");
    EXPECT_EQ(Load(file), bytes);
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"sur.txt"});
}

// The name of the temporary file fits the file system's limit whatever the target's name.
TEST(FileImage, SaveTakesNamesUpToTheLongestAllowed) {
    TempDir dir;
    const long limit = pathconf(dir.path.c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 16);
    for (long length : {limit - 14, limit - 13, limit - 1, limit}) {
        SCOPED_TRACE(length);
        const std::string name(static_cast<std::size_t>(length - 4), 'n');
        const std::string path = dir.File((name + ".sur").c_str());
        EXPECT_EQ(Try([&] { Save(path, {1}); }), "ok");
        EXPECT_EQ(Try([&] { Save(path, {2, 3}); }), "ok");  // a replacement too
        EXPECT_EQ(Load(path), (Bytes{2, 3}));
        EXPECT_EQ(Entries(dir.path), std::vector<std::string>{name + ".sur"});
        fs::remove(path);
    }
}

// A FIFO (as a device would be) is written, never replaced by a regular file; one that no
// program reads is refused, not waited on.
TEST(FileImage, SaveWritesASpecialFileWithoutReplacingIt) {
    TempDir dir;
    const std::string fifo = dir.File("pipe.sur");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChildOutcome out = RunInChild([&] { return Try([&] { Save(fifo, {1, 2}); }); }, As::Self, 5);
    ASSERT_TRUE(out.exited) << out.Describe();
    EXPECT_EQ(out.output, "Cannot create file \"" + fifo + "\". No such device or address");
    EXPECT_TRUE(S_ISFIFO(Lstat(fifo).st_mode));

    const int reader = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(Try([&] { Save(fifo, {7, 8, 9}); }), "ok");
    std::uint8_t got[8] = {};
    EXPECT_EQ(read(reader, got, sizeof got), 3);
    EXPECT_EQ(Bytes(got, got + 3), (Bytes{7, 8, 9}));
    close(reader);
    EXPECT_TRUE(S_ISFIFO(Lstat(fifo).st_mode));
    EXPECT_EQ(Entries(dir.path), std::vector<std::string>{"pipe.sur"});
}

// A file with other names is written in place, so that every name sees the new bytes.
TEST(FileImage, SaveWritesAFileWithOtherNamesInPlace) {
    TempDir dir;
    Save(dir.File("a.cmp"), Bytes(100, 1));
    ASSERT_EQ(link(dir.File("a.cmp").c_str(), dir.File("b.cmp").c_str()), 0);
    const ino_t inode = Lstat(dir.File("a.cmp")).st_ino;
    Save(dir.File("a.cmp"), {4, 5, 6});
    EXPECT_EQ(Load(dir.File("b.cmp")), (Bytes{4, 5, 6}));
    EXPECT_EQ(Lstat(dir.File("a.cmp")).st_ino, inode);
    EXPECT_EQ(Lstat(dir.File("a.cmp")).st_nlink, 2u);
    EXPECT_EQ(Entries(dir.path), (std::vector<std::string>{"a.cmp", "b.cmp"}));
}

// Root saving another user's file leaves it that user's, with its group and mode.
TEST(FileImage, SaveKeepsOwnerGroupAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    TempDir dir;
    const std::string file = dir.File("theirs.cmp");
    Save(file, {1});
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    Save(file, {2});
    const struct stat st = Lstat(file);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Load(file), Bytes{2});
}

// While a save of a private file runs, no other user may read what it writes: the temporary
// file beside it never has more permissions than the file. A new file gets the usual mode.
TEST(FileImage, TheTemporaryFileIsPrivateFromTheStart) {
    TempDir dir;
    const mode_t old_mask = umask(022);
    const std::string file = dir.File("private.sur");
    Save(file, {1});
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);

    std::atomic<bool> done{false};
    std::atomic<int> seen{0};
    std::atomic<mode_t> modes{0};
    std::thread watcher([&] {
        while (!done) {
            DIR* d = opendir(dir.path.c_str());
            if (!d) continue;
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name == "." || name == ".." || name == "private.sur") continue;
                struct stat st;
                if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                    modes |= st.st_mode & 07777;
                    ++seen;
                }
            }
            closedir(d);
        }
    });
    const Bytes big(16u << 20, 0x5A);
    for (int i = 0; i < 20 && seen == 0; ++i) Save(file, big);
    done = true;
    watcher.join();
    EXPECT_GT(seen.load(), 0) << "the temporary file was never seen";
    EXPECT_EQ(modes.load() & 077, 0u);
    EXPECT_EQ(Lstat(file).st_mode & 07777, 0600u);

    Save(dir.File("new.sur"), {1});
    EXPECT_EQ(Lstat(dir.File("new.sur")).st_mode & 07777, 0644u);
    umask(old_mask);
}

// A file-size limit whose signal is not ignored ends the write, not the program, and leaves
// no temporary file behind.
TEST(FileImage, ASizeLimitSignalLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string file = dir.File("keep.sur");
    Save(file, {1, 2, 3});
    ChildOutcome out = RunInChild([&] {
        signal(SIGXFSZ, SIG_DFL);
        struct rlimit small = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
        return Try([&] { Save(file, Bytes(100000, 9)); });
    });
    ASSERT_TRUE(out.exited) << out.Describe();
    EXPECT_EQ(out.output, "Cannot write file \"" + file + "\". File too large");
    EXPECT_EQ(Load(file), (Bytes{1, 2, 3}));
    EXPECT_EQ(Entries(dir.path), std::vector<std::string>{"keep.sur"});
}

TEST(FileNames, HostPathRules) {
    EXPECT_EQ(platform::ExtractFileName("/home/me/ship.cmp"), "ship.cmp");
    EXPECT_EQ(platform::ExtractFileName("ship.cmp"), "ship.cmp");
    EXPECT_EQ(platform::ExtractFileName("/home/me/"), "");
    EXPECT_EQ(platform::ExtractFilePath("/home/me/ship.cmp"), "/home/me/");
    EXPECT_EQ(platform::ExtractFilePath("ship.cmp"), "");
#ifndef _WIN32
    EXPECT_EQ(platform::ExtractFileName("/a/b\\c:d.sur"), "b\\c:d.sur");
#endif
}

TEST(Format, PrintfConventions) {
    EXPECT_EQ(platform::Format("%d %f 0x%08X", 65535, 1.5, 0xCCu), "65535 1.500000 0x000000CC");
    std::string long_text(1000, 'x');
    EXPECT_EQ(platform::Format("%s!", long_text.c_str()), long_text + "!");
    std::string out = "a";
    platform::AppendFormat(out, "%s%d", long_text.c_str(), 7);
    EXPECT_EQ(out, "a" + long_text + "7");
}

}  // namespace
