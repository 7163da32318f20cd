/*
 * Holds the dry-run checks and the real calls to the same answers. Each table row rebuilds the
 * scene, applies its own setup, takes a hash of the match, asks CheckSend or CheckSkill and then,
 * where there is one, makes the acting call with the same arguments. The order matters: the hash
 * comes after the setup and before the check, and the acting call comes last because a successful
 * one changes the state the check was asked about.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "match/tests/MatchFixture.h"

namespace vex {
namespace {

using test::MatchFixture;

// The checks an order or a skill makes, asked beforehand (the online sink checks before it
// sends; the controls check before they arm): they must answer what the order itself would,
// and change nothing.
//
// Player 1: a mother (1), a shield planet (2), an EMP planet (3), a cannon planet (4) and an
// empty planet (7); player 2: a planet 3.5 from the cannon (5) and a mother out of sight (6).
class OrderChecksTest : public MatchFixture {
protected:
    void Scene() {
        // A row may shut the gate for sends or skills; a new gate keeps that from reaching the
        // next row and empties the list of skills used.
        gate = test::FakeGate();
        Lay({{.x = 0, .z = 0, .owner = 1, .ships = 50, .size = 2.8f, .mother = true},
             {.x = 4, .z = 0, .owner = 1, .ships = 10, .kind = "shield"},
             {.x = 0, .z = 4, .owner = 1, .ships = 10, .kind = "emp"},
             {.x = -4, .z = 0, .owner = 1, .ships = 10, .kind = "cannon"},
             {.x = -4, .z = -3.5f, .owner = 2, .ships = 9},
             {.x = 30, .z = 0, .owner = 2, .ships = 50, .size = 2.8f, .mother = true},
             {.x = 6, .z = 6, .owner = 1, .ships = 0}});
        Run(0.5f, 0.25f);
        m.events.clear();
    }
    // Id 0 gives a null planet, which lets a row ask for a missing source or target.
    Planet* Id(int id) { return id ? &P(id) : nullptr; }
};

// One order and its expected answer. The before step runs on the freshly laid scene; ships and
// blockedFor are what both the check and the order must report, and stay 0 where they do not
// apply.
struct SendCase {
    const char* name;
    std::function<void()> before;
    int from, to;
    bool half;
    int32_t sender;
    Refusal refusal;
    int32_t ships;
    double blockedFor;
};

TEST_F(OrderChecksTest, CheckSendAnswersWhatSendWouldAndChangesNothing) {
    auto nothing = [] {};
    // Halving rounds down: 50 ships give 25, 9 give 4, and a single ship gives 0, which is refused
    // as NoShips just like an empty planet.
    const SendCase cases[] = {
        {"half of the mother's ships", nothing, 1, 5, true, 0, Refusal::None, 25, 0},
        {"all of them", nothing, 1, 5, false, 0, Refusal::None, 50, 0},
        {"another player's order", nothing, 5, 1, true, 2, Refusal::None, 4, 0},
        {"blocked by an EMP", [this] { P(1).empBlockedUntil[1] = m.time + 3.5; }, 1, 5, true, 0,
         Refusal::EmpBlocked, 0, 3.5},
        {"a hidden target", nothing, 1, 6, true, 0, Refusal::NotVisible, 0, 0},
        {"to itself", nothing, 1, 1, true, 0, Refusal::NotVisible, 0, 0},
        {"no ships", nothing, 7, 1, false, 0, Refusal::NoShips, 0, 0},
        {"one ship halved", [this] { P(7).ships = 1; }, 7, 1, true, 0, Refusal::NoShips, 0, 0},
        {"no source", nothing, 0, 1, true, 1, Refusal::NoPlanet, 0, 0},
        {"no target", nothing, 1, 0, true, 0, Refusal::NoPlanet, 0, 0},
        {"the lesson forbids it", [this] { gate.allowSends = false; }, 1, 5, true, 0, Refusal::Lesson, 0, 0},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene();
        c.before();
        const uint64_t hash = m.StateHash();
        const SendResult checked = m.CheckSend(Id(c.from), Id(c.to), c.half, c.sender);
        EXPECT_EQ(m.StateHash(), hash) << "a check changes nothing";
        EXPECT_TRUE(m.events.empty());
        EXPECT_TRUE(m.fleets.empty());
        EXPECT_EQ(checked.refusal, c.refusal);
        EXPECT_EQ(checked.ships, c.ships);
        EXPECT_NEAR(checked.blockedFor, c.blockedFor, 1e-6);

        const SendResult done = m.Send(Id(c.from), Id(c.to), c.half, c.sender);
        EXPECT_EQ(done.refusal, checked.refusal);
        EXPECT_EQ(done.ships, checked.ships);
        // No step runs between the two calls, so the clock is the same for both and the remaining
        // block can be compared exactly.
        EXPECT_EQ(done.blockedFor, checked.blockedFor);
        // Each ship flies as a fleet of its own, so 25 ships make 25 fleets; a refusal reports 0
        // ships and must leave the list empty.
        EXPECT_EQ(static_cast<int32_t>(m.fleets.size()), done.ships);
    }
}

// The area skills need center and the cannon needs target. Of the expected values, planets is
// nonzero for an accepted shield alone, and defensive is true for a salvo at an own planet under
// siege.
struct SkillCase {
    const char* name;
    std::function<void()> before;
    int32_t kind;
    int source;
    Vec3 center;
    int target;
    Refusal refusal;
    int32_t planets;
    bool defensive;
};

TEST_F(OrderChecksTest, CheckSkillAnswersWhatTheSkillWouldAndChangesNothing) {
    auto nothing = [] {};
    auto besieged = [this] {  // player 2's ships wait on player 1's mother
        Freeze(P(1));
        Land(2, P(1), 3);
        m.events.clear();
    };
    // The shield circle at the origin covers planets 1 to 4, each at most 4 away. Planet 7 at (6,
    // 6) is about 8.5 away and planet 5, though near, is the enemy's, hence the count of 4.
    const SkillCase cases[] = {
        {"a scan", nothing, kSkillScan, 1, {28, 0, 0}, 0, Refusal::None, 0, false},
        {"a scan from a planet without one", nothing, kSkillScan, 2, {28, 0, 0}, 0, Refusal::NoSkill, 0, false},
        {"a shield over his planets", nothing, kSkillShield, 2, {0, 0, 0}, 0, Refusal::None, 4, false},
        {"a shield over an empty area", nothing, kSkillShield, 2, {15, 0, 15}, 0, Refusal::NoOwnPlanets, 0, false},
        {"a shield over enemy planets only", nothing, kSkillShield, 2, {30, 0, 0}, 0, Refusal::NoOwnPlanets, 0, false},
        {"an EMP", nothing, kSkillEmp, 3, {0, 0, 0}, 0, Refusal::None, 0, false},
        {"an EMP cooling down", [this] { P(3).cooldown = 2; }, kSkillEmp, 3, {0, 0, 0}, 0,
         Refusal::Cooling, 0, false},
        {"a salvo at the enemy", nothing, kSkillCannon, 4, {}, 5, Refusal::None, 0, false},
        {"a salvo out of range", nothing, kSkillCannon, 4, {}, 6, Refusal::NoTarget, 0, false},
        {"a salvo at his own quiet planet", nothing, kSkillCannon, 4, {}, 1, Refusal::NoTarget, 0, false},
        {"a defensive salvo", besieged, kSkillCannon, 4, {}, 1, Refusal::None, 0, true},
        {"a salvo the lesson forbids", [this] { gate.allowSkills = false; }, kSkillCannon, 4, {}, 5,
         Refusal::Lesson, 0, false},
        {"no source", nothing, kSkillEmp, 0, {0, 0, 0}, 0, Refusal::NoPlanet, 0, false},
        {"no skill at all", nothing, kSkillNone, 1, {0, 0, 0}, 0, Refusal::NoSkill, 0, false},
    };
    for (const SkillCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene();
        c.before();
        const uint64_t hash = m.StateHash();
        const size_t events = m.events.size();
        const SkillResult checked = m.CheckSkill(c.kind, Id(c.source), c.center, Id(c.target));
        EXPECT_EQ(m.StateHash(), hash) << "a check changes nothing";
        EXPECT_EQ(m.events.size(), events);
        EXPECT_TRUE(m.cannonShots.empty());
        // The gate hears of a skill when it is used, so a mere check must not be reported to it.
        EXPECT_TRUE(gate.skillsUsed.empty());
        EXPECT_EQ(checked.refusal, c.refusal);
        EXPECT_EQ(checked.planets, c.planets);
        EXPECT_EQ(checked.defensive, c.defensive);

        SkillResult done;
        switch (c.kind) {
            case kSkillScan: done = m.UseScan(Id(c.source), c.center); break;
            case kSkillShield: done = m.UseShieldArea(Id(c.source), c.center); break;
            case kSkillEmp: done = m.UseEmp(Id(c.source), c.center); break;
            case kSkillCannon: done = m.UseCannon(Id(c.source), Id(c.target)); break;
            default: continue;  // there is no acting call for no skill
        }
        EXPECT_EQ(done.refusal, checked.refusal);
        EXPECT_EQ(done.planets, checked.planets);
        EXPECT_EQ(done.defensive, checked.defensive);
        EXPECT_EQ(m.StateHash() != hash, done.Used()) << "the skill itself acts exactly when the check says it may";
    }
}

}  // namespace
}  // namespace vex
