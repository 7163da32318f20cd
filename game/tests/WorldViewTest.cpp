#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "art/SpaceArt.h"
#include "control/VexmoraCamera.h"
#include "engine/app/App.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/VexmoraGame.h"
#include "game/testing/HeadlessGame.h"

namespace vex {
namespace {

// The game in this process on a small map the test lays out, so what the local player is
// shown (bodies, fighters, defense links) can be checked against the records and the picture.
class WorldView : public ::testing::Test {
protected:
    static constexpr int kWidth = 960, kHeight = 540;
    test::HeadlessGame headless;
    App* app = nullptr;
    VexmoraGame* game = nullptr;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(headless.Start({.width = kWidth, .height = kHeight}, error)) << error;
        app = headless.app.get();
        game = headless.game;
        ASSERT_NE(game->navigation, nullptr);
    }
    // Lays out planets (position x, z; owner; ships) with player 1's mother first.
    struct Spot {
        float x, z;
        int owner, ships;
    };
    void Lay(const std::vector<Spot>& spots) {
        game->StartCustomMatch([&](Match& m) {
            m.botPlayers.clear();  // nobody moves but the test
            for (size_t i = 0; i < spots.size(); ++i)
                m.AddPlanet({spots[i].x, 0, spots[i].z}, 2.0f, spots[i].owner, i < 2, false, spots[i].ships);
            m.alive[1] = m.alive[2] = true;
        });
        game->Session()->match.botCount = 1;
        // Centre the view on the middle of the map, close enough to see the links.
        game->navigation->FocusHome({0, 0, 0});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Frame();
    }
    Planet& P(int id) { return *game->Session()->match.planets[size_t(id - 1)]; }
    glm::vec2 Screen(const Planet& p) {
        glm::vec2 s;
        EXPECT_TRUE(game->Session()->Controls().ScreenOf({p.pos.x, p.pos.y, p.pos.z}, s));
        return s;
    }
    // Mean brightness of a small square of the frame just drawn (origin bottom-left).
    double Brightness(const Image& img, glm::vec2 at, int half = 2) {
        double sum = 0;
        int n = 0;
        for (int y = int(at.y) - half; y <= int(at.y) + half; ++y)
            for (int x = int(at.x) - half; x <= int(at.x) + half; ++x) {
                if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
                const Color32 c = img.At(x, y);
                sum += (c.r + c.g + c.b) / (3 * 255.0);
                ++n;
            }
        return n ? sum / n : 0;
    }
    const DefenseRoute* Route(int a, int b) {
        for (const auto& r : game->Session()->Links().DefenseRoutes())
            if (r.a->localId == a && r.b->localId == b) return &r;
        return nullptr;
    }
    // Positions of the shown fighters (pooled nodes named "Orbiting fighter").
    std::vector<glm::vec3> Fighters() {
        std::vector<glm::vec3> out;
        app->GetScene().ForEach<MeshRenderer>([&](MeshRenderer& r) {
            const Node& n = r.GetNode();
            if (n.Name() == "Orbiting fighter" && n.ActiveInHierarchy()) out.push_back(n.Position());
        });
        return out;
    }
    static bool Has(const std::vector<glm::vec3>& all, const glm::vec3& want) {
        return std::any_of(all.begin(), all.end(), [&](const glm::vec3& p) { return glm::length(p - want) < 1e-3f; });
    }
};

TEST_F(WorldView, LinkedPlanetsOfOurSideShowAFadingRibbonAndOthersNone) {
    // 1 and 3 are ours 8 apart (linked); 4 is ours 10.5 from 3 and 12 from 1 (too far);
    // 2 is the enemy's mother 8 from 4 (different owners never link).
    Lay({{-4, 0, 1, 50}, {4, 6, 2, 50}, {4, 0, 1, 20}, {-4, 10.5f, 1, 20}});
    Frames(2);
    ASSERT_EQ(game->Session()->Links().DefenseRoutes().size(), 1u);
    const DefenseRoute* r = Route(1, 3);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->active);
    // phase = frac(0 * 0.381966 + 2 * 0.618034)
    EXPECT_NEAR(r->phase, 0.236068f, 1e-5f);
    // Fades in at 4 per second (two frames of 0.02 s so far).
    EXPECT_NEAR(r->opacity, 0.16f, 1e-4f);
    const Color blue = game->Session()->view.PlayerColor(1);
    EXPECT_NEAR(r->color.g, blue.g, 1e-6f);
    Frames(20);
    EXPECT_FLOAT_EQ(game->Session()->Links().DefenseRoutes().front().opacity, 1.0f);
    ASSERT_NE(game->Session()->Links().DefenseMesh(), nullptr);
    EXPECT_EQ(game->Session()->Links().DefenseMesh()->LinkCount(), 1);
    EXPECT_TRUE(game->Session()->Links().DefenseMesh()->Shown());

    // The ribbon glows between the linked planets, and only there.
    const Image img = app->GetRenderer().ReadScreen(kWidth, kHeight);
    if (const char* keep = std::getenv("VEX_KEEP_SHOTS")) {
        std::string err;
        app->Screenshot(std::string(keep) + "/links.png", err);
    }
    const glm::vec2 s1 = Screen(P(1)), s3 = Screen(P(3)), s4 = Screen(P(4));
    // Half way along the link the ribbon bows sideways; sample across the whole bow.
    const auto brightest = [&](const Image& picture, glm::vec2 at) {
        double best = 0;
        for (float side = -12; side <= 12; side += 1) best = std::max(best, Brightness(picture, at + glm::vec2(0, side), 1));
        return best;
    };
    const glm::vec2 mid13 = (s1 + s3) * 0.5f, mid34 = (s3 + s4) * 0.5f;
    const double linked = brightest(img, mid13), unlinkedBefore = brightest(img, mid34);
    // Planet 3 falls to the enemy: the link breaks, fades out at 4 per second and is dropped.
    game->Session()->match.SetOwner(P(3), 2, true);
    Frames(5);
    ASSERT_EQ(game->Session()->Links().DefenseRoutes().size(), 1u);
    EXPECT_FALSE(game->Session()->Links().DefenseRoutes().front().active);
    EXPECT_NEAR(game->Session()->Links().DefenseRoutes().front().opacity, 0.6f, 1e-4f);
    Frames(12);
    EXPECT_TRUE(game->Session()->Links().DefenseRoutes().empty());
    EXPECT_FALSE(game->Session()->Links().DefenseMesh()->Shown());
    // The same stretch of space without the ribbon: darker by what the link added; the
    // stretch that never had a link looks as it did.
    const Image after = app->GetRenderer().ReadScreen(kWidth, kHeight);
    EXPECT_GT(linked, brightest(after, mid13) + 0.04) << linked;
    EXPECT_NEAR(unlinkedBefore, brightest(after, mid34), 0.02);
}

TEST_F(WorldView, LinksBrightenForTheSelectedPlanetAndVanishWhenZoomedOut) {
    Lay({{-4, 0, 1, 50}, {14, 14, 2, 50}, {4, 0, 1, 20}});
    Frames(30);
    ASSERT_EQ(game->Session()->Links().DefenseRoutes().size(), 1u);
    EXPECT_FLOAT_EQ(game->Session()->Links().DefenseRoutes().front().emphasis, 0.0f);
    // Selecting one end shows the defence panel: the link is emphasised at 5 per second.
    game->Session()->view.selected = &P(3);
    Frames(4);
    EXPECT_NEAR(game->Session()->Links().DefenseRoutes().front().emphasis, 0.4f, 1e-4f);
    Frames(10);
    EXPECT_FLOAT_EQ(game->Session()->Links().DefenseRoutes().front().emphasis, 1.0f);
    game->Session()->view.selected = nullptr;
    Frames(20);
    EXPECT_FLOAT_EQ(game->Session()->Links().DefenseRoutes().front().emphasis, 0.0f);
    // Zoomed far out the plain links fade away entirely (nothing is drawn) but are kept.
    game->navigation->ZoomTouch(3);
    Frames(30);
    ASSERT_GE(game->cam->orthographicSize, 15.0f);
    ASSERT_EQ(game->Session()->Links().DefenseRoutes().size(), 1u);
    EXPECT_EQ(game->Session()->Links().DefenseMesh()->LinkCount(), 0);
    EXPECT_FALSE(game->Session()->Links().DefenseMesh()->Shown());
    // A match that is over shows no links at all.
    game->Session()->match.running = false;
    Frames(1);
    EXPECT_TRUE(game->Session()->Links().DefenseRoutes().empty());
}

TEST_F(WorldView, DisablingTheGameDropsItsLinksAndPausingDropsHalfGivenOrders) {
    Lay({{-4, 0, 1, 50}, {14, 14, 2, 50}, {4, 0, 1, 20}});
    Frames(30);
    ASSERT_TRUE(game->Session()->Links().DefenseMesh()->Shown());
    game->SetEnabled(false);
    EXPECT_TRUE(game->Session()->Links().DefenseRoutes().empty());
    EXPECT_FALSE(game->Session()->Links().DefenseMesh()->Shown());
    Frames(2);
    EXPECT_FALSE(game->Session()->Links().DefenseMesh()->Shown());
    game->SetEnabled(true);
    Frames(2);
    ASSERT_EQ(game->Session()->Links().DefenseRoutes().size(), 1u);
    EXPECT_NEAR(game->Session()->Links().DefenseRoutes().front().opacity, 0.16f, 1e-4f);  // fades in anew

    // A pause drops the pending second order, the pinch and (on pause only) the placed skill.
    MapControls& c = game->Session()->Controls();
    const auto pending = [&] {
        c.mobileOrderSource = &P(1);
        c.mobileOrderTarget = &P(3);
        c.mobileOrderUntil = 1e9;
        c.pinchActive = true;
        c.mobileSkillPlaced = true;
    };
    pending();
    game->OnPause(false);  // resumed
    EXPECT_EQ(c.mobileOrderSource, nullptr);
    EXPECT_FALSE(c.pinchActive);
    EXPECT_TRUE(c.mobileSkillPlaced);
    pending();
    game->OnPause(true);
    EXPECT_EQ(c.mobileOrderSource, nullptr);
    EXPECT_FALSE(c.pinchActive);
    EXPECT_FALSE(c.mobileSkillPlaced);
}

TEST_F(WorldView, BodiesTheLocalPlayerCannotSeeAreHiddenUntilScanned) {
    // Planet 3 lies 30 from everything of ours: undiscovered. Planet 4 sits inside our reach.
    Lay({{-6, 0, 1, 50}, {24, 20, 2, 50}, {10, -26, 0, 20}, {2, 2, 0, 20}});
    Frames(3);
    EXPECT_TRUE(P(1).shown);
    EXPECT_TRUE(P(4).shown);
    EXPECT_FALSE(P(3).shown);
    EXPECT_FALSE(P(2).shown);
    // An enemy fleet deep in the dark is not drawn; ours always is.
    Fleet* theirs = game->Session()->match.PlaceFleet(2, &P(2), &P(3), {20, 0, -10}, 1, 100);
    Fleet* ours = game->Session()->match.PlaceFleet(1, &P(1), &P(4), {-4, 0, 1}, 1, 100);
    Frames(2);
    EXPECT_FALSE(theirs->shown);
    EXPECT_TRUE(ours->shown);

    // The hidden planet's body is inactive and its place on screen stays dark.
    game->navigation->FocusHome({10, 0, -26});
    Frames(3);
    std::string dumpText = game->DumpJson();
    EXPECT_NE(dumpText.find("\"id\":3,\"name\":\"Planet\",\"active\":false"), std::string::npos);
    Image img = app->GetRenderer().ReadScreen(kWidth, kHeight);
    const glm::vec2 s3 = Screen(P(3));
    EXPECT_LT(Brightness(img, s3, 6), 0.12);

    // A scan of ours shows it for as long as it lasts.
    P(3).scannedUntil[1] = game->Session()->match.time + 1;
    game->Session()->match.scanCircles.push_back({1, P(3).pos, 6, game->Session()->match.time + 1});  // what a scan leaves for the fog
    Frames(25);  // the fog of war lifts over the scanned circle within half a second
    EXPECT_TRUE(P(3).shown);
    img = app->GetRenderer().ReadScreen(kWidth, kHeight);
    EXPECT_GT(Brightness(img, s3, 6), 0.2);
    dumpText = game->DumpJson();
    EXPECT_NE(dumpText.find("\"id\":3,\"name\":\"Planet\",\"active\":true"), std::string::npos);
    Frames(60);
    EXPECT_FALSE(P(3).shown);
}

TEST_F(WorldView, AttackersStandInOneLanePerOwnerAndTheGarrisonFacesThem) {
    // Our planet 3 holds 400 ships; 20 fighters of player 2 and 3 of player 3 arrive at once.
    Lay({{-8, 0, 1, 50}, {12, 12, 2, 50}, {0, 0, 1, 400}});
    Planet& target = P(3);
    game->Session()->match.alive[3] = true;
    for (int i = 0; i < 20; ++i) game->Session()->match.PlaceFleet(2, &P(2), &target, {0.1f, 0, 0}, 1, 0);
    for (int i = 0; i < 3; ++i) game->Session()->match.PlaceFleet(3, &P(2), &target, {0, 0, 0.1f}, 1, 0);
    Frames(2);
    ASSERT_EQ(target.attackers.size(), 23u);
    ASSERT_LT(target.battleClock, 0.7f);  // no combat step has thinned them yet
    const auto fighters = Fighters();
    // Player 2 (lane 0): the first 18 of 20 are shown; player 3 (lane 1): all three.
    for (int k = 0; k < 18; ++k) EXPECT_TRUE(Has(fighters, game->Session()->Planets().BattlePosition(target, k, true, 0))) << "attacker " << k;
    EXPECT_FALSE(Has(fighters, game->Session()->Planets().BattlePosition(target, 18, true, 0)));
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(Has(fighters, game->Session()->Planets().BattlePosition(target, k, true, 1))) << "lane 1, " << k;
    EXPECT_FALSE(Has(fighters, game->Session()->Planets().BattlePosition(target, 3, true, 1)));
    // The garrison (18 fighters for 400 ships) stands in the defenders' arc.
    ASSERT_EQ(ArtShipCount(400), 18);
    for (int k = 0; k < 18; ++k) EXPECT_TRUE(Has(fighters, game->Session()->Planets().BattlePosition(target, k, false, 0))) << "guard " << k;

    // The formation itself: attackers on the side the camera looks from the right, defenders
    // opposite; rows of nine, each row and lane a little farther out.
    const glm::vec3 right = game->Session()->Planets().BattleRight();
    const glm::vec3 c{target.pos.x, target.pos.y, target.pos.z};
    const auto radius = [&](const glm::vec3& p) { return glm::length(glm::vec2(p.x - c.x, p.z - c.z)); };
    EXPECT_NEAR(radius(game->Session()->Planets().BattlePosition(target, 0, true, 0)), 0.75f * 2, 1e-4f);
    EXPECT_NEAR(radius(game->Session()->Planets().BattlePosition(target, 9, true, 0)), 0.89f * 2, 1e-4f);
    EXPECT_NEAR(radius(game->Session()->Planets().BattlePosition(target, 0, true, 1)), 0.91f * 2, 1e-4f);
    EXPECT_NEAR(game->Session()->Planets().BattlePosition(target, 0, true, 0).y, 0.25f, 1e-5f);
    const glm::vec3 a4 = game->Session()->Planets().BattlePosition(target, 4, true, 0) - c, d4 = game->Session()->Planets().BattlePosition(target, 4, false, 0) - c;
    EXPECT_LT(glm::dot(a4, d4), 0.0f);  // the two arcs face each other across the planet
    EXPECT_NEAR(glm::length(right), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(right.y, 0.0f);
}

}  // namespace
}  // namespace vex
