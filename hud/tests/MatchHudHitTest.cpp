#include <gtest/gtest.h>

#include "control/VexmoraCamera.h"
#include "engine/scene/Scene.h"
#include "engine/json/JsonWriter.h"
#include "hud/MatchHud.h"

namespace vex {
namespace {

// Without a running app the HUD space is the bare canvas: 450 units high, 800 wide, one pixel
// per unit. Screen points have the origin at the bottom-left, so HUD (x, y) is (x, 450 - y).
class HudHitFixture : public ::testing::Test {
protected:
    Scene scene;
    Match match;
    VexmoraCamera* nav = nullptr;
    std::unique_ptr<MapControls> controls;
    std::unique_ptr<MatchHud> hud;
    Planet* mother = nullptr;

    void SetUp() override {
        nav = scene.CreateNode("Main Camera")->AddComponent<VexmoraCamera>();
        nav->Initialize();
        nav->view->SetPixelSize(800, 450);
        match.botCount = 1;
        match.StartCustomMatch([&](Match& m) {
            mother = m.AddPlanet({0, 0, 0}, 2.8f, 1, true, false, 20);
            m.AddPlanet({15, 0, 15}, 2.8f, 2, true, false, 20);
            m.alive[1] = m.alive[2] = true;
        });
        controls = std::make_unique<MapControls>(match, *nav);
        hud = std::make_unique<MatchHud>(match, *controls);
    }
    bool At(float x, float y) const { return hud->HitTest({x, 450 - y}); }
};

TEST_F(HudHitFixture, CanvasAndPanelsBelongToTheHud) {
    EXPECT_EQ(hud->MobileScale(), 1);
    EXPECT_EQ(hud->MobileWidth(), 800);
    const struct {
        float x, y;
        bool hud;
        const char* what;
    } cases[] = {
        {400, 200, false, "open map"},
        {400 - 140, 380, true, "skill bar, left edge"},
        {400 + 140, 400, false, "just right of the skill bar"},
        {400, 446, false, "just under the skill bar"},
        {30, 400, false, "cancel button without an order"},
        {700, 400, false, "confirm button without a placed skill"},
        {800 - 126, 8, true, "mother button"},
        {800 - 14, 30, false, "right of the menu button"},
        {20, 20, true, "player list"},
        {-1, 200, true, "left of the canvas"},
        {400, 451, true, "below the canvas"},
    };
    for (const auto& c : cases) EXPECT_EQ(At(c.x, c.y), c.hud) << c.what;
}

TEST_F(HudHitFixture, OrderButtonsCountOnlyWhileTheyShow) {
    match.selected = mother;
    EXPECT_TRUE(At(30, 400));   // cancel
    EXPECT_TRUE(At(700, 400));  // the defence panel of our selected planet sits there
    controls->CancelMobileOrder();
    EXPECT_FALSE(At(30, 400));
    EXPECT_FALSE(At(700, 400));
    controls->mobileSkillPlaced = true;
    EXPECT_TRUE(At(700, 400));
    controls->mobileSkillPlaced = false;
    controls->mobileMenu = true;  // the pause menu takes the whole screen
    EXPECT_TRUE(At(400, 200));
}

TEST_F(HudHitFixture, HintsFollowTheOrderInProgress) {
    match.selected = mother;
    mother->ships = 20;
    hud->touchScheme = false;
    // The hint is read from the dump; drive it through the same text the HUD shows.
    std::string out;
    JsonWriter w(out);
    hud->Dump(w);
    EXPECT_NE(out.find("20 statków · kliknij cel: 50% · drugi raz: reszta"), std::string::npos) << out;
    mother->empBlockedUntil[1] = match.time + 3.2;
    out.clear();
    JsonWriter w2(out);
    hud->Dump(w2);
    EXPECT_NE(out.find("EMP · wysyłanie zablokowane jeszcze przez 4 s"), std::string::npos) << out;
}

}  // namespace
}  // namespace vex
