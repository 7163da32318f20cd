// Running espeak-ng and oggenc: arguments reach the program untouched, failures say why, and
// a program that hangs is stopped.
#include <gtest/gtest.h>

#include "tools/narration/Subprocess.h"
#include "tools/narration/TempFolder.h"

namespace vex::narration {
namespace {

class ProgramRuns : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = TempFolder::Create("narration-test-");
        ASSERT_TRUE(made.Ok()) << made.error;
        folder_ = std::move(made.value);
    }
    // Each test has its own folder, but the cases looped over inside one test share this log.
    std::filesystem::path Log() const { return folder_.Path() / "run.log"; }

    TempFolder folder_;
};

TEST_F(ProgramRuns, ArgumentsReachTheProgramWithoutAShell) {
    // A shell would split this at the spaces, expand the substitutions and act on the semicolon,
    // pipe and redirect. printf with %s adds no newline, so the output can be compared for exact
    // equality.
    const std::string tricky = "a;b $(rm -rf x) 'c' `d` > e | f";
    auto out = RunProgramForOutput({{"printf", "%s", tricky}, Log()});
    ASSERT_TRUE(out.Ok()) << out.error;
    EXPECT_EQ(out.value, tricky);
}

TEST_F(ProgramRuns, BothOutputStreamsLandInTheLog) {
    auto out = RunProgramForOutput({{"sh", "-c", "echo to-out; echo to-err >&2"}, Log()});
    ASSERT_TRUE(out.Ok()) << out.error;
    EXPECT_NE(out.value.find("to-out"), std::string::npos);
    EXPECT_NE(out.value.find("to-err"), std::string::npos);
}

TEST_F(ProgramRuns, FailuresSayWhyAndShowTheProgramsWords) {
    // Four ways to fail: the program's own exit code, death by a signal, a program that cannot be
    // started, and an empty argument list. In the second, $$ is the shell's own process id, so sh
    // kills itself.
    struct Case {
        std::vector<std::string> arguments;
        std::vector<const char*> said;
    } cases[] = {
        {{"sh", "-c", "echo voice missing >&2; exit 3"}, {"exit code 3", "voice missing"}},
        {{"sh", "-c", "kill -9 $$"}, {"signal 9"}},
        {{"vex-no-such-program-anywhere"}, {"cannot start vex-no-such-program-anywhere"}},
        {{}, {"no program"}},
    };
    for (const auto& c : cases) {
        auto status = RunProgram({c.arguments, Log()});
        ASSERT_FALSE(status.Ok());
        for (const char* words : c.said) EXPECT_NE(status.error.find(words), std::string::npos) << status.error;
    }
}

TEST_F(ProgramRuns, AProgramThatHangsIsStopped) {
    // The limit of 0.2 is far below the 60 seconds of sleep, so only a stopped program lets the
    // test end early.
    auto status = RunProgram({{"sleep", "60"}, Log(), 0.2});
    ASSERT_FALSE(status.Ok());
    EXPECT_NE(status.error.find("did not finish"), std::string::npos) << status.error;
}

TEST(NarrationTempFolder, IsRemovedWithItsFilesWhenItsOwnerGoes) {
    // Declared outside the block so that the path can still be checked after its owner is
    // destroyed.
    std::filesystem::path path;
    {
        auto made = TempFolder::Create("narration-test-");
        ASSERT_TRUE(made.Ok()) << made.error;
        TempFolder moved = std::move(made.value);
        path = moved.Path();
        ASSERT_TRUE(std::filesystem::is_directory(path));
        // A folder inside the folder makes sure that the removal is recursive.
        std::filesystem::create_directories(path / "inner");
        EXPECT_TRUE(made.value.Path().empty());  // the moved-from folder owns nothing
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace vex::narration
