/*
 * Plays short scripts through a ScriptRunner by hand, one frame at a time, and checks what reaches
 * the Input and the host. The frames keep one order: Input::BeginFrame, then BeforeUpdate, which
 * feeds the input that is due, then the checks on it, then AfterRender, which carries out the
 * outputs. FakeHost records the host calls in order, so the tests compare whole lists and would
 * notice a missing, doubled or misplaced call.
 */
#include <gtest/gtest.h>

#include "engine/script/ScriptRunner.h"

namespace vex {
namespace {

// Each call adds one line to log, in call order. failWrites makes only ScriptShot fail, and the
// attempt is logged even then.
struct FakeHost : ScriptHost {
    std::vector<std::string> log;
    bool failWrites = false;
    void ScriptPause(bool p) override { log.push_back(p ? "pause" : "resume"); }
    void ScriptSkip(int64_t frames) override { log.push_back("skip " + std::to_string(frames)); }
    bool ScriptShot(const std::string& path, std::string& error) override {
        log.push_back("shot " + path);
        if (failWrites) error = "disk full";
        return !failWrites;
    }
    bool ScriptDump(const std::string& path, std::string& error) override {
        log.push_back("dump " + path);
        return true;
    }
    void ScriptQuit() override { log.push_back("quit"); }
};

// A parse failure is reported with the parser's message but does not stop the test: EXPECT_TRUE is
// not fatal, and ASSERT_TRUE cannot be used in a function that returns a value.
Script Parse(const char* text) {
    Script s;
    std::string err;
    EXPECT_TRUE(ParseScript(text, s, err)) << err;
    return s;
}

TEST(ScriptRunner, FeedsInputWhenDueAndOutputsAfterTheFrame) {
    ScriptRunner run(Parse("pointer down 5 6\n"
                           "frame 3 key press Space\n"
                           "at 0.1 touch 1 began 7 8\n"
                           "shot a.png\n"
                           "dump b.json\n"
                           "frame 5 quit\n"));
    FakeHost host;
    Input in;
    in.simulateMouseWithTouches = false;
    double t = 0;
    std::vector<std::string> seen;
    // t is 0.05, 0.1 and 0.15 in the first three frames, so by frame 3 the touch's 0.1 s has
    // passed. The limit of 6 leaves one frame beyond the expected quit, so a quit one frame late
    // would show up as quit@6.
    for (int64_t frame = 1; frame <= 6 && !run.Finished(); ++frame) {
        t += 0.05;
        in.BeginFrame();
        run.BeforeUpdate(frame, t, in, host);
        if (in.MousePressed(MouseButton::Left)) seen.push_back("press@" + std::to_string(frame));
        if (in.KeyPressed(Key::Space)) seen.push_back("space@" + std::to_string(frame));
        if (in.KeyReleased(Key::Space)) seen.push_back("space-up@" + std::to_string(frame));
        if (in.TouchCount() && in.Touches()[0].phase == TouchPhase::Began) seen.push_back("touch@" + std::to_string(frame));
        run.AfterRender(host);
        // FakeHost only records the quit, so the loop has to end itself.
        if (!host.log.empty() && host.log.back() == "quit") {
            seen.push_back("quit@" + std::to_string(frame));
            break;
        }
    }
    // The touch waits for both the key's frame and its own time (file order), 0.1 s is frame 3.
    const std::vector<std::string> expected = {"press@1", "space@3", "touch@3", "space-up@4", "quit@5"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(host.log, (std::vector<std::string>{"shot a.png", "dump b.json", "quit"}));
    EXPECT_TRUE(run.Errors().empty());
}

TEST(ScriptRunner, PauseGoesToTheHostAndWriteFailuresAreKept) {
    ScriptRunner run(Parse("pause on\nframe 2 pause off\nshot x.png\n"));
    FakeHost host;
    host.failWrites = true;
    Input in;
    for (int64_t f = 1; f <= 3; ++f) {
        in.BeginFrame();
        run.BeforeUpdate(f, 0, in, host);
        run.AfterRender(host);
    }
    EXPECT_EQ(host.log, (std::vector<std::string>{"pause", "resume", "shot x.png"}));
    ASSERT_EQ(run.Errors().size(), 1u);
    // The runner puts the script line of the failed command, here the third, before the host's
    // message.
    EXPECT_EQ(run.Errors()[0], "line 3: disk full");
    EXPECT_TRUE(run.Finished());
}

TEST(ScriptRunner, SkipsGoToTheHostWhenDueAndShotOrDumpFramesAskToBeDrawn) {
    ScriptRunner run(Parse("skip 30\n"
                           "frame 2 shot a.png\n"
                           "frame 3 quit\n"
                           "frame 4 dump b.json\n"
                           "frame 5 skip 2\n"));
    FakeHost host;
    Input in;
    std::vector<std::string> outputFrames;
    for (int64_t f = 1; f <= 5; ++f) {
        in.BeginFrame();
        run.BeforeUpdate(f, 0, in, host);
        // This has to be asked before AfterRender, which leaves OutputDue false.
        if (run.OutputDue()) outputFrames.push_back(std::to_string(f));
        run.AfterRender(host);
        EXPECT_FALSE(run.OutputDue()) << "frame " << f;  // the outputs are done with the frame
    }
    // A quit alone does not need a picture.
    EXPECT_EQ(outputFrames, (std::vector<std::string>{"2", "4"}));
    // The script goes on after its quit: the dump of frame 4 and the skip of frame 5 still reach
    // the host.
    EXPECT_EQ(host.log, (std::vector<std::string>{"skip 30", "shot a.png", "quit", "dump b.json", "skip 2"}));
}

TEST(ScriptRunner, RelativeCommandsCountFromTheLastRunOrTheLastIdleFrameWhenAppended) {
    ScriptRunner run(Parse("frame 3 key press A\n"
                           "next key press B\n"
                           "after 3 dump a.json\n"
                           "after 0 shot a.png\n"));
    FakeHost host;
    Input in;
    std::vector<std::string> seen;
    auto frameRun = [&](int64_t f) {
        in.BeginFrame();
        run.BeforeUpdate(f, 0, in, host);
        if (in.KeyPressed(Key::A)) seen.push_back("A@" + std::to_string(f));
        if (in.KeyPressed(Key::B)) seen.push_back("B@" + std::to_string(f));
        if (in.KeyPressed(Key::C)) seen.push_back("C@" + std::to_string(f));
        // Added once per frame, however many outputs are due in it.
        if (run.OutputDue()) seen.push_back("out@" + std::to_string(f));
        run.AfterRender(host);
    };
    // A runs at frame 3, so "next" puts B at 4, "after 3" puts the dump at 4 + 3 = 7, and "after
    // 0" puts the shot in that same frame. Frames 8 to 10 are idle.
    for (int64_t f = 1; f <= 10; ++f) frameRun(f);
    EXPECT_TRUE(run.Exhausted());
    // Lines that arrive at frame 11, after idle frames, count from frame 10: "next" is frame 11.
    run.Append(Parse("next key press C\nafter 2 quit\n"));
    EXPECT_FALSE(run.Exhausted());
    // The quit is due 2 frames after C, at frame 13, so running to 14 reaches it. It shows in the
    // host's log but not in seen, because a quit does not make OutputDue true.
    for (int64_t f = 11; f <= 14; ++f) frameRun(f);
    EXPECT_EQ(seen, (std::vector<std::string>{"A@3", "B@4", "out@7", "C@11"}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"dump a.json", "shot a.png", "quit"}));
    EXPECT_TRUE(run.Finished());
}

}  // namespace
}  // namespace vex
