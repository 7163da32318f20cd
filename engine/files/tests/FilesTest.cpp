/*
 * Exercises the file functions on a real temporary directory, and the user directory functions on
 * environment variables set for the purpose. FilesTest holds a TempDir, and GoogleTest builds a
 * new fixture for each test, so no test sees another's files through it. Several tests compare
 * whole directory listings or re-read old content, to show what an operation left behind as well
 * as what it returned. The environment tests compare paths only and need none of the named
 * directories to exist.
 */
#include "engine/files/Files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "engine/files/tests/ScopedEnv.h"
#include "engine/files/tests/TempDir.h"

namespace vex {
namespace {
namespace fs = std::filesystem;
using test::ScopedEnv;

class FilesTest : public ::testing::Test {
protected:
    // A fatal failure here keeps GoogleTest from running the test body without a usable directory.
    void SetUp() override { ASSERT_TRUE(tmp.Ok()) << tmp.Error(); }
    std::vector<std::string> Entries() const { return tmp.Entries(); }

    test::TempDir tmp{"vex-files"};
    // Refers into tmp, so it must stay declared after it: members are initialised in declaration
    // order.
    const fs::path& dir = tmp.Path();
};

TEST_F(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFiles) {
    fs::path file = dir / "settings.json";
    // Longer than the second text, so that a tail of old content would show if the file were
    // overwritten in place.
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("first version, rather long")).Ok());
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view("second")).Ok());

    auto text = ReadFileText(file);
    ASSERT_TRUE(text.Ok()) << text.error;
    EXPECT_EQ(text.value, "second");
    // The listing is compared whole, so a leftover temporary sibling would appear as an extra
    // name.
    EXPECT_EQ(Entries(), std::vector<std::string>{"settings.json"});
}

TEST_F(FilesTest, BytesRoundTripIncludingZeros) {
    // Zeros would cut the data short if it were handled as a C string, 10 and 13 would suffer from
    // line-end translation, and 128 and 255 lie outside the range of a signed char.
    std::vector<uint8_t> data = {0, 1, 255, 0, 128, 10, 13};
    ASSERT_TRUE(WriteFileAtomic(dir / "blob.bin", std::span<const uint8_t>(data)).Ok());
    auto back = ReadFileBytes(dir / "blob.bin");
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(back.value, data);

    // Writing no bytes must still create the file, and reading it back is a success with an empty
    // value, not an error.
    ASSERT_TRUE(WriteFileAtomic(dir / "empty", std::string_view()).Ok());
    auto empty = ReadFileBytes(dir / "empty");
    ASSERT_TRUE(empty.Ok());
    EXPECT_TRUE(empty.value.empty());
}

TEST_F(FilesTest, FailedWritesAreReportedAndKeepTheOldFile) {
    ASSERT_TRUE(WriteFileAtomic(dir / "plain", std::string_view("keep me")).Ok());
    fs::create_directory(dir / "folder");

    struct Case {
        const char* what;
        fs::path target;
    };
    // The cases fail at different steps: the first two when the temporary file is created, the
    // directory target only at the rename, and the empty path at the name check before anything is
    // opened.
    const Case cases[] = {
        {"missing parent directory", dir / "missing" / "file.txt"},
        {"parent is a regular file", dir / "plain" / "file.txt"},
        {"target is a directory", dir / "folder"},
        {"no file name", fs::path()},
    };
    for (const Case& c : cases) {
        IoStatus s = WriteFileAtomic(c.target, std::string_view("data"));
        EXPECT_FALSE(s.Ok()) << c.what;
        EXPECT_FALSE(s.error.empty()) << c.what;
    }
    EXPECT_EQ(ReadFileText(dir / "plain").value, "keep me");
    // The directory case had already written its temporary file when the rename failed, so this
    // also checks the clean-up.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "plain"}));
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
}

TEST_F(FilesTest, ReadErrorsNameThePathAndReason) {
    auto missing = ReadFileText(dir / "nope.txt");
    EXPECT_FALSE(missing.Ok());
    EXPECT_NE(missing.error.find("nope.txt"), std::string::npos) << missing.error;
    // The system's text for ENOENT in the default C locale.
    EXPECT_NE(missing.error.find("No such file"), std::string::npos) << missing.error;

    // The directory can be opened for reading, so this error comes from the explicit type check in
    // ReadWhole.
    auto directory = ReadFileBytes(dir);
    EXPECT_FALSE(directory.Ok());
    EXPECT_NE(directory.error.find("directory"), std::string::npos) << directory.error;
}

TEST_F(FilesTest, ListFilesIsSortedAndSkipsFolders) {
    for (const char* name : {"b.wav", "a.ogg", "C.txt", "a-2.ogg"})
        ASSERT_TRUE(WriteFileAtomic(dir / name, std::string_view("x")).Ok());
    // Neither "sub" nor the folder inside it may turn up in the list.
    ASSERT_TRUE(CreateDirectories(dir / "sub" / "deeper").Ok());

    auto list = ListFiles(dir);
    ASSERT_TRUE(list.Ok()) << list.error;
    // Byte order puts "C" (67) before "a" (97), and "a-2.ogg" before "a.ogg" because "-" is 45 and
    // "." is 46.
    EXPECT_EQ(list.value, (std::vector<std::string>{"C.txt", "a-2.ogg", "a.ogg", "b.wav"}));

    EXPECT_FALSE(ListFiles(dir / "absent").Ok());
    // A regular file cannot be listed as a folder, and that is an error, not an empty list.
    EXPECT_FALSE(ListFiles(dir / "C.txt").Ok());
}

TEST_F(FilesTest, CreateRemoveRenameAndExists) {
    ASSERT_TRUE(CreateDirectories(dir / "x" / "y").Ok());
    EXPECT_TRUE(CreateDirectories(dir / "x" / "y").Ok()) << "an existing directory is fine";
    EXPECT_TRUE(IsDirectory(dir / "x" / "y"));

    ASSERT_TRUE(WriteFileAtomic(dir / "f", std::string_view("1")).Ok());
    EXPECT_FALSE(CreateDirectories(dir / "f").Ok()) << "a file stands in the way";

    ASSERT_TRUE(RenameFile(dir / "f", dir / "g").Ok());
    EXPECT_FALSE(FileExists(dir / "f"));
    EXPECT_TRUE(FileExists(dir / "g"));
    // The first rename took "f" away, so the source no longer exists.
    EXPECT_FALSE(RenameFile(dir / "f", dir / "h").Ok());

    EXPECT_TRUE(RemoveFile(dir / "g").Ok());
    EXPECT_FALSE(FileExists(dir / "g"));
    EXPECT_TRUE(RemoveFile(dir / "g").Ok()) << "already gone counts as removed";
    EXPECT_FALSE(RemoveFile(dir / "x").Ok()) << "a directory with content is not removed";
    EXPECT_TRUE(IsDirectory(dir / "x" / "y"));
}

TEST(UserDataDirectoryTest, FollowsTheEnvironmentInOrder) {
    // Fixed for the whole test, so that the last fallback has a known result.
    ScopedEnv home("HOME", "/home/kelda");
    {
        ScopedEnv data("VEX_DATA_DIR", "/tmp/vexdata");
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        // Wins over XDG_DATA_HOME and comes back unchanged, without "vexmora" added.
        EXPECT_EQ(UserDataDirectory(), fs::path("/tmp/vexdata"));
    }
    {
        ScopedEnv data("VEX_DATA_DIR", nullptr);
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(UserDataDirectory(), fs::path("/xdg/vexmora"));
    }
    {
        // Both variables are present but rejected, one for being empty and the other for being
        // relative, so the path is built from HOME.
        ScopedEnv data("VEX_DATA_DIR", "");
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(UserDataDirectory(), fs::path("/home/kelda/.local/share/vexmora"));
    }
}

TEST(UserCacheDirectoryTest, FollowsTheEnvironmentInOrder) {
    ScopedEnv home("HOME", "/home/kelda");
    // In the first row the cache becomes a subfolder of the data directory; the other two mirror
    // the XDG and HOME steps of the data directory test.
    const struct {
        const char* data;
        const char* xdg;
        const char* want;
    } cases[] = {
        {"/tmp/vexdata", "/xdg", "/tmp/vexdata/cache"},
        {nullptr, "/xdg", "/xdg/vexmora"},
        {"", "relative/ignored", "/home/kelda/.cache/vexmora"},
    };
    for (const auto& c : cases) {
        ScopedEnv data("VEX_DATA_DIR", c.data);
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
        EXPECT_EQ(UserCacheDirectory(), fs::path(c.want)) << c.want;
    }
}

}  // namespace
}  // namespace vex
