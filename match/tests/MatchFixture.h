#pragma once
// A small stage for rule tests: explicit maps laid out with StartCustomMatch + AddPlanet,
// frames stepped the way a local match steps them (StepMatch with the offline end test), and
// planets found by their ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "match/Match.h"
#include "match/MatchStep.h"

namespace vex::test {

// One planet of a test map. Fixture planets do not produce unless given a rate, so the counts a
// test checks only change by the rule it is about.
struct PlanetSpec {
    float x = 0, z = 0;
    int32_t owner = 0;
    int32_t ships = 0;
    float size = 2.0f;
    bool mother = false;
    std::string kind = "";  // "", "emp", "cannon" or "shield"
    float rate = 0;
};

// A lesson stand-in: holds chosen planets' battles still (the attackers wait there) and can
// refuse orders and skills, without being an active lesson (bots and the end test still run).
class FakeGate : public TrainingGate {
public:
    std::vector<const Planet*> frozen;
    bool allowSends = true;
    bool allowSkills = true;
    bool active = false;
    int sends = 0;
    int ticks = 0;  // lesson ticks run in place of the bots' turn
    float ticked = 0;
    std::vector<int> skillsUsed;
    bool Active() const override { return active; }
    void Tick(float dt) override {
        ++ticks;
        ticked += dt;
    }
    bool FreezesBattle(const Planet& p) override {
        return std::find(frozen.begin(), frozen.end(), &p) != frozen.end();
    }
    bool AllowsSend(const Planet&, const Planet&, int) override { return allowSends; }
    void Sent(int) override { ++sends; }
    bool AllowsSkill(int) override { return allowSkills; }
    void UsedSkill(int kind, Vec3, int) override { skillsUsed.push_back(kind); }
};

// What a test hands a step: the end test, and where the bots' actions go.
inline StepInput StepWith(MatchMode* mode, std::vector<BotAction>* botActions = nullptr) {
    StepInput in;
    in.mode = mode;
    in.botActions = botActions;
    return in;
}

class MatchFixture : public ::testing::Test {
protected:
    Match m;
    FakeGate gate;
    // The offline end: player 1 is the human.
    LastStandingMode mode{1};
    // What the bots did in the last step.
    std::vector<BotAction> botActions;

    // Lays the planets out in order (ids 1, 2, … follow the list). Owners are alive, mothers
    // count as their homeworlds. Unless told otherwise, far-away anchor planets keep player 1
    // and a second player alive, so the end-of-match test does not stop a small scene.
    void Lay(const std::vector<PlanetSpec>& specs, bool anchors = true) {
        int32_t highest = 1;
        for (const PlanetSpec& s : specs) highest = std::max(highest, s.owner);
        m.botCount = std::max(1, highest - 1);
        m.botPlayers.clear();
        m.StartCustomMatch([&](Match& match) {
            for (const PlanetSpec& s : specs) Add(match, s);
            if (!anchors) return;
            int32_t alive = 0;
            for (int32_t i = 1; i <= kMaxPlayers; ++i) alive += match.alive[i] ? 1 : 0;
            if (!match.alive[1]) {
                Add(match, {.x = 70, .z = 70, .owner = 1});
                ++alive;
            }
            for (int32_t i = 2; i <= kMaxPlayers && alive < 2; ++i)
                if (!match.alive[i]) {
                    Add(match, {.x = -70, .z = -70, .owner = i});
                    ++alive;
                }
        });
        m.training = &gate;
        m.events.clear();
    }

    static Planet* Add(Match& match, const PlanetSpec& s) {
        const bool emp = s.kind == "emp";
        Planet* p = match.AddPlanet({s.x, 0, s.z}, s.size, s.owner, s.mother, emp, s.ships);
        if (!(emp && !s.mother)) p->rate = s.rate;
        if (s.kind == "cannon") {
            p->cannon = true;
            match.AddStructure(*p, "cannon");
        } else if (s.kind == "shield") {
            p->protector = true;
            match.AddStructure(*p, "shield");
        }
        if (s.owner > 0) {
            match.alive[s.owner] = true;
            if (s.mother) match.homeworlds[s.owner] = 1;
        }
        return p;
    }

    Planet& P(int32_t id) {
        Planet* p = m.PlanetById(id);
        if (!p) {
            ADD_FAILURE() << "no planet " << id;
            static Planet none;
            return none;
        }
        return *p;
    }

    // One local frame.
    void Step(float dt) { StepMatch(m, dt, StepWith(&mode, &botActions)); }
    void Run(float seconds, float dt = 0.01f) {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) Step(dt);
    }

    Fleet* Fly(int32_t owner, Planet& source, Planet& target, Vec3 pos, int32_t ships, float delay = 0) {
        return m.PlaceFleet(owner, &source, &target, pos, ships, delay);
    }

    // A fleet of `ships` reaches `target` within one very short frame: it joins the garrison or
    // the attackers (and whatever settling that causes happens).
    void Land(int32_t owner, Planet& target, int32_t ships) {
        m.PlaceFleet(owner, nullptr, &target, target.pos + Vec3{0.01f, 0, 0}, ships, 0);
        Step(0.0001f);
    }

    // Holds a planet's battle still so its attackers keep waiting there.
    void Freeze(Planet& p) { gate.frozen.push_back(&p); }
    void Unfreeze() { gate.frozen.clear(); }

    int32_t Ships(const std::vector<Fleet*>& list, int32_t owner = -1) const {
        int32_t n = 0;
        for (const Fleet* f : list)
            if (owner < 0 || f->owner == owner) n += f->ships;
        return n;
    }
    // What the rules say a player sees now (the same answer the client's sight pass shows).
    bool Sees(int32_t player, const Planet& p) const {
        std::vector<char> planets, fleets;
        m.SeenBy(player, planets, fleets);
        for (size_t i = 0; i < m.planets.size(); ++i)
            if (m.planets[i].get() == &p) return planets[i];
        ADD_FAILURE() << "no such planet";
        return false;
    }
    bool Sees(int32_t player, const Fleet* f) const {
        std::vector<char> planets, fleets;
        m.SeenBy(player, planets, fleets);
        for (size_t i = 0; i < m.fleets.size(); ++i)
            if (m.fleets[i] == f) return fleets[i];
        ADD_FAILURE() << "no such fleet in flight";
        return false;
    }
    std::vector<MatchEvent> Events(MatchEventKind kind) const {
        std::vector<MatchEvent> out;
        for (const MatchEvent& e : m.events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    int CountEvents(MatchEventKind kind) const {
        return static_cast<int>(std::count_if(m.events.begin(), m.events.end(), [&](const MatchEvent& e) { return e.kind == kind; }));
    }
};

}  // namespace vex::test
