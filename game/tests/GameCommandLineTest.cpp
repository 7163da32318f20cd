/*
 * Feeds argument lists through the general parser and then the game's own, and checks the options
 * or the refusal text that come out. The AppOptions filled by the first stage is the input of the
 * second, so the order is fixed, and a failure in either stage ends the parse with its message in
 * the caller's string.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/GameCommandLine.h"

namespace vex {
namespace {

// Each call starts from a fresh AppOptions, so no argument carries over to the next call. When the
// first stage refuses, the caller's options are not touched.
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
    EXPECT_FALSE(o.practice) << "without --practice the game opens at the splash and the home screen";
    // "-42" starts with a dash yet has to be read as the seed's value, not as another switch.
    ASSERT_TRUE(Parse({"--practice", "1", "--seed", "-42", "--mobile-preview", "--headless"}, o, error)) << error;
    EXPECT_EQ(o.bots, 1);
    // A missing seed reads as 0 here and fails the comparison, without an empty optional being
    // dereferenced.
    EXPECT_EQ(o.seed.value_or(0), -42);
    EXPECT_TRUE(o.mobileControls);
    EXPECT_TRUE(o.practice);
}

TEST(GameCommandLine, NoTrainingTakesNoValueAndMixesWithTheOthers) {
    GameOptions o;
    std::string error;
    ASSERT_TRUE(Parse({}, o, error)) << error;
    EXPECT_FALSE(o.noTraining) << "by default the first lesson opens by itself";
    ASSERT_TRUE(Parse({"--no-training", "--seed", "7"}, o, error)) << error;
    EXPECT_TRUE(o.noTraining);
    EXPECT_EQ(o.seed.value_or(0), 7);
    ASSERT_TRUE(Parse({"--seed", "3", "--no-training"}, o, error)) << error;
    EXPECT_TRUE(o.noTraining);
    EXPECT_EQ(o.seed.value_or(0), 3);
    // The switch leaves "1" standing as an argument of its own, so the message names '1' and not
    // --no-training.
    EXPECT_FALSE(Parse({"--no-training", "1"}, o, error)) << "it takes no value";
    EXPECT_NE(error.find("unknown argument '1'"), std::string::npos) << error;
}

TEST(GameCommandLine, MetricsAreOffUnlessAskedForAndTheSwitchTakesNoValue) {
    GameOptions o;
    std::string error;
    ASSERT_TRUE(Parse({}, o, error)) << error;
    EXPECT_FALSE(o.metrics) << "a desktop sends no usage records by default";
    // If --metrics swallowed the next word, --mobile-preview would be lost and the mobileControls
    // check would fail.
    ASSERT_TRUE(Parse({"--metrics", "--mobile-preview", "--no-training"}, o, error)) << error;
    EXPECT_TRUE(o.metrics);
    EXPECT_TRUE(o.mobileControls);
    EXPECT_FALSE(Parse({"--metrics", "yes"}, o, error));
    EXPECT_NE(error.find("unknown argument 'yes'"), std::string::npos) << error;
}

TEST(GameCommandLine, AScenarioOpensItsMapAndABadOneIsRefusedByName) {
    const std::string good = ::testing::TempDir() + "/scenario-good.json", bad = ::testing::TempDir() + "/scenario-bad.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Parse reads it.
    std::ofstream(good) << R"({"planets": [{"x": 0, "z": 0, "owner": 1, "ships": 10, "mother": true},
                                         {"x": 8, "z": 0, "owner": 2, "ships": 5, "mother": true}], "bots": [2]})";
    std::ofstream(bad) << R"({"planets": [{"x": "far"}]})";
    GameOptions o;
    std::string error;
    ASSERT_TRUE(Parse({"--scenario", good}, o, error)) << error;
    ASSERT_NE(o.scenario, nullptr);
    EXPECT_EQ(o.scenario->planets.size(), 2u);
    // Separate options, because o already holds the good scenario and the null check after the
    // refusal needs a pointer that starts empty.
    GameOptions kept;
    EXPECT_FALSE(Parse({"--scenario", bad}, kept, error));
    EXPECT_NE(error.find("--scenario " + bad + ": "), std::string::npos) << error;
    EXPECT_NE(error.find("x"), std::string::npos) << error;
    EXPECT_EQ(kept.scenario, nullptr);
    EXPECT_FALSE(Parse({"--scenario", ::testing::TempDir() + "/no-such-file.json"}, kept, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(GameCommandLine, BadValuesAreRefusedAndKeepTheDefaults) {
    // The bot counts 0 and 4 lie just outside 1 to 3, "2x" catches a parser that stops at the
    // first non-digit, and 99999999999 is beyond the 32-bit maximum of 2147483647.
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
        // Differs from the default of 3, so a refused parse that stored 0 or 4, or put the default
        // back, shows in the last check.
        o.bots = 2;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.message;
        // A substring search, so the message may carry more text around the expected words.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(o.bots, 2);
    }
}

}  // namespace
}  // namespace vex
