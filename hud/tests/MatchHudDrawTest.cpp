/*
 * Checks MatchHud by what a draw pass leaves behind: the elements it records with their rect,
 * text, value, fill and colour, the quads in the GUI's draw data, and the state a click changes.
 * The HudDraw tests share the fixture's match, view, controls and hud. They set a few fields, run
 * Frame() and look the elements up again, because a change shows only in the next pass. The first
 * test draws nothing and checks how screen size and safe area turn into HUD units.
 */
#include <filesystem>

#include "engine/settings/Settings.h"
#include "hud/HudWidgets.h"
#include "ui/VexIcons.h"
#include "ui/VexMenuUi.h"
#include "ui/VexmoraUi.h"
#include "hud/tests/HudFixture.h"

namespace vex {
namespace {

using test::HudFixture;
using test::Near;

TEST(HudSpace, FollowsTheScreenAndItsSafeArea) {
    Scene scene;
    Match match;
    MatchView view(match);
    LocalOrderSink orders(view);
    auto* nav = scene.CreateNode("Main Camera")->AddComponent<VexmoraCamera>();
    nav->Initialize();
    MapControls controls(view, orders, *nav);
    MatchHud hud(view, controls);
    // The HUD is 450 units high, so 900 pixels give scale 2 and 1600 pixels of width become 800
    // units. The first skill button starts 136 left of the middle (400 - 136 = 264), and the
    // defence panel 220 left of the right edge (800 - 220 = 580). From 742 units up the panel's y
    // is 382; at 741 it is 282.
    const struct {
        float w, h;
        Rect safe;
        float scale, width, skillX;
        Rect panel;
    } cases[] = {
        {1600, 900, {}, 2, 800, 264, {580, 382, 208, 58}},
        {1280, 900, {}, 2, 640, 184, {420, 282, 208, 58}},
        {1484, 900, {}, 2, 742, 235, {522, 382, 208, 58}},   // the first width that keeps the panel low
        {1482, 900, {}, 2, 741, 234.5f, {521, 282, 208, 58}},
        {2000, 900, {100, 0, 1800, 900}, 2, 900, 314, {680, 382, 208, 58}},
        {800, 450, {0, 0, 0, 450}, 1, 800, 264, {580, 382, 208, 58}},  // no usable safe area: the screen
    };
    for (const auto& c : cases) {
        hud.SetScreen(c.w, c.h, c.safe);
        EXPECT_FLOAT_EQ(hud.MobileScale(), c.scale) << c.w;
        EXPECT_FLOAT_EQ(hud.MobileWidth(), c.width) << c.w;
        EXPECT_FLOAT_EQ(hud.SkillButtonRect(0).x, c.skillX) << c.w;
        // The buttons follow each other every 72 units, so the fourth starts 3 * 72 = 216 after
        // the first.
        EXPECT_FLOAT_EQ(hud.SkillButtonRect(3).x, c.skillX + 216) << c.w;
        const Rect p = hud.DefensePanelRect();
        EXPECT_FLOAT_EQ(p.x, c.panel.x) << c.w;
        EXPECT_FLOAT_EQ(p.y, c.panel.y) << c.w;
    }
    // HUD (0, 0) is the top-left corner of the safe area; screen points come bottom-up.
    hud.SetScreen(2000, 1000, {100, 20, 1800, 900});
    // The safe area's top edge lies at 20 + 900 = 920 counted from the bottom. The opposite corner
    // below is (1900 - 100) / 2 = 900 across and (920 - 20) / 2 = 450 down.
    const glm::vec2 corner = hud.MobileGuiPoint({100, 920});
    EXPECT_FLOAT_EQ(corner.x, 0);
    EXPECT_FLOAT_EQ(corner.y, 0);
    const glm::vec2 far = hud.MobileGuiPoint({1900, 20});
    EXPECT_FLOAT_EQ(far.x, 900);
    EXPECT_FLOAT_EQ(far.y, 450);
    hud.SetScreen(20, 20);
    // 20 / 450 would be about 0.044; the scale stops at 0.1, which keeps divisions by it harmless
    // on a tiny window.
    EXPECT_FLOAT_EQ(hud.MobileScale(), 0.1f);
}

class HudDraw : public HudFixture {};

TEST_F(HudDraw, OwnCountThenAttackersInPlayerOrder) {
    // Player 2 arrived first, but columns follow player numbers.
    for (auto [owner, ships] : {std::pair{2, 5}, std::pair{1, 3}, std::pair{1, 4}}) {
        // Both fleets of player 1 must end up in one column, 3 + 4 = 7, while player 2 keeps his
        // own 5.
        Fleet* f = match.PlaceFleet(owner, owner == 1 ? mother : enemy, neutral, neutral->pos, ships, 0);
        neutral->attackers.push_back(f);
    }
    // The attackers list was filled by hand, so the match has to be told before the frame that
    // should show the new fleets.
    match.RecordsChanged();
    Frame();
    std::vector<MatchHud::Element> own, attackers;
    for (const auto& e : hud->Elements()) {
        // Other planets draw badges too; without this filter their counts would be mixed with the
        // neutral planet's.
        if (e.planet != neutral->localId) continue;
        if (e.kind == "badge") own.push_back(e);
        if (e.kind == "attackers") attackers.push_back(e);
    }
    ASSERT_EQ(own.size(), 1u);
    ASSERT_EQ(attackers.size(), 2u);
    EXPECT_EQ(own[0].value, 12);
    EXPECT_EQ(attackers[0].text, "1");
    EXPECT_EQ(attackers[0].value, 7);
    EXPECT_EQ(attackers[1].text, "2");
    EXPECT_EQ(attackers[1].value, 5);
    const Rect cell = hud->MobilePlanetBadge(*neutral, 0);
    // Badges are drawn at whole units, so the computed cell has to be rounded before the two can
    // be equal.
    EXPECT_EQ(own[0].rect.x, std::nearbyint(cell.x));
    EXPECT_EQ(own[0].rect.y, std::nearbyint(cell.y));
    // Columns are 50 apart: a 48-unit badge and a gap of 2.
    EXPECT_EQ(attackers[0].rect.x - own[0].rect.x, 50);
    EXPECT_EQ(attackers[1].rect.x - own[0].rect.x, 100);
    // Badges sit above their planet, centred on it.
    glm::vec2 label;
    ASSERT_TRUE(hud->MobileWorldLabel({neutral->pos.x, 0, neutral->pos.z}, label));
    // 24 is half the badge's width. Rounding moves the rect by up to half a unit, hence the
    // tolerance of 0.51.
    EXPECT_NEAR(own[0].rect.x + 24, label.x, 0.51);
    EXPECT_NEAR(own[0].rect.Bottom(), label.y - hud->MobilePlanetRadius(*neutral) - 1, 0.51);
}

TEST_F(HudDraw, DefencePipsLightOnePerQuarter) {
    const Color c = view.PlayerColor(1);
    const Color dim{c.r * 0.3f, c.g * 0.3f, c.b * 0.3f, 0.65f};
    // weight is how far the shield glyph has moved from dark blue to the player's colour: 0.15
    // without a bonus, the full colour from the first 25% on. The pips keep counting after that,
    // one for each 25%.
    const struct {
        int bonus, lit;
        float weight;
    } cases[] = {{0, 0, 0.15f}, {25, 1, 1}, {50, 2, 1}, {75, 3, 1}, {100, 4, 1}};
    for (const auto& k : cases) {
        gui.BeginFrame(NoPointer(), 800, 450);
        // Draws a single badge without the rest of the HUD, so the quads can be found at fixed
        // places worked out from this rect: its middle is 100 + 48 / 2 = 124.
        hud->DrawFleetCount(gui, {100, 100, 48, 42}, 1, 10, k.bonus);
        gui.EndFrame();
        // Shield glyph at (cx - 3, by - 3) with cx = 124, by = 127.
        const Color glyph = LerpColor({0.25f, 0.35f, 0.45f, 1}, c, k.weight);
        EXPECT_TRUE(Near(QuadColor({121, 124, 6, 5}), glyph)) << k.bonus;
        // Four pips, 4 wide and 6 apart, span 3 * 6 + 4 = 22 units, so the row runs from 113 to
        // 135, centred on 124.
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Near(QuadColor({113 + 6 * float(i), 134, 4, 3}), i < k.lit ? c : dim)) << k.bonus << " pip " << i;
    }
    // An attacker's count has no gauge.
    gui.BeginFrame(NoPointer(), 800, 450);
    hud->DrawFleetCount(gui, {100, 100, 48, 42}, 1, 10, -1);
    gui.EndFrame();
    // No drawn quad has a negative alpha, so this result means that nothing was found at the first
    // pip's place.
    EXPECT_LT(QuadColor({113, 134, 4, 3}).a, 0);
}

TEST_F(HudDraw, HaloCaptureBarAndEmpLabelUnderThePlanet) {
    view.selected = mother;
    neutral->captureActive = true;
    neutral->captureElapsed = 2;
    neutral->owner = 1;
    Frame();
    const auto halos = All("halo");
    ASSERT_EQ(halos.size(), 1u);
    EXPECT_EQ(halos[0].planet, mother->localId);
    glm::vec2 label;
    ASSERT_TRUE(hud->MobileWorldLabel({neutral->pos.x, 0, neutral->pos.z}, label));
    const float r = hud->MobilePlanetRadius(*neutral);
    const MatchHud::Element* bar = Find("captureBar");
    ASSERT_TRUE(bar);
    // The bar is 150 wide and centred under the planet, hence 75 to the left of the label point.
    // With a border of 4 on both sides the track inside is 142 wide.
    EXPECT_NEAR(bar->rect.x, label.x - 75, 0.01);
    EXPECT_NEAR(bar->rect.y, label.y + r + 8, 0.01);
    // 2 of the 5 seconds have passed: the bar is filled to 2 / 5 = 0.4 and the caption counts the
    // 3 that remain.
    EXPECT_NEAR(bar->fill, 0.4, 0.001);
    EXPECT_EQ(bar->text, "Przejmowanie · 3 s");
    EXPECT_TRUE(Near(bar->color, view.PlayerColor(1)));
    // The filled strip in the captor's colour, the rest of the track dark.
    EXPECT_TRUE(Near(QuadColor({bar->rect.x + 4, bar->rect.y + 4, 142 * 0.4f, 5}), view.PlayerColor(1)));
    // Contested: gold and held.
    Fleet* f = match.PlaceFleet(2, enemy, neutral, neutral->pos, 3, 0);
    neutral->attackers.push_back(f);
    match.RecordsChanged();
    Frame();
    ASSERT_TRUE(Find("captureBar"));
    EXPECT_EQ(Find("captureBar")->text, "Przejmowanie wstrzymane");
    EXPECT_TRUE(Near(Find("captureBar")->color, VexMenuUi::Gold));
    // An EMP block: its label moves below the capture bar while the bar shows.
    neutral->empBlockedUntil[1] = match.time + 3.5;
    Frame();
    const MatchHud::Element* emp = Find("empLabel");
    ASSERT_TRUE(emp);
    EXPECT_EQ(emp->text, "EMP · 4 s");
    // With the bar at r + 8, the label sits 38 lower, at r + 46. Once the capture stops it takes
    // over the bar's own place at r + 8.
    EXPECT_NEAR(emp->rect.y, label.y + r + 46, 0.01);
    neutral->captureActive = false;
    Frame();
    ASSERT_TRUE(Find("empLabel"));
    EXPECT_NEAR(Find("empLabel")->rect.y, label.y + r + 8, 0.01);
    EXPECT_FALSE(Find("captureBar"));
}

TEST_F(HudDraw, HintLineAndCancelOnlyWhileAnOrderIsInProgress) {
    Frame();
    EXPECT_FALSE(Find("hint"));
    EXPECT_FALSE(Find("cancel"));
    view.selected = mother;
    Frame();
    ASSERT_TRUE(Find("hint"));
    EXPECT_EQ(Find("hint")->text, hud->HintText());
    EXPECT_EQ(Find("hint")->rect.y, 351);
    EXPECT_EQ(Find("hint")->rect.width, 620);
    ASSERT_TRUE(Find("cancel"));
    // Fixed HUD coordinates work here because an 800 by 450 screen has scale 1, so one unit is one
    // pixel.
    Click(37, 414);  // the cancel cross
    EXPECT_EQ(view.selected, nullptr);
    Frame();
    EXPECT_FALSE(Find("hint"));
}

TEST_F(HudDraw, SkillBarShowsSourcesCooldownsAndArming) {
    Frame();
    auto skills = All("skill");
    ASSERT_EQ(skills.size(), 4u);
    EXPECT_TRUE(Near(skills[0].color, VexMenuUi::Cyan));
    EXPECT_EQ(skills[0].text, "ready");
    EXPECT_EQ(skills[2].text, "none");  // no EMP planet of ours
    EXPECT_TRUE(Near(skills[2].color, {0.3f, 0.38f, 0.48f, 1}));
    EXPECT_EQ(skills[2].fill, 0);
    // A source on cooldown: dim, with the dial's step of a 20-second cycle, or 18 for the engineer.
    mother->cooldown = 9;
    // The dial has 20 steps for a whole cooldown. With a 20-second cycle 9 seconds left are step
    // 9; the engineer's 18-second cycle makes the same 9 seconds 9 / 18 * 20 = step 10.
    Frame();
    EXPECT_EQ(All("skill")[0].text, "cooldown 9");
    EXPECT_EQ(All("skill")[0].fill, 0);
    match.matchCommanders[1] = 2;
    Frame();
    EXPECT_EQ(All("skill")[0].text, "cooldown 10");
    // Steps are rounded up and capped: 0.01 seconds still show step 1, so a source that is not
    // ready yet never looks ready, and 30 seconds of a 20-second cycle stay at the last step.
    EXPECT_EQ(VexMenuUi::CooldownStep(0, 20), 0);
    EXPECT_EQ(VexMenuUi::CooldownStep(30, 20), 20);
    EXPECT_EQ(VexMenuUi::CooldownStep(0.01f, 20), 1);
    // Clicking a ready button arms its skill; the button turns gold.
    mother->cooldown = 0;
    const Rect shieldButton = hud->SkillButtonRect(1);
    Click(shieldButton.x + 28, shieldButton.y + 25);
    // The click only arms: the view now holds the source planet, and the skill waits for a target
    // on the map.
    EXPECT_EQ(view.shieldSource, shield);
    Frame();
    EXPECT_EQ(All("skill")[1].text, "armed");
    EXPECT_TRUE(Near(All("skill")[1].color, VexMenuUi::Gold));
}

TEST_F(HudDraw, KeyDigitsAboveTheSkillButtonsOnlyOnTheDesktop) {
    // Quads drawn inside the digit slot above a skill button (x + 2, y - 12, 16, 14).
    auto quadsOver = [&](const Rect& slot) {
        int n = 0;
        const auto& v = gui.DrawData().Vertices();
        // The GUI writes four vertices for a quad, and the first and third are opposite corners,
        // so their average is its centre. Testing the centre keeps out large panels that merely
        // reach across the slot.
        for (size_t q = 0; q + 3 < v.size(); q += 4) {
            const float cx = (v[q].x + v[q + 2].x) / 2, cy = (v[q].y + v[q + 2].y) / 2;
            n += slot.Contains({cx, cy});
        }
        return n;
    };
    for (bool touch : {false, true}) {
        hud->touchScheme = touch;
        Frame();
        for (int k = 0; k < 4; ++k) {
            const Rect b = hud->SkillButtonRect(k);
            // Checks both directions: at least one quad in the slot on the desktop, none at all
            // under touch.
            EXPECT_EQ(quadsOver({b.x + 2, b.y - 12, 16, 14}) > 0, !touch) << "skill " << k << (touch ? " touch" : " desktop");
        }
    }
}

TEST_F(HudDraw, ThePassLeavesTheGuiAsItFoundIt) {
    // The caller's offset must survive both the plain pass and the one with the pause menu open.
    // Unlike the matrix and the font size, the colour is not put back to the caller's grey.
    const GuiMatrix m = GuiMatrix::Translation(5, 7);
    for (bool paused : {false, true}) {
        controls->mobileMenu = paused;
        view.selected = mother;
        gui.BeginFrame(NoPointer(), 800, 450);
        gui.SetMatrix(m);
        gui.SetColor({0.5f, 0.5f, 0.5f, 1});
        const int labelSize = gui.Skin().label.fontSize;
        hud->Draw(gui);
        EXPECT_EQ(gui.Matrix().tx, m.tx);
        EXPECT_EQ(gui.Matrix().ty, m.ty);
        EXPECT_TRUE(Near(gui.DrawColor(), {1, 1, 1, 1}));  // the frame ends on white
        EXPECT_TRUE(gui.Enabled());
        EXPECT_EQ(gui.Skin().label.fontSize, labelSize);
        gui.EndFrame();
    }
}

TEST_F(HudDraw, SkillAreaMarkerAndUseButton) {
    view.scanSource = mother;
    controls->mobileSkillPlaced = true;
    controls->mobileSkillSource = mother;
    controls->mobileSkillKind = kSkillScan;
    controls->mobileSkillCenter = {3, 0, 3};
    // Under touch the marker is drawn larger, 104 units instead of 64, for the same area on the
    // map.
    const struct {
        bool touch;
        float side;
    } sizes[] = {{false, 64}, {true, 104}};
    for (const auto& s : sizes) {
        hud->touchScheme = s.touch;
        Frame();
        const MatchHud::Element* m = Find("skillMarker");
        ASSERT_TRUE(m);
        EXPECT_EQ(m->rect.width, s.side);
        EXPECT_TRUE(Near(m->color, VexMenuUi::Gold));
        ASSERT_TRUE(Find("confirm"));
        EXPECT_EQ(Find("confirm")->value, 1);
    }
    // A shield area with none of our planets: red, and "UŻYJ" refuses the click.
    controls->CancelMobileOrder();
    view.shieldSource = shield;
    controls->mobileSkillPlaced = true;
    controls->mobileSkillSource = shield;
    controls->mobileSkillKind = kSkillShield;
    controls->mobileSkillCenter = {3, 0, 40};
    Frame();
    ASSERT_TRUE(Find("skillMarker"));
    EXPECT_TRUE(Near(Find("skillMarker")->color, VexMenuUi::Red));
    EXPECT_EQ(Find("confirm")->value, 0);
    const Rect use = hud->MobileSkillConfirmRect();
    Click(use.x + 60, use.y + 25);
    // The refused click leaves everything as it was: the area stays placed for another try, and
    // the source has not gone on cooldown.
    EXPECT_TRUE(controls->mobileSkillPlaced);
    EXPECT_EQ(shield->cooldown, 0);
    // The marker belongs to the armed source only.
    view.shieldSource = nullptr;
    // mobileSkillPlaced and mobileSkillSource still describe the shield area. With another source
    // armed, that leftover placement must not be drawn.
    view.scanSource = mother;
    Frame();
    EXPECT_FALSE(Find("skillMarker"));
}

TEST_F(HudDraw, CannonTargetMarkerOnlyForATargetTheCannonMayHit) {
    view.cannonSource = cannon;
    controls->mobileSkillPlaced = true;
    controls->mobileSkillSource = cannon;
    controls->mobileSkillKind = kSkillCannon;
    controls->mobileSkillTarget = enemy;
    // States the precondition first, so that a missing marker below points at the drawing and not
    // at the cannon's rules.
    ASSERT_TRUE(match.CanCannonTarget(cannon, enemy));
    Frame();
    const MatchHud::Element* mark = Find("cannonTarget");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->planet, enemy->localId);
    glm::vec2 label;
    ASSERT_TRUE(hud->MobileWorldLabel({enemy->pos.x, 0, enemy->pos.z}, label));
    EXPECT_NEAR(mark->rect.x + mark->rect.width / 2, label.x, 1);
    // The side is 2.3 * 0.7 / 0.55, about 2.93 times the planet's radius on the screen, rounded to
    // a whole unit.
    EXPECT_NEAR(mark->rect.width, std::nearbyint(2.3f * hud->MobilePlanetRadius(*enemy) * 0.7f / 0.55f), 1);
    controls->mobileSkillTarget = mother;  // ours and not attacked
    Frame();
    EXPECT_FALSE(Find("cannonTarget"));
}

TEST_F(HudDraw, DefencePanelOfOurSelection) {
    view.selected = mother;
    Frame();
    const MatchHud::Element* panel = Find("defensePanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->value, match.DefenseBonus(*mother));
    EXPECT_EQ(panel->text, "1 aktywny szlak");  // the cannon planet is within ten units
    // One link is worth 25%, the same rate the defence tooltip gives.
    EXPECT_EQ(panel->value, 25);
    view.selected = enemy;
    Frame();
    EXPECT_FALSE(Find("defensePanel"));
}

TEST_F(HudDraw, AlarmBannerPushesTheStatusDownAndFocusesTheMother) {
    Frame();
    ASSERT_TRUE(Find("status"));
    EXPECT_EQ(Find("status")->rect.y, 8);
    EXPECT_FALSE(Find("alarm"));
    // Six ships threaten the mother. A countdown of -1 means that no capture is running, so the
    // banner reports an attack; 3 further down turns it into the seconds left.
    view.alarm = {mother, 6, -1};
    // The start value differs from the mother's place at the origin, so the last check cannot pass
    // unless the hook was really called.
    glm::vec3 focused{-1};
    hud->hooks.focusOn = [&](glm::vec3 p) { focused = p; };
    Frame();
    const MatchHud::Element* alarm = Find("alarm");
    ASSERT_TRUE(alarm);
    EXPECT_EQ(alarm->text, "MATKA ATAKOWANA");
    const Rect a = hud->MobileAlarmRect();
    EXPECT_EQ(alarm->rect.y, a.y);
    EXPECT_EQ(Find("status")->rect.y, a.Bottom() + 6);
    view.alarm.countdown = 3;
    Click(a.x + 20, a.y + 17);
    // Click() draws as well, so the new countdown is already in the elements without another
    // Frame().
    EXPECT_EQ(Find("alarm")->text, "MATKA PRZEJMOWANA · 3 s");
    EXPECT_EQ(focused, glm::vec3(0, 0, 0));
}

// The status line takes the results' look from how the match ended, whatever words it holds:
// a line the player's last order wrote still shows gold when he has won.
TEST_F(HudDraw, TheStatusLineLooksLikeTheOutcomeNotLikeItsWords) {
    const struct {
        const char* name;
        bool ended;
        int32_t winner;
        const char* text;
        Color color;
    } cases[] = {
        {"won, other words", true, 1, "Wysłano 10 statków", VexMenuUi::Gold},
        {"won", true, 1, "ZWYCIĘSTWO", VexMenuUi::Gold},
        {"lost, victory words", true, 2, "ZWYCIĘSTWO", VexMenuUi::Red},
        {"nobody won", true, 0, "Użyto EMP", VexMenuUi::Red},
        {"still running, victory words", false, 0, "ZWYCIĘSTWO", VexMenuUi::Ink},
        {"still running, defeat words", false, 0, "PRZEGRANA", VexMenuUi::Ink},
    };
    for (const auto& c : cases) {
        if (c.ended) match.EndMatch(c.winner);
        // The text is written after EndMatch, so the words under test are what the line holds,
        // whatever ending the match put there.
        view.status.Set(c.text);
        Frame();
        const MatchHud::Element* status = Find("status");
        ASSERT_TRUE(status) << c.name;
        EXPECT_EQ(status->text, c.text) << c.name;
        EXPECT_TRUE(Near(status->color, c.color)) << c.name;
        // Takes the ending back, because the rows share one match and the later ones need it
        // running again.
        match.outcome = {};
        match.running = true;
    }
}

TEST_F(HudDraw, OnlinePlayersObjectiveAndReconnectNotice) {
    view.online = true;
    view.mode = GameMode::Domination;
    // Listed out of order on purpose: the rows must come out sorted by player number.
    view.roster = {{6, 0, 0, 10}, {1, 0, 0, 20}, {3, 0, 0, 30}, {8, 0, 0, 5}};
    match.alive[3] = match.alive[6] = match.alive[8] = true;
    hud->objective.dominationPercent = 30;
    bool connected = false;
    hud->hooks.connected = [&] { return connected; };
    Frame();
    const auto rows = All("player");
    ASSERT_EQ(rows.size(), 4u);
    const int want[] = {1, 3, 6, 8};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].value, want[i]);
        // The list starts at y 12, its first row 21 below that, and rows are 23 high: 33, 56, 79,
        // 102.
        EXPECT_EQ(rows[i].rect.y, 12 + 21 + 23 * float(i));
    }
    EXPECT_EQ(rows[1].text, "Gracz 3 | 30");
    EXPECT_EQ(Find("players")->rect.height, 4 * 23 + 22);
    ASSERT_TRUE(Find("objective"));
    EXPECT_EQ(Find("objective")->text, "DOMINACJA · 60% PLANET PRZEZ 60 s | Największa kontrola: 30%");
    // The bar measures progress towards the 60% that win, so 30% controlled fills half of it.
    EXPECT_NEAR(Find("objective")->fill, 0.5, 0.001);
    ASSERT_TRUE(Find("reconnect"));
    // The notice starts right where the list ends: 12 + (4 * 23 + 22) = 126.
    EXPECT_EQ(Find("reconnect")->rect.y, 126);
    connected = true;
    Frame();
    EXPECT_FALSE(Find("reconnect"));
}

TEST_F(HudDraw, PauseMenuPerSchemeWithTheVibrationSwitchStored) {
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "hud-pause-settings.json";
    // A file left by an earlier run would bring its stored switch along and change the starting
    // caption.
    std::filesystem::remove(file);
    Settings settings(file);
    hud->hooks.settings = &settings;
    controls->mobileMenu = true;
    Frame();
    ASSERT_TRUE(Find("pauseMenu"));
    EXPECT_TRUE(Find("keyHelp"));
    EXPECT_FALSE(Find("vibrate"));
    EXPECT_FALSE(Find("music"));
    EXPECT_EQ(Find("leave")->value, 0);  // nowhere to go back to yet
    EXPECT_TRUE(Find("badge"));          // the HUD still shows beneath
    hud->touchScheme = true;
    bool cycled = false;
    hud->hooks.musicCaption = [] { return std::string("Muzyka: 70%"); };
    hud->hooks.cycleMusic = [&] { cycled = true; };
    Frame();
    EXPECT_FALSE(Find("keyHelp"));
    ASSERT_TRUE(Find("vibrate"));
    EXPECT_EQ(Find("vibrate")->text, "Wibracje: włączone");
    ASSERT_TRUE(Find("music"));
    const Rect v = Find("vibrate")->rect;
    Click(v.x + 20, v.y + 20);
    EXPECT_FALSE(controls->mobileVibrate);
    EXPECT_EQ(settings.GetInt("VexVibrate", -1), 0);
    // A second Settings object reads the file afresh, which shows that the value reached the disk
    // and not just the first object's memory.
    EXPECT_EQ(Settings(file).GetInt("VexVibrate", -1), 0);  // saved at once
    const Rect m = Find("music")->rect;
    Click(m.x + 20, m.y + 20);
    EXPECT_TRUE(cycled);
    bool left = false;
    hud->hooks.leaveMatch = [&] { left = true; };
    Frame();
    const Rect l = Find("leave")->rect;
    Click(l.x + 20, l.y + 20);
    EXPECT_TRUE(left);
    EXPECT_FALSE(controls->mobileMenu);
    // And the menu button opens it again.
    Click(800 - 40, 30);
    EXPECT_TRUE(controls->mobileMenu);
    Frame();
    const Rect back = Find("resume")->rect;
    Click(back.x + 20, back.y + 20);
    EXPECT_FALSE(controls->mobileMenu);
}

TEST_F(HudDraw, OneRouteArrowPerStreamAlongTheCurvedFlightLine) {
    // Five separate fleets on the same route count as one stream and must share a single arrow.
    for (int i = 0; i < 5; ++i) match.PlaceFleet(1, mother, neutral, mother->pos, 1, 0);
    Frame();
    const auto routes = All("route");
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].planet, neutral->localId);
    EXPECT_EQ(routes[0].value, mother->localId);
    // The segment count follows nine characters of other text in the element.
    const int segments = std::stoi(routes[0].text.substr(9));
    EXPECT_GE(segments, 8);
    EXPECT_LE(segments, 100);
    // The arrow starts outside the source's disc and bows sideways off the straight line.
    glm::vec2 a, b;
    ASSERT_TRUE(hud->MobileWorldLabel({0, 0, 0}, a));
    ASSERT_TRUE(hud->MobileWorldLabel({neutral->pos.x, 0, neutral->pos.z}, b));
    // Compares along x only, which works because the neutral planet lies to the right of the
    // mother on the screen.
    EXPECT_GT(routes[0].rect.x, a.x + hud->MobilePlanetRadius(*mother));
    EXPECT_LT(routes[0].rect.Right(), b.x - hud->MobilePlanetRadius(*neutral));
    EXPECT_GT(routes[0].rect.height, 1);
}

}  // namespace
}  // namespace vex
