#include <gtest/gtest.h>

#include "game/GameCommandLine.h"

namespace vex {
namespace {

bool Parse(std::vector<std::string> args, GameOptions& out, std::string& error) {
    AppOptions app;
    if (!ParseCommandLine(args, app, error)) return false;
    return ParseGameOptions(app, out, error);
}

TEST(GameCommandLine, PracticeSeedAndTheTouchScheme) {
    GameOptions o;
    std::string error;
    ASSERT_TRUE(Parse({}, o, error)) << error;
    EXPECT_EQ(o.bots, 3);
    EXPECT_FALSE(o.seed);
    EXPECT_FALSE(o.mobileControls);
    ASSERT_TRUE(Parse({"--practice", "1", "--seed", "-42", "--mobile-preview", "--headless"}, o, error)) << error;
    EXPECT_EQ(o.bots, 1);
    EXPECT_EQ(o.seed.value_or(0), -42);
    EXPECT_TRUE(o.mobileControls);
}

TEST(GameCommandLine, BadValuesAreRefusedAndKeepTheDefaults) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--practice", "0"}, "--practice takes 1 to 3 bots"},
        {{"--practice", "4"}, "--practice takes 1 to 3 bots"},
        {{"--practice", "2x"}, "--practice takes 1 to 3 bots"},
        {{"--practice"}, "--practice needs a value"},
        {{"--seed", "99999999999"}, "--seed takes a whole number"},
        {{"--seed", ""}, "--seed takes a whole number"},
        {{"--bots", "2"}, "unknown argument '--bots'"},
    };
    for (const auto& c : cases) {
        GameOptions o;
        o.bots = 2;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(o.bots, 2);
    }
}

}  // namespace
}  // namespace vex
