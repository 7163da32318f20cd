// The whole program from its first frame, played only through the screen: the splash, the home
// screen and its overlays, the settings, a practice match from the menus and the way back home,
// and practice matches played to their results. Each step reads where the buttons are from the
// dump and clicks (or taps) their middle.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/render/Image.h"
#include "game/testing/DiscColor.h"
#include "game/testing/ShotColors.h"
#include "game/testing/ScreenDriver.h"
#include "game/testing/ScriptedRun.h"

namespace vex {
namespace {

using simdjson::dom::element;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSplashFrames = 150;  // 3 s of the fixed 0.02 s step

std::string Text(const element& e) { return std::string(std::string_view(e["text"].get_string())); }
bool Flag(const element& front, const char* key) { return bool(front[key].get_bool()); }
int64_t Int(const element& front, const char* key) { return int64_t(front[key].get_int64()); }

// What "as clean as at start" means for the home screen: the front end's flags, and nothing of a
// match left in the dump.
std::string CleanState(const element& app) {
    const element f = app["frontEnd"];
    std::ostringstream s;
    s << Flag(f, "mainMenu") << Flag(f, "lobbyOpen") << Flag(f, "resultsOpen") << Int(f, "homeOverlay")
      << Flag(f, "menuLocalSetup") << Flag(f, "mobileNameEditing") << Flag(f["hangar"], "hangarOpen");
    for (const char* key : {"match", "selection", "hud", "effects", "screenPlanets", "bodies", "defenseLinks"})
        s << (app[key].error() ? "-" : key);
    s << double(app["camera"]["x"]) << "," << double(app["camera"]["z"]);
    return s.str();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using test::Golden;
using test::Lettering;
using test::MeanIn;

class FrontEndFlow : public ::testing::TestWithParam<bool> {
protected:
    bool touch = GetParam();
    test::ScriptedRun run{VEX_GAME_PROGRAM, touch ? "vexmora-front-touch" : "vexmora-front", kWidth, kHeight};
    test::ScreenDriver screen{run, touch};

    void SetUp() override { run.gameSwitches = "--seed 7"; }
    element Element(const std::string& id) {
        auto e = screen.Find(id);
        EXPECT_TRUE(e.has_value()) << "no " << id;
        return e ? *e : element();
    }
    // Past the splash onto the home screen.
    element Home() {
        screen.Skip(kSplashFrames);
        return screen.Look();
    }
};

TEST_P(FrontEndFlow, SplashHomeOverlaysSettingsAPracticeMatchAndBackHomeClean) {
    element app = screen.LookAndShoot(run.Path("splash.png"), 60);
    EXPECT_TRUE(bool(app["splash"]["active"].get_bool()));
    {
        // The wolf's head stands lit in the middle of the dark splash.
        Image shot;
        std::string error;
        ASSERT_TRUE(LoadImageFile(run.Path("splash.png"), shot, &error)) << error;
        const Color middle = test::MeanColor(shot, kWidth / 2.0, kHeight * 0.55, 120);
        const Color corner = test::MeanColor(shot, 40, 40, 30);
        EXPECT_GT(middle.r + middle.g + middle.b, 3 * (corner.r + corner.g + corner.b));
        EXPECT_NEAR(corner.r, 0.051f, 0.02f) << "the splash's own near-black";
    }
    EXPECT_TRUE(bool(app["splash"]["art"].get_bool())) << "the build paints the splash art";
    EXPECT_EQ(app["frontEnd"]["elements"].get_array().size(), 0u) << "the splash is all there is";
    screen.PressAt(kWidth * 0.77, kHeight * 0.3);  // where "DO BITWY" will be: nothing may react
    screen.Skip(kSplashFrames);
    app = screen.LookAndShoot(run.Path("home.png"));
    EXPECT_FALSE(bool(app["splash"]["active"].get_bool()));
    EXPECT_TRUE(Golden(MeanIn(run.Path("home.png"), Element("battle")))) << "\"DO BITWY\" is the gold accent";
    EXPECT_FALSE(Golden(MeanIn(run.Path("home.png"), Element("mode"))));
    ASSERT_TRUE(Flag(app["frontEnd"], "mainMenu"));
    EXPECT_EQ(Int(app["frontEnd"], "homeOverlay"), 0) << "a click during the splash reached the home screen";
    const std::string clean = CleanState(app);

    // Every overlay opens from its button and closes with "WRÓĆ".
    const struct {
        const char* button;
        int overlay;
    } overlays[] = {{"account", 1}, {"mode", 2}, {"training", 3}, {"settings", 4}};
    for (const auto& o : overlays) {
        ASSERT_TRUE(screen.Press(o.button));
        const std::string shot = run.Path(std::string("overlay-") + o.button + ".png");
        app = screen.LookAndShoot(shot);
        EXPECT_EQ(Int(app["frontEnd"], "homeOverlay"), o.overlay) << o.button;
        // The overlay covers the home screen: its "WRÓĆ" shows where the dump says, the battle
        // button is gone.
        const Color back = MeanIn(shot, Element("overlayBack"));
        EXPECT_GT(back.r + back.g + back.b, 0.25f) << o.button;
        EXPECT_FALSE(screen.Find("battle").has_value()) << o.button;
        ASSERT_TRUE(screen.Press("overlayBack"));
        app = screen.Look();
        EXPECT_EQ(Int(app["frontEnd"], "homeOverlay"), 0) << o.button;
    }

    // Settings: the sound goes off (stored, and the listener silent), the music level cycles.
    ASSERT_TRUE(screen.Press("settings"));
    app = screen.LookAndShoot(run.Path("settings.png"));
    EXPECT_EQ(Text(Element("sound")), "Dźwięk: włączony");
    EXPECT_NEAR(double(app["listenerVolume"]), 1.0, 1e-6);
    EXPECT_EQ(screen.Find("vibrate").has_value(), touch) << "vibration only in the touch scheme";
    const std::string musicBefore = Text(Element("music"));
    ASSERT_TRUE(screen.Press("sound"));
    ASSERT_TRUE(screen.Press("music"));
    app = screen.Look();
    EXPECT_EQ(Text(Element("sound")), "Dźwięk: wyłączony");
    EXPECT_NEAR(double(app["listenerVolume"]), 0.0, 1e-6);
    EXPECT_NE(Text(Element("music")), musicBefore);
    const std::string stored = ReadFile(run.DataDir() + "/settings.json");
    EXPECT_NE(stored.find("\"VexSound\":0"), std::string::npos) << stored;
    ASSERT_TRUE(screen.Press("overlayBack"));
    screen.Look();

    // "TRENING" → "GRAJ Z BOTAMI" → two bots → the match.
    ASSERT_TRUE(screen.Press("training"));
    screen.Look();
    ASSERT_TRUE(screen.Press("playBots"));
    app = screen.LookAndShoot(run.Path("setup.png"));
    EXPECT_TRUE(Flag(app["frontEnd"], "lobbyOpen"));
    EXPECT_TRUE(Flag(app["frontEnd"], "menuLocalSetup"));
    EXPECT_TRUE(Golden(MeanIn(run.Path("setup.png"), Element("practiceBots3")))) << "three bots are chosen at first";
    EXPECT_FALSE(Golden(MeanIn(run.Path("setup.png"), Element("practiceBots2"))));
    ASSERT_TRUE(screen.Press("practiceBots2"));
    app = screen.LookAndShoot(run.Path("setup2.png"));
    EXPECT_EQ(Int(app["frontEnd"], "botCount"), 2);
    EXPECT_TRUE(Golden(MeanIn(run.Path("setup2.png"), Element("practiceBots2"))));
    EXPECT_TRUE(Golden(MeanIn(run.Path("setup2.png"), Element("startPractice"))));
    ASSERT_TRUE(screen.Press("startPractice"));
    app = screen.Look(20);
    ASSERT_FALSE(app["match"].error()) << "no match started";
    EXPECT_TRUE(bool(app["match"]["running"].get_bool()));
    EXPECT_EQ(app["match"]["players"].get_array().size(), 3u);
    EXPECT_FALSE(Flag(app["frontEnd"], "mainMenu"));
    EXPECT_FALSE(Flag(app["frontEnd"], "lobbyOpen"));

    // The match menu's "OPUŚĆ MECZ" leads home, with nothing of the match left.
    ASSERT_TRUE(screen.Press("menuButton"));
    screen.Look();
    ASSERT_TRUE(screen.Press("leave"));
    app = screen.LookAndShoot(run.Path("back-home.png"));
    EXPECT_EQ(CleanState(app), clean);
}

TEST_P(FrontEndFlow, EscapeClosesTheNameEditorThenTheOverlayThenLeavesTheLobby) {
    element app = Home();
    screen.Key("Escape");
    app = screen.Look();
    EXPECT_TRUE(Flag(app["frontEnd"], "mainMenu")) << "Escape on the plain home screen does nothing";
    EXPECT_EQ(Int(app["frontEnd"], "homeOverlay"), 0);

    ASSERT_TRUE(screen.Press("account"));
    screen.Look();
    if (touch) {  // the touch scheme edits the nickname in its editor
        ASSERT_TRUE(screen.Press("nickEditor"));
        app = screen.Look();
        ASSERT_TRUE(Flag(app["frontEnd"], "mobileNameEditing"));
        screen.Key("Escape");
        app = screen.Look();
        EXPECT_FALSE(Flag(app["frontEnd"], "mobileNameEditing"));
        EXPECT_EQ(Int(app["frontEnd"], "homeOverlay"), 1) << "the first Escape closes only the editor";
    }
    screen.Key("Escape");
    app = screen.Look();
    EXPECT_EQ(Int(app["frontEnd"], "homeOverlay"), 0);

    ASSERT_TRUE(screen.Press("training"));
    screen.Look();
    ASSERT_TRUE(screen.Press("playBots"));
    app = screen.Look();
    ASSERT_TRUE(Flag(app["frontEnd"], "lobbyOpen"));
    screen.Key("Escape");
    app = screen.Look();
    EXPECT_FALSE(Flag(app["frontEnd"], "lobbyOpen"));
    EXPECT_TRUE(Flag(app["frontEnd"], "mainMenu"));
}

// The results of a practice match, played on a laid-out map (--scenario) so that it ends soon.
class PracticeResults : public FrontEndFlow {
protected:
    // The outcome line of the results ("ZWYCIĘSTWO", "PRZEGRANA").
    static std::optional<element> Outcome(const element& app) {
        for (auto e : app["frontEnd"]["elements"].get_array())
            if (std::string_view(e["kind"].get_string()) == "outcome") return e;
        return std::nullopt;
    }
};

TEST_P(PracticeResults, ADefeatAndAVictoryEndOnTheResultsAndPlayAgainLeadsToTheSetUp) {
    // Defeat: the bot next door takes the idle mother.
    run.gameSwitches = std::string("--scenario ") + VEX_GAME_TEST_DIR + "/scenarios/defeat.json";
    screen.Skip(800);
    element app = screen.LookAndShoot(run.Path("defeat.png"));
    ASSERT_TRUE(Flag(app["frontEnd"], "resultsOpen")) << "the match did not end";
    const auto outcome = Outcome(app);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(Text(*outcome), "PRZEGRANA");
    int letters = 0;
    const Color red = Lettering(run.Path("defeat.png"), *outcome, &letters);
    EXPECT_GT(letters, 50) << "no lettering where the outcome should be";
    EXPECT_GT(red.r, red.g * 1.3) << "a defeat reads red";
    EXPECT_TRUE(app["hud"].error() || app["hud"]["elements"].get_array().size() == 0) << "the HUD steps aside";
    for (const char* tile : {"metricKills", "metricCaptures", "metricProduced", "metricEliminations"})
        EXPECT_TRUE(screen.Find(tile).has_value()) << tile;
    ASSERT_TRUE(screen.Press("resultsTable"));
    app = screen.Look();
    EXPECT_TRUE(Flag(app["frontEnd"], "menuResultsTable"));
    int rows = 0;
    for (auto e : app["frontEnd"]["elements"].get_array()) rows += std::string_view(e["kind"].get_string()) == "row";
    EXPECT_EQ(rows, 2) << "one row per player";
    ASSERT_TRUE(screen.Press("resultsAgain"));
    app = screen.Look();
    EXPECT_FALSE(Flag(app["frontEnd"], "resultsOpen"));
    EXPECT_TRUE(Flag(app["frontEnd"], "lobbyOpen"));
    EXPECT_TRUE(Flag(app["frontEnd"], "menuLocalSetup"));
    EXPECT_TRUE(app["match"].error()) << "the finished match is gone";
}

TEST_P(PracticeResults, AVictoryReadsGoldAndTheMenuButtonLeadsHome) {
    run.gameSwitches = std::string("--scenario ") + VEX_GAME_TEST_DIR + "/scenarios/victory.json";
    screen.Look(5);
    // Half of the mother at each enemy mother.
    ASSERT_TRUE(screen.PressPlanet(1));
    ASSERT_TRUE(screen.PressPlanet(2));
    screen.Look();
    ASSERT_TRUE(screen.PressPlanet(1));
    ASSERT_TRUE(screen.PressPlanet(3));
    screen.Skip(500);
    element app = screen.LookAndShoot(run.Path("victory.png"));
    ASSERT_TRUE(Flag(app["frontEnd"], "resultsOpen")) << screen.Script();
    const auto outcome = Outcome(app);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(Text(*outcome), "ZWYCIĘSTWO");
    int letters = 0;
    const Color gold = Lettering(run.Path("victory.png"), *outcome, &letters);
    EXPECT_GT(letters, 50) << "no lettering where the outcome should be";
    EXPECT_GT(gold.r, gold.b * 1.5) << "a victory reads gold";
    EXPECT_GT(gold.g, gold.b * 1.2);
    EXPECT_EQ(Text(Element("metricEliminations")).find("2"), 0u) << Text(Element("metricEliminations"));
    ASSERT_TRUE(screen.Press("resultsMenu"));
    app = screen.Look();
    EXPECT_TRUE(Flag(app["frontEnd"], "mainMenu"));
    EXPECT_TRUE(app["match"].error());
}

INSTANTIATE_TEST_SUITE_P(DesktopAndTouch, FrontEndFlow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Touch" : "Desktop"; });
INSTANTIATE_TEST_SUITE_P(DesktopAndTouch, PracticeResults, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Touch" : "Desktop"; });

}  // namespace
}  // namespace vex
