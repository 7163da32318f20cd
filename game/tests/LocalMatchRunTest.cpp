#include <gtest/gtest.h>
#include <simdjson.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/render/Image.h"
#include "game/testing/DiscColor.h"
#include "game/testing/ScriptedRun.h"

namespace vex {
namespace {

// Runs the real game headless on a fixed map with a script and reads back what it wrote.
class LocalMatchRun : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;
    test::ScriptedRun run{VEX_GAME_PROGRAM, "vexmora", kWidth, kHeight};

    static simdjson::dom::element PlanetRecord(simdjson::dom::element app, int64_t id) {
        for (auto p : app["match"]["planets"].get_array())
            if (int64_t(p["id"].get_int64()) == id) return p;
        ADD_FAILURE() << "no planet " << id;
        return app;
    }
    // Screen position of each planet on screen, by id (pixels, origin bottom-left).
    static std::map<int64_t, std::pair<double, double>> Screen(simdjson::dom::element app) {
        std::map<int64_t, std::pair<double, double>> out;
        for (auto p : app["screenPlanets"].get_array())
            out[int64_t(p["id"].get_int64())] = {double(p["x"].get_double()), double(p["y"].get_double())};
        return out;
    }
};

TEST_F(LocalMatchRun, PlanetsAppearInTheirColoursWhereTheDumpSaysAndStayFewDraws) {
    const std::string shot = run.Path("start.png"), dump = run.Path("start.json");
    // Frame 40: the fog of war has faded in over the explored home by then.
    ASSERT_EQ(run.Run("frame 40 shot " + shot + "\ndump " + dump + "\nquit\n", "--stats"), 0);
    Image image;
    std::string err;
    ASSERT_TRUE(LoadImageFile(shot, image, &err)) << err;
    ASSERT_EQ(image.width, kWidth);
    auto root = run.Load(dump);
    auto app = root["app"];
    EXPECT_TRUE(bool(app["match"]["running"].get_bool()));
    EXPECT_EQ(app["match"]["players"].get_array().size(), 4u);
    // The local player's mother is the first planet, centred by the camera at the start.
    int checked = 0, owned = 0, neutral = 0;
    for (auto p : app["screenPlanets"].get_array()) {
        const double x = p["x"].get_double(), y = p["y"].get_double(), r = p["radius"].get_double();
        if (x < r || y < r || x > kWidth - r || y > kHeight - r) continue;
        auto c = p["color"].get_array();
        const double want[3] = {double(c.at(0)), double(c.at(1)), double(c.at(2))};
        // Sampled on the lit lower part of the sphere, below the station mother and skill planets carry.
        const Color got = test::MeanColor(image, x, y - r * 0.7, r * 0.18);
        const double have[3] = {got.r, got.g, got.b};
        if (int64_t(p["displayOwner"].get_int64()) > 0) {
            // Owned: the owner colour's strongest channel leads clearly.
            const int lead = want[0] >= want[1] && want[0] >= want[2] ? 0 : want[1] >= want[2] ? 1 : 2;
            for (int i = 0; i < 3; ++i)
                if (i != lead) EXPECT_GT(have[lead], have[i] + 0.12) << "planet " << p["id"].get_int64() << " channel " << i;
            ++owned;
        } else {
            // Neutral grey: lit, with no channel far ahead of the others (the sun and the ambient
            // light are cool, so a grey world leans a little to blue, never to an owner's hue).
            EXPECT_GT(have[0] + have[1] + have[2], 0.3);
            EXPECT_LT(std::max({have[0], have[1], have[2]}) - std::min({have[0], have[1], have[2]}), 0.16) << "planet " << p["id"].get_int64() << " rgb " << have[0] << " " << have[1] << " " << have[2];
            ++neutral;
        }
        // Just outside the planet (beyond its garrison ring) the dark backdrop shows.
        const Color out = test::MeanColor(image, x + r * 2.2, y - r * 2.2, 2);
        EXPECT_LT(out.r + out.g + out.b, 0.5) << "around planet " << p["id"].get_int64();
        ++checked;
    }
    EXPECT_GE(owned, 1);
    EXPECT_GE(neutral, 1);
    auto first = app["screenPlanets"].at(0);
    EXPECT_EQ(int64_t(first["id"].get_int64()), 1);
    EXPECT_NEAR(double(first["x"].get_double()), kWidth / 2.0, 1);
    EXPECT_NEAR(double(first["y"].get_double()), kHeight / 2.0, 1);
    // Garrison fighters circle the visible planets; the whole frame stays a handful of draws.
    EXPECT_GT(int64_t(app["fighters"].get_int64()), 10);
    const int64_t draws = root["counters"]["drawCalls"].get_int64();
    EXPECT_LE(draws, 30);  // planets, fighters, lines, stations, effects, the fog and the HUD
    EXPECT_GE(draws, 4);
}


// Zoomed all the way out at the start, the local player sees his corner of the map: planets
// he has not discovered keep their bodies hidden, so where they lie the picture stays dark.
TEST_F(LocalMatchRun, UndiscoveredPlanetsAreNotDrawn) {
    const std::string shot = run.Path("wide.png"), dump = run.Path("wide.json");
    ASSERT_EQ(run.Run("frame 2 wheel -30\nframe 40 shot " + shot + "\ndump " + dump + "\nquit\n"), 0);
    Image image;
    std::string err;
    ASSERT_TRUE(LoadImageFile(shot, image, &err)) << err;
    simdjson::dom::element app = run.Load(dump)["app"];
    int hidden = 0, shown = 0;
    for (auto b : app["bodies"].get_array()) {
        const int64_t id = b["id"].get_int64();
        const bool active = b["active"].get_bool();
        simdjson::dom::element record = PlanetRecord(app, id);
        simdjson::dom::array discovered = record["discovered"].get_array();
        EXPECT_EQ(active, bool(discovered.at(1).get_bool())) << "planet " << id;
        if (!bool(b["onView"].get_bool())) continue;
        const double x = b["x"].get_double(), y = b["y"].get_double();
        // Away from the HUD's corners and edges.
        if (x < 60 || y < 60 || x > kWidth - 60 || y > kHeight - 100) continue;
        const Color c = test::MeanColor(image, x, y, 4);
        if (active) {
            EXPECT_GT(c.r + c.g + c.b, 0.35) << "shown planet " << id;
            ++shown;
        } else {
            EXPECT_LT(c.r + c.g + c.b, 0.3) << "hidden planet " << id;
            ++hidden;
        }
    }
    EXPECT_GE(shown, 2);
    EXPECT_GE(hidden, 2);
    // Enemy fleets are not drawn where nothing of ours sees them: every shown fleet is ours.
    EXPECT_EQ(int64_t(app["fleetsShown"].get_int64()), 0);
}

// The order flow of a local match, with the mouse or in the touch scheme with fingers: select
// the mother, send half and then the rest to a neutral planet inside the two-second window,
// arm and fire a scan, and watch the planet fall and change colour after its five-second hold.
class OrderFlow : public LocalMatchRun, public ::testing::WithParamInterface<bool> {};

TEST_P(OrderFlow, HalfThenRestTakesTheNeutralPlanetAfterItsHold) {
    const bool touch = GetParam();
    const std::string extra = touch ? "--mobile-preview" : "";
    const std::string first = run.Path("positions.json");
    ASSERT_EQ(run.Run("frame 4 dump " + first + "\nquit\n", extra), 0);
    simdjson::dom::element start = run.Load(first)["app"];
    const auto screen = Screen(start);
    constexpr int64_t kMother = 1, kTarget = 15;  // a neutral planet of 22 ships beside the mother (seed 7)
    ASSERT_TRUE(screen.count(kMother) && screen.count(kTarget));
    ASSERT_EQ(int64_t(PlanetRecord(start, kTarget)["owner"].get_int64()), 0);
    const int64_t motherShips = PlanetRecord(start, kMother)["ships"].get_int64();
    ASSERT_GT(motherShips, 10);
    const auto [mx, my] = screen.at(kMother);
    const auto [tx, ty] = screen.at(kTarget);
    // An empty stretch of map for the scan, far from every planet on screen.
    const double sx = 260, sy = 170;
    double skillX = 0, skillY = 0;
    for (auto e : start["hud"]["elements"].get_array())
        if (std::string_view(e["kind"].get_string()) == "skill" && int64_t(e["value"].get_int64()) == 0) {
            skillX = double(e["x"].get_double()) + double(e["width"].get_double()) / 2;
            skillY = double(e["y"].get_double()) + double(e["height"].get_double()) / 2;
        }
    ASSERT_GT(skillX, 0);

    auto press = [&](int frame, double x, double y) { return touch ? test::TapAt(frame, 1, x, y) : test::ClickAt(frame, x, y); };
    std::string s;
    s += press(10, mx, my) + "frame 12 dump " + run.Path("selected.json") + "\n";
    s += press(14, tx, ty) + "frame 16 dump " + run.Path("half.json") + "\n";
    s += press(20, tx, ty) + "frame 22 dump " + run.Path("rest.json") + "\n";
    s += touch ? press(30, skillX, skillY) : "frame 30 key press 1\n";
    s += press(34, sx, sy) + "frame 36 dump " + run.Path("placed.json") + "\n";
    s += press(38, sx, sy) + "frame 40 dump " + run.Path("scanned.json") + "\n";
    // The flight and the capture hold go by undrawn: only the frames looked at are drawn.
    s += "frame 41 skip 309\n";
    for (int f = 350; f <= 650; f += 50) {
        s += "frame " + std::to_string(f) + " dump " + run.Path("t" + std::to_string(f) + ".json") + "\n";
        if (f == 500) s += "shot " + run.Path("hold.png") + "\n";
        s += "frame " + std::to_string(f + 1) + " skip 49\n";
    }
    s += "frame 700 dump " + run.Path("end.json") + "\nshot " + run.Path("end.png") + "\nquit\n";
    ASSERT_EQ(run.Run(s, extra), 0) << s;

    simdjson::dom::element selected = run.Load(run.Path("selected.json"))["app"];
    EXPECT_EQ(int64_t(selected["selection"]["selected"].get_int64()), kMother);
    EXPECT_TRUE(bool(selected["selection"]["ringShown"].get_bool()));

    // The first order sends half and opens the window for the rest; nothing is selected then.
    simdjson::dom::element half = run.Load(run.Path("half.json"))["app"];
    EXPECT_EQ(int64_t(half["selection"]["selected"].get_int64()), 0);
    EXPECT_TRUE(bool(half["selection"]["secondOrderOpen"].get_bool()));
    EXPECT_EQ(int64_t(half["selection"]["mobileOrderTarget"].get_int64()), kTarget);
    // The HUD shows the hint for the second tap and the cancel button meanwhile.
    bool hint = false, cancel = false;
    for (auto el : half["hud"]["elements"].get_array()) {
        hint |= std::string_view(el["kind"].get_string()) == "hint";
        cancel |= std::string_view(el["kind"].get_string()) == "cancel";
    }
    EXPECT_TRUE(hint && cancel);
    EXPECT_EQ(std::string(std::string_view(half["hud"]["hint"].get_string())),
              std::string(touch ? "Dotknij" : "Kliknij") + " ponownie tego samego celu w ciągu 2 s, aby dosłać resztę.");
    const int64_t afterHalf = PlanetRecord(half, kMother)["ships"].get_int64();
    EXPECT_NEAR(double(afterHalf), double(motherShips) / 2, 1.5);
    int64_t flying = 0;
    for (auto f : half["match"]["fleets"].get_array())
        if (int64_t(f["owner"].get_int64()) == 1 && int64_t(f["target"].get_int64()) == kTarget) ++flying;
    EXPECT_EQ(flying, motherShips - afterHalf);

    // The second tap on the same target inside two seconds sends everything left.
    simdjson::dom::element rest = run.Load(run.Path("rest.json"))["app"];
    EXPECT_EQ(int64_t(PlanetRecord(rest, kMother)["ships"].get_int64()), 0);
    EXPECT_FALSE(bool(rest["selection"]["secondOrderOpen"].get_bool()));
    flying = 0;
    for (auto f : rest["match"]["fleets"].get_array())
        if (int64_t(f["owner"].get_int64()) == 1 && int64_t(f["target"].get_int64()) == kTarget) ++flying;
    EXPECT_GE(flying, motherShips);
    // One route arrow for the whole stream of fleets, from the mother to the target.
    int routes = 0;
    for (auto el : rest["hud"]["elements"].get_array())
        if (std::string_view(el["kind"].get_string()) == "route") {
            ++routes;
            EXPECT_EQ(int64_t(el["planet"].get_int64()), kTarget);
            EXPECT_EQ(int64_t(el["value"].get_int64()), kMother);
        }
    EXPECT_EQ(routes, 1);

    // The scan: armed, placed on empty map (the yellow ring shows), confirmed by a second tap.
    simdjson::dom::element placed = run.Load(run.Path("placed.json"))["app"];
    EXPECT_EQ(int64_t(placed["selection"]["scanSource"].get_int64()), kMother);
    EXPECT_TRUE(bool(placed["selection"]["mobileSkillPlaced"].get_bool()));
    EXPECT_TRUE(bool(placed["selection"]["blastRingShown"].get_bool()));
    simdjson::dom::element scanned = run.Load(run.Path("scanned.json"))["app"];
    EXPECT_EQ(int64_t(scanned["selection"]["scanSource"].get_int64()), 0);
    EXPECT_FALSE(bool(scanned["selection"]["blastRingShown"].get_bool()));
    EXPECT_GT(double(PlanetRecord(scanned, kMother)["cooldown"].get_double()), 15);

    // The hold: the planet is ours but still shows its old colour, and the HUD shows the bar.
    bool sawHold = false, sawBar = false;
    double holdStart = -1;
    for (int f = 350; f <= 650; f += 50) {
        simdjson::dom::element app = run.Load(run.Path("t" + std::to_string(f) + ".json"))["app"];
        simdjson::dom::element p = PlanetRecord(app, kTarget);
        if (!bool(p["captureActive"].get_bool())) continue;
        sawHold = true;
        EXPECT_EQ(int64_t(p["owner"].get_int64()), 1);
        EXPECT_EQ(int64_t(p["captureReturnOwner"].get_int64()), 0);
        const double t = app["match"]["time"].get_double(), e = p["captureElapsed"].get_double();
        if (holdStart < 0) holdStart = t - e;
        EXPECT_NEAR(t - e, holdStart, 0.05);  // one hold, never restarted
        for (auto el : app["hud"]["elements"].get_array())
            if (std::string_view(el["kind"].get_string()) == "captureBar" && int64_t(el["planet"].get_int64()) == kTarget) {
                sawBar = true;
                EXPECT_NEAR(double(el["fill"].get_double()), e / 5, 0.02);
            }
    }
    EXPECT_TRUE(sawHold);
    EXPECT_TRUE(sawBar);

    // Five seconds later it is ours in our colour.
    simdjson::dom::element end = run.Load(run.Path("end.json"))["app"];
    simdjson::dom::element p = PlanetRecord(end, kTarget);
    EXPECT_EQ(int64_t(p["owner"].get_int64()), 1);
    EXPECT_FALSE(bool(p["captureActive"].get_bool()));
    EXPECT_GE(double(end["match"]["time"].get_double()), holdStart + 5);
    EXPECT_GE(int64_t(end["capturesSeen"].get_int64()), 1);
    EXPECT_GT(int64_t(end["battleFires"].get_int64()), 0);
    for (auto sp : end["screenPlanets"].get_array())
        if (int64_t(sp["id"].get_int64()) == kTarget) EXPECT_EQ(int64_t(sp["displayOwner"].get_int64()), 1);
    EXPECT_EQ(bool(end["mobileControls"].get_bool()), touch);
    // The taken planet lies 6 from the mother: the two now show a defense link.
    bool linked = false;
    for (auto r : end["defenseLinks"]["routes"].get_array())
        if (int64_t(r["a"].get_int64()) == kMother && int64_t(r["b"].get_int64()) == kTarget)
            linked = bool(r["active"].get_bool()) && double(r["opacity"].get_double()) == 1.0;
    EXPECT_TRUE(linked);
    EXPECT_TRUE(bool(end["defenseLinks"]["meshShown"].get_bool()));
    EXPECT_GE(int64_t(end["defenseLinks"]["drawn"].get_int64()), 1);

    // The picture of the hold shows the capture bar filling in the captor's blue.
    simdjson::dom::element mid = run.Load(run.Path("t500.json"))["app"];
    Image hold;
    std::string err;
    ASSERT_TRUE(LoadImageFile(run.Path("hold.png"), hold, &err)) << err;
    const double scale = mid["hud"]["scale"].get_double();
    int bars = 0;
    for (auto el : mid["hud"]["elements"].get_array()) {
        if (std::string_view(el["kind"].get_string()) != "captureBar") continue;
        // The progress strip runs 4 to 9 HUD units below the bar's top edge.
        const double x = el["x"].get_double(), top = double(el["y"].get_double()) + double(el["height"].get_double());
        const double fill = el["fill"].get_double();
        ASSERT_GT(fill, 0.1);
        const Color got = test::MeanColor(hold, x + 4 * scale + 3, top - 6.5 * scale, 1);
        auto c = el["color"].get_array();
        const double want[3] = {double(c.at(0)), double(c.at(1)), double(c.at(2))};
        const double have[3] = {got.r, got.g, got.b};
        const int lead = want[0] >= want[1] && want[0] >= want[2] ? 0 : want[1] >= want[2] ? 1 : 2;
        for (int i = 0; i < 3; ++i)
            if (i != lead) EXPECT_GT(have[lead], have[i] + 0.2) << "capture bar of planet " << el["planet"].get_int64();
        // Past the filled part the track stays dark.
        if (fill < 0.8) {
            const Color track = test::MeanColor(hold, x + (4 + 142 * 0.95) * scale, top - 6.5 * scale, 1);
            EXPECT_LT(track.r + track.g + track.b, 0.9);
        }
        ++bars;
    }
    EXPECT_GE(bars, 1);
}

INSTANTIATE_TEST_SUITE_P(MouseAndTouch, OrderFlow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Touch" : "Mouse"; });

}  // namespace
}  // namespace vex
