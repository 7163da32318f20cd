// The session file: private to the user from its first byte, replaced whole, and not taken on
// trust when someone else could have put it there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <fstream>

#include "accountclient/SessionFile.h"

namespace vex::test {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, named after the process and the test, so parallel runs do
// not meet. SetUp only removes leftovers: the "data" folder does not exist until the first Store
// has made it.
class SessionFileTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) / ("session-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        path_ = dir_ / "data" / "account-session.json";
    }
    void TearDown() override { fs::remove_all(dir_); }

    static mode_t Mode(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 0777;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path_.parent_path())) names.push_back(e.path().filename().string());
        return names;
    }

    fs::path dir_;
    fs::path path_;
};

TEST_F(SessionFileTest, KeepsTheSessionForTheUserAloneWhateverTheUmask) {
    // The umask belongs to the whole process, so it is put back before the first assertion, which
    // could leave the test early.
    const mode_t old = ::umask(0);  // the widest a careless environment could ask for
    SessionFile file(path_);
    const IoStatus stored = file.Store("sess-abc");
    ::umask(old);
    ASSERT_TRUE(stored.Ok()) << stored.error;
    EXPECT_EQ(Mode(path_), 0600u);
    EXPECT_EQ(file.Load(), "sess-abc");
    EXPECT_EQ(SessionFile(path_).Load(), "sess-abc") << "a new run reads it back";
}

TEST_F(SessionFileTest, ReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
    SessionFile file(path_);
    ASSERT_TRUE(file.Store("first").Ok());
    // The old file still exists while its replacement is written, so the two cannot share an inode
    // number; an unchanged number would mean the file was rewritten in place.
    const auto inode = [&] {
        struct stat st {};
        ::stat(path_.c_str(), &st);
        return st.st_ino;
    };
    const auto before = inode();
    ASSERT_TRUE(file.Store("second").Ok());
    EXPECT_NE(inode(), before) << "a new file renamed over the old, not the old one rewritten";
    EXPECT_EQ(file.Load(), "second");
    EXPECT_EQ(Entries(), std::vector<std::string>{"account-session.json"});
    EXPECT_EQ(Mode(path_), 0600u);
}

TEST_F(SessionFileTest, AReaderSeesTheOldSessionOrTheNewNeverAPiece) {
    SessionFile file(path_);
    // Equal lengths with no character in common: a cut or mixed read equals neither string. A read
    // that finds no session counts as torn too, so the file may not vanish between two stores.
    const std::string a(1000, 'a'), b(1000, 'b');
    ASSERT_TRUE(file.Store(a).Ok());
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0}, reads{0};
    std::thread reader([&] {
        SessionFile mine(path_);
        while (!stop) {
            const auto s = mine.Load();
            ++reads;
            if (!s || (*s != a && *s != b)) ++torn;
        }
    });
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(file.Store(i % 2 ? a : b).Ok());
    stop = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0);
}

TEST_F(SessionFileTest, AFailedWriteKeepsTheOldSession) {
    SessionFile file(path_);
    ASSERT_TRUE(file.Store("kept").Ok());
    // Permission bits do not stop root, so the store below would succeed and prove nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    // Without write permission on the folder no new file can be created or renamed in it. The
    // permission comes back before the checks, so that a failure cannot hinder TearDown.
    fs::permissions(path_.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    const IoStatus failed = file.Store("lost");
    fs::permissions(path_.parent_path(), fs::perms::owner_all);
    EXPECT_FALSE(failed.Ok());
    EXPECT_EQ(file.Load(), "kept");
}

TEST_F(SessionFileTest, AnEmptySessionRemovesTheFile) {
    SessionFile file(path_);
    ASSERT_TRUE(file.Store("x").Ok());
    ASSERT_TRUE(file.Store("").Ok());
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(file.Load(), std::nullopt);
    EXPECT_TRUE(file.Store("").Ok()) << "clearing nothing is fine";
}

TEST_F(SessionFileTest, RefusesFilesItCannotTrust) {
    SessionFile file(path_);
    ASSERT_TRUE(file.Store("good").Ok());

    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const fs::path other = dir_ / "elsewhere.json";
    // Each case puts something different at path_. The header breaker is valid JSON: the raw
    // string keeps \r\n as JSON escapes, which become real line breaks only when parsed, so the
    // session's content has to be checked after decoding.
    const std::vector<Case> cases = {
        {"garbage", [&] { std::ofstream(path_) << "not json"; }},
        {"a header breaker", [&] { std::ofstream(path_) << R"({"version":1,"session":"a\r\nX-Evil: 1"})"; }},
        {"a link to another file",
         [&] {
             // The target is a well-formed session, which leaves the link itself as the only
             // reason to refuse it.
             std::ofstream(other) << R"({"version":1,"session":"theirs"})";
             fs::remove(path_);
             fs::create_symlink(other, path_);
         }},
        {"a folder", [&] {
             fs::remove(path_);
             fs::create_directory(path_);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, be it a file, a link or a folder. For a link this
        // removes the link and not its target.
        fs::remove_all(path_);
        c.make();
        std::string problem;
        EXPECT_EQ(file.Load(&problem), std::nullopt);
        EXPECT_FALSE(problem.empty());
    }
    EXPECT_FALSE(file.Store("a\nb").Ok()) << "a malformed session is never written";
}

TEST_F(SessionFileTest, AWidenedModeIsNarrowedAgain) {
    SessionFile file(path_);
    ASSERT_TRUE(file.Store("s").Ok());
    // Mode 0644. Load still returns the session, and narrows the file to 0600 as it does so.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(file.Load(), "s");
    EXPECT_EQ(Mode(path_), 0600u);
}

TEST_F(SessionFileTest, LivesInTheUserDataDirectory) {
    const char* old = std::getenv("VEX_DATA_DIR");
    // Copied before setenv, which may invalidate the pointer from getenv. The pointer's nullness
    // is still used below to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("VEX_DATA_DIR", (dir_ / "vd").c_str(), 1);
    EXPECT_EQ(SessionFile::DefaultPath(), dir_ / "vd" / "account-session.json");
    if (old)
        ::setenv("VEX_DATA_DIR", saved.c_str(), 1);
    else
        ::unsetenv("VEX_DATA_DIR");
}

}  // namespace
}  // namespace vex::test
