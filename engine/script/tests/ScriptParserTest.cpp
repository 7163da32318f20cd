/*
 * Checks the parser mostly on text in memory: the fields each command gets, how timing passes from
 * line to line and from piece to piece, and how error messages begin. The last test goes through a
 * real file to see the path put in front of the error. The expected line numbers count comments,
 * blank lines and bare timings as well as commands.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/script/Script.h"

namespace vex {
namespace {

using T = ScriptCommand::Type;
using A = ScriptCommand::Action;

TEST(ScriptParser, ReadsEveryCommandWithItsTiming) {
    const char* text =
        "# warm-up\n"
        "pointer move 10 20\n"
        "at 0.5 pointer down 400 300\n"
        "pointer up 401.5 299 right   # same time\n"
        "frame 30\n"
        "touch 2 began 100 50\n"
        "touch 2 cancelled 100 50\n"
        "key press Escape\n"
        "key down leftshift\n"
        "text \"Za\\\"żółć\\\\ \"\n"
        "wheel -2.5\n"
        "pause on\n"
        "at 3 shot out/a.png\n"
        "dump state.json\n"
        "quit\n";
    Script s;
    std::string err;
    ASSERT_TRUE(ParseScript(text, s, err)) << err;
    // 15 lines give 13 commands: the comment and the bare "frame 30" make none.
    ASSERT_EQ(s.commands.size(), 13u);
    const auto& c = s.commands;
    // No timing has been given yet, so the starting one applies: frame 1.
    EXPECT_TRUE(c[0].byFrame);
    EXPECT_EQ(c[0].frame, 1);
    EXPECT_EQ(c[0].action, A::Move);
    EXPECT_FALSE(c[1].byFrame);
    EXPECT_EQ(c[1].at, 0.5);
    EXPECT_EQ(c[1].position, glm::vec2(400, 300));
    // This line names no time and takes 0.5 from the line above.
    EXPECT_EQ(c[2].at, 0.5);
    EXPECT_EQ(c[2].button, MouseButton::Right);
    EXPECT_EQ(c[2].line, 4);
    // The bare "frame 30" switches the lines below it from time back to frames.
    EXPECT_TRUE(c[3].byFrame);
    EXPECT_EQ(c[3].frame, 30);
    EXPECT_EQ(c[3].type, T::Touch);
    EXPECT_EQ(c[3].touchId, 2);
    // The script uses the spelling with two l's, which the parser accepts beside "canceled".
    EXPECT_EQ(c[4].phase, TouchPhase::Canceled);
    EXPECT_EQ(c[5].action, A::Press);
    EXPECT_EQ(c[5].key, Key::Escape);
    // Written in lower case in the script, so the name lookup must not insist on capitals.
    EXPECT_EQ(c[6].key, Key::LeftShift);
    // In the script the quote and the backslash are each escaped by a backslash, which is dropped;
    // the UTF-8 letters pass through byte by byte and the space before the closing quote is kept.
    EXPECT_EQ(c[7].text, "Za\"żółć\\ ");
    EXPECT_EQ(c[8].wheel, -2.5f);
    EXPECT_TRUE(c[9].pause);
    EXPECT_EQ(c[10].type, T::Shot);
    EXPECT_EQ(c[10].text, "out/a.png");
    EXPECT_EQ(c[10].at, 3);
    EXPECT_EQ(c[11].type, T::Dump);
    // The dump has no timing of its own and stays on the "at 3" of the shot.
    EXPECT_FALSE(c[11].byFrame);
    EXPECT_EQ(c[12].type, T::Quit);
    EXPECT_EQ(c[12].line, 15);
}

TEST(ScriptParser, SkipCountsFramesFromItsOwnTiming) {
    Script s;
    std::string err;
    ASSERT_TRUE(ParseScript("skip 600\nframe 40 skip 1\nat 2.5 skip 90\n", s, err)) << err;
    ASSERT_EQ(s.commands.size(), 3u);
    for (const auto& c : s.commands) EXPECT_EQ(c.type, T::Skip);
    // frames is the length of the skip and frame is when it starts; the second line uses 1 and 40
    // so that a mix-up of the two would show.
    EXPECT_EQ(s.commands[0].frames, 600);
    EXPECT_EQ(s.commands[0].frame, 1);
    EXPECT_EQ(s.commands[1].frames, 1);
    EXPECT_EQ(s.commands[1].frame, 40);
    EXPECT_EQ(s.commands[2].frames, 90);
    EXPECT_FALSE(s.commands[2].byFrame);
    EXPECT_EQ(s.commands[2].at, 2.5);
}

TEST(ScriptParser, RelativeTimingCountsFramesFromTheCommandBefore) {
    Script s;
    std::string err;
    ASSERT_TRUE(ParseScript("next pointer down 1 2\n"
                            "pointer up 1 2        # same frame as the line above\n"
                            "after 25 dump a.json\n"
                            "after 0 shot a.png\n"
                            "after 10\n"
                            "key press Enter\n"
                            "text \"x\"\n"
                            "frame 90 quit\n",
                            s, err))
        << err;
    ASSERT_EQ(s.commands.size(), 7u);
    struct Expect {
        bool relative;
        int64_t after;
    };
    // One entry per command; the bare "after 10" has none. Its delay goes to the Enter key and the
    // text line behind it gets 0, just as the pointer up gets 0 after "next". The absolute "frame
    // 90" ends relative timing.
    const Expect expected[] = {{true, 1}, {true, 0}, {true, 25}, {true, 0}, {true, 10}, {true, 0}, {false, 0}};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(s.commands[i].relative, expected[i].relative) << i;
        EXPECT_EQ(s.commands[i].after, expected[i].after) << i;
        EXPECT_TRUE(s.commands[i].byFrame) << i;
    }
    EXPECT_EQ(s.commands[6].frame, 90);
    EXPECT_EQ(s.commands[5].line, 7);
}

TEST(ScriptParser, PiecesOfOneScriptContinueItsTimingAndLineNumbers) {
    ScriptParseState state;
    Script s;
    std::string err;
    ASSERT_TRUE(ParseScriptMore("frame 5\nkey press A\n", state, s, err)) << err;
    ASSERT_TRUE(ParseScriptMore("key press B\nnext key press C\n", state, s, err)) << err;
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[1].frame, 5) << "the bare timing of the first piece still holds";
    EXPECT_FALSE(s.commands[1].relative);
    EXPECT_EQ(s.commands[1].line, 3);
    EXPECT_EQ(s.commands[2].line, 4);
    EXPECT_TRUE(s.commands[2].relative);
    // A refused piece leaves the script and the state as they were.
    EXPECT_FALSE(ParseScriptMore("key press D\nframe 2 quit\n", state, s, err));
    EXPECT_EQ(err.rfind("line 6: frame goes backwards", 0), 0u) << err;
    EXPECT_EQ(s.commands.size(), 3u);
    ASSERT_TRUE(ParseScriptMore("quit\n", state, s, err)) << err;
    ASSERT_EQ(s.commands.size(), 4u);
    EXPECT_EQ(s.commands[3].line, 5);
    EXPECT_TRUE(s.commands[3].relative) << "a relative timing goes on into the next piece";
    // "key press C" has used up the one frame of "next", so this runs in the same frame as that
    // key.
    EXPECT_EQ(s.commands[3].after, 0);
}

TEST(ScriptParser, ErrorsNameTheLineAndTheFault) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each expected text is matched as the start of the message, so a row may leave out the end.
    // Several rows sit just outside a limit, such as "skip 0", "frame 0" and a bare ".json"; the
    // touch row begins with two blank lines to show that these are counted.
    const Case cases[] = {
        {"quit\njump 3\n", "line 2: unknown command 'jump'"},
        {"pointer down 10\n", "line 1: 'pointer' needs down|move|up X Y"},
        {"pointer drag 1 2\n", "line 1: 'pointer' needs"},
        {"pointer down 1 2 thumb\n", "line 1: unknown mouse button 'thumb'"},
        {"pointer down 1 2e\n", "line 1: 'pointer' needs"},
        {"\n\ntouch x began 1 2\n", "line 3: 'touch' needs ID"},
        {"touch 1 hovering 1 2\n", "line 1: unknown touch phase 'hovering'"},
        {"key down Hyper\n", "line 1: unknown key 'Hyper'"},
        {"key tap A\n", "line 1: 'key' needs down|up|press NAME"},
        {"text hello\n", "line 1: 'text' needs a quoted string"},
        {"text \"open\n", "line 1: unterminated text"},
        {"wheel lots\n", "line 1: 'wheel' needs a number"},
        {"pause maybe\n", "line 1: 'pause' needs on or off"},
        {"skip\n", "line 1: 'skip' needs a number of frames (1 or more)"},
        {"skip 0\n", "line 1: 'skip' needs a number of frames (1 or more)"},
        {"skip 2.5\n", "line 1: 'skip' needs a number of frames"},
        {"skip 3 frames\n", "line 1: unexpected 'frames'"},
        {"shot picture.jpg\n", "line 1: 'shot' needs a file name ending in .png"},
        {"dump .json\n", "line 1: 'dump' needs a file name ending in .json"},
        {"at -1 quit\n", "line 1: 'at' needs a time"},
        {"at soon quit\n", "line 1: 'at' needs a time"},
        {"at 2\nat 1 quit\n", "line 2: time goes backwards"},
        {"frame 0 quit\n", "line 1: 'frame' needs a frame number"},
        {"frame 9\nframe 3\n", "line 2: frame goes backwards"},
        {"quit now\n", "line 1: unexpected 'now'"},
        {"wheel 1 2\n", "line 1: unexpected '2'"},
        {"\"quit\"\n", "line 1: a command cannot be quoted"},
        {"after quit\n", "line 1: 'after' needs a number of frames (0 or more)"},
        {"after -2 quit\n", "line 1: 'after' needs a number of frames (0 or more)"},
        {"after 1.5 quit\n", "line 1: 'after' needs a number of frames"},
        {"next jump\n", "line 1: unknown command 'jump'"},
    };
    for (const auto& c : cases) {
        Script s;
        s.commands.resize(3);  // a failed parse leaves nothing behind
        std::string err;
        EXPECT_FALSE(ParseScript(c.text, s, err)) << c.text;
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << "got: " << err << "\nfor: " << c.text;
        EXPECT_TRUE(s.commands.empty());
    }
}

TEST(ScriptParser, EmptyAndCommentOnlyScriptsAreFineAndFilesNameThePath) {
    Script s;
    std::string err;
    EXPECT_TRUE(ParseScript("", s, err));
    EXPECT_TRUE(ParseScript("# nothing\n\n   \n", s, err));
    EXPECT_TRUE(s.commands.empty());
    // Unlike the follower, a whole-text parse takes a last line that has no newline.
    EXPECT_TRUE(ParseScript("quit", s, err));  // no final newline
    EXPECT_EQ(s.commands.size(), 1u);

    const std::string path = ::testing::TempDir() + "/bad-script-" + std::to_string(getpid()) + ".txt";
    std::ofstream(path) << "quit\nfly\n";
    EXPECT_FALSE(LoadScriptFile(path, s, err));
    EXPECT_EQ(err, path + ":2: unknown command 'fly'");
    // With the file gone, the same path now serves to test the failure to open.
    std::remove(path.c_str());
    EXPECT_FALSE(LoadScriptFile(path, s, err));
    EXPECT_NE(err.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace vex
