// Scripted local battles heard through the effect player: the rules' events become cues, and
// the cooldowns and voice stealing decide what is actually heard.
#include "audio/MatchSounds.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "audio/tests/SfxFixture.h"
#include "match/Match.h"
#include "match/MatchStep.h"
#include "play/MatchView.h"

namespace vex::test {
namespace {

// Planet ids in the order laid out below.
enum : int32_t { kMother = 1, kLeftTarget, kRightTarget, kCannon, kEnemy, kShieldA, kShieldB, kEmp, kFarEnemy };

struct TimedAction {
    double at;
    std::function<void(Match&)> act;
};

struct BattleCase {
    const char* name;
    std::vector<TimedAction> script;
    double seconds;
    std::map<Cue, int> heard;  // cues checked exactly; -1: as many as frames with that cue's events
    int battleEventsPerFrame = 1;  // how many battles ask for their sound in each such frame
};

class ScriptedBattle : public SfxFixture, public ::testing::WithParamInterface<BattleCase> {
protected:
    Match m;
    MatchView view{m};  // player 1 hears it

    static Planet* Add(Match& match, float x, float z, int32_t owner, int32_t ships, bool mother = false) {
        Planet* p = match.AddPlanet({x, 0, z}, 2.0f, owner, mother, false, ships);
        p->rate = 0;  // counts change only by the battles
        if (owner > 0) match.alive[owner] = true;
        if (mother) match.homeworlds[owner] = 1;
        return p;
    }

    void Lay() {
        m.botCount = 1;
        m.botPlayers.clear();
        m.StartCustomMatch([](Match& match) {
            Add(match, 0, 0, 1, 80, true);
            Add(match, -7, 0, 0, 15);
            Add(match, 7, 0, 0, 15);
            Planet* cannon = Add(match, 0, 9, 1, 10);
            cannon->cannon = true;
            match.AddStructure(*cannon, "cannon");
            Add(match, 3.5f, 9, 2, 30);
            for (float x : {-14.0f, -12.5f}) {
                Planet* s = Add(match, x, 9, 1, 5);
                s->protector = true;
                match.AddStructure(*s, "shield");
            }
            Planet* emp = match.AddPlanet({14, 0, 9}, 2.0f, 1, false, true, 5);
            (void)emp;
            Add(match, 30, -18, 2, 5, true);
        });
        m.events.clear();
    }
};

TEST_P(ScriptedBattle, CuesHeardFollowTheCooldownsAndVoices) {
    const BattleCase& c = GetParam();
    WriteAllCues(3, 20.0f);  // long clips: a voice stays busy for the whole scripted battle
    VexSfx& s = Make();
    Camera& cam = MakeCamera();
    Lay();
    MatchSounds sounds;

    std::array<int, kCueCount> framesWithCue{}, eventsWithCue{};
    size_t next = 0;
    const float dt = 1.0f / 60;
    LastStandingMode lastStanding(1);
    StepInput in;
    in.mode = &lastStanding;
    in.input = [&] {
        now = m.time;  // the unscaled clock runs with the game in this test
        while (next < c.script.size() && c.script[next].at <= m.time) c.script[next++].act(m);
    };
    for (int frame = 0; frame < int(c.seconds * 60); ++frame) {
        StepMatch(m, dt, in);
        view.Upkeep();
        std::array<bool, kCueCount> seen{};
        for (const MatchEvent& e : m.events) {
            if (MatchSounds::ClearsEffects(e)) s.StopAll();
            if (auto sound = sounds.SoundFor(view, e)) {
                seen[Index(sound->cue)] = true;
                ++eventsWithCue[Index(sound->cue)];
                s.PlayAt(sound->cue, sound->position, cam);
            }
        }
        for (const auto& launch : sounds.LaunchesDue(m.time)) {  // the salvo's later shells
            seen[Index(launch.cue)] = true;
            ++eventsWithCue[Index(launch.cue)];
            s.PlayAt(launch.cue, launch.position, cam);
        }
        for (int k = 0; k < kCueCount; ++k) framesWithCue[k] += seen[k] ? 1 : 0;
        m.events.clear();
    }
    EXPECT_EQ(eventsWithCue[Index(Cue::Battle)], c.battleEventsPerFrame * framesWithCue[Index(Cue::Battle)]);
    for (const auto& [cue, expected] : c.heard) {
        const int want = expected >= 0 ? expected : framesWithCue[Index(cue)];
        EXPECT_EQ(s.PlayedCount(cue), want) << Info(cue).prefix << " (frames asking for it: " << framesWithCue[Index(cue)] << ")";
        if (expected < 0) {
            EXPECT_GE(want, 2) << "the scene should ask for this cue several times";
        }
    }
}

auto Send(int32_t from, int32_t to, bool half) {
    return [=](Match& m) { ASSERT_TRUE(m.Send(m.PlanetById(from), m.PlanetById(to), half, 1)); };
}
auto Shield(int32_t source) {
    return [=](Match& m) { ASSERT_TRUE(m.UseShieldArea(m.PlanetById(source), m.PlanetById(source)->pos)); };
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptedBattle, ::testing::Values(
    // Two sends in one frame make one dispatch sound; a tenth of a second apart, two.
    BattleCase{"TwoSendsInOneFrame", {{0.1, Send(kMother, kLeftTarget, true)}, {0.1, Send(kMother, kRightTarget, true)}}, 0.5,
               {{Cue::Dispatch, 1}}},
    BattleCase{"TwoSendsATenthApart", {{0.1, Send(kMother, kLeftTarget, true)}, {0.2, Send(kMother, kRightTarget, true)}}, 0.5,
               {{Cue::Dispatch, 2}}},
    // One planet battle: a step every 0.7 s, far apart for Battle's 0.18 s, so each is heard.
    BattleCase{"OneBattle", {{0.1, Send(kMother, kLeftTarget, true)}}, 6.0, {{Cue::Battle, -1}, {Cue::Dispatch, 1}}},
    // Twin battles step in the same frames: only the first of each pair is heard.
    BattleCase{"TwinBattlesInStep", {{0.1, Send(kMother, kLeftTarget, true)}, {0.1, Send(kMother, kRightTarget, true)}}, 6.0,
               {{Cue::Battle, -1}}, 2},
    // A cannon salvo: three shells leaving 0.22 s apart (well past the cue's cooldown), each
    // heard as it leaves and as it lands.
    BattleCase{"CannonSalvo", {{0.2, [](Match& m) { ASSERT_TRUE(m.UseCannon(m.PlanetById(kCannon), m.PlanetById(kEnemy))); }}}, 2.0,
               {{Cue::Cannon, 3}, {Cue::Impact, 3}}},
    // Shields raised 0.2 s apart share one sound (0.3 s cooldown); 0.4 s apart, two.
    BattleCase{"ShieldsWithinTheCooldown", {{0.2, Shield(kShieldA)}, {0.4, Shield(kShieldB)}}, 1.0, {{Cue::Shield, 1}}},
    BattleCase{"ShieldsApart", {{0.2, Shield(kShieldA)}, {0.6, Shield(kShieldB)}}, 1.0, {{Cue::Shield, 2}}},
    BattleCase{"ScanAndEmpTogether",
               {{0.2, [](Match& m) { m.UseScan(m.PlanetById(kMother), {20, 0, -10}); }},
                {0.2, [](Match& m) { m.UseEmp(m.PlanetById(kEmp), {14, 0, 4}); }}},
               1.0, {{Cue::Scan, 1}, {Cue::Emp, 1}}},
    // A long battle: with the dispatch sound still playing, nine Battle sounds fill the other
    // voices and the tenth is dropped (Battle never steals), while a cannon salvo fired into
    // the full pool still takes voices from them for its three launches and its three shells.
    BattleCase{"LongBattleFillsTheVoicesAndTheCannonStillSounds",
               {{0.1, Send(kMother, kEnemy, false)},
                {9.3, [](Match& m) { ASSERT_TRUE(m.UseCannon(m.PlanetById(kCannon), m.PlanetById(kEnemy))); }}},
               12.0, {{Cue::Cannon, 3}, {Cue::Impact, 3}, {Cue::Dispatch, 1}, {Cue::Battle, 9}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SfxFixture, HiddenSalvoesAndShieldsAreNotHeard) {
    WriteAllCues();
    VexSfx& s = Make();
    Camera& cam = MakeCamera();
    Match m;
    MatchView view(m);
    m.botCount = 1;
    m.StartCustomMatch([](Match& match) {
        match.AddPlanet({0, 0, 0}, 2, 1, true, false, 10);
        match.AddPlanet({5, 0, 0}, 2, 2, true, false, 10);
    });
    MatchSounds sounds;
    Planet* a = m.PlanetById(1);
    Planet* b = m.PlanetById(2);
    a->shown = false;
    b->shown = false;
    MatchEvent fired{};
    fired.kind = MatchEventKind::CannonFired;
    fired.planet = 2;
    fired.other = 1;
    fired.serial = 77;
    EXPECT_FALSE(sounds.SoundFor(view, fired).has_value());
    b->shown = true;  // seen later: the salvo launched unseen stays unheard to its last shell
    MatchEvent impact{};
    impact.kind = MatchEventKind::CannonImpact;
    impact.planet = 1;
    impact.serial = 77;
    EXPECT_FALSE(sounds.SoundFor(view, impact).has_value());
    MatchEvent shield{};
    shield.kind = MatchEventKind::ShieldRaised;
    shield.planet = 1;
    EXPECT_FALSE(sounds.SoundFor(view, shield).has_value());
    a->shown = true;
    auto heard = sounds.SoundFor(view, shield);
    ASSERT_TRUE(heard.has_value());
    EXPECT_EQ(heard->cue, Cue::Shield);
    // A seen salvo is heard from launch to the last shell.
    fired.serial = 78;
    ASSERT_TRUE(sounds.SoundFor(view, fired).has_value());
    a->shown = b->shown = false;
    impact.serial = 78;
    for (int shell = 0; shell < 3; ++shell) {
        impact.value = shell;
        auto i = sounds.SoundFor(view, impact);
        ASSERT_TRUE(i.has_value()) << shell;
        EXPECT_TRUE(s.PlayAt(i->cue, i->position, cam) || shell > 0);
    }
}

// The rules tell every event to everyone; the local player hears only his own sends, captures
// and scans, pulses he witnessed and battles at planets he can see.
TEST(MatchSoundsFilter, OnlyWhatTheLocalPlayerMayHearIsHeard) {
    Match m;
    MatchView view(m);
    m.botCount = 1;
    m.StartCustomMatch([](Match& match) {
        match.AddPlanet({0, 0, 0}, 2, 1, true, false, 10);
        match.AddPlanet({5, 0, 0}, 2, 2, true, false, 10);
        match.AddPlanet({40, 0, 0}, 2, 2, false, false, 10);  // far beyond player 1's sight
        match.alive[1] = match.alive[2] = true;
    });
    view.Upkeep();
    const struct {
        const char* name;
        MatchEventKind kind;
        int32_t planet, owner, other, value;
        std::optional<Cue> heard;
    } cases[] = {
        {"own send", MatchEventKind::SoundDispatch, 1, 1, 0, 0, Cue::Dispatch},
        {"enemy send", MatchEventKind::SoundDispatch, 2, 2, 0, 0, std::nullopt},
        {"own capture", MatchEventKind::SoundCapture, 1, 1, 0, 0, Cue::Capture},
        {"enemy capture", MatchEventKind::SoundCapture, 3, 2, 0, 0, std::nullopt},
        {"enemy scan", MatchEventKind::ScanEffect, 2, 2, 0, 0, std::nullopt},
        {"enemy pulse witnessed", MatchEventKind::EmpEffect, 2, 2, 0, 1 << 1, Cue::Emp},
        {"enemy pulse unseen", MatchEventKind::EmpEffect, 3, 2, 0, 1 << 2, std::nullopt},
        {"battle in sight", MatchEventKind::SoundBattle, 2, 1, 2, 0, Cue::Battle},
        {"battle out of sight", MatchEventKind::SoundBattle, 3, 2, 0, 0, std::nullopt},
    };
    MatchSounds sounds;
    for (const auto& c : cases) {
        MatchEvent e{};
        e.kind = c.kind;
        e.planet = c.planet;
        e.owner = c.owner;
        e.other = c.other;
        e.value = c.value;
        const auto sound = sounds.SoundFor(view, e);
        ASSERT_EQ(sound.has_value(), c.heard.has_value()) << c.name;
        EXPECT_EQ(sound ? sound->cue : Cue::Battle, c.heard.value_or(Cue::Battle)) << c.name;
    }
}

}  // namespace
}  // namespace vex::test
