#include <gtest/gtest.h>
#include <simdjson.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <fstream>
#include <string>
#include <string_view>

#include "control/VexmoraCamera.h"
#include "engine/app/App.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "game/VexmoraGame.h"
#include "game/testing/CrowdedMap.h"
#include "game/testing/HeadlessGame.h"
#include "game/testing/ScriptedRun.h"

namespace vex {
namespace {

// The HUD as it reaches the screen: a scripted headless run of the game dumps where each HUD
// element is, and its screenshots must show that element there, in its colours. Pictures and
// dumps share the origin at the bottom-left.
struct Pixel {
    double r = 0, g = 0, b = 0;
    double Sum() const { return r + g + b; }
};

struct Area {
    double x = 0, y = 0, width = 0, height = 0;  // screen pixels, origin bottom-left
    double Top() const { return y + height; }
};

Area AreaOf(simdjson::dom::element e) {
    return {double(e["x"].get_double()), double(e["y"].get_double()), double(e["width"].get_double()),
            double(e["height"].get_double())};
}

Pixel At(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {};
    const Color32 c = image.At(x, y);
    return {c.r / 255.0, c.g / 255.0, c.b / 255.0};
}

// The brightest pixel of an area: text, icons and rims are drawn brighter than what is under them.
Pixel Brightest(const Image& image, const Area& a) {
    Pixel best;
    for (int y = int(a.y); y < int(a.y + a.height); ++y)
        for (int x = int(a.x); x < int(a.x + a.width); ++x)
            if (At(image, x, y).Sum() > best.Sum()) best = At(image, x, y);
    return best;
}

Pixel Mean(const Image& image, const Area& a) {
    Pixel sum;
    int n = 0;
    for (int y = int(a.y); y < int(a.y + a.height); ++y)
        for (int x = int(a.x); x < int(a.x + a.width); ++x) {
            const Pixel p = At(image, x, y);
            sum.r += p.r;
            sum.g += p.g;
            sum.b += p.b;
            ++n;
        }
    if (n) sum = {sum.r / n, sum.g / n, sum.b / n};
    return sum;
}

int Lead(double r, double g, double b) { return r >= g && r >= b ? 0 : g >= b ? 1 : 2; }

// The colour's strongest channel leads the pixel's by a margin.
::testing::AssertionResult Tinted(const Pixel& p, simdjson::dom::element color, double margin) {
    auto c = color.get_array();
    const double want[3] = {double(c.at(0)), double(c.at(1)), double(c.at(2))};
    const double have[3] = {p.r, p.g, p.b};
    const int lead = Lead(want[0], want[1], want[2]);
    for (int i = 0; i < 3; ++i)
        if (i != lead && have[lead] < have[i] + margin)
            return ::testing::AssertionFailure() << "pixel (" << p.r << ", " << p.g << ", " << p.b << ") does not lead in channel "
                                                 << lead;
    return ::testing::AssertionSuccess();
}

bool White(const Pixel& p) { return p.r > 0.8 && p.g > 0.8 && p.b > 0.8; }

class HudPixels : public ::testing::TestWithParam<bool> {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;
    test::ScriptedRun run{VEX_GAME_PROGRAM, "vexmora-hud", kWidth, kHeight};

    std::string Path(const std::string& name) const { return run.Path(name); }
    int Run(const std::string& scriptText, bool touch) { return run.Run(scriptText, touch ? "--mobile-preview" : ""); }
    simdjson::dom::element Load(const std::string& name) { return run.Load(Path(name))["app"]; }
    Image Picture(const std::string& name) {
        Image image;
        std::string err;
        EXPECT_TRUE(LoadImageFile(Path(name), image, &err)) << err;
        return image;
    }
    // The first element of a kind (and planet or value when given); fails the test when missing.
    static bool Element(simdjson::dom::element app, std::string_view kind, simdjson::dom::element& out, int64_t planet = -1,
                        int64_t value = -1) {
        for (auto e : app["hud"]["elements"].get_array()) {
            if (std::string_view(e["kind"].get_string()) != kind) continue;
            if (planet >= 0 && int64_t(e["planet"].get_int64()) != planet) continue;
            if (value >= 0 && int64_t(e["value"].get_int64()) != value) continue;
            out = e;
            return true;
        }
        ADD_FAILURE() << "no HUD element " << kind;
        return false;
    }
    static std::string Press(bool touch, int frame, double x, double y) {
        return touch ? test::TapAt(frame, 1, x, y) : test::ClickAt(frame, x, y);
    }
};

TEST_P(HudPixels, BadgesStatusSkillBarDefencePanelAndCaptureBarShowWhereTheDumpSays) {
    const bool touch = GetParam();
    ASSERT_EQ(Run("frame 4 dump " + Path("start.json") + "\nquit\n", touch), 0);
    simdjson::dom::element start = Load("start.json");
    constexpr int64_t kMother = 1, kTarget = 15;  // a neutral planet of 22 ships beside the mother (seed 7)
    double mx = 0, my = 0, tx = 0, ty = 0;
    for (auto p : start["screenPlanets"].get_array()) {
        const int64_t id = p["id"].get_int64();
        if (id == kMother) mx = p["x"].get_double(), my = p["y"].get_double();
        if (id == kTarget) tx = p["x"].get_double(), ty = p["y"].get_double();
    }
    ASSERT_GT(mx, 0);
    ASSERT_GT(tx, 0);
    simdjson::dom::element scanButton;
    ASSERT_TRUE(Element(start, "skill", scanButton, -1, 0));
    const Area scan = AreaOf(scanButton);

    std::string s = Press(touch, 10, mx, my) + "frame 13 shot " + Path("selected.png") + "\ndump " + Path("selected.json") + "\n";
    s += Press(touch, 16, tx, ty) + Press(touch, 22, tx, ty);
    s += touch ? Press(touch, 30, scan.x + scan.width / 2, scan.y + scan.height / 2) : "frame 30 key press 1\n";
    s += "frame 33 shot " + Path("armed.png") + "\ndump " + Path("armed.json") + "\n";
    s += "frame 34 skip 466\n";  // the capture hold goes by undrawn
    s += "frame 500 shot " + Path("hold.png") + "\ndump " + Path("hold.json") + "\nquit\n";
    ASSERT_EQ(Run(s, touch), 0) << s;

    simdjson::dom::element sel = Load("selected.json");
    const Image selected = Picture("selected.png");
    ASSERT_EQ(selected.width, kWidth);
    const double scale = sel["hud"]["scale"].get_double();

    // Our mother's badge: white digits in its top half and a rim in our colour on its left flank.
    simdjson::dom::element badge;
    ASSERT_TRUE(Element(sel, "badge", badge, kMother));
    const Area b = AreaOf(badge);
    EXPECT_TRUE(White(Brightest(selected, {b.x + 3 * scale, b.Top() - 26 * scale, b.width - 6 * scale, 22 * scale})));
    const Area flank{b.x + b.width * 8 / 128 - 3, b.Top() - b.height * 0.45 - 3, 6, 6};
    EXPECT_TRUE(Tinted(Brightest(selected, flank), badge["color"], 0.15)) << "badge rim";
    // Under the open map just beside the badge nothing of it shows.
    EXPECT_LT(Mean(selected, {b.x - 12, b.Top() - b.height * 0.45 - 3, 6, 6}).Sum(), 0.6);

    // The status line says what the match wants in white on its dark plate.
    simdjson::dom::element status;
    ASSERT_TRUE(Element(sel, "status", status));
    EXPECT_TRUE(White(Brightest(selected, AreaOf(status))));

    // The hint line of the selection.
    simdjson::dom::element hint;
    ASSERT_TRUE(Element(sel, "hint", hint));
    EXPECT_TRUE(White(Brightest(selected, AreaOf(hint))));

    // The defence panel of our mother: a gold rim along its top, the bonus in cyan.
    simdjson::dom::element panel;
    ASSERT_TRUE(Element(sel, "defensePanel", panel, kMother));
    const Area d = AreaOf(panel);
    const Pixel rim = Brightest(selected, {d.x + 20 * scale, d.Top() - 3 * scale, d.width - 40 * scale, 3 * scale});
    EXPECT_GT(rim.r, rim.b + 0.2) << "gold rim";
    const Pixel bonus = Brightest(selected, {d.x + 134 * scale, d.Top() - 31 * scale, 64 * scale, 22 * scale});
    EXPECT_GT(bonus.b, bonus.r + 0.3) << "cyan bonus";

    // The scan button: a cyan icon while ready, gold with an underline once armed.
    simdjson::dom::element ready;
    ASSERT_TRUE(Element(sel, "skill", ready, -1, 0));
    ASSERT_EQ(std::string_view(ready["text"].get_string()), "ready");
    const Area k = AreaOf(ready);
    const Area icon{k.x + 8 * scale, k.y + 8 * scale, k.width - 16 * scale, k.height - 16 * scale};
    const Pixel cyan = Brightest(selected, icon);
    EXPECT_GT(cyan.b, cyan.r + 0.3) << "ready scan icon";
    simdjson::dom::element armedApp = Load("armed.json");
    const Image armed = Picture("armed.png");
    simdjson::dom::element gold;
    ASSERT_TRUE(Element(armedApp, "skill", gold, -1, 0));
    EXPECT_EQ(std::string_view(gold["text"].get_string()), "armed");
    const Pixel goldIcon = Brightest(armed, icon);
    EXPECT_GT(goldIcon.r, goldIcon.b + 0.25) << "armed scan icon";
    const Pixel underline = Mean(armed, {k.x + 14 * scale, k.y + 1.2 * scale, k.width - 28 * scale, 1.5 * scale});
    EXPECT_GT(underline.r, underline.b + 0.25) << "gold underline";
    // The other buttons stay as they were.
    simdjson::dom::element shield;
    ASSERT_TRUE(Element(armedApp, "skill", shield, -1, 1));
    EXPECT_NE(std::string_view(shield["text"].get_string()), "armed");

    // The capture hold of the target: the strip fills in our colour, the track beyond stays dark.
    simdjson::dom::element hold = Load("hold.json");
    const Image holdPicture = Picture("hold.png");
    simdjson::dom::element bar;
    ASSERT_TRUE(Element(hold, "captureBar", bar, kTarget));
    const Area c = AreaOf(bar);
    const double fill = bar["fill"].get_double();
    ASSERT_GT(fill, 0.05);
    EXPECT_TRUE(Tinted(Mean(holdPicture, {c.x + 5 * scale, c.Top() - 7.5 * scale, 2, 2}), bar["color"], 0.2));
    if (fill < 0.8) EXPECT_LT(Mean(holdPicture, {c.x + (4 + 142 * 0.97) * scale, c.Top() - 7.5 * scale, 2, 2}).Sum(), 0.9);
    EXPECT_TRUE(White(Brightest(holdPicture, {c.x, c.Top() - 28 * scale, c.width, 18 * scale}))) << "capture caption";
}

INSTANTIATE_TEST_SUITE_P(DesktopAndTouch, HudPixels, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Touch" : "Desktop"; });

// The mother alarm cannot be provoked from a script in a practice match, so this frame is laid
// out in-process: an enemy stream closes on our mother and the banner must show in red.
TEST(HudPixelsAlarm, ThreatenedMotherRaisesTheRedBanner) {
    test::HeadlessGame headless;
    std::string error;
    ASSERT_TRUE(headless.Start({}, error)) << error;
    App& app = *headless.app;
    VexmoraGame* game = headless.game;
    game->StartCustomMatch([](Match& m) {
        Planet* ours = m.AddPlanet({0, 0, 0}, 2.8f, 1, true, false, 10);
        Planet* theirs = m.AddPlanet({14, 0, 0}, 2.8f, 2, true, false, 60);
        m.alive[1] = m.alive[2] = true;
        m.PlaceFleet(2, theirs, ours, {6, 0, 0}, 40, 0);
    });
    for (int i = 0; i < 3; ++i) app.Frame();
    const Image shot = app.GetRenderer().ReadScreen(1280, 720);
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    const std::string dump = game->DumpJson();
    ASSERT_FALSE(parser.parse(dump).get(root)) << dump.substr(0, 200);
    simdjson::dom::element alarm;
    bool found = false;
    for (auto e : root["hud"]["elements"].get_array())
        if (std::string_view(e["kind"].get_string()) == "alarm") {
            alarm = e;
            found = true;
        }
    ASSERT_TRUE(found);
    EXPECT_EQ(std::string_view(alarm["text"].get_string()), "MATKA ATAKOWANA");
    const Area a = AreaOf(alarm);
    const Pixel text = Brightest(shot, {a.x + 16, a.y + 4, a.width - 64, a.height - 8});
    EXPECT_GT(text.r, text.g + 0.2) << "red caption";
    EXPECT_GT(text.r, text.b + 0.2) << "red caption";
    // And the status line moved below the banner rather than under it.
    for (auto e : root["hud"]["elements"].get_array())
        if (std::string_view(e["kind"].get_string()) == "status") EXPECT_LT(AreaOf(e).Top(), a.y);
}

// The crowded end of a match with every HUD element the rules can show switched on at once:
// badges over forty planets, a selection with its halo, hint, cancel and defence panel, capture
// bars, EMP labels, route arrows, interception badges wherever streams meet, the alarm banner.
// The GUI batches it all, so the whole frame stays within the draw-call budget.
TEST(HudCrowdedFrame, EveryHudElementAtOnceStaysWithinEightyDraws) {
    test::HeadlessGame headless;
    std::string error;
    ASSERT_TRUE(headless.Start({}, error)) << error;
    App& app = *headless.app;
    VexmoraGame* game = headless.game;
    game->StartCustomMatch([](Match& m) {
        test::LayCrowdedPlanets(m, [&m](int i, Vec3 pos, int owner, bool mother) {
            m.AddPlanet(pos, 1.8f, owner, mother, i % 7 == 3, 30 + i);
        });
        // Head-on pairs: one of ours and one enemy fleet close together on each of forty routes,
        // so they meet in space at once; and the bulk of our streams on other routes.
        for (int i = 0; i < 40; ++i) {
            Planet* from = m.planets[size_t(i)].get();
            Planet* to = m.planets[size_t((i + 13) % 40)].get();
            m.PlaceFleet(1, from, to, from->pos + (to->pos - from->pos) * 0.5f, 3, 0);
            m.PlaceFleet(2 + i % 7, to, from, from->pos + (to->pos - from->pos) * 0.53f, 3, 0);
        }
        for (int i = 0; i < 4920; ++i) {
            Planet* from = m.planets[size_t(i % 40)].get();
            Planet* to = m.planets[size_t((i % 40 + 1 + i % 5) % 40)].get();
            const float t = float(i % 97) / 97.0f;
            m.PlaceFleet(1, from, to, from->pos + (to->pos - from->pos) * t, 1, 100);
        }
    });
    Match& m = game->Session()->match;
    m.botCount = 7;
    game->Session()->view.selected = m.planets[0].get();
    for (int i = 10; i < 22; ++i) {
        Planet& p = *m.planets[size_t(i)];
        p.captureActive = true;
        p.captureElapsed = 1;
        p.empBlockedUntil[size_t(p.owner)] = m.time + 8;
    }
    game->navigation->ZoomTouch(3);  // the widest view: everything on screen
    for (int i = 0; i < 4; ++i) app.Frame();
    const RenderCounters& c = app.GetRenderer().LastFrame();
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    const std::string dump = game->DumpJson();
    ASSERT_FALSE(parser.parse(dump).get(root));
    std::map<std::string, int> kinds;
    for (auto e : root["hud"]["elements"].get_array()) ++kinds[std::string(std::string_view(e["kind"].get_string()))];
    for (const char* kind : {"badge", "halo", "captureBar", "empLabel", "hint", "cancel", "defensePanel", "route", "skill",
                             "player", "motherButton", "menuButton", "status", "interception", "alarm"})
        EXPECT_GT(kinds[kind], 0) << kind;
    EXPECT_LE(c.drawCalls, 80) << "gui " << c.guiDrawCalls;
    RecordProperty("drawCalls", c.drawCalls);
    RecordProperty("guiDrawCalls", c.guiDrawCalls);
    std::printf("crowded HUD frame: %d draw calls (%d GUI), %d badges, %d interception badges, %d capture bars\n", c.drawCalls,
                c.guiDrawCalls, kinds["badge"], kinds["interception"], kinds["captureBar"]);
}

}  // namespace
}  // namespace vex
