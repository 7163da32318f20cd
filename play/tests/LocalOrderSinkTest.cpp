#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "match/tests/MatchFixture.h"
#include "play/MatchView.h"
#include "play/OrderSink.h"

namespace vex {
namespace {

using test::MatchFixture;

constexpr const char* kObjective = "Zdobądź planety matki przeciwników";

// Player 1 holds a mother (1), a shield planet (2), an EMP planet (3) and a cannon planet (4)
// close together; player 2 has a planet 3.5 from the cannon (5) and a mother far out of
// sight (6). The view's line has read the match's start.
class LocalOrderSinkTest : public MatchFixture {
protected:
    MatchView view{m, 1};
    LocalOrderSink sink{view};

    void Scene() {
        gate = test::FakeGate();
        Lay({{.x = 0, .z = 0, .owner = 1, .ships = 50, .size = 2.8f, .mother = true},
             {.x = 4, .z = 0, .owner = 1, .ships = 10, .kind = "shield"},
             {.x = 0, .z = 4, .owner = 1, .ships = 10, .kind = "emp"},
             {.x = -4, .z = 0, .owner = 1, .ships = 10, .kind = "cannon"},
             {.x = -4, .z = -3.5f, .owner = 2, .ships = 9},
             {.x = 30, .z = 0, .owner = 2, .ships = 50, .size = 2.8f, .mother = true}});
        view.ClearSelection();
        view.status.Set(kObjective);
        view.Upkeep();
    }
};

// What the player reads after each of his orders, the rules applying them for real.
TEST_F(LocalOrderSinkTest, EveryOrderAppliesAndTellsThePlayer) {
    struct Case {
        const char* name;
        std::function<bool()> order;  // true: the rules did it
        bool done;
        const char* text;
    };
    const Case cases[] = {
        {"half the mother", [this] { return bool(sink.Send(&P(1), &P(5), true)); }, true, "Wysłano 25 statków"},
        {"all of the cannon planet", [this] { return bool(sink.Send(&P(4), &P(5), false)); }, true, "Wysłano 10 statków"},
        {"one ship halved", [this] { P(2).ships = 1; return bool(sink.Send(&P(2), &P(1), true)); }, false, kObjective},
        {"a target out of sight", [this] { return bool(sink.Send(&P(1), &P(6), true)); }, false, kObjective},
        {"blocked 3.2 s", [this] { P(1).empBlockedUntil[1] = m.time + 3.2; return bool(sink.Send(&P(1), &P(5), true)); }, false,
         "EMP: wysyłanie zablokowane jeszcze przez 4 s"},
        {"blocked 0.01 s", [this] { P(1).empBlockedUntil[1] = m.time + 0.01; return bool(sink.Send(&P(1), &P(5), true)); },
         false, "EMP: wysyłanie zablokowane jeszcze przez 1 s"},
        {"blocked 3 s", [this] { P(1).empBlockedUntil[1] = m.time + 3.0; return bool(sink.Send(&P(1), &P(5), true)); }, false,
         "EMP: wysyłanie zablokowane jeszcze przez 3 s"},
        {"blocked 9.99 s", [this] { P(1).empBlockedUntil[1] = m.time + 9.99; return bool(sink.Send(&P(1), &P(5), true)); },
         false, "EMP: wysyłanie zablokowane jeszcze przez 10 s"},
        {"a scan", [this] { return bool(sink.UseSkill(kSkillScan, &P(1), {28, 0, 0})); }, true, "Skan aktywny przez 5 sekund"},
        {"a shield", [this] { return bool(sink.UseSkill(kSkillShield, &P(2), {0, 0, 0})); }, true,
         "Osłona aktywna przez 5 sekund: 4 planet"},
        {"a shield over empty space", [this] { return bool(sink.UseSkill(kSkillShield, &P(2), {15, 0, 15})); }, false,
         "Wskaż obszar z własnymi planetami"},
        {"a shield cooling down", [this] { P(2).cooldown = 1; return bool(sink.UseSkill(kSkillShield, &P(2), {0, 0, 0})); },
         false, kObjective},
        {"an EMP", [this] { return bool(sink.UseSkill(kSkillEmp, &P(3), {0, 0, 0})); }, true, "Użyto EMP"},
        {"a salvo", [this] { return bool(sink.UseSkill(kSkillCannon, &P(4), {}, &P(5))); }, true, "Działo: salwa 3 pocisków"},
        {"a defensive salvo",
         [this] {
             Freeze(P(1));
             Land(2, P(1), 3);
             return bool(sink.UseSkill(kSkillCannon, &P(4), {}, &P(1)));
         },
         true, "Działo: salwa obronna — tylko wrogie oddziały na orbicie"},
        {"a salvo out of range", [this] { return bool(sink.UseSkill(kSkillCannon, &P(4), {}, &P(6))); }, false,
         "Działo: wskaż wroga lub sojuszniczą planetę z atakującą flotą w zasięgu 20"},
        {"a salvo from no cannon", [this] { return bool(sink.UseSkill(kSkillCannon, &P(2), {}, &P(5))); }, false, kObjective},
        {"no skill", [this] { return bool(sink.UseSkill(kSkillNone, &P(1), {})); }, false, kObjective},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene();
        Run(0.3f);
        const uint64_t before = m.StateHash();
        EXPECT_EQ(c.order(), c.done);
        EXPECT_EQ(view.status.Text(), c.text);
        if (!c.done) {
            EXPECT_TRUE(m.fleets.empty());
            EXPECT_TRUE(m.cannonShots.empty());
        } else {
            EXPECT_NE(m.StateHash(), before);
        }
    }
}

// The sink's orders are the local player's, whichever seat he has.
TEST_F(LocalOrderSinkTest, OrdersGoAsTheLocalPlayer) {
    Scene();
    Freeze(P(1));
    Land(2, P(1), 6);  // player 2's ships wait at player 1's mother
    MatchView second(m, 2);
    LocalOrderSink secondSink(second);
    const SendResult r = secondSink.Send(&P(1), &P(5), false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.ships, 6) << "his waiting ships, not the garrison";
    EXPECT_EQ(P(1).ships, 50);
    ASSERT_EQ(m.fleets.size(), 6u);
    for (const Fleet* f : m.fleets) EXPECT_EQ(f->owner, 2);
    EXPECT_EQ(second.status.Text(), "Wysłano 6 statków");
    EXPECT_EQ(view.status.Text(), kObjective) << "player 1's line is his own";
}

// A scan opens its circle on screen in the frame it is used, before any step.
TEST_F(LocalOrderSinkTest, AScanShowsItsCircleAtOnce) {
    Scene();
    ASSERT_FALSE(P(6).shown);
    ASSERT_TRUE(sink.UseSkill(kSkillScan, &P(1), {28, 0, 0}));
    EXPECT_TRUE(P(6).shown);
    // A refused scan shows nothing new.
    Scene();
    P(1).cooldown = 1;
    EXPECT_FALSE(sink.UseSkill(kSkillScan, &P(1), {28, 0, 0}));
    EXPECT_FALSE(P(6).shown);
}

// Orders pass the lesson's gate: what it refuses, the player does not read about.
TEST_F(LocalOrderSinkTest, ALessonsRefusalChangesNothing) {
    Scene();
    gate.allowSends = false;
    gate.allowSkills = false;
    EXPECT_EQ(sink.Send(&P(1), &P(5), true).refusal, Refusal::Lesson);
    EXPECT_EQ(sink.UseSkill(kSkillShield, &P(2), {15, 0, 15}).refusal, Refusal::Lesson);
    EXPECT_EQ(sink.UseSkill(kSkillCannon, &P(4), {}, &P(6)).refusal, Refusal::Lesson);
    EXPECT_EQ(view.status.Text(), kObjective);
    EXPECT_TRUE(m.fleets.empty());
}

}  // namespace
}  // namespace vex
