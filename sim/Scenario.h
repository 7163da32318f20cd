#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// A headless match described in JSON: the map (generated from a seed or laid out planet by
// planet), who the computer drives, and timed actions.
struct ScenarioPlanet {
    float x = 0, z = 0, size = 2;
    int32_t owner = 0, ships = 0;
    bool mother = false;
    std::string kind = "none";  // none, emp, cannon, shield
    std::optional<float> rate;
};

struct ScenarioAction {
    double at = 0;
    std::string kind;  // send, scan, shield, emp, cannon, arrive, fleet, snapshot
    int32_t from = 0, to = 0, sender = 0;
    bool half = true;
    int32_t source = 0, target = 0, owner = 0, ships = 0;
    float x = 0, z = 0;
    std::string label;
};

struct Scenario {
    float dt = 1.0f / 60.0f;
    double until = 3600;
    std::optional<int32_t> seed;
    int32_t players = 0;
    std::vector<ScenarioPlanet> planets;
    bool explicitMap = false;
    std::map<int32_t, int32_t> commanders;
    std::optional<std::vector<int32_t>> bots;
    std::optional<std::string> mode;
    std::map<int32_t, int32_t> teams;
    std::vector<ScenarioAction> actions;
};

// Reads a scenario; on failure returns false with an error that names the bad key or value.
bool ParseScenario(std::string_view json, Scenario& out, std::string& error);

class Match;
// Starts a match on the scenario's map: generated from its seed for `players`, or laid out planet
// by planet; then who the computer drives, the commanders, and the team table of a team mode.
// The headless runner plays it; the game opens it with --scenario for a bug report's replay.
void SetUpScenario(const Scenario& scenario, Match& match);

}  // namespace vex
