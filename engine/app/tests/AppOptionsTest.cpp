/*
 * Feeds ParseCommandLine argument lists without a program name: one that uses the engine switches
 * together, an empty one, and a table of bad ones. The success case checks both the parsed fields
 * and the lookups over the leftovers, while the table checks the message and that the output was
 * not touched.
 */
#include <gtest/gtest.h>

#include "engine/app/AppOptions.h"

namespace vex {
namespace {

TEST(AppOptions, ParsesEngineSwitchesAndKeepsTheRest) {
    AppOptions o;
    std::string err;
    ASSERT_TRUE(ParseCommandLine({"--headless", "--size", "1600x900", "--practice", "3", "--fixed-dt", "0.0166",
                                  "--script", "run.txt", "--script-follow", "--stats", "--mobile-preview", "--seed", "7"},
                                 o, err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 1600);
    EXPECT_EQ(o.height, 900);
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_DOUBLE_EQ(o.fixedDt, 0.0166);
    EXPECT_EQ(o.script, "run.txt");
    EXPECT_TRUE(o.scriptFollow);
    EXPECT_TRUE(o.stats);
    EXPECT_TRUE(o.mobilePreview);
    // "--practice 3" stood between two engine switches, so this also shows that the leftovers
    // close up in their original order.
    EXPECT_EQ(o.rest, (std::vector<std::string>{"--practice", "3", "--seed", "7"}));
    EXPECT_EQ(o.ValueOf("--seed"), "7");
    EXPECT_EQ(o.ValueOf("--missing"), "");
    EXPECT_TRUE(o.Has("--practice"));

    AppOptions d;
    ASSERT_TRUE(ParseCommandLine(std::vector<std::string>{}, d, err));
    EXPECT_FALSE(d.headless);
    EXPECT_EQ(d.fixedDt, 0);
}

TEST(AppOptions, RefusesMalformedValuesNamingTheSwitch) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    // "99999x10" and a step of "2" are well formed, so these rows pin upper limits. The last row
    // fails on a missing companion switch, not on a value.
    const Case cases[] = {
        {{"--size"}, "--size needs WxH"},
        {{"--size", "800"}, "--size needs WxH with sides"},
        {{"--size", "0x600"}, "--size needs WxH with sides"},
        {{"--size", "800x600x2"}, "--size needs WxH with sides"},
        {{"--size", "99999x10"}, "--size needs WxH with sides"},
        {{"--fixed-dt"}, "--fixed-dt needs seconds"},
        {{"--fixed-dt", "0"}, "--fixed-dt needs seconds above 0"},
        {{"--fixed-dt", "-0.1"}, "--fixed-dt needs seconds above 0"},
        {{"--fixed-dt", "fast"}, "--fixed-dt needs seconds above 0"},
        {{"--fixed-dt", "2"}, "--fixed-dt needs seconds above 0"},
        {{"--headless", "--script"}, "--script needs a script file"},
        {{"--script-follow"}, "--script-follow needs --script FILE"},
    };
    for (const auto& c : cases) {
        AppOptions o;
        // 42 differs from the default 1280, so both a reset and a partial write would show.
        o.width = 42;
        std::string err;
        EXPECT_FALSE(ParseCommandLine(c.args, o, err)) << c.expected;
        // rfind from position 0 can only match at the start, making this a prefix test; the
        // message may say more.
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << err;
        EXPECT_EQ(o.width, 42);  // untouched on failure
    }
}

}  // namespace
}  // namespace vex
