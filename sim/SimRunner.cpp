#include "sim/SimRunner.h"

#include <algorithm>

#include "engine/json/JsonWriter.h"

namespace vex {
namespace {

void SetUp(const Scenario& s, Match& m) {
    if (!s.explicitMap) {
        m.botCount = s.players - 1;
        m.StartMatch(s.seed);
    } else {
        int32_t highest = 1;
        for (const ScenarioPlanet& p : s.planets) highest = std::max(highest, p.owner);
        m.botCount = highest - 1;
        m.botPlayers.clear();
        m.StartCustomMatch([&](Match& match) {
            for (const ScenarioPlanet& sp : s.planets) {
                const int32_t kind = sp.kind == "emp" ? 1 : sp.kind == "cannon" ? 2 : sp.kind == "shield" ? 3 : 0;
                Planet* p = match.AddMapPlanet({sp.x, 0, sp.z}, sp.size, sp.owner, sp.mother, kind, sp.ships);
                // An explicit rate stands for ordinary and mother planets; skill planets never produce.
                if (sp.rate && (kind == 0 || (kind == 1 && sp.mother))) p->rate = *sp.rate;
            }
        });
    }
    if (s.bots) m.botPlayers = *s.bots;
    std::sort(m.botPlayers.begin(), m.botPlayers.end());
    m.botPlayers.erase(std::unique(m.botPlayers.begin(), m.botPlayers.end()), m.botPlayers.end());
    for (auto [player, commander] : s.commanders) m.matchCommanders[player] = commander;
    if (s.mode) {
        m.gameMode = *s.mode;
        m.teamAlliances = true;
        m.onlinePlayers.clear();
        for (auto [player, team] : s.teams) m.onlinePlayers.push_back({player, team, m.matchCommanders[player], 0});
    }
}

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
// and did something).
bool Perform(const ScenarioAction& a, Match& m, std::vector<std::pair<std::string, std::string>>& snapshots) {
    const std::string& k = a.kind;
    if (k == "send") return m.Send(m.PlanetById(a.from), m.PlanetById(a.to), a.half, a.sender);
    if (k == "scan" || k == "emp") {
        Planet* source = m.PlanetById(a.source);
        const float before = source->cooldown;
        if (k == "scan")
            m.UseScan(source, {a.x, 0, a.z});
        else
            m.UseEmp(source, {a.x, 0, a.z});
        return before <= 0 && source->cooldown > 0;
    }
    if (k == "shield") return m.UseShieldArea(m.PlanetById(a.source), {a.x, 0, a.z});
    if (k == "cannon") return m.UseCannon(m.PlanetById(a.source), m.PlanetById(a.target));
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
        WriteMatchState(w, m);
        snapshots.emplace_back(a.label, std::move(state));
        return true;
    }
    return false;
}

void WriteBody(JsonWriter& w, const Match& m) {
    w.Field("time", m.time);
    w.Field("running", m.running);
    w.Field("status", m.status);
    w.Key("players");
    w.BeginArray();
    for (int32_t id = 1; id <= m.PlayerCount() && id <= kMaxPlayers; ++id) {
        w.BeginObject();
        w.Field("id", id);
        w.Field("alive", m.alive[id]);
        w.Field("kills", m.kills[id]);
        w.Field("captures", m.captures[id]);
        w.Field("produced", m.produced[id]);
        w.Field("homeworlds", m.homeworlds[id]);
        w.Field("eliminations", m.eliminations[id]);
        w.Field("commander", m.CommanderFor(id));
        w.Field("total", m.TotalShips(id));
        w.EndObject();
    }
    w.EndArray();
    w.Key("planets");
    w.BeginArray();
    for (const auto& p : m.planets) {
        w.BeginObject();
        w.Field("id", p->localId);
        w.Field("x", p->pos.x);
        w.Field("z", p->pos.z);
        w.Field("size", p->size);
        w.Field("owner", p->owner);
        w.Field("ships", p->ships);
        w.Field("rate", p->rate);
        w.Field("reserve", p->reserve);
        w.Field("cooldown", p->cooldown);
        w.Field("mother", p->mother);
        w.Field("emp", p->emp);
        w.Field("cannon", p->cannon);
        w.Field("protector", p->protector);
        w.Field("homeOwner", p->homeOwner);
        w.Field("shieldUntil", p->shieldUntil);
        w.Field("captureActive", p->captureActive);
        w.Field("captureElapsed", p->captureElapsed);
        w.Field("captureReturnOwner", p->captureReturnOwner);
        w.Field("defenseBonus", m.DefenseBonus(*p));
        w.Field("defenseDamage", p->defenseDamage);
        w.Key("attackers");
        w.BeginArray();
        for (const Fleet* a : p->attackers) {
            w.BeginObject();
            w.Field("owner", a->owner);
            w.Field("ships", a->ships);
            w.EndObject();
        }
        w.EndArray();
        w.Key("empBlockedUntil");
        w.BeginArray();
        for (double v : p->empBlockedUntil) w.Value(v);
        w.EndArray();
        w.Key("scannedUntil");
        w.BeginArray();
        for (double v : p->scannedUntil) w.Value(v);
        w.EndArray();
        w.Key("discovered");
        w.BeginArray();
        for (bool v : p->discovered) w.Value(v);
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.Key("fleets");
    w.BeginArray();
    for (const Fleet* f : m.fleets) {
        w.BeginObject();
        w.Field("owner", f->owner);
        w.Field("ships", f->ships);
        w.Field("x", f->pos.x);
        w.Field("z", f->pos.z);
        w.Field("source", f->source ? f->source->localId : 0);
        w.Field("target", f->target ? f->target->localId : 0);
        w.Field("delay", f->delay);
        w.Field("intercepting", f->intercepting);
        w.EndObject();
    }
    w.EndArray();
    w.Key("skirmishes");
    w.BeginArray();
    for (const SpaceSkirmish& s : m.spaceSkirmishes) {
        w.BeginObject();
        w.Field("source", s.source->localId);
        w.Field("target", s.target->localId);
        w.Field("a", s.a);
        w.Field("b", s.b);
        w.Field("damage", s.damage);
        w.Field("shipsA", s.shipsA);
        w.Field("shipsB", s.shipsB);
        w.Field("x", s.pos.x);
        w.Field("z", s.pos.z);
        w.EndObject();
    }
    w.EndArray();
}

}  // namespace

void WriteMatchState(JsonWriter& w, const Match& match) {
    w.BeginObject();
    WriteBody(w, match);
    w.EndObject();
}

bool RunScenario(const Scenario& s, std::string& result, std::string& error) {
    Match m;
    m.freshSeed = [] { return 0u; };  // every run is reproducible
    SetUp(s, m);
    if (!CheckActions(s, m, error)) return false;

    std::vector<char> done(s.actions.size(), 0);
    std::vector<char> ok(s.actions.size(), 0);
    std::vector<std::pair<std::string, std::string>> snapshots;
    size_t next = 0;
    // Time runs in whole frames; a hair of slack keeps "until 10" from running one frame extra
    // where the sum of frame times lands a rounding step short of 10.
    while (m.running && m.time + 1e-9 < s.until) {
        m.AdvanceTime(s.dt);
        // Actions in file order: each runs at the first frame whose time reached its moment.
        for (size_t i = next; i < s.actions.size(); ++i) {
            if (done[i] || s.actions[i].at > m.time) continue;
            ok[i] = Perform(s.actions[i], m, snapshots);
            done[i] = 1;
        }
        while (next < s.actions.size() && done[next]) ++next;
        m.Tick(s.dt);
        m.events.clear();
        m.commands.clear();
    }

    JsonWriter w(result);
    w.BeginObject();
    WriteBody(w, m);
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
