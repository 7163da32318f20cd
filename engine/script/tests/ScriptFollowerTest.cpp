/*
 * Runs the follower against a real file that grows between polls: a half-written line, an idle
 * poll, the completed line, then a bad one, and last a path with no file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "engine/script/ScriptFollower.h"

namespace vex {
namespace {

std::string TempPath(const std::string& name) {
    // The process id keeps parallel runs from sharing a file.
    return ::testing::TempDir() + "/" + std::to_string(getpid()) + "-" + name;
}

void Append(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the bytes are written before the
    // next Poll.
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

TEST(ScriptFollower, TakesOnlyCompleteLinesAndGoesOnWhereItStopped) {
    const std::string path = TempPath("follow.txt");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "frame 2 key press A\nkey pre";
    ScriptFollower follow(path);
    Script s;
    std::string err;
    ASSERT_TRUE(follow.Poll(s, err)) << err;
    ASSERT_EQ(s.commands.size(), 1u) << "the unfinished line waits";
    ASSERT_TRUE(follow.Poll(s, err)) << err;
    EXPECT_EQ(s.commands.size(), 1u) << "nothing new, nothing taken twice";
    Append(path, "ss B\nnext quit\n");
    ASSERT_TRUE(follow.Poll(s, err)) << err;
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[1].key, Key::B);
    // The "frame 2" taken by the first poll still times this line.
    EXPECT_EQ(s.commands[1].frame, 2);
    EXPECT_EQ(s.commands[1].line, 2);
    EXPECT_TRUE(s.commands[2].relative);
    EXPECT_EQ(s.commands[2].line, 3);

    // A bad line stops the follower with the file's line number.
    Append(path, "key press C\nfly away\n");
    EXPECT_FALSE(follow.Poll(s, err));
    EXPECT_EQ(err, path + ":5: unknown command 'fly'");
    EXPECT_EQ(s.commands.size(), 3u);
    Append(path, "quit\n");
    EXPECT_FALSE(follow.Poll(s, err));
    EXPECT_EQ(s.commands.size(), 3u);
    std::remove(path.c_str());

    ScriptFollower missing(TempPath("no-such-script.txt"));
    EXPECT_FALSE(missing.Poll(s, err));
    EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
}

}  // namespace
}  // namespace vex
