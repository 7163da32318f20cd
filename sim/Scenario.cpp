/*
 * Turns a JSON scenario into a checked Scenario and puts a Match into the state it describes.
 * ParseScenario walks the top-level keys and passes nested values down through the Read functions,
 * which share one Reader; the first problem ends the parse with a message naming the key path, and
 * the caller's Scenario stays untouched. SetUpScenario relies on the ranges and planet kinds
 * checked there. It starts the match first and only then lays the scenario's bots, commanders and
 * teams over it; it does not use dt, until or the actions.
 */
#include "sim/Scenario.h"

#include <algorithm>

#include "match/GameMode.h"
#include "match/Match.h"

#include <simdjson.h>

#include <cmath>
#include <set>

namespace vex {
namespace {

using simdjson::dom::element;
using simdjson::dom::object;

// Reading helpers: each returns false with a message naming the key path.
struct Reader {
    // The caller's own string, written only on failure: after a successful parse it still holds
    // whatever it held before.
    std::string& error;

    // Returning false lets a caller report and stop in one statement, return r.Fail(...). Callers
    // must stop there, since a second call would overwrite the first message.
    bool Fail(const std::string& path, const std::string& what) {
        error = path + ": " + what;
        return false;
    }

    bool Number(element e, const std::string& path, double& out) {
        if (e.get(out) == simdjson::SUCCESS && std::isfinite(out)) return true;
        int64_t i;
        if (e.get(i) == simdjson::SUCCESS) {
            out = static_cast<double>(i);
            return true;
        }
        uint64_t u;
        if (e.get(u) == simdjson::SUCCESS) {
            out = static_cast<double>(u);
            return true;
        }
        return Fail(path, "expected a number");
    }

    bool Float(element e, const std::string& path, float& out) {
        double d;
        if (!Number(e, path, d)) return false;
        out = static_cast<float>(d);
        return true;
    }

    // Stores a whole number that lies within min..max, both ends included. The bounds themselves
    // must fit int32_t, because the value is narrowed after the check.
    bool Int(element e, const std::string& path, int32_t& out, int64_t min, int64_t max) {
        int64_t i;
        if (e.get(i) != simdjson::SUCCESS) {
            double d;
            // A whole number written as a double is accepted too: 3.0 gives 3, while 2.5 is
            // refused. The size limit keeps the cast to int64_t below within range.
            if (e.get(d) != simdjson::SUCCESS || d != std::floor(d) || std::fabs(d) > 1e15)
                return Fail(path, "expected an integer");
            i = static_cast<int64_t>(d);
        }
        // Compared while still 64 bits wide. Narrowed first, 4294967297 would become 1 and pass a
        // range of 1..8.
        if (i < min || i > max)
            return Fail(path, "value " + std::to_string(i) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
        out = static_cast<int32_t>(i);
        return true;
    }

    bool Bool(element e, const std::string& path, bool& out) {
        if (e.get(out) == simdjson::SUCCESS) return true;
        return Fail(path, "expected true or false");
    }

    // Copies the characters, because the view points into memory of the parser, which is gone once
    // ParseScenario returns.
    bool Text(element e, const std::string& path, std::string& out) {
        std::string_view s;
        if (e.get(s) != simdjson::SUCCESS) return Fail(path, "expected a text");
        out = std::string(s);
        return true;
    }

    bool Object(element e, const std::string& path, object& out) {
        if (e.get(out) == simdjson::SUCCESS) return true;
        return Fail(path, "expected an object");
    }

    // Reads an object key as a player number by building it digit by digit. Leading zeros pass, so
    // "3" and "03" name the same player; an empty key, a sign or a space is refused.
    bool PlayerKey(std::string_view key, const std::string& path, int32_t& player) {
        int32_t v = 0;
        for (char c : key) {
            // The test on v runs before the next digit is added, so v never exceeds 1009 and a
            // very long key cannot overflow it. "12" gets through the loop and is refused by the
            // range check after it.
            if (c < '0' || c > '9' || v > 100) return Fail(path, "key '" + std::string(key) + "' is not a player number 1..8");
            v = v * 10 + (c - '0');
        }
        if (key.empty() || v < 1 || v > 8) return Fail(path, "key '" + std::string(key) + "' is not a player number 1..8");
        player = v;
        return true;
    }
};

// Fills p from one entry of the planets list. Only x and z must be present; any other key left out
// keeps the value p came in with. Keys may come in any order, and an unknown one is an error, so a
// misspelt key is reported instead of ignored.
bool ReadPlanet(Reader& r, element e, const std::string& path, ScenarioPlanet& p) {
    object o;
    if (!r.Object(e, path, o)) return false;
    bool hasX = false, hasZ = false;
    for (auto field : o) {
        const std::string key(field.key);
        const std::string at = path + "." + key;
        bool ok = true;
        // The assignment binds tighter than the comma, so ok takes the result of Float and hasX is
        // set either way. A failed read still returns false at the end of this pass.
        if (key == "x") ok = r.Float(field.value, at, p.x), hasX = true;
        else if (key == "z") ok = r.Float(field.value, at, p.z), hasZ = true;
        else if (key == "size") {
            ok = r.Float(field.value, at, p.size);
            // Tested after narrowing to float, so a size such as 1e-50, which becomes 0, is
            // refused as well.
            if (ok && !(p.size > 0)) return r.Fail(at, "must be above 0");
        } else if (key == "owner") ok = r.Int(field.value, at, p.owner, 0, 8);
        else if (key == "ships") ok = r.Int(field.value, at, p.ships, 0, 1000000000);
        else if (key == "mother") ok = r.Bool(field.value, at, p.mother);
        else if (key == "kind") {
            ok = r.Text(field.value, at, p.kind);
            if (ok && p.kind != "none" && p.kind != "emp" && p.kind != "cannon" && p.kind != "shield")
                return r.Fail(at, "unknown kind '" + p.kind + "' (none, emp, cannon, shield)");
        } else if (key == "rate") {
            // Read into a local first because p.rate also records whether a rate was given: an
            // explicit 0 is kept apart from no rate at all.
            float rate = 0;
            ok = r.Float(field.value, at, rate);
            if (ok && rate < 0) return r.Fail(at, "must not be negative");
            p.rate = rate;
        } else
            return r.Fail(at, "unknown key");
        if (!ok) return false;
    }
    if (!hasX) return r.Fail(path + ".x", "missing");
    if (!hasZ) return r.Fail(path + ".z", "missing");
    return true;
}

// The keys each action kind takes, and which of them it needs.
struct ActionShape {
    const char* kind;
    std::vector<const char*> required;
    std::vector<const char*> optional;
};

// Built on the first call and kept for the rest of the program, so ReadAction may hold a pointer
// to a row. Each key named in a row also needs a branch in ReadActionBody, or it would be accepted
// and its value dropped. The kinds are listed again by hand in ReadAction's "no action" message.
const std::vector<ActionShape>& Shapes() {
    static const std::vector<ActionShape> shapes = {
        {"send", {"from", "to", "half"}, {"sender"}},
        {"scan", {"source", "x", "z"}, {}},
        {"shield", {"source", "x", "z"}, {}},
        {"emp", {"source", "x", "z"}, {}},
        {"cannon", {"source", "target"}, {}},
        {"arrive", {"owner", "target", "ships"}, {}},
        {"fleet", {"owner", "source", "target", "x", "z", "ships"}, {}},
    };
    return shapes;
}

// Reads the object under an action's kind, allowing only the keys of its shape: "half" is fine in
// a send but unknown in a scan. The value ranges depend on the key alone, not on the kind.
bool ReadActionBody(Reader& r, const ActionShape& shape, element body, const std::string& path, ScenarioAction& a) {
    object o;
    if (!r.Object(body, path, o)) return false;
    std::set<std::string> seen;
    for (auto field : o) {
        const std::string key(field.key);
        const std::string at = path + "." + key;
        bool known = false;
        for (const char* k : shape.required) known |= key == k;
        for (const char* k : shape.optional) known |= key == k;
        if (!known) return r.Fail(at, "unknown key");
        seen.insert(key);
        bool ok = true;
        if (key == "from") ok = r.Int(field.value, at, a.from, 1, 1000000);
        else if (key == "to") ok = r.Int(field.value, at, a.to, 1, 1000000);
        else if (key == "half") ok = r.Bool(field.value, at, a.half);
        else if (key == "sender") ok = r.Int(field.value, at, a.sender, 0, 8);
        else if (key == "source") ok = r.Int(field.value, at, a.source, 1, 1000000);
        else if (key == "target") ok = r.Int(field.value, at, a.target, 1, 1000000);
        else if (key == "owner") ok = r.Int(field.value, at, a.owner, 0, 8);
        else if (key == "ships") ok = r.Int(field.value, at, a.ships, 1, 1000000);
        else if (key == "x") ok = r.Float(field.value, at, a.x);
        else if (key == "z") ok = r.Float(field.value, at, a.z);
        if (!ok) return false;
    }
    // Checked after the loop so that keys may come in any order. A first action of {"at": 0,
    // "send": {"from": 1, "to": 2}} ends in "actions[0].send.half: missing".
    for (const char* k : shape.required)
        if (!seen.count(k)) return r.Fail(path + "." + k, "missing");
    return true;
}

// Reads one action: a time under "at" plus exactly one other key, which names the kind. The action
// must come in with an empty kind, since that is how a second kind is noticed. The caller passes
// the same labels set for all actions, which makes snapshot labels unique across the scenario.
bool ReadAction(Reader& r, element e, const std::string& path, ScenarioAction& a, std::set<std::string>& labels) {
    object o;
    if (!r.Object(e, path, o)) return false;
    bool hasAt = false;
    for (auto field : o) {
        const std::string key(field.key);
        const std::string at = path + "." + key;
        if (key == "at") {
            if (!r.Number(field.value, at, a.at)) return false;
            if (a.at < 0) return r.Fail(at, "must not be negative");
            hasAt = true;
            continue;
        }
        // Comes before the kind is looked up, so a second key gets this message even when it is no
        // known action.
        if (!a.kind.empty()) return r.Fail(at, "an action does one thing; it already has '" + a.kind + "'");
        // A snapshot takes its label directly as text instead of an object of keys, so it has no
        // row in Shapes and is handled before the lookup.
        if (key == "snapshot") {
            if (!r.Text(field.value, at, a.label)) return false;
            if (!labels.insert(a.label).second) return r.Fail(at, "label '" + a.label + "' is used twice");
            a.kind = key;
            continue;
        }
        const ActionShape* shape = nullptr;
        for (const ActionShape& s : Shapes())
            if (key == s.kind) shape = &s;
        if (!shape) return r.Fail(at, "unknown action");
        a.kind = key;
        if (!ReadActionBody(r, *shape, field.value, at, a)) return false;
    }
    if (!hasAt) return r.Fail(path + ".at", "missing");
    if (a.kind.empty()) return r.Fail(path, "no action (send, scan, shield, emp, cannon, arrive, fleet, snapshot)");
    return true;
}

// Reads an object from player number to value, each value within min..max. When two keys name the
// same player, as "3" and "03" do, the later one wins.
bool ReadPlayerMap(Reader& r, element e, const std::string& path, std::map<int32_t, int32_t>& out, int64_t min, int64_t max) {
    object o;
    if (!r.Object(e, path, o)) return false;
    for (auto field : o) {
        int32_t player = 0, value = 0;
        if (!r.PlayerKey(field.key, path, player)) return false;
        if (!r.Int(field.value, path + "." + std::string(field.key), value, min, max)) return false;
        out[player] = value;
    }
    return true;
}

}  // namespace

// Returns true and replaces out only when the whole text has passed; on false, error says why and
// out is unchanged.
bool ParseScenario(std::string_view json, Scenario& out, std::string& error) {
    simdjson::dom::parser parser;
    // simdjson reads in blocks that may run past the end of the text, so it needs a copy with
    // padding behind it. The parser owns the parsed document and must outlive each element used
    // below.
    simdjson::padded_string text(json);
    element root;
    if (auto err = parser.parse(text).get(root)) {
        error = std::string("not valid JSON: ") + simdjson::error_message(err);
        return false;
    }
    Reader r{error};
    object top;
    if (!r.Object(root, "scenario", top)) return false;
    Scenario s;
    // Separate flags, because every int32_t is a valid seed and so no value could stand for "not
    // given".
    bool hasPlayers = false, hasSeed = false;
    std::set<std::string> labels;
    for (auto field : top) {
        const std::string key(field.key);
        bool ok = true;
        if (key == "dt") {
            ok = r.Float(field.value, key, s.dt);
            if (ok && !(s.dt > 0 && s.dt <= 1)) return r.Fail(key, "must be above 0 and at most 1");
        } else if (key == "until") {
            ok = r.Number(field.value, key, s.until);
            if (ok && !(s.until >= 0 && s.until <= 1e6)) return r.Fail(key, "must be between 0 and 1000000");
        } else if (key == "seed") {
            int32_t seed;
            ok = r.Int(field.value, key, seed, INT32_MIN, INT32_MAX);
            s.seed = seed;
            hasSeed = true;
        } else if (key == "players") {
            ok = r.Int(field.value, key, s.players, 1, 8);
            hasPlayers = true;
        } else if (key == "planets") {
            simdjson::dom::array list;
            if (field.value.get(list) != simdjson::SUCCESS) return r.Fail(key, "expected an array");
            size_t i = 0;
            for (element p : list) {
                ScenarioPlanet planet;
                if (!ReadPlanet(r, p, key + "[" + std::to_string(i++) + "]", planet)) return false;
                s.planets.push_back(planet);
            }
            // Set even for an empty list, so that "planets": [] is reported as a map without
            // planets and not as a missing seed.
            s.explicitMap = true;
        } else if (key == "commanders") {
            ok = ReadPlayerMap(r, field.value, key, s.commanders, -1, 3);
        } else if (key == "bots") {
            simdjson::dom::array list;
            if (field.value.get(list) != simdjson::SUCCESS) return r.Fail(key, "expected an array");
            // Collected apart and then assigned, so an empty list still counts as given: it leaves
            // the match with no bot players, while leaving out the key keeps those from the match
            // start.
            std::vector<int32_t> bots;
            size_t i = 0;
            for (element b : list) {
                int32_t player;
                if (!r.Int(b, key + "[" + std::to_string(i++) + "]", player, 1, 8)) return false;
                bots.push_back(player);
            }
            s.bots = bots;
        } else if (key == "mode") {
            std::string mode;
            ok = r.Text(field.value, key, mode);
            s.mode = mode;
        } else if (key == "teams") {
            ok = ReadPlayerMap(r, field.value, key, s.teams, 0, 8);
        } else if (key == "actions") {
            simdjson::dom::array list;
            if (field.value.get(list) != simdjson::SUCCESS) return r.Fail(key, "expected an array");
            size_t i = 0;
            for (element a : list) {
                ScenarioAction action;
                if (!ReadAction(r, a, key + "[" + std::to_string(i++) + "]", action, labels)) return false;
                s.actions.push_back(action);
            }
        } else {
            return r.Fail(key, "unknown key");
        }
        if (!ok) return false;
    }
    // The map comes either from the planets list or from seed and players together. These checks
    // wait until all keys are read, since their order is free. With only a seed the message names
    // "players"; with only players, or neither, it names "seed".
    if (s.explicitMap && (hasSeed || hasPlayers)) return r.Fail("planets", "give either planets or seed and players, not both");
    if (!s.explicitMap && !(hasSeed && hasPlayers)) return r.Fail(hasSeed ? "players" : "seed", "missing (or give planets)");
    if (s.explicitMap && s.planets.empty()) return r.Fail("planets", "the map has no planet");
    out = std::move(s);
    return true;
}

// Expects a scenario that ParseScenario accepted. The bot count is set before the match starts;
// the overrides come after, so that they replace what the start put there.
void SetUpScenario(const Scenario& s, Match& m) {
    if (!s.explicitMap) {
        m.botCount = s.players - 1;
        m.StartMatch(s.seed);
    } else {
        // Starting at 1 keeps botCount from going negative when no planet has an owner above 0.
        // Owners 0, 1 and 3 give a highest of 3 and so two bots, even though nobody owns a planet
        // as player 2.
        int32_t highest = 1;
        for (const ScenarioPlanet& p : s.planets) highest = std::max(highest, p.owner);
        m.botCount = highest - 1;
        m.botPlayers.clear();
        m.StartCustomMatch([&](Match& match) {
            for (const ScenarioPlanet& sp : s.planets) {
                // Unknown kinds were refused by ReadPlanet, so falling through to 0 does not hide
                // a misspelt word.
                const int32_t kind = sp.kind == "emp" ? 1 : sp.kind == "cannon" ? 2 : sp.kind == "shield" ? 3 : 0;
                // The planet is added first because a given rate then overwrites the one it came
                // with. A cannon planet keeps that one even if the scenario names a rate.
                Planet* p = match.AddMapPlanet({sp.x, 0, sp.z}, sp.size, sp.owner, sp.mother, kind, sp.ships);
                // An explicit rate stands for ordinary and mother planets; skill planets never produce.
                if (sp.rate && (kind == 0 || (kind == 1 && sp.mother))) p->rate = *sp.rate;
            }
        });
    }
    if (s.bots) m.botPlayers = *s.bots;
    // std::unique drops only neighbouring repeats, hence the sort: 3, 1, 3 becomes 1, 3, 3 and
    // then 1, 3.
    std::sort(m.botPlayers.begin(), m.botPlayers.end());
    m.botPlayers.erase(std::unique(m.botPlayers.begin(), m.botPlayers.end()), m.botPlayers.end());
    // Must run before the teams are filled, which copy each player's commander from here. Players
    // not listed keep what the match start gave them.
    for (auto [player, commander] : s.commanders) m.matchCommanders[player] = commander;
    // Without a mode the scenario's team table is not applied, and the match keeps the teams and
    // alliances it started with.
    if (s.mode) {
        // Alliances follow the team table in the team modes, as online.
        const auto mode = GameModeFromWord(*s.mode);
        m.teamAlliances = mode && IsTeamMode(*mode);
        m.teams.clear();
        // Entries go in by ascending player number, the order of the map. Player 3 in team 1 with
        // commander 2 becomes {3, 1, 2}.
        for (auto [player, team] : s.teams) m.teams.push_back({player, team, m.matchCommanders[player]});
    }
}

}  // namespace vex
