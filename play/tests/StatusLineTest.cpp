/*
 * Checks the Polish text a player reads after orders, skills, bot turns and the start and end of a
 * match. Small builders make the results the rules would return, and a table feeds them straight
 * into a fresh StatusLine, so those rows need no running match. Each row names a viewer, because
 * the same result may be a confirmation for one player and silence for another. The start and end
 * are tested with a real Match instead, whose events are handed to the line in order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "match/Match.h"
#include "play/StatusLine.h"

namespace vex {
namespace {

// A placeholder written into the line before a row runs. It matches none of the real messages, so
// finding it afterwards proves that nothing was written.
constexpr const char* kUnchanged = "-";
// The one text here that reports somebody else's action; the other skill messages in the table
// confirm or refuse the viewer's own.
constexpr const char* kWatched = "Zaobserwowano impuls EMP przeciwnika";

// Builds an accepted order. In the rows below, s.Sent is the method under test, while a bare Sent
// is this builder.
SendResult Sent(int32_t ships) { return {ships, Refusal::None, 0}; }
// A refused order carries zero ships. The blocked time is in seconds and matters in the rows for
// Refusal::EmpBlocked; the other refusals leave it at 0.
SendResult Refused(Refusal why, double blockedFor = 0) { return {0, why, blockedFor}; }
// The refusal keeps its default value, which the line has to take as success. Witnesses is a bit
// mask with bit n standing for player n: 1u << 1 means player 1 watched, and 1u << 1 | 1u << 2
// means players 1 and 2 did. Planets is the count shown in the shield message, and defensive picks
// the second salvo text.
SkillResult Used(int32_t planets = 0, bool defensive = false, uint16_t witnesses = 0) {
    SkillResult r;
    r.planets = planets;
    r.defensive = defensive;
    r.witnesses = witnesses;
    return r;
}
// Witnesses can be set on a refusal too. One row uses that to show that an EMP which never went
// off stays silent although player 1's bit is set.
SkillResult Declined(Refusal why, uint16_t witnesses = 0) {
    SkillResult r;
    r.refusal = why;
    r.witnesses = witnesses;
    return r;
}
// A Send action is judged by its send result and the other kinds by their skill result, so rows
// for skills pass an empty {} as the send.
BotAction Bot(BotAction::Kind kind, int32_t player, SendResult send, SkillResult skill = {}) {
    BotAction a;
    a.kind = kind;
    a.player = player;
    a.send = send;
    a.skill = skill;
    return a;
}

// One row of the table: feed makes the calls on a line that belongs to the viewer, and text is
// what he must read once they are done.
struct Case {
    const char* name;
    int32_t viewer;
    std::function<void(StatusLine&)> feed;
    const char* text;  // kUnchanged: the line still reads what it read before
};

// Every text the status line shows, from what the rules returned. The line starts at "-" so a
// result that must say nothing is seen to say nothing.
TEST(StatusLineTest, WhatTheViewerReads) {
    using K = BotAction::Kind;
    // The ship counts cover the Polish plural: 1 is "statek", 3 and 22 are "statki", 12 and 114
    // are "statków", since endings 12 to 14 do not follow their last digit. Blocked time is
    // rounded up to whole seconds: 0.01 gives 1, 3.2 gives 4 and 9.99 gives 10, while exactly 3.0
    // stays 3, so the line never promises an earlier release than the real one. Most refusals are
    // silent; only the EMP block, a shield without own planets and a salvo without a target
    // explain themselves.
    const Case cases[] = {
        // His own orders.
        {"one ship sent", 1, [](StatusLine& s) { s.Sent(1, Sent(1)); }, "Wysłano 1 statek"},
        {"three ships sent", 1, [](StatusLine& s) { s.Sent(1, Sent(3)); }, "Wysłano 3 statki"},
        {"twelve ships sent", 1, [](StatusLine& s) { s.Sent(1, Sent(12)); }, "Wysłano 12 statków"},
        {"twenty-two ships sent", 1, [](StatusLine& s) { s.Sent(1, Sent(22)); }, "Wysłano 22 statki"},
        {"a hundred and fourteen ships sent", 1, [](StatusLine& s) { s.Sent(1, Sent(114)); }, "Wysłano 114 statków"},
        {"EMP block of 3.2 s", 1, [](StatusLine& s) { s.Sent(1, Refused(Refusal::EmpBlocked, 3.2)); },
         "EMP: wysyłanie zablokowane jeszcze przez 4 s"},
        {"EMP block of 0.01 s", 1, [](StatusLine& s) { s.Sent(1, Refused(Refusal::EmpBlocked, 0.01)); },
         "EMP: wysyłanie zablokowane jeszcze przez 1 s"},
        {"EMP block of 3 s", 1, [](StatusLine& s) { s.Sent(1, Refused(Refusal::EmpBlocked, 3.0)); },
         "EMP: wysyłanie zablokowane jeszcze przez 3 s"},
        {"EMP block of 9.99 s", 1, [](StatusLine& s) { s.Sent(1, Refused(Refusal::EmpBlocked, 9.99)); },
         "EMP: wysyłanie zablokowane jeszcze przez 10 s"},
        {"no ships", 1, [](StatusLine& s) { s.Sent(1, Refused(Refusal::NoShips)); }, kUnchanged},
        {"a hidden target", 1, [](StatusLine& s) { s.Sent(1, Refused(Refusal::NotVisible)); }, kUnchanged},
        {"no planet", 1, [](StatusLine& s) { s.Sent(1, Refused(Refusal::NoPlanet)); }, kUnchanged},
        {"the lesson's refusal", 1, [](StatusLine& s) { s.Sent(1, Refused(Refusal::Lesson)); }, kUnchanged},
        // His own skills.
        {"a scan", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillScan, Used()); }, "Skan aktywny przez 5 sekund"},
        {"a scan cooling down", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillScan, Declined(Refusal::Cooling)); }, kUnchanged},
        {"a shield over 4", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillShield, Used(4)); },
         "Osłona aktywna przez 5 sekund: 4 planet"},
        {"a shield over 5", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillShield, Used(5)); },
         "Osłona aktywna przez 5 sekund: 5 planet"},
        {"a shield over empty space", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillShield, Declined(Refusal::NoOwnPlanets)); },
         "Wskaż obszar z własnymi planetami"},
        {"a shield cooling down", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillShield, Declined(Refusal::Cooling)); }, kUnchanged},
        {"a shield from no shield planet", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillShield, Declined(Refusal::NoSkill)); },
         kUnchanged},
        {"an EMP", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillEmp, Used(0, false, 1u << 1)); }, "Użyto EMP"},
        {"an EMP nobody else watched", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillEmp, Used()); }, "Użyto EMP"},
        {"an EMP cooling down", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillEmp, Declined(Refusal::Cooling)); }, kUnchanged},
        {"a salvo", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillCannon, Used()); }, "Działo: salwa 3 pocisków"},
        {"a defensive salvo", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillCannon, Used(0, true)); },
         "Działo: salwa obronna — tylko wrogie oddziały na orbicie"},
        {"a salvo without a target", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillCannon, Declined(Refusal::NoTarget)); },
         "Działo: wskaż wroga lub sojuszniczą planetę z atakującą flotą w zasięgu 20"},
        {"a salvo cooling down", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillCannon, Declined(Refusal::Cooling)); }, kUnchanged},
        {"a salvo from no cannon", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillCannon, Declined(Refusal::NoSkill)); }, kUnchanged},
        {"the lesson forbids a salvo", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillCannon, Declined(Refusal::Lesson)); },
         kUnchanged},
        {"no skill", 1, [](StatusLine& s) { s.UsedSkill(1, kSkillNone, Declined(Refusal::NoSkill)); }, kUnchanged},
        // Other players' results are theirs: no confirmation overwritten, no fleet size told.
        {"another's order", 1, [](StatusLine& s) { s.Sent(2, Sent(4)); }, kUnchanged},
        {"another's EMP block", 1, [](StatusLine& s) { s.Sent(2, Refused(Refusal::EmpBlocked, 5)); }, kUnchanged},
        {"another's scan", 1, [](StatusLine& s) { s.UsedSkill(2, kSkillScan, Used()); }, kUnchanged},
        {"another's shield", 1, [](StatusLine& s) { s.UsedSkill(2, kSkillShield, Used(2)); }, kUnchanged},
        {"another's shield over empty space", 1,
         [](StatusLine& s) { s.UsedSkill(2, kSkillShield, Declined(Refusal::NoOwnPlanets)); }, kUnchanged},
        {"another's salvo", 1, [](StatusLine& s) { s.UsedSkill(2, kSkillCannon, Used()); }, kUnchanged},
        {"another's salvo without a target", 1, [](StatusLine& s) { s.UsedSkill(2, kSkillCannon, Declined(Refusal::NoTarget)); },
         kUnchanged},
        {"player 2 reads his own order", 2, [](StatusLine& s) { s.Sent(2, Sent(4)); }, "Wysłano 4 statki"},
        {"player 2 reads nothing of player 1's", 2, [](StatusLine& s) { s.Sent(1, Sent(4)); }, kUnchanged},
        // An enemy EMP: read when watched (a planet of his within 16), otherwise not.
        {"an enemy EMP he watched", 1, [](StatusLine& s) { s.UsedSkill(2, kSkillEmp, Used(0, false, 1u << 1 | 1u << 2)); },
         kWatched},
        {"an enemy EMP others watched", 1, [](StatusLine& s) { s.UsedSkill(2, kSkillEmp, Used(0, false, 1u << 2 | 1u << 3)); },
         kUnchanged},
        {"an enemy EMP nobody watched", 1, [](StatusLine& s) { s.UsedSkill(2, kSkillEmp, Used()); }, kUnchanged},
        {"an enemy EMP that never went off", 1,
         [](StatusLine& s) { s.UsedSkill(2, kSkillEmp, Declined(Refusal::Cooling, 1u << 1)); }, kUnchanged},
        {"player 3 watched", 3, [](StatusLine& s) { s.UsedSkill(2, kSkillEmp, Used(0, false, 1u << 3)); }, kWatched},
        {"player 3 did not watch", 3, [](StatusLine& s) { s.UsedSkill(2, kSkillEmp, Used(0, false, 1u << 1)); }, kUnchanged},
        {"a shield by another, watched", 1, [](StatusLine& s) { s.UsedSkill(2, kSkillShield, Used(1, false, 1u << 1)); },
         kUnchanged},
        // The bots' turn, in its order: the last thing that speaks to him is what he reads.
        {"the bots' orders", 1,
         [](StatusLine& s) { s.BotTurn({Bot(K::Send, 2, Sent(10)), Bot(K::Send, 3, Sent(7))}); }, kUnchanged},
        {"a bot's EMP he watched among orders", 1,
         [](StatusLine& s) {
             // The watched EMP sits between two orders of other players. The order after it must
             // not overwrite the warning, and the one before it must not show either.
             s.BotTurn({Bot(K::Send, 2, Sent(10)), Bot(K::Emp, 2, {}, Used(0, false, 1u << 1)), Bot(K::Send, 3, Sent(7))});
         },
         kWatched},
        {"a bot's EMP far from him", 1,
         [](StatusLine& s) { s.BotTurn({Bot(K::Emp, 2, {}, Used(0, false, 1u << 2))}); }, kUnchanged},
        {"a bot's refused salvo and shield", 1,
         [](StatusLine& s) {
             // Both results would produce a text if they were the viewer's own, so the silence
             // here comes from the player number alone.
             s.BotTurn({Bot(K::Cannon, 2, {}, Declined(Refusal::NoTarget)), Bot(K::Shield, 2, {}, Used(2))});
         },
         kUnchanged},
        // The computer driving the viewer's own seat (an all-bot match) speaks for him.
        {"his seat's order after a watched EMP", 1,
         [](StatusLine& s) { s.BotTurn({Bot(K::Emp, 2, {}, Used(0, false, 1u << 1)), Bot(K::Send, 1, Sent(5))}); },
         "Wysłano 5 statków"},
        {"a watched EMP after his seat's order", 1,
         [](StatusLine& s) { s.BotTurn({Bot(K::Send, 1, Sent(5)), Bot(K::Emp, 2, {}, Used(0, false, 1u << 1))}); }, kWatched},
        {"his seat's salvo", 1, [](StatusLine& s) { s.BotTurn({Bot(K::Cannon, 1, {}, Used(0, true))}); },
         "Działo: salwa obronna — tylko wrogie oddziały na orbicie"},
        {"his seat's shield", 1, [](StatusLine& s) { s.BotTurn({Bot(K::Shield, 1, {}, Used(3))}); },
         "Osłona aktywna przez 5 sekund: 3 planet"},
        {"an empty turn", 1, [](StatusLine& s) { s.BotTurn({}); }, kUnchanged},
    };
    // Each row gets its own line, so no text carries over from one to the next, and the trace puts
    // the row's name into a failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusLine line(c.viewer);
        EXPECT_EQ(line.Viewer(), c.viewer);
        // Replaces the welcome text, which a new line would otherwise still show in the silent
        // rows.
        line.Set(kUnchanged);
        c.feed(line);
        EXPECT_EQ(line.Text(), c.text);
    }
}

// With no viewer given, the line belongs to player 1.
TEST(StatusLineTest, ItOpensWithTheWelcome) {
    const StatusLine line;
    EXPECT_EQ(line.Viewer(), 1);
    EXPECT_EQ(line.Text(), "Wybierz liczbę botów i rozpocznij mecz");
}

// The match's start and end speak to everyone; the other events leave the line alone.
TEST(StatusLineTest, TheStartAndTheEnd) {
    // Alive lists the players still in the match at its end, and winner is the number passed to
    // EndMatch, 0 where no single player is named.
    struct EndCase {
        const char* name;
        int32_t viewer;
        std::vector<int32_t> alive;
        int32_t winner;
        const char* text;
    };
    // In both winning rows the viewer is alive and also the named winner. Being named is not
    // enough: with winner 1 but only player 2 alive, viewer 1 still reads a defeat.
    const EndCase cases[] = {
        {"he is the last one", 1, {1}, 1, "ZWYCIĘSTWO"},
        {"he fell", 1, {2, 3}, 0, "PRZEGRANA"},
        {"a bot is the last one", 1, {3}, 3, "PRZEGRANA"},
        {"player 3 reads his win", 3, {3}, 3, "ZWYCIĘSTWO"},
        {"named the winner but out of the match", 1, {2}, 1, "PRZEGRANA"},
        {"a team win without him", 2, {1, 3}, 0, "PRZEGRANA"},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Match m;
        // A single planet is enough, since the outcome is set by hand below and nothing is played.
        m.StartCustomMatch([](Match& match) { match.AddPlanet({0, 0, 0}, 2, 1, true, false, 10); });
        StatusLine line(c.viewer);
        // Starting the match leaves its events in the queue. They are all replayed, so the start
        // text must survive whatever else was queued with it.
        for (const MatchEvent& e : m.events) line.Event(e, m);
        EXPECT_EQ(line.Text(), "Zdobądź planety matki przeciwników");
        // Without this the start events would still be queued, and events[0] below would not be
        // the one from EndMatch.
        m.events.clear();
        // Clears the players the start marked alive, so that exactly those in the row remain.
        m.alive.fill(false);
        for (int32_t p : c.alive) m.alive[p] = true;
        m.EndMatch(c.winner);
        // Must stop the row on failure, because the next line reads the first event.
        ASSERT_EQ(m.events.size(), 1u);
        line.Event(m.events[0], m);
        EXPECT_EQ(line.Text(), c.text);
        // Victory is asked separately from the text, and the two must agree for the same match and
        // viewer.
        EXPECT_EQ(StatusLine::Victory(m, c.viewer), std::string(c.text) == "ZWYCIĘSTWO");
    }
    // What else happens in a match is for the effects, not for the line.
    Match m;
    // Event takes a match along with the event, so a started one is supplied although no text
    // should come of it.
    m.StartCustomMatch([](Match& match) { match.AddPlanet({0, 0, 0}, 2, 1, true, false, 10); });
    StatusLine line(1);
    line.Set(kUnchanged);
    for (MatchEventKind kind : {MatchEventKind::SoundDispatch, MatchEventKind::EmpEffect, MatchEventKind::PlayerEliminated,
                                MatchEventKind::CaptureCompleted, MatchEventKind::MotherLost}) {
        MatchEvent e;
        e.kind = kind;
        e.owner = 1;
        // The owner is the viewer himself and the value has sixteen bits set, so if the line read
        // it as a witness mask, player 1 would be in it. The events are made as tempting as
        // possible for a line that should ignore them.
        e.value = 0xffff;
        line.Event(e, m);
    }
    // One check after the loop covers all five kinds, since a text written by one of them would
    // still differ from the placeholder.
    EXPECT_EQ(line.Text(), kUnchanged);
}

}  // namespace
}  // namespace vex
