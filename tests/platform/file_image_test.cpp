#include "platform/file_image.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/file_names.h"
#include "platform/format.h"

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

TEST(FileImage, ReadCopiesWhatIsThereAndNeverBeyond) {
    platform::FileImage image;
    image.Assign({1, 2, 3, 4, 5});
    std::uint8_t buf[4] = {9, 9, 9, 9};
    image.Seek(3);
    EXPECT_EQ(image.Read(buf, 4), 2u);
    EXPECT_EQ(buf[0], 4);
    EXPECT_EQ(buf[1], 5);
    EXPECT_EQ(buf[2], 9);  // the rest of the record keeps what it held
    EXPECT_EQ(image.Position(), 5u);
    EXPECT_EQ(image.Read(buf, 4), 0u);
    image.Seek(100);
    EXPECT_EQ(image.Read(buf, 4), 0u);
    EXPECT_TRUE(image.Holds(1, 4));
    EXPECT_FALSE(image.Holds(2, 4));
    EXPECT_FALSE(image.Holds(6, 0));
    EXPECT_FALSE(image.Holds(0xFFFFFFFFu, 4));
}

TEST(FileImage, WriteOverwritesAndAppends) {
    platform::FileImage image;
    image.Assign({1, 2, 3});
    const std::uint8_t data[] = {7, 8};
    image.Seek(2);
    image.Write(data, 2);
    EXPECT_EQ(image.Bytes(), (std::vector<std::uint8_t>{1, 2, 7, 8}));
    EXPECT_EQ(image.Position(), 4u);

    platform::FileImage copy;
    copy.LoadFrom(image);
    EXPECT_EQ(copy.Bytes(), image.Bytes());
    EXPECT_EQ(copy.Position(), 0u);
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
