#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "common/Random.h"
#include "match/Match.h"
#include "match/MatchStep.h"
#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

// Frame times of a client's local match: uneven, clamped to at most 1/3 s.
std::vector<float> FrameTimes(uint64_t seed, int count) {
    Random r(seed);
    std::vector<float> dts;
    for (int i = 0; i < count; ++i) dts.push_back(static_cast<float>(0.008 + r.NextDouble() * 0.05));
    dts[count / 2] = 1.0f / 3.0f;
    return dts;
}

struct Played {
    std::vector<uint64_t> hashes;
    int32_t kills = 0, captures = 0;
    // What the bots did, action by action: who, what, from where, to where, and the result.
    std::vector<std::array<int32_t, 6>> turns;
};

Played Play(Match& m, int32_t seed, bool allBots, const std::vector<float>& dts) {
    m.botCount = allBots ? 3 : 4;
    m.StartMatch(seed);
    if (allBots) m.botPlayers = {1, 2, 3, 4};
    Played run;
    LastStandingMode mode(1);
    std::vector<BotAction> actions;
    for (size_t i = 0; i < dts.size(); ++i) {
        StepMatch(m, dts[i], test::StepWith(&mode, &actions));
        for (const BotAction& a : actions)
            run.turns.push_back({a.player, static_cast<int32_t>(a.kind), a.source, a.target, a.send.ships,
                                 static_cast<int32_t>(a.skill.refusal)});
        if (i % 50 == 0) run.hashes.push_back(m.StateHash());
    }
    run.hashes.push_back(m.StateHash());
    for (int i = 1; i <= kMaxPlayers; ++i) {
        run.kills += m.kills[i];
        run.captures += m.captures[i];
    }
    return run;
}

TEST(DeterminismTest, TheSameMatchTwiceGivesTheSameStateEveryFrame) {
    const std::vector<float> dts = FrameTimes(7, 4000);
    for (bool allBots : {false, true}) {
        SCOPED_TRACE(allBots ? "four bots, the player too" : "four bots against an idle player");
        Match a, b;
        const Played ra = Play(a, 2026, allBots, dts);
        const Played rb = Play(b, 2026, allBots, dts);
        // Something has to happen for the comparison to mean anything.
        EXPECT_GT(ra.kills, 100);
        EXPECT_GT(ra.captures, 5);
        EXPECT_GT(ra.turns.size(), 100u);
        ASSERT_EQ(ra.hashes.size(), rb.hashes.size());
        for (size_t i = 0; i < ra.hashes.size(); ++i) ASSERT_EQ(ra.hashes[i], rb.hashes[i]) << "checkpoint " << i;
        EXPECT_EQ(ra.turns, rb.turns) << "the bots did the same, in the same order";
        EXPECT_EQ(a.planets.size(), b.planets.size());
    }
}

TEST(DeterminismTest, ARestartedMatchRepeatsAFreshOne) {
    // Leftovers of a previous match (pools, route groups, caches) must not change the next one.
    const std::vector<float> dts = FrameTimes(11, 2500);
    Match used, fresh;
    Play(used, 99, false, FrameTimes(12, 1500));
    // Game time runs on across matches; put the clock back so only leftovers could differ.
    used.time = 0;
    const Played again = Play(used, 2026, false, dts);
    const Played first = Play(fresh, 2026, false, dts);
    ASSERT_EQ(again.hashes.size(), first.hashes.size());
    for (size_t i = 0; i < first.hashes.size(); ++i) ASSERT_EQ(again.hashes[i], first.hashes[i]) << "checkpoint " << i;
    EXPECT_EQ(again.turns, first.turns);
}

TEST(DeterminismTest, AnotherSeedGivesAnotherMatch) {
    const std::vector<float> dts = FrameTimes(3, 600);
    Match a, b;
    const Played ra = Play(a, 2026, true, dts);
    const Played rb = Play(b, 2027, true, dts);
    EXPECT_NE(ra.hashes.front(), rb.hashes.front());
    EXPECT_NE(ra.hashes.back(), rb.hashes.back());
}

TEST(DeterminismTest, TheHashSeesARuleFieldChange) {
    Match m;
    m.StartMatch(5);
    const uint64_t h = m.StateHash();
    m.planets[3]->ships += 1;
    EXPECT_NE(m.StateHash(), h);
    m.planets[3]->ships -= 1;
    EXPECT_EQ(m.StateHash(), h);
    m.planets[3]->discovered[2] = !m.planets[3]->discovered[2];
    EXPECT_NE(m.StateHash(), h);
}

}  // namespace
}  // namespace vex
