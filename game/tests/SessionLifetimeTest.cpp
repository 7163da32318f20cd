// A match lives in its session: leaving it destroys every scene object, effect and piece of
// state of the match, and the next match starts from nothing the first one left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "art/effects/MatchEffects.h"
#include "art/fog/VexFog.h"
#include "engine/scene/Scene.h"
#include "game/VexmoraGame.h"
#include "game/testing/HeadlessGame.h"

namespace vex {
namespace {

// What a running match leaves in the scene and in the game component.
struct Footprint {
    size_t nodes = 0;
    int effects = 0;
    bool sessionNode = false;
    uint64_t state = 0;
};

// The session's part of the dump: from the match to the camera, without what the game keeps
// across matches (the splash's clock, the sound heard so far).
std::string MatchPart(const std::string& dump) {
    const size_t from = dump.find("\"match\"");
    return from == std::string::npos ? std::string() : dump.substr(from, dump.find("\"sound\"") - from);
}

Footprint Measure(VexmoraGame& game) {
    Footprint f;
    Scene& scene = game.GetScene();
    scene.ForEach<MatchEffects>([&](MatchEffects&) { ++f.effects; });
    for (const auto& n : scene.Nodes()) f.nodes += !n->DestroyPending();
    f.sessionNode = scene.Find("Match session") != nullptr;
    if (const MatchSession* s = game.Session()) f.state = s->match.StateHash();
    return f;
}

TEST(SessionLifetime, LeavingAMatchLeavesNothingAndARestartIsTheSameMatchAgain) {
    test::HeadlessGame headless;
    std::string error;
    ASSERT_TRUE(headless.Start({}, error)) << error;
    VexmoraGame& game = *headless.game;
    const size_t sceneAlone = [&] {
        // The scene without any match: the game's start made a practice match; end it first.
        game.EndSession();
        headless.Frames(2);
        return Measure(game).nodes;
    }();
    EXPECT_FALSE(Measure(game).sessionNode);

    auto play = [&](int frames) {
        game.StartMatch(7);
        MatchSession* s = game.Session();
        EXPECT_NE(s, nullptr);
        // Something of everything: a selection and an order in flight.
        s->view.selected = s->match.planets.front().get();
        s->match.Send(s->match.planets.front().get(), s->match.planets[1].get(), true, 1);
        headless.Frames(frames);
        return Measure(game);
    };
    const Footprint first = play(90);
    EXPECT_TRUE(first.sessionNode);
    EXPECT_EQ(first.effects, 1);
    EXPECT_GT(first.nodes, sceneAlone);
    const std::string firstDump = MatchPart(game.DumpJson());

    game.EndSession();
    EXPECT_EQ(game.Session(), nullptr);
    headless.Frames(2);
    const Footprint gone = Measure(game);
    EXPECT_FALSE(gone.sessionNode);
    EXPECT_EQ(gone.effects, 0);
    EXPECT_EQ(gone.nodes, sceneAlone) << "planet bodies, fighters, rings, stations or link ribbons stayed behind";
    EXPECT_EQ(game.DumpJson().find("\"match\""), std::string::npos);
    EXPECT_EQ(game.GetScene().Find("Mother planet"), nullptr);
    EXPECT_EQ(game.GetScene().Find("Orbiting fighter"), nullptr);

    // The same seed and the same frames again: the very same match, with nothing carried over.
    const Footprint second = play(90);
    EXPECT_EQ(second.nodes, first.nodes);
    EXPECT_EQ(second.effects, 1);
    EXPECT_EQ(second.state, first.state);
    EXPECT_FALSE(firstDump.empty());
    EXPECT_TRUE(MatchPart(game.DumpJson()) == firstDump) << "the second match's dump differs from the first's";
}

TEST(SessionLifetime, APracticeMatchIsLedUnderTheCommanderChosenInTheMenus) {
    // The choice is stored: in a folder of this test's own.
    const auto data = std::filesystem::temp_directory_path() / ("vex-commander-" + std::to_string(getpid()));
    setenv("VEX_DATA_DIR", data.c_str(), 1);
    test::HeadlessGame headless;
    std::string error;
    ASSERT_TRUE(headless.Start({.practice = false}, error)) << error;
    VexmoraGame& game = *headless.game;
    for (int chosen : {2, 3, 0}) {
        game.Front().SelectCommander(chosen);
        static_cast<FrontEndHost&>(game).StartPractice(1);
        ASSERT_NE(game.Session(), nullptr);
        EXPECT_EQ(game.Session()->match.CommanderFor(1), chosen);
        EXPECT_EQ(game.Session()->match.CommanderFor(2), 1) << "the bot keeps its own";
        headless.Frames(2);
    }
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace vex
