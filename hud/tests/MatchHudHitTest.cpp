/*
 * Checks which screen points belong to the HUD and which fall through to the map, and which hint
 * goes with the order in progress. Nothing is drawn: MobileUiAt and HintText answer from the
 * current state of view, controls and hooks, so a changed field counts at once. The tests
 * therefore switch one thing on or off and ask about the same point again.
 */
#include "engine/json/JsonWriter.h"
#include "hud/tests/HudFixture.h"

namespace vex {
namespace {

using test::HudFixture;

// Screen points have the origin at the bottom-left, so HUD (x, y) is (x, 450 - y) here.
class HudHit : public HudFixture {
protected:
    bool At(float x, float y) const { return hud->MobileUiAt({x, 450 - y}); }
};

TEST_F(HudHit, CanvasAndPanelsBelongToTheHud) {
    EXPECT_EQ(hud->MobileScale(), 1);
    EXPECT_EQ(hud->MobileWidth(), 800);
    // Rects include their left and top edges but not the right and bottom ones: the skill bar
    // spans 400 - 140 to 400 + 140, so 539 is inside and 540 is not. The two-player list ends at
    // 12 + 2 * 23 + 22 = 80, so 81 is free. Points off the canvas count as the HUD's.
    const struct {
        float x, y;
        bool hud;
        const char* what;
    } cases[] = {
        {400, 200, false, "open map"},
        {400 - 140, 380, true, "skill bar, top-left corner"},
        {400 + 139, 445, true, "skill bar, bottom-right corner"},
        {400 + 140, 400, false, "just right of the skill bar"},
        {400, 379, false, "just above the skill bar"},
        {400, 446, false, "the band under the skill bar"},
        {400, 449.5f, false, "the band's last row"},
        {30, 400, false, "cancel button without an order"},
        {700, 400, false, "confirm button without a placed skill"},
        {800 - 126, 8, true, "mother button"},
        {800 - 15, 55, true, "menu button, bottom-right corner"},
        {800 - 14, 30, false, "right of the menu button"},
        {800 - 100, 56, false, "under the navigation buttons"},
        {20, 20, true, "player list"},
        {20, 12 + 2 * 23 + 22 + 1, false, "under a two-player list"},
        {-1, 200, true, "left of the canvas"},
        {801, 200, true, "right of the canvas"},
        {400, 451, true, "below the canvas"},
        {400, 170, false, "where the alarm would be"},
    };
    for (const auto& c : cases) EXPECT_EQ(At(c.x, c.y), c.hud) << c.what;
}

TEST_F(HudHit, ElementsCountOnlyWhileTheyShow) {
    view.selected = mother;
    EXPECT_TRUE(At(30, 400));   // cancel
    EXPECT_TRUE(At(700, 400));  // the defence panel of our selected planet sits there
    view.selected = enemy;     // not ours: no panel, the cancel button stays
    EXPECT_FALSE(At(700, 400));
    EXPECT_TRUE(At(30, 400));
    // Cancelling drops the selection, and with no order left the cancel button stops claiming its
    // place.
    controls->CancelMobileOrder();
    EXPECT_FALSE(At(30, 400));
    controls->mobileSkillPlaced = true;
    EXPECT_TRUE(At(700, 400));
    EXPECT_FALSE(At(800 - 13, 400));  // right of "UŻYJ"
    controls->mobileSkillPlaced = false;

    // The alarm banner sits beside the player list while our mother is threatened.
    const Rect alarm = hud->MobileAlarmRect();
    EXPECT_EQ(alarm.y, 12);
    EXPECT_FALSE(At(alarm.x + 5, alarm.y + 5));
    // The number of threatening ships alone switches the banner on; the planet and the countdown
    // are not needed.
    view.alarm.ships = 7;
    EXPECT_TRUE(At(alarm.x + 5, alarm.y + 5));

    // The objective only in the online modes that have one.
    const Rect objective = hud->MobileObjectiveRect();
    view.alarm.ships = 0;
    EXPECT_FALSE(At(objective.x + 5, objective.y + 50));
    view.online = true;
    view.mode = GameMode::Domination;
    EXPECT_TRUE(At(objective.x + 5, objective.y + 50));
    // The objective takes the top row, so the alarm moves down from 12 to 72 while one shows.
    EXPECT_EQ(hud->MobileAlarmRect().y, 72);
    view.mode = GameMode::Ffa;
    EXPECT_FALSE(At(objective.x + 5, objective.y + 50));
    view.online = false;

    // The training overlay, a front-end screen and the pause menu take every position.
    hud->hooks.trainingUiAt = [](glm::vec2 p) { return p.x < 100; };
    EXPECT_TRUE(At(50, 200));
    EXPECT_FALSE(At(400, 200));
    bool frontEnd = true;
    hud->hooks.frontEndOpen = [&] { return frontEnd; };
    EXPECT_TRUE(At(400, 200));
    frontEnd = false;
    controls->mobileMenu = true;
    EXPECT_TRUE(At(400, 200));
}

TEST_F(HudHit, HintsFollowTheOrderInProgress) {
    view.selected = mother;
    mother->ships = 20;
    const struct {
        bool touch;
        const char* text;
    } cases[] = {{false, "20 statków · kliknij cel: 50% · drugi raz: reszta"},
                 {true, "20 statków · dotknij celu: 50% · drugi raz: reszta"}};
    for (const auto& c : cases) {
        hud->touchScheme = c.touch;
        EXPECT_EQ(hud->HintText(), c.text);
        std::string out;
        JsonWriter w(out);
        // The dump must carry the same hint as the screen, in the wording of the current scheme.
        hud->Dump(w);
        EXPECT_NE(out.find(c.text), std::string::npos) << out;
    }
    // A blocked planet cannot send, so the block replaces the sending hint even though the planet
    // is still selected. The 3.2 seconds left are rounded up to 4.
    mother->empBlockedUntil[1] = match.time + 3.2;
    EXPECT_EQ(hud->HintText(), "EMP · wysyłanie zablokowane jeszcze przez 4 s");

    // Skill aiming, before and after the area is placed.
    view.selected = nullptr;
    hud->touchScheme = false;
    view.scanSource = mother;
    EXPECT_EQ(hud->HintText(), "Skan · kliknij mapę, aby ustawić obszar");
    controls->mobileSkillPlaced = true;
    // The placed area counts for the hint together with its source and kind, which have to match
    // the armed skill.
    controls->mobileSkillSource = mother;
    controls->mobileSkillKind = kSkillScan;
    EXPECT_EQ(hud->HintText(), "Skan · kliknij okręgu z ptaszkiem, aby zatwierdzić · poza nim zmień cel");
    hud->touchScheme = true;
    EXPECT_EQ(hud->HintText(), "Skan · dotknij okręgu z ptaszkiem, aby zatwierdzić · poza nim zmień cel");
    // Disarms the scan; otherwise two sources would be armed at once and the cannon's hint could
    // not be told apart.
    controls->CancelMobileOrder();
    view.cannonSource = mother;
    EXPECT_EQ(hud->HintText(), "Działo · wskaż wroga lub atakowaną planetę w zasięgu 20");
    // A shield area without our planets in it.
    controls->CancelMobileOrder();
    view.shieldSource = shield;
    controls->mobileSkillPlaced = true;
    controls->mobileSkillSource = shield;
    controls->mobileSkillKind = kSkillShield;
    controls->mobileSkillCenter = {60, 0, 60};
    EXPECT_EQ(hud->HintText(), "Osłona · brak własnych planet w obszarze — wskaż inne miejsce");
}

}  // namespace
}  // namespace vex
