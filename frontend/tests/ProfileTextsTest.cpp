// The profile's conversions: dates in local time, play times, modes, results and win rates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "frontend/ProfileTexts.h"

namespace vex {
namespace {

namespace P = ProfileTexts;

// Local time is Warsaw's for these cases (a rule, so no zone files are needed): CET in winter,
// CEST in summer.
class ProfileDates : public ::testing::Test {
protected:
    std::string saved;
    bool had = false;
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            had = true;
            saved = tz;
        }
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        if (had) setenv("TZ", saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
};

TEST_F(ProfileDates, IsoTextsInLocalTime) {
    const std::pair<const char*, const char*> cases[] = {
        {"2026-01-15T10:05:00Z", "15.01.2026  11:05"},
        {"2026-01-15T10:05:00.0000000Z", "15.01.2026  11:05"},  // the service's round-trip form
        {"2026-07-01T22:30:59.9999999Z", "02.07.2026  00:30"},  // summer time, past midnight; seconds cut
        {"2026-07-01T22:30:00+02:00", "01.07.2026  22:30"},
        {"2026-07-01T22:30:00-05:30", "02.07.2026  06:00"},
        {"2026-07-01T22:30:00+0200", "01.07.2026  22:30"},
        {"2024-02-29T23:59:00Z", "01.03.2024  00:59"},  // a leap day
        {"2026-03-29T00:59:00Z", "29.03.2026  01:59"},  // the hour before summer time
        {"2026-03-29T01:00:00Z", "29.03.2026  03:00"},  // ... and after it
        {"2026-05-04T08:09:10", "04.05.2026  08:09"},    // no zone: already local
        {"", ""},
        {"wczoraj", ""},
        {"2026-02-30T10:00:00Z", ""},
        {"2026-13-01T10:00:00Z", ""},
        {"2026-01-01T24:00:00Z", ""},
        {"2026-01-01", ""},
        {"2026-01-01T10:00:00Zjunk", ""},
        {"2026-01-01T10:00:00+25:00", ""},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(P::ProfileDate(text), shown) << text;
}

TEST(ProfileTexts, PlayTimes) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0:00"},       {59, "0:59"},          {60, "1:00"},          {754, "12:34"},
        {3599, "59:59"},   {3600, "1 h 0 min"},   {7384, "2 h 3 min"},   {90061, "25 h 1 min"},
        {-5, "0:00"},
    };
    for (const auto& [seconds, shown] : cases) EXPECT_EQ(P::ProfileTime(seconds), shown) << seconds;
}

TEST(ProfileTexts, ModesResultsAndRates) {
    EXPECT_STREQ(P::ProfileMode("2v2"), "DRUŻYNY 2v2");
    EXPECT_STREQ(P::ProfileMode("domination"), "DOMINACJA");
    EXPECT_STREQ(P::ProfileMode("invasion"), "OBRONA PRZED INWAZJĄ");
    EXPECT_STREQ(P::ProfileMode("ffa"), "KAŻDY NA KAŻDEGO");
    EXPECT_STREQ(P::ProfileMode("anything"), "KAŻDY NA KAŻDEGO");
    EXPECT_STREQ(P::ProfileResult("win"), "ZWYCIĘSTWO");
    EXPECT_STREQ(P::ProfileResult("abandoned"), "PRZERWANY");
    EXPECT_STREQ(P::ProfileResult("loss"), "PRZEGRANA");
    EXPECT_STREQ(P::ProfileResult(""), "PRZEGRANA");
    const std::pair<double, const char*> rates[] = {
        {0, "0%"}, {50, "50%"}, {66.6667, "66,7%"}, {12.04, "12%"}, {99.96, "100%"}, {100, "100%"}};
    for (const auto& [rate, shown] : rates) EXPECT_EQ(P::ProfileRate(rate), shown) << rate;
}

}  // namespace
}  // namespace vex
