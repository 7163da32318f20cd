#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "art/effects/MatchEffects.h"
#include "control/VexmoraCamera.h"
#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/VexmoraGame.h"
#include "game/testing/CrowdedMap.h"
#include "game/testing/DiscColor.h"
#include "game/testing/HeadlessGame.h"

namespace vex {
namespace {

glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }

// The real game component on a laid-out map, driven frame by frame with the skills fired through
// the rules, the way a player's orders fire them; the pictures are read back and checked where
// the effects must show. Shots are kept in the test's temporary folder for a look by eye.
class EffectsInMatch : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(headless.Start({.width = kWidth, .height = kHeight, .gui = false}, error)) << error;
        app = headless.app.get();
        game = headless.game;
        ASSERT_NE(game->navigation, nullptr);
        ASSERT_NE(game->Session()->Effects(), nullptr);
    }
    void Frames(int n) { headless.Frames(n); }
    Image Shot(const std::string& name) {
        Image img = headless.Shot();
        const std::string path = ::testing::TempDir() + "/effects-" + name + "-" + std::to_string(getpid()) + ".png";
        std::string error;
        EXPECT_TRUE(WritePng(path, img, &error)) << error;
        std::printf("screenshot %s: %s\n", name.c_str(), path.c_str());
        return img;
    }
    glm::vec2 Screen(const glm::vec3& world) const {
        const glm::vec3 s = game->cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Mean colour of a small disc of the picture (row 0 at the bottom, as screen points).
    static Color Mean(const Image& image, glm::vec2 c, float radius) { return test::MeanColor(image, c.x, c.y, radius); }
    static float Sum(const Color& c) { return c.r + c.g + c.b; }
    // Pixels of a disc that glow the cannon's orange (red well ahead of blue, and bright).
    static int OrangePixels(const Image& image, glm::vec2 c, int radius) {
        int n = 0;
        for (int y = int(c.y) - radius; y <= int(c.y) + radius; ++y)
            for (int x = int(c.x) - radius; x <= int(c.x) + radius; ++x) {
                if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
                if ((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) > float(radius * radius)) continue;
                const Color32 p = image.At(x, y);
                n += p.r > 150 && p.r > p.b + 70 && p.r >= p.g;
            }
        return n;
    }

    test::HeadlessGame headless;
    App* app = nullptr;
    VexmoraGame* game = nullptr;
    // The running match's effects: every match session has its own.
    MatchEffects* Effects() const { return game->Session()->Effects(); }
};

// Player 1 (blue) holds a mother, a cannon, a shield and an EMP planet round the camera; player 2
// (green) has a planet in cannon range and a mother further out.
void LayBattlefield(Match& m) {
    m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 0, 20);      // 1: mother, centred by the camera
    m.AddMapPlanet({-7, 0, -2}, 1.6f, 1, false, 2, 0);    // 2: cannon
    m.AddMapPlanet({-7, 0, 3}, 1.8f, 2, false, 0, 40);    // 3: enemy in range
    m.AddMapPlanet({7, 0, -3}, 1.8f, 1, false, 3, 0);     // 4: shield
    m.AddMapPlanet({9, 0, 4}, 1.6f, 1, false, 1, 0);      // 5: EMP
    m.AddMapPlanet({15, 0, 13}, 1.8f, 2, true, 0, 30);    // 6: enemy mother
    m.alive[1] = m.alive[2] = true;
    m.botPlayers.clear();  // nothing moves but what the test orders
}

TEST_F(EffectsInMatch, ScreenshotsShowTrailsTheSalvoLandingTheEmpWaveWithSparksAndTheShieldDome) {
    game->StartCustomMatch(LayBattlefield);
    Match& m = game->Session()->match;
    Planet& mother = *m.planets[0];
    Planet& cannon = *m.planets[1];
    Planet& enemy = *m.planets[2];
    Planet& shield = *m.planets[3];
    Planet& emp = *m.planets[4];
    Planet& enemyMother = *m.planets[5];

    // ---- Trails behind fleets ----
    for (int i = 0; i < 3; ++i)
        m.PlaceFleet(1, &mother, &shield, {2.0f + 0.9f * float(i), 0, -0.9f - 0.4f * float(i)}, 1, 0);
    Frames(4);
    {
        const Image img = Shot("trails");
        const auto& pos = Effects()->Trails().GetMesh()->Positions();
        const auto& col = Effects()->Trails().GetMesh()->Colors();
        ASSERT_GE(Effects()->Trails().TrailCount(), 6u);
        int glowing = 0, checked = 0;
        // Outer strips of the fleets' engines (garrison fighters have trails too; these are the
        // ones between the mother and the shield planet).
        for (size_t q = 0; q + 3 < pos.size(); q += 8) {
            const glm::vec3 engine = (pos[q] + pos[q + 1]) * 0.5f, tail = (pos[q + 2] + pos[q + 3]) * 0.5f;
            if (engine.x < 1.5f || engine.x > 5.5f) continue;
            ASSERT_NEAR(col[q].b, 1, 1e-6);  // player 1's colour
            const Color c = Mean(img, Screen(engine + (tail - engine) * 0.6f), 1.5f);
            ++checked;
            // Blue glow over the dark backdrop, blue leading, then green (the owner's 0.1, 0.65, 1).
            glowing += c.b > 0.25f && c.b > c.r + 0.1f && c.g > c.r;
        }
        EXPECT_GE(checked, 6);
        EXPECT_GE(glowing, checked - 1) << "trail pixels";
    }

    // ---- Cannon salvo: three shells land at the rules' moments ----
    const Image before = Shot("before-salvo");
    ASSERT_TRUE(m.UseCannon(&cannon, &enemy));
    const uint32_t serial = m.cannonShots.at(0).serial;
    const double fired = m.time;
    const float distance = glm::distance(ToGlm(cannon.pos), ToGlm(enemy.pos));
    int ships = enemy.ships, landed = 0;
    glm::vec3 impactPoint{0.0f};
    bool sawShellInFlight = false;
    for (int i = 0; i < 100 && landed < 3; ++i) {
        app->Frame();
        const double age = m.time - fired;
        if (const auto* s = Effects()->Salvos().Find(serial); s && s->launched[1] && !s->hit[1] && age > 0.5 && !sawShellInFlight) {
            impactPoint = s->visualTo;
            // Shell 2 in flight: its hot core is drawn where the rules' flight puts it.
            const float c = 7.0f * float(age - 0.22);
            const glm::vec3 head = s->visualFrom + (s->visualTo - s->visualFrom) * std::clamp(c / distance, 0.0f, 1.0f);
            const Image img = Shot("salvo-in-flight");
            EXPECT_GE(OrangePixels(img, Screen(head), 4), 4) << "shell head";
            sawShellInFlight = true;
        }
        if (enemy.ships < ships) {
            ships = enemy.ships;
            const double want = 0.5 * distance / 3.5 + 0.22 * landed;  // 7 units a second, 0.22 s apart
            EXPECT_NEAR(age, distance / 7.0 + 0.22 * landed, 0.021) << "shell " << landed << " (" << want << ")";
            Frames(2);  // the impact flash opens
            const Image img = Shot("salvo-shell-" + std::to_string(landed + 1));
            impactPoint = CannonSalvos::ArtImpact(enemy, ToGlm(cannon.pos));
            EXPECT_EQ(OrangePixels(before, Screen(impactPoint), 10), 0);
            EXPECT_GE(OrangePixels(img, Screen(impactPoint), 10), 12) << "impact flash of shell " << landed;
            ++landed;
        }
    }
    EXPECT_EQ(landed, 3);
    EXPECT_TRUE(sawShellInFlight);
    EXPECT_TRUE(Effects()->Salvos().All().empty());

    // ---- EMP wave with sparks ----
    Frames(30);  // the last impact flash is gone
    const glm::vec3 blast{3.5f, 0, 3};
    for (int i = 0; i < 8; ++i) {
        const float s = 0.2f + 0.012f * float(i);  // a line of fighters through the blast
        m.PlaceFleet(2, &enemyMother, &mother, {15 * s, 0, 13 * s}, 1, 0);
    }
    Frames(2);
    const Image calm = Shot("before-emp");
    int shownEnemies = 0;
    for (const Fleet* f : m.fleets) shownEnemies += f->owner == 2 && f->shown;
    ASSERT_GE(shownEnemies, 4) << "the enemy fleets are in sight";
    m.UseEmp(&emp, {blast.x, 0, blast.z});
    Frames(8);  // 0.16 s: sparks flying
    {
        const Image img = Shot("emp-sparks");
        ASSERT_EQ(Effects()->Sparks().LiveCount(), size_t(shownEnemies));
        int bright = 0;
        for (const auto& s : Effects()->Sparks().All()) {
            if (!s.Live()) continue;
            const Color c = Mean(img, Screen(s.node->Position()), 1.2f);
            bright += c.g > 0.55f && Sum(c) > 1.5f;  // green fleets burn nearly white
        }
        EXPECT_GE(bright, shownEnemies - 1) << "spark pixels";
    }
    Frames(17);  // 0.5 s: the wave front is out at (1 - 0.72^2.6) of the radius
    {
        const Image img = Shot("emp-wave");
        const float front = (1 - std::pow(1 - 0.5f / 1.8f, 2.6f)) * 6;
        int violet = 0;
        for (int k = 0; k < 8; ++k) {
            const float a = 0.3f + float(k) * 3.14159265f / 4;
            const glm::vec3 p = blast + glm::vec3(std::cos(a) * front, 0.15f, std::sin(a) * front);
            const Color c = Mean(img, Screen(p), 2), was = Mean(calm, Screen(p), 2);
            violet += c.b > was.b + 0.2f && c.b > c.g + 0.15f && c.r > 0.25f;
        }
        EXPECT_GE(violet, 6) << "wave front pixels";
        const std::string dump = game->DumpJson();
        EXPECT_NE(dump.find("\"emps\":1,"), std::string::npos) << dump.substr(dump.find("\"effects\""));
    }

    // ---- Shield dome ----
    Frames(80);
    const Image bare = Shot("before-shield");
    ASSERT_TRUE(m.UseShieldArea(&shield, shield.pos));
    Frames(25);
    {
        const Image img = Shot("shield");
        // Between the planet's rim and the dome's (0.5 and 0.79 of the size) round the planet.
        int tinted = 0;
        const float r = shield.size * 0.68f;
        for (int k = 0; k < 8; ++k) {
            const float a = float(k) * 3.14159265f / 4;
            const glm::vec2 p = Screen(ToGlm(shield.pos)) + glm::vec2(std::cos(a), std::sin(a)) * (r * 40.0f);
            const Color c = Mean(img, p, 2), was = Mean(bare, p, 2);
            tinted += c.b > was.b + 0.12f && c.b > c.r + 0.2f;
        }
        EXPECT_GE(tinted, 7) << "dome pixels";
        const PlanetSkillVisuals* vis = Effects()->SkillVisualsOf(shield);
        ASSERT_NE(vis, nullptr);
        EXPECT_TRUE(vis->DomeShown());
        const std::string dump = game->DumpJson();
        EXPECT_NE(dump.find("\"shieldDomes\":1,"), std::string::npos) << dump.substr(dump.find("\"effects\""));
    }
}

// The crowded end of a match, now with every effect running: trails on five thousand fleets,
// rings round forty planets, shields, a scan, an EMP, a salvo, tracers and sparks.
TEST(CrowdedEffectsFrame, EightPlayersFiveThousandFleetsWithTrailsAndEffectsStayWithinAHundredDraws) {
    test::HeadlessGame headless;
    std::string error;
    ASSERT_TRUE(headless.Start({}, error)) << error;
    App& app = *headless.app;
    VexmoraGame* game = headless.game;
    ASSERT_NE(game->navigation, nullptr);
    game->StartCustomMatch([](Match& m) {
        test::LayCrowdedPlanets(m, [&m](int i, Vec3 pos, int owner, bool mother) {
            // Skill planets among them: EMP, cannon and shield planets of several players.
            const int kind = i < 8 ? 0 : (i % 4);
            m.AddMapPlanet(pos, 1.8f, owner, mother, kind, 30 + i);
        });
        test::PlaceCrowdedStreams(m, 5000);
        m.botPlayers.clear();
    });
    game->Session()->match.botCount = 7;
    game->navigation->ZoomTouch(3);
    app.Frame();
    Match& m = game->Session()->match;
    MatchEffects* fx = game->Session()->Effects();
    ASSERT_NE(fx, nullptr);
    int shields = 0, cannons = 0, emps = 0;
    for (auto& p : m.planets) {
        if (p->protector && p->owner > 0 && shields < 3 && m.UseShieldArea(p.get(), p->pos)) ++shields;
        if (p->emp && p->owner > 1 && emps < 2) {
            m.UseEmp(p.get(), p->pos);
            ++emps;
        }
        if (p->cannon && p->owner > 0 && cannons < 2) {
            for (auto& q : m.planets)
                if (q->owner != p->owner && m.UseCannon(p.get(), q.get())) {
                    ++cannons;
                    break;
                }
        }
    }
    m.UseScan(m.planets[0].get(), {0, 0, 0});
    for (int i = 0; i < 6; ++i) fx->PlayInterceptionFire({float(i), 0, 2}, 1, 2);
    app.Frame();
    app.Frame();
    const RenderCounters& c = app.GetRenderer().LastFrame();
    size_t flying = 0;
    for (const Fleet* f : m.fleets) flying += f->shown;
    EXPECT_GE(flying, 3000u);  // the EMPs burnt some
    EXPECT_GE(fx->Trails().TrailCount(), 2 * flying);
    EXPECT_GE(shields, 1);
    EXPECT_GE(cannons, 1);
    EXPECT_GE(fx->Skills().ActiveCount(), 3u);
    EXPECT_LE(c.drawCalls, 100) << "gui " << c.guiDrawCalls;
    RecordProperty("drawCalls", c.drawCalls);
    std::printf("crowded frame with effects: %d draw calls (%d GUI), %lld instances, %lld triangles; %d shields, %d salvos, "
                "%d EMPs, %zu skill effects, %zu trails\n",
                c.drawCalls, c.guiDrawCalls, (long long)c.instances, (long long)c.triangles, shields, cannons, emps,
                fx->Skills().ActiveCount(), fx->Trails().TrailCount());
}

}  // namespace
}  // namespace vex
