// Whole matches through the headless runner: scenario files in, result JSON out, checked where
// the rules put their numbers.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <fstream>
#include <sstream>
#include <string>

#include "sim/Scenario.h"
#include "sim/SimRunner.h"

namespace vex {
namespace {

// A file that cannot be opened gives an empty string and no error of its own, so the caller learns
// of it only through what it does with the text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a scenario file and keeps its result parsed for the checks.
class ScenarioRun {
public:
    // Uses EXPECT because gtest's ASSERT macros return from the function, which a constructor does
    // not allow. A failed step is therefore recorded and the next one still runs.
    explicit ScenarioRun(const std::string& name) {
        Scenario scenario;
        std::string error;
        const std::string text = ReadFile(std::string(VEX_SCENARIO_DIR) + "/" + name);
        EXPECT_TRUE(ParseScenario(text, scenario, error)) << name << ": " << error;
        EXPECT_TRUE(RunScenario(scenario, json_, error)) << name << ": " << error;
        EXPECT_EQ(parser_.parse(json_).get(root_), simdjson::SUCCESS);
    }
    simdjson::dom::element Root() const { return root_; }
    // A label the scenario never recorded makes the conversion to element throw, which gtest
    // reports as a failure of the test.
    simdjson::dom::element Snapshot(const char* label) const { return root_["snapshots"][label]; }
    const std::string& Text() const { return json_; }

private:
    std::string json_;
    simdjson::dom::parser parser_;
    // Only a view into the document that parser_ owns. It and every element taken from it hold
    // good only while this object lives, so tests keep the run in a local variable.
    simdjson::dom::element root_;
};

// The conversion throws if the JSON value is not an integer. Num also takes whole numbers, so a
// time written as 0 can be read with it.
int64_t Int(simdjson::dom::element e) { return int64_t(e); }
double Num(simdjson::dom::element e) { return double(e); }
// Ids start at 1 and JSON arrays at 0, so Planet(held, 2) reads planets[1]. Player shifts its id
// the same way.
simdjson::dom::element Planet(simdjson::dom::element state, size_t id) { return state["planets"].at(id - 1); }
simdjson::dom::element Player(simdjson::dom::element state, size_t id) { return state["players"].at(id - 1); }

TEST(SimScenario, NeutralPlanetIsTakenAfterTheHold) {
    ScenarioRun run("capture_hold.json");
    auto held = run.Snapshot("held");
    // Half of 40 (20) then the rest (20) fly 8 units at 2.5 per second; 10 die taking the planet.
    EXPECT_EQ(Int(Planet(held, 2)["owner"]), 1);
    // The planet changes owner when the hold begins, not when it ends: owner is already 1 here
    // while the capture is still active. The return owner keeps the previous holder, 0 for
    // neutral.
    EXPECT_TRUE(bool(Planet(held, 2)["captureActive"]));
    EXPECT_EQ(Int(Planet(held, 2)["captureReturnOwner"]), 0);
    auto taken = run.Snapshot("taken");
    EXPECT_FALSE(bool(Planet(taken, 2)["captureActive"]));
    // 40 ships sent less the 10 lost in the fight leave 30. The kill count below is the same 10
    // seen from the other side.
    EXPECT_EQ(Int(Planet(taken, 2)["ships"]), 30);
    EXPECT_EQ(Int(Player(taken, 1)["captures"]), 1);
    EXPECT_EQ(Int(Player(taken, 1)["kills"]), 10);
    const auto actions = run.Root()["actions"];
    EXPECT_TRUE(bool(actions.at(0)["ok"]));
    EXPECT_TRUE(bool(actions.at(1)["ok"]));
    // The status is player 1's line as it stands at the end of the run.
    EXPECT_EQ(std::string_view(run.Root()["status"]), "Wysłano 20 statków");
}

TEST(SimScenario, MotherHeldByAnEliminatedPlayerStillFalls) {
    ScenarioRun run("elimination_mid_hold.json");
    // Player 3 eliminated player 2 while player 2 was holding player 1's mother: the hold goes on
    // under player 3 and ends player 1 too, so the match is over.
    auto handed = run.Snapshot("handed");
    // The new owner and the still active capture are checked together: the planet changed hands
    // without the hold being cancelled.
    EXPECT_EQ(Int(Planet(handed, 1)["owner"]), 3);
    EXPECT_TRUE(bool(Planet(handed, 1)["captureActive"]));
    // The root carries the final planets and players beside the actions and snapshots, so the
    // helpers written for snapshots work on it too.
    auto end = run.Root();
    EXPECT_FALSE(bool(end["running"]));
    // The runner's status line belongs to player 1, so it shows his defeat although player 3 has
    // won.
    EXPECT_EQ(std::string_view(end["status"]), "PRZEGRANA");
    EXPECT_FALSE(bool(Player(end, 1)["alive"]));
    EXPECT_FALSE(bool(Player(end, 2)["alive"]));
    EXPECT_EQ(Int(Player(end, 3)["eliminations"]), 2);
    EXPECT_EQ(Int(Player(end, 3)["homeworlds"]), 3);
    EXPECT_FALSE(bool(Planet(end, 1)["mother"]));
}

TEST(SimScenario, BattleInSpaceFiresVolleysUntilOneSideIsGone) {
    ScenarioRun run("interception.json");
    auto fighting = run.Snapshot("fighting");
    // ASSERT rather than EXPECT, since the at(0) below would throw on an empty list.
    ASSERT_EQ(fighting["skirmishes"].get_array().size(), 1u);
    auto s = fighting["skirmishes"].at(0);
    EXPECT_EQ(Int(s["damage"]), 1);  // ceil(3 * 0.25)
    // One volley has been fired by now, and each takes 1 ship from both sides: 10 against 3
    // becomes 9 against 2, then 8 against 1, then 7 against 0. That leaves the single fleet of 7
    // checked below, and 3 kills for each player.
    EXPECT_EQ(Int(s["shipsA"]), 9);
    EXPECT_EQ(Int(s["shipsB"]), 2);
    auto after = run.Snapshot("after");
    EXPECT_EQ(after["skirmishes"].get_array().size(), 0u);
    ASSERT_EQ(after["fleets"].get_array().size(), 1u);
    EXPECT_EQ(Int(after["fleets"].at(0)["ships"]), 7);
    EXPECT_FALSE(bool(after["fleets"].at(0)["intercepting"]));
    EXPECT_EQ(Int(Player(after, 1)["kills"]), 3);
    EXPECT_EQ(Int(Player(after, 2)["kills"]), 3);
}

TEST(SimScenario, CannonShellsLandAtTheirMoments) {
    ScenarioRun run("cannon_salvo.json");
    // Distance 3.5 at 7 units per second: shells land at 0.5, 0.72 and 0.94 s; 9 ships give
    // damage 4 in shares of 2, 1 and 1.
    EXPECT_EQ(Int(Planet(run.Snapshot("before"), 2)["ships"]), 9);
    EXPECT_EQ(Int(Planet(run.Snapshot("first"), 2)["ships"]), 7);
    EXPECT_EQ(Int(Planet(run.Snapshot("second"), 2)["ships"]), 6);
    EXPECT_EQ(Int(Planet(run.Snapshot("third"), 2)["ships"]), 5);
    // The cooldown is the time left: 20 seconds less the 0.49 already passed, with 0.02 of slack
    // for whole frames.
    EXPECT_NEAR(Num(Planet(run.Snapshot("before"), 1)["cooldown"]), 20 - 0.49, 0.02);
    // The index counts every entry of the scenario's action list, snapshots included, in file
    // order.
    const auto actions = run.Root()["actions"];
    EXPECT_TRUE(bool(actions.at(0)["ok"]));
    EXPECT_FALSE(bool(actions.at(5)["ok"]));  // still cooling down
    EXPECT_EQ(Int(Player(run.Root(), 1)["kills"]), 4);
}

TEST(SimScenario, EmpDestroysFleetsInFlightAndBlocksEnemySends) {
    ScenarioRun run("emp_block.json");
    auto pulse = run.Snapshot("pulse");
    EXPECT_EQ(pulse["fleets"].get_array().size(), 0u);
    EXPECT_EQ(Int(Player(pulse, 1)["kills"]), 6);
    // This array is indexed by the player number itself, with no shift by one as in Player: at(2)
    // is player 2.
    EXPECT_NEAR(Num(Planet(pulse, 2)["empBlockedUntil"].at(2)), 10.1, 0.06);
    EXPECT_EQ(Num(Planet(pulse, 2)["empBlockedUntil"].at(1)), 0);  // the user's own sends stay free
    const auto actions = run.Root()["actions"];
    EXPECT_TRUE(bool(actions.at(1)["ok"]));
    // A refused action does not stop the run; it is only recorded with ok false. Naming a planet
    // that does not exist is what makes RunScenario fail.
    EXPECT_FALSE(bool(actions.at(3)["ok"]));  // player 2 cannot send from the blocked planet
    EXPECT_TRUE(bool(actions.at(4)["ok"]));
    EXPECT_FALSE(bool(actions.at(5)["ok"]));
}

TEST(SimScenario, TeamsDecideWhoFightsInSpace) {
    ScenarioRun run("teams_2v2.json");
    auto meeting = run.Snapshot("meeting");
    // Exactly one fight is expected, so an extra one, such as between allies, fails here before
    // any field is read.
    ASSERT_EQ(meeting["skirmishes"].get_array().size(), 1u);
    auto s = meeting["skirmishes"].at(0);
    EXPECT_EQ(Int(s["source"]), 3);
    EXPECT_EQ(Int(s["target"]), 4);
    EXPECT_EQ(Int(s["a"]), 3);
    EXPECT_EQ(Int(s["b"]), 1);
}

TEST(SimScenario, GeneratedBotMatchRepeatsExactly) {
    Scenario s;
    std::string error;
    ASSERT_TRUE(ParseScenario(R"({"seed": 7, "players": 4, "until": 60, "bots": [1, 2, 3, 4]})", s, error)) << error;
    std::string a, b;
    ASSERT_TRUE(RunScenario(s, a, error));
    ASSERT_TRUE(RunScenario(s, b, error));
    // Compares the whole JSON text, so any difference in planets, fleets, players or status
    // counts. The 60 seconds are 3600 frames at the default step of 1/60.
    EXPECT_EQ(a, b);
    // Guards against a pass for the wrong reason: if the seed had no effect, the two runs above
    // would match as well.
    s.seed = 8;
    std::string c;
    ASSERT_TRUE(RunScenario(s, c, error));
    EXPECT_NE(a, c);
}

TEST(SimScenario, ActionNamingAMissingPlanetIsAnError) {
    Scenario s;
    std::string error, result;
    // Parsing succeeds because planet numbers are checked only by RunScenario, once the map is
    // laid out and before the first frame. In the message the action index counts from 0 and the
    // planet from 1.
    ASSERT_TRUE(ParseScenario(R"({"planets":[{"x":0,"z":0,"owner":1}],"actions":[{"at":0,"send":{"from":1,"to":5,"half":true}}]})", s, error));
    EXPECT_FALSE(RunScenario(s, result, error));
    EXPECT_EQ(error, "actions[0].send.to: no planet 5 (the map has 1)");
}

TEST(SimScenario, MalformedScenariosNameTheBadKey) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each entry breaks one rule and is otherwise complete, so the expected message can only come
    // from that rule. Messages are compared in full, so rewording one in the parser means changing
    // it here.
    const Case cases[] = {
        {R"({"seed": 1})", "players: missing (or give planets)"},
        {R"({"seed": 1, "players": 9})", "players: value 9 is outside 1..8"},
        {R"({"seed": 1, "players": 2, "dt": 0})", "dt: must be above 0 and at most 1"},
        {R"({"seed": 1, "players": 2, "speed": 3})", "speed: unknown key"},
        {R"({"planets": [{"x": 1}]})", "planets[0].z: missing"},
        {R"({"planets": [{"x": 1, "z": 2, "kind": "laser"}]})", "planets[0].kind: unknown kind 'laser' (none, emp, cannon, shield)"},
        {R"({"planets": [{"x": 1, "z": 2, "owner": "me"}]})", "planets[0].owner: expected an integer"},
        {R"({"seed": 1, "players": 2, "actions": [{"send": {"from": 1, "to": 2, "half": true}}]})", "actions[0].at: missing"},
        {R"({"seed": 1, "players": 2, "actions": [{"at": 1, "send": {"from": 1, "half": true}}]})", "actions[0].send.to: missing"},
        {R"({"seed": 1, "players": 2, "actions": [{"at": 1, "jump": {}}]})", "actions[0].jump: unknown action"},
        {R"({"seed": 1, "players": 2, "commanders": {"1": 5}})", "commanders.1: value 5 is outside -1..3"},
        {R"({"seed": 1, "players": 2, "teams": {"x": 1}})", "teams: key 'x' is not a player number 1..8"},
        {R"({"seed": 1, "players": 2, "actions": [{"at": 1, "snapshot": "a"}, {"at": 2, "snapshot": "a"}]})",
         "actions[1].snapshot: label 'a' is used twice"},
        {R"([1, 2])", "scenario: expected an object"},
    };
    for (const Case& c : cases) {
        Scenario s;
        std::string error;
        EXPECT_FALSE(ParseScenario(c.json, s, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
    Scenario s;
    std::string error;
    EXPECT_FALSE(ParseScenario("{\"seed\": ", s, error));
    // rfind with position 0 can match only at the start, so this is a prefix test. The wording
    // after the prefix is left open.
    EXPECT_EQ(error.rfind("not valid JSON: ", 0), 0u) << error;
}

}  // namespace
}  // namespace vex
