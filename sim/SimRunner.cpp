#include "sim/SimRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/json/JsonWriter.h"
#include "match/MatchStep.h"
#include "play/MatchStateJson.h"
#include "play/StatusLine.h"

namespace vex {
namespace {

bool CheckPlanet(const Match& m, int32_t id, size_t index, const char* key, std::string& error) {
    if (m.PlanetById(id)) return true;
    error = "actions[" + std::to_string(index) + "]." + key + ": no planet " + std::to_string(id) + " (the map has " +
            std::to_string(m.planets.size()) + ")";
    return false;
}

bool CheckActions(const Scenario& s, const Match& m, std::string& error) {
    for (size_t i = 0; i < s.actions.size(); ++i) {
        const ScenarioAction& a = s.actions[i];
        const std::string k = a.kind;
        bool ok = true;
        if (k == "send") ok = CheckPlanet(m, a.from, i, "send.from", error) && CheckPlanet(m, a.to, i, "send.to", error);
        else if (k == "scan" || k == "shield" || k == "emp") ok = CheckPlanet(m, a.source, i, (k + ".source").c_str(), error);
        else if (k == "cannon")
            ok = CheckPlanet(m, a.source, i, "cannon.source", error) && CheckPlanet(m, a.target, i, "cannon.target", error);
        else if (k == "arrive") ok = CheckPlanet(m, a.target, i, "arrive.target", error);
        else if (k == "fleet")
            ok = CheckPlanet(m, a.source, i, "fleet.source", error) && CheckPlanet(m, a.target, i, "fleet.target", error);
        if (!ok) return false;
    }
    return true;
}

// Runs one action; returns what the operation returned (true for those that return nothing
// and did something). What player 1 would read of it goes to his status line.
bool Perform(const ScenarioAction& a, Match& m, StatusLine& status, std::vector<std::pair<std::string, std::string>>& snapshots) {
    const std::string& k = a.kind;
    if (k == "send") {
        Planet* from = m.PlanetById(a.from);
        const int32_t sender = a.sender != 0 ? a.sender : from->owner;
        const SendResult r = m.Send(from, m.PlanetById(a.to), a.half, sender);
        status.Sent(sender, r);
        return r.Sent();
    }
    if (k == "scan" || k == "emp" || k == "shield" || k == "cannon") {
        Planet* source = m.PlanetById(a.source);
        const int32_t user = source->owner;
        const Vec3 at{a.x, 0, a.z};
        int32_t kind = kSkillScan;
        SkillResult r;
        if (k == "scan") r = m.UseScan(source, at);
        else if (k == "emp") kind = kSkillEmp, r = m.UseEmp(source, at);
        else if (k == "shield") kind = kSkillShield, r = m.UseShieldArea(source, at);
        else kind = kSkillCannon, r = m.UseCannon(source, m.PlanetById(a.target));
        status.UsedSkill(user, kind, r);
        return r.Used();
    }
    if (k == "arrive") {
        Planet* target = m.PlanetById(a.target);
        for (int32_t i = 0; i < a.ships; ++i) {
            Fleet* f = m.PlaceFleet(a.owner, nullptr, target, target->pos, 1, 0);
            // Straight into the arrival rule: out of the flight list first.
            m.fleets.pop_back();
            f->inFlight = false;
            m.Arrive(*f);
        }
        return true;
    }
    if (k == "fleet") {
        m.PlaceFleet(a.owner, m.PlanetById(a.source), m.PlanetById(a.target), {a.x, 0, a.z}, a.ships, 0);
        return true;
    }
    if (k == "snapshot") {
        std::string state;
        JsonWriter w(state);
        WriteMatchState(w, m, status.Text());
        snapshots.emplace_back(a.label, std::move(state));
        return true;
    }
    return false;
}

// The frame (1 is the first) a moment of game time falls in at step dt: the nearest whole
// number of steps. Moments at or before the start fall in frame 0, which the first frame
// has passed; one beyond any run's length is held at a count no run reaches.
int64_t FrameOf(double seconds, float dt) {
    const double steps = seconds / static_cast<double>(dt);
    if (!(steps > 0)) return 0;
    return steps >= 9.0e15 ? INT64_MAX : static_cast<int64_t>(std::llround(steps));
}

}  // namespace

bool RunScenario(const Scenario& s, std::string& result, std::string& error) {
    Match m;
    m.freshSeed = [] { return 0u; };  // every run is reproducible
    SetUpScenario(s, m);
    if (!CheckActions(s, m, error)) return false;

    // Player 1's status line, as he would read it.
    StatusLine status(1);
    auto drain = [&] {
        for (const MatchEvent& e : m.events) status.Event(e, m);
        m.events.clear();
    };
    drain();
    std::vector<char> done(s.actions.size(), 0);
    std::vector<char> ok(s.actions.size(), 0);
    std::vector<std::pair<std::string, std::string>> snapshots;
    size_t next = 0;
    LastStandingMode mode(1);
    std::vector<BotAction> botActions;
    StepInput step;
    step.mode = &mode;
    step.botActions = &botActions;
    // Time is counted in whole frames: a run to `until` T at step dt is round(T / dt) frames,
    // and an action at `at` falls due in frame round(at / dt) (or the first). Adding up the
    // single-precision frame time instead drifts (6e-7 s after 27 s at 1/50 s) past any slack
    // and made "until 10" at 0.02 run 501 frames.
    const int64_t frames = FrameOf(s.until, s.dt);
    int64_t frame = 0;
    // Actions in file order: each runs at the first frame that reached its moment.
    step.input = [&] {
        for (size_t i = next; i < s.actions.size(); ++i) {
            if (done[i] || FrameOf(s.actions[i].at, s.dt) > frame) continue;
            ok[i] = Perform(s.actions[i], m, status, snapshots);
            done[i] = 1;
        }
        while (next < s.actions.size() && done[next]) ++next;
    };
    while (m.running && frame < frames) {
        ++frame;
        StepMatch(m, s.dt, step);
        status.BotTurn(botActions);
        drain();
    }

    JsonWriter w(result);
    w.BeginObject();
    WriteMatchBody(w, m, status.Text());
    w.Key("actions");
    w.BeginArray();
    for (size_t i = 0; i < s.actions.size(); ++i) {
        w.BeginObject();
        w.Field("at", s.actions[i].at);
        w.Field("kind", s.actions[i].kind);
        w.Field("ok", static_cast<bool>(ok[i]));
        w.EndObject();
    }
    w.EndArray();
    w.Key("snapshots");
    w.BeginObject();
    for (const auto& [label, state] : snapshots) {
        w.Key(label);
        w.Raw(state);
    }
    w.EndObject();
    w.EndObject();
    return true;
}

}  // namespace vex
