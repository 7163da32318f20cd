#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "control/MobileSetup.h"
#include "control/tests/MapControlFixture.h"
#include "engine/app/App.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/settings/Settings.h"

namespace vex {
namespace {

// Touch picking on a real camera: 40 pixels per world unit at the default zoom, 1.6 pixels per
// HUD unit, so a planet of size 0.8 shows a radius of 10 HUD units.
class TouchFixture : public test::MapControlFixture {
protected:
    Planet *mother = nullptr, *tiny = nullptr, *big = nullptr, *far = nullptr;

    void SetUp() override {
        StartMap([&](Match& m) {
            mother = m.AddPlanet({-1, 0, -3.5f}, 2.8f, 1, true, false, 20);
            tiny = m.AddPlanet({0, 0, 0}, 0.8f, 0, false, false, 5);
            big = m.AddPlanet({3.2f, 0, 0}, 3.0f, 0, false, false, 5);
            far = m.AddPlanet({20, 0, 20}, 2.8f, 2, true, false, 20);
        });
        controls->mobileControls = true;
        // The HUD's badge layout: a 48 x 42 column above the planet, attackers to its right.
        controls->planetBadge = [this](const Planet& p, int column) {
            const glm::vec2 c = Label(&p);
            const float r = controls->PlanetRingPixels(p) / controls->mobileScale;
            return Rect{c.x - 24 + 50 * float(column), c.y - r - 43, 48, 42};
        };
    }
    glm::vec2 Label(const Planet* p) const { return controls->GuiPoint(At(p)); }
    // A screen point given as an offset in HUD units (origin top-left) from a planet's centre.
    glm::vec2 Near(const Planet* p, glm::vec2 hudOffset) const {
        return At(p) + glm::vec2(hudOffset.x, -hudOffset.y) * controls->mobileScale;
    }
};

TEST_F(TouchFixture, TheRadiusPassNeverAcceptsLessThan44Units) {
    ASSERT_NEAR(controls->PlanetRingPixels(*tiny) / controls->mobileScale, 11, 1e-3);
    controls->planetBadge = nullptr;  // rings only
    const struct {
        float offset;
        bool picked;
    } cases[] = {{0, true}, {12, true}, {40, true}, {43.9f, true}, {44.5f, false}, {50, false}};
    for (const auto& c : cases) {
        // Above the tiny planet (its badge is off), away from the other planets.
        Planet* got = controls->TouchPlanetAt(Near(tiny, {0, -c.offset}));
        EXPECT_EQ(got, c.picked ? tiny : nullptr) << "offset " << c.offset;
    }
}

TEST_F(TouchFixture, TheNearerRimWinsNotTheNearerCentre) {
    controls->planetBadge = nullptr;
    // Centres 80 HUD units apart; the big planet's drawn ring is 41.25 units. A point 35 units
    // right of the tiny centre is 45 from the big centre: nearer the tiny centre, but only 3.75
    // from the big rim against 24 from the tiny one.
    const float bigR = controls->PlanetRingPixels(*big) / controls->mobileScale;
    ASSERT_NEAR(bigR, 41.25f, 1e-3);
    ASSERT_NEAR(glm::distance(Label(tiny), Label(big)), 80, 1e-2);
    EXPECT_EQ(controls->TouchPlanetAt(Near(tiny, {35, 0})), big);
    EXPECT_EQ(controls->TouchPlanetAt(Near(tiny, {20, 0})), tiny);  // 9 from the tiny rim, 18.75 from the big
}

// The cannon's confirm circle is measured against the planet's drawn ring, the radius the HUD
// draws its circle at, so a tap on the drawn circle's edge confirms.
TEST_F(TouchFixture, TheCannonConfirmCircleFollowsTheDrawnPlanetRing) {
    controls->mobileSkillKind = kSkillCannon;
    controls->mobileSkillTarget = tiny;  // 11 + 14 < 52: the floor holds
    EXPECT_NEAR(controls->MobileSkillConfirmRadius(), 52, 1e-3);
    controls->mobileSkillTarget = big;   // 41.25 + 14
    EXPECT_NEAR(controls->MobileSkillConfirmRadius(), 55.25f, 1e-3);
    controls->mobileSkillKind = kSkillScan;
    EXPECT_NEAR(controls->MobileSkillConfirmRadius(), 52, 1e-3);
    controls->mobileControls = false;
    EXPECT_NEAR(controls->MobileSkillConfirmRadius(), 32, 1e-3);
}

TEST_F(TouchFixture, ABadgeFarOutsideThePlanetPicksIt) {
    // The badge of the big planet sits above its disc, beyond the radius pass's reach.
    const Rect badge = controls->planetBadge(*big, 0);
    const glm::vec2 g{badge.x + badge.width / 2, badge.y + 2};
    const glm::vec2 centre = Label(big);
    const float r = controls->PlanetRingPixels(*big) / controls->mobileScale;
    ASSERT_GT(glm::distance(g, centre), std::max(44.0f, r + 14));
    EXPECT_EQ(controls->TouchPlanetAt(Near(big, g - centre)), big);

    // Just inside and just outside each edge of the badge (taps come back from screen pixels,
    // so the edges themselves are not exact).
    const float e = 0.05f;
    const struct {
        glm::vec2 at;
        bool hit;
    } edges[] = {{{badge.x + e, badge.y + e}, true},
                 {{badge.x + badge.width - e, badge.y + 2}, true},
                 {{badge.x - e, badge.y + 2}, false},
                 {{badge.x + badge.width + e, badge.y + 2}, false},
                 {{badge.x + 2, badge.y - e}, false}};
    for (const auto& e : edges) {
        // Far from every disc, so only the badge can pick.
        Planet* got = controls->TouchPlanetAt(Near(big, e.at - centre));
        EXPECT_EQ(got == big, e.hit) << e.at.x << "," << e.at.y;
    }
}

TEST_F(TouchFixture, AttackersAddBadgeColumnsOnlyWithShips) {
    Fleet empty, mine, theirs;
    empty.owner = 2;
    empty.ships = 0;
    mine.owner = 1;
    mine.ships = 3;
    theirs.owner = 2;
    theirs.ships = 4;
    const Rect column1 = controls->planetBadge(*big, 1);
    const glm::vec2 g{column1.x + column1.width / 2, column1.y + column1.height / 2};
    const glm::vec2 at = Near(big, g - Label(big));

    big->attackers = {&empty};
    EXPECT_EQ(controls->BadgeColumns(*big), 1);
    EXPECT_EQ(controls->TouchPlanetAt(at), nullptr);
    big->attackers = {&empty, &mine};
    EXPECT_EQ(controls->BadgeColumns(*big), 2);
    EXPECT_EQ(controls->TouchPlanetAt(at), big);
    big->attackers = {&mine, &theirs, &empty};
    EXPECT_EQ(controls->BadgeColumns(*big), 3);
    big->attackers.clear();
}

TEST_F(TouchFixture, OverlappingBadgesGoToTheNearerBadgeCentre) {
    // Two badges overlap when the layout puts them 20 units apart: the nearer centre wins, and
    // a badge beats a disc underneath it.
    controls->planetBadge = [this](const Planet& p, int) {
        if (&p == tiny) return Rect{100, 100, 48, 42};
        if (&p == big) return Rect{120, 100, 48, 42};
        return Rect{};
    };
    auto screenOfGui = [&](glm::vec2 g) {
        return glm::vec2(g.x * controls->mobileScale, float(nav->view->PixelHeight()) - g.y * controls->mobileScale);
    };
    EXPECT_EQ(controls->TouchPlanetAt(screenOfGui({128, 120})), tiny);   // centres 124 and 144
    EXPECT_EQ(controls->TouchPlanetAt(screenOfGui({140, 120})), big);
    EXPECT_EQ(controls->TouchPlanetAt(screenOfGui({110, 120})), tiny);   // only tiny's badge
    // A disc under no badge still goes through the radius pass.
    EXPECT_EQ(controls->TouchPlanetAt(At(mother)), mother);
}

TEST_F(TouchFixture, TwoFingersOnTheHudStartNoPinchAndAPinchBlocksNewFingers) {
    controls->uiAt = [](glm::vec2 p) { return p.y < 100; };
    Frame([&] {
        input.OnTouch(1, TouchPhase::Began, {500, 50});
        input.OnTouch(2, TouchPhase::Began, {600, 50});
    });
    EXPECT_FALSE(controls->pinchActive);
    Frame([&] { input.OnTouch(2, TouchPhase::Moved, {700, 50}); });
    EXPECT_FLOAT_EQ(nav->viewSize, 9);
    Frame([&] {
        input.OnTouch(1, TouchPhase::Ended, {500, 50});
        input.OnTouch(2, TouchPhase::Ended, {700, 50});
    });
    Frame([] {});

    // A pinch on the map; a third finger going down meanwhile begins a blocked press.
    Frame([&] {
        input.OnTouch(3, TouchPhase::Began, {500, 300});
        input.OnTouch(4, TouchPhase::Began, {600, 300});
    });
    ASSERT_TRUE(controls->pinchActive);
    Frame([&] {
        input.OnTouch(3, TouchPhase::Ended, {500, 300});
        input.OnTouch(4, TouchPhase::Ended, {600, 300});
    });
    // Still within the frame the fingers left: the pinch lasts until no finger is listed.
    EXPECT_TRUE(controls->pinchActive);
    Frame([] {});
    Frame([&] { input.OnTouch(5, TouchPhase::Began, At(mother)); });
    EXPECT_FALSE(controls->pinchActive);
    EXPECT_FALSE(controls->touchGesture.blocked);

    Frame([&] { input.OnTouch(5, TouchPhase::Ended, At(mother)); });
    Frame([] {});
    EXPECT_EQ(view.selected, mother);
}

TEST_F(TouchFixture, AFingerDownDuringAPinchNeverTaps) {
    Frame([&] {
        input.OnTouch(1, TouchPhase::Began, {500, 300});
        input.OnTouch(2, TouchPhase::Began, {600, 300});
    });
    ASSERT_TRUE(controls->pinchActive);
    Frame([&] { input.OnTouch(2, TouchPhase::Ended, {600, 300}); });
    Frame([&] { input.OnTouch(1, TouchPhase::Ended, {500, 300}); });
    // Both fingers gone in this frame's list? Finger 1's end is still listed, so the pinch holds
    // while a new finger lands in the same frame as the last one leaves.
    input.BeginFrame();
    input.OnTouch(6, TouchPhase::Began, At(mother));
    controls->HandleMapInput(input, now);
    EXPECT_TRUE(controls->touchGesture.blocked);
    Frame([&] { input.OnTouch(6, TouchPhase::Ended, At(mother)); });
    EXPECT_FALSE(controls->touchGesture.tap);
    EXPECT_EQ(view.selected, nullptr);
}

TEST_F(TouchFixture, TwoFingersClearThePendingSecondOrder) {
    controls->MobileTap(At(mother), now);
    controls->MobileTap(At(big), now);
    ASSERT_EQ(controls->mobileOrderTarget, big);
    Frame([&] {
        input.OnTouch(1, TouchPhase::Began, {100, 600});
        input.OnTouch(2, TouchPhase::Began, {200, 600});
    });
    EXPECT_EQ(controls->mobileOrderSource, nullptr);
    EXPECT_EQ(controls->mobileOrderTarget, nullptr);
    EXPECT_EQ(controls->mobileOrderUntil, 0);
    EXPECT_FALSE(controls->HasMobileOrder(now));
}

TEST_F(TouchFixture, OnAPhoneTheMouseEchoOfAFingerIsIgnored) {
    const glm::vec2 at = At(mother);
    auto click = [&] {
        Frame([&] { input.OnMouseButton(MouseButton::Left, true, at); });
        Frame([&] { input.OnMouseButton(MouseButton::Left, false, at); });
    };
    controls->platformMobile = true;
    click();
    EXPECT_EQ(view.selected, nullptr);
    controls->platformMobile = false;  // --mobile-preview on a desktop: the mouse drives it
    click();
    EXPECT_EQ(view.selected, mother);
}

// InitializeMobile against an app that never opened a window.
TEST(InitializeMobile, AppliesThePhoneSettingsAndReadsTheVibrationSetting) {
    const auto dir = std::filesystem::temp_directory_path() / ("vex-touch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const struct {
        const char* stored;  // nullptr: no such key
        bool vibrate;
    } cases[] = {{nullptr, true}, {"1", true}, {"0", false}, {"2", false}};
    for (const auto& c : cases) {
        Settings settings(dir / "settings.json");
        settings.DeleteAll();
        if (c.stored) settings.SetInt("VexVibrate", std::atoi(c.stored));
        App app(AppOptions{});
        app.GetInput().simulateMouseWithTouches = false;
        Scene scene;
        VexmoraCamera* nav = scene.CreateNode("Main Camera")->AddComponent<VexmoraCamera>();
        nav->Initialize();
        Match match;
        MatchView view(match);
        LocalOrderSink orders(view);
        MapControls controls(view, orders, *nav);
        controls.mobileVibrate = !c.vibrate;
        InitializeMobile(app, &settings, controls);
        EXPECT_EQ(controls.mobileVibrate, c.vibrate) << (c.stored ? c.stored : "absent");
        EXPECT_TRUE(app.GetInput().simulateMouseWithTouches);
        EXPECT_EQ(app.TargetFrameRate(), 60);
        EXPECT_EQ(app.Config().antiAliasing, 2);
    }
    std::filesystem::remove_all(dir);
}

// A device that counts its vibrations.
struct CountingHaptics : Haptics {
    int count = 0, lastMs = 0;
    bool Available() const override { return true; }
    void Vibrate(int ms) override {
        ++count;
        lastMs = ms;
    }
};

// The mother alarm vibrates the device once when it goes off, only in the touch scheme with
// the vibration switch on; an alarm that went off while either was off is never replayed.
TEST_F(TouchFixture, TheMotherAlarmVibratesOnceWhenItGoesOff) {
    const struct {
        bool touch, vibrate;
        int vibrations;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}, {false, false, 0}};
    for (const auto& c : cases) {
        controls->mobileControls = c.touch;
        controls->mobileVibrate = c.vibrate;
        CountingHaptics haptics;
        // An enemy fleet closing in on the mother, within 10 of it.
        Fleet* f = match.PlaceFleet(2, far, mother, {mother->pos.x + 5, 0, mother->pos.z}, 6, 0);
        match.RecordsChanged();
        view.Upkeep();
        ASSERT_GT(view.alarm.ships, 0);
        EXPECT_EQ(VibrateOnMotherAlarm(view, *controls, haptics), c.vibrations > 0) << c.touch << c.vibrate;
        // Still active the next frames: no second vibration, and switching on now replays nothing.
        controls->mobileControls = controls->mobileVibrate = true;
        for (int frame = 0; frame < 3; ++frame) {
            view.Upkeep();
            EXPECT_FALSE(VibrateOnMotherAlarm(view, *controls, haptics));
        }
        EXPECT_EQ(haptics.count, c.vibrations) << c.touch << c.vibrate;
        EXPECT_EQ(haptics.lastMs, c.vibrations ? kAlarmVibrationMs : 0);
        // The threat leaves: the alarm falls quiet and may go off again later.
        f->ships = 0;
        view.Upkeep();
        ASSERT_EQ(view.alarm.ships, 0);
        EXPECT_FALSE(VibrateOnMotherAlarm(view, *controls, haptics));
    }
}

}  // namespace
}  // namespace vex
