/*
 * Exercises station components in a headless app, first alone and then driven by a match. The
 * Stations fixture starts the app and its camera, and its helpers build a planet body and hang a
 * station below it, so these tests need no rules. They check structure, rendered pixels, charge,
 * glow, recoil, aim and batching, mostly by passing a chosen time to Animate. The last test sets
 * up its own smaller app and a custom match, attaches the stations through StationSet and checks
 * that events and planet state reach them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "art/stations/PlanetStructure.h"
#include "art/stations/StationSet.h"
#include "engine/app/App.h"
#include "engine/render/PrimitiveNode.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "match/Match.h"
#include "play/PlayerPalette.h"
#include "game/testing/HeadlessApp.h"

namespace vex {
namespace {

// Red is exactly 1, so the red of a station's energy colour reads directly as its brightness
// factor in the flash test.
constexpr Color kRed{1, 0.3f, 0.2f, 1};

// Planet bodies with stations, seen from above by a tilted camera like the strategy camera.
class Stations : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 240;
    std::unique_ptr<App> app;
    Camera* cam = nullptr;

    void SetUp() override {
        std::string error;
        app = test::StartHeadlessApp(kW, kH, error);
        // A fatal failure in SetUp keeps the test body from running, so the tests use app without
        // checking it again.
        ASSERT_NE(app, nullptr) << error;
        Node* camNode = app->GetScene().CreateNode("Main Camera");
        cam = camNode->AddComponent<Camera>();
        cam->orthographicSize = 4;
        cam->farClip = 200;
        cam->clearColor = {0, 0, 0, 1};
        // Pitched 70 degrees down from height 30, the view axis meets the ground 30 / tan(70) =
        // 10.9 units ahead. Standing that far back puts the origin in the middle of the picture.
        camNode->SetPosition({0, 30, -30 / std::tan(glm::radians(70.0f))});
        camNode->SetRotation(EulerDegrees({70, 0, 0}));
        cam->SetPixelSize(kW, kH);
    }
    Node* Body(glm::vec3 at, float size) {
        MeshRenderer* r = CreatePrimitive(app->GetScene(), PrimitiveShape::Sphere, "Planet");
        r->GetNode().SetPosition(at);
        r->GetNode().SetLocalScale(size);
        return &r->GetNode();
    }
    // Does by hand what StationSet::Attach does, but takes the kind by name, so no Planet or Match
    // is needed.
    PlanetStructure* Station(Node* body, const char* type, Color owner = kRed, int style = 0) {
        Node* n = app->GetScene().CreateNode(std::string(type) + " structure", body);
        auto* s = n->AddComponent<PlanetStructure>();
        // The body's scale doubles as the planet size, so it has to be set before the station is
        // built.
        s->Build(type, body->LocalScale(), owner, style);
        return s;
    }
    double Now() const { return app->GetScene().Clock().time; }
};

TEST_F(Stations, MaterialsCompileAndEveryKindHasItsParts) {
    ASSERT_TRUE(PlanetStructure::Surface(false)->Valid()) << "Vexmora/StationMetal must compile";
    ASSERT_TRUE(PlanetStructure::Surface(true)->Valid()) << "Vexmora/EnergyCore must compile";
    const struct {
        const char* type;
        std::vector<const char*> assemblies;
    } cases[] = {
        {"mother", {"Station root", "Rotating scanner array"}},
        {"shield", {"Station root"}},
        {"emp", {"Station root", "EMP outer induction ring", "EMP inner induction ring"}},
        {"cannon", {"Station root", "Articulated twin rail cannon", "Recoil rails"}},
    };
    float x = -6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The step is added before use, which puts the planets at x = -3, 0, 3 and 6.
        PlanetStructure* s = Station(Body({x += 3, 0, 0}, 2), c.type);
        // Fatal on a mismatch, because the loop below indexes the station's assemblies by the
        // expected count.
        ASSERT_EQ(s->Assemblies().size(), c.assemblies.size());
        for (size_t i = 0; i < c.assemblies.size(); ++i) EXPECT_EQ(s->Assemblies()[i]->Name(), c.assemblies[i]);
        // At most two drawn surfaces per assembly, each under its assembly.
        EXPECT_LE(s->Surfaces().size(), 2 * c.assemblies.size());
        for (MeshRenderer* r : s->Surfaces()) EXPECT_EQ(r->GetNode().Name(), "Batched station surface");
        // The root sits on the planet's top at half (mother) or 0.46 of its size.
        EXPECT_EQ(s->Root()->LocalPosition(), glm::vec3(0, 0.42f, 0));
        EXPECT_FLOAT_EQ(s->Root()->LocalScale(), std::string(c.type) == "mother" ? 0.5f : 0.46f);
    }
}

TEST_F(Stations, FollowThePlanetAndShowOnTopOfIt) {
    Node* body = Body({0, 0, 0}, 2);
    PlanetStructure* s = Station(body, "mother", kRed);
    app->Frame();
    const glm::vec3 top = s->Root()->Position();
    // The root's local height 0.42 times the body's scale 2.
    EXPECT_NEAR(top.y, 0.84f, 1e-4f);
    // The planet moves and turns; the station goes with it.
    body->SetPosition({3, 0, -1});
    body->SetRotation(AngleAxisDegrees(40, kUp));
    app->Frame();
    // Turning about the vertical axis through the centre leaves the top point where it is, so only
    // the move by (3, 0, -1) shows in the root's position.
    EXPECT_NEAR(glm::length(s->Root()->Position() - glm::vec3(3, 0.84f, -1)), 0.0f, 1e-4f);
    // Seen from the camera, the owner's glow lights pixels over the planet.
    const glm::vec3 c = cam->WorldToScreenPoint({3, 0.84f, -1});
    const Image img = app->GetRenderer().ReadScreen(kW, kH);
    int glow = 0, hull = 0;
    for (int y = int(c.y) - 40; y <= int(c.y) + 40; ++y)
        for (int x = int(c.x) - 40; x <= int(c.x) + 40; ++x) {
            // The window of 81 by 81 pixels is centred on the station and may reach past the
            // picture, so pixels outside are skipped before they are read.
            if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
            const Color32 p = img.At(x, y);
            glow += p.r > 200 && p.g < 140 && p.b < 120;  // the red energy lamps
            // Blue has to exceed red as well: the black background passes the three upper limits
            // and would otherwise be counted as hull.
            hull += p.r < 90 && p.g < 100 && p.b < 120 && p.b > p.r;  // the dark blue-grey hull
        }
    EXPECT_GT(glow, 20);
    EXPECT_GT(hull, 200);
}

TEST_F(Stations, SetStateMapsTheCooldownToCharge) {
    PlanetStructure* s = Station(Body({0, 0, 0}, 2), "emp");
    const struct {
        // Charge is 1 - remaining / cooldown held to 0..1. 5 of 20 gives 0.75, while the plain
        // formula would give -9 for 5 of 0.5, 1.15 for -3 of 20 and -0.25 for 25 of 20.
        float remaining, cooldown, charge;
    } cases[] = {{5, 20, 0.75f}, {5, 0.5f, 0}, {-3, 20, 1}, {0, 20, 1}, {25, 20, 0}, {20, 20, 0}};
    for (const auto& c : cases) {
        s->SetState(c.remaining, c.cooldown);
        EXPECT_FLOAT_EQ(s->Charge(), c.charge) << c.remaining << "/" << c.cooldown;
    }
}

TEST_F(Stations, ActivationFlashesTheGlowAndKicksTheRailsOncePerShell) {
    PlanetStructure* s = Station(Body({0, 0, 0}, 2), "cannon", kRed);
    app->Frame();
    s->SetState(5, 20);
    s->Activate();
    const double t0 = s->FireAt();
    EXPECT_EQ(t0, Now());
    // Animate takes the time as an argument, so the test can step to exact moments around the
    // shot, even before it, without running frames.
    s->Animate(t0);
    // A base of 0.42, plus 0.58 times the charge 0.75, plus a full flash of 0.55 makes 1.405. The
    // factor exceeds 1 and scales alpha too, so the energy colour must not be clamped on the way.
    const float k = 0.42f + 0.58f * 0.75f + 0.55f;
    const Color e = s->EnergyColor();
    EXPECT_NEAR(e.r, kRed.r * k, 1e-5f);
    EXPECT_NEAR(e.g, kRed.g * k, 1e-5f);
    EXPECT_NEAR(e.a, kRed.a * k, 1e-5f);
    EXPECT_NEAR(s->Rails()->LocalPosition().z, -0.16f, 1e-6f);
    // Glowing surfaces carry the energy colour as their tint.
    for (MeshRenderer* r : s->Surfaces()) {
        if (r->material == PlanetStructure::Surface(true)) {
            EXPECT_EQ(r->tint, e);
        }
    }
    // Three kicks start 0.22 s apart and each fades at a rate of 24 per second. At 0.1 s the first
    // has fallen to 0.16 * exp(-2.4), about 0.015; 0.23 s and 0.45 s lie 0.01 s after the second
    // and third, about 0.126. From 0.66 s on, and before the shot, the rails rest.
    const struct {
        double after;
        float offset;
    } kicks[] = {{0.1, 0.16f * std::exp(-2.4f)}, {0.23, 0.16f * std::exp(-0.24f)}, {0.45, 0.16f * std::exp(-0.24f)},
                 {0.66, 0}, {1.0, 0}, {-0.5, 0}};
    for (const auto& c : kicks) {
        s->Animate(t0 + c.after);
        // The rails recoil towards negative z, hence the changed sign.
        EXPECT_NEAR(-s->Rails()->LocalPosition().z, c.offset, 1e-3f) << c.after;
    }
    // The flash is over after about 0.8 s; recharging dims the glow, ready brightens it.
    s->Animate(t0 + 1);
    EXPECT_NEAR(s->EnergyColor().r, 0.42f + 0.58f * 0.75f, 1e-5f);
    // 20 of 20 seconds remaining is charge 0, which leaves only the base brightness of 0.42.
    s->SetState(20, 20);
    s->Animate(t0 + 2);
    EXPECT_NEAR(s->EnergyColor().r, 0.42f, 1e-5f);
}

TEST_F(Stations, TheTurretKeepsItsAimWhileThePlanetTurns) {
    Node* body = Body({0, 0, 0}, 2);
    PlanetStructure* s = Station(body, "cannon");
    const glm::quat before = s->Turret()->Rotation();
    s->Aim({0, 0, 0});
    s->Aim({0.01f, 0, 0.01f});  // too short to mean a direction
    EXPECT_EQ(s->Turret()->Rotation(), before);
    // A zero direction means that no aim has been taken yet; the two calls above must not replace
    // it.
    EXPECT_EQ(s->AimDirection(), glm::vec3(0.0f));
    s->Aim({1, 0, 1});
    const glm::vec3 want = glm::normalize(glm::vec3(1, 0, 1));
    EXPECT_NEAR(glm::dot(s->Turret()->Forward(), want), 1.0f, 1e-4f);
    body->SetRotation(AngleAxisDegrees(120, kUp));
    // The turret's node hangs below the turning body and would be carried round by 120 degrees, so
    // keeping a world direction takes a new local rotation. A frame runs before the check to let
    // that happen.
    app->Frame();
    EXPECT_NEAR(glm::dot(s->Turret()->Forward(), want), 1.0f, 1e-4f);
    // The muzzle lies out along the aim, beyond the station's centre.
    const glm::vec3 m = s->MuzzlePosition() - s->Root()->Position();
    EXPECT_GT(glm::dot(glm::vec3(m.x, 0, m.z), want), 0.4f);
    // Without rails the muzzle is the station itself; aiming a scanner changes nothing.
    PlanetStructure* mother = Station(Body({4, 0, 0}, 2), "mother");
    mother->Aim({1, 0, 0});
    EXPECT_EQ(mother->AimDirection(), glm::vec3(0.0f));
    EXPECT_EQ(mother->MuzzlePosition(), mother->GetNode().Position());
}

TEST_F(Stations, MovingPartsSpin) {
    PlanetStructure* m = Station(Body({0, 0, 0}, 2), "mother");
    PlanetStructure* e = Station(Body({3, 0, 0}, 2), "emp");
    // The angle follows from the given time and the current rate, not from adding up steps: 2 s at
    // 13 degrees is 26, and the same 2 s at the charging rate below gives 10, not 36.
    m->Animate(2);
    EXPECT_NEAR(glm::degrees(glm::angle(m->Radar()->LocalRotation())), 26, 1e-2f);  // ready: 13 degrees a second
    m->SetState(10, 20);
    m->Animate(2);
    EXPECT_NEAR(glm::degrees(glm::angle(m->Radar()->LocalRotation())), 10, 1e-2f);  // charging: 5
    e->Animate(1);
    const glm::quat a1 = e->GyroA()->LocalRotation(), b1 = e->GyroB()->LocalRotation();
    e->Animate(1.5);
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared; a value below 1 means that the ring has turned.
    EXPECT_LT(std::abs(glm::dot(a1, e->GyroA()->LocalRotation())), 0.9999f);
    EXPECT_LT(std::abs(glm::dot(b1, e->GyroB()->LocalRotation())), 0.9999f);
    EXPECT_NEAR(std::abs(glm::dot(e->GyroA()->LocalRotation(), EulerDegrees({50, 28.5f, 24}))), 1.0f, 1e-6f);
}

TEST_F(Stations, ManyStationsOfAKindDrawInTheSameFewBatches) {
    // Draw calls are counted per frame, so a frame has to run after each change to the scene.
    auto draws = [&] { app->Frame(); return app->GetRenderer().LastFrame().drawCalls; };
    Body({0, 0, 3}, 0.5f);  // the planets' own batch, drawn either way
    const int empty = draws();
    std::vector<Node*> bodies;
    for (int i = 0; i < 2; ++i) {
        Station(Body({-3.0f + float(i), 0, 0}, 0.8f), "mother", kRed);
        Station(Body({-3.0f + float(i), 0, 2}, 0.8f), "cannon", {0, 1, 0, 1});
    }
    const int few = draws();
    for (int i = 0; i < 6; ++i) {
        // New owner colours on purpose: a colour that split the batches would raise the count.
        Station(Body({float(i), 0, -1}, 0.8f), "mother", {0.1f, 0.65f, 1, 1});
        Station(Body({float(i), 0, 1}, 0.8f), "cannon", {1, 0, 1, 1});
    }
    const int many = draws();
    // Mother: root and scanner array; cannon: root, turret and rails: two surfaces each.
    EXPECT_EQ(few - empty, 10);
    // Eight stations of each kind in two colours cost no more draws than two of each, so the
    // number of calls depends on the kinds and surfaces in view and not on the number of stations.
    EXPECT_EQ(many, few);
}

TEST(StationSet, FollowsTheRulesEventsAndState) {
    std::string error;
    const std::unique_ptr<App> started = test::StartHeadlessApp(64, 64, error);
    ASSERT_NE(started, nullptr) << error;
    App& app = *started;
    Match m;
    m.StartCustomMatch([](Match& mm) {
        mm.AddMapPlanet({0, 0, 0}, 2.8f, 1, true, 0, 30);    // 1 mother
        mm.AddMapPlanet({6, 0, 0}, 2, 1, false, 2, 0);       // 2 cannon
        mm.AddMapPlanet({0, 0, 6}, 2, 2, false, 3, 0);       // 3 shield
        mm.AddMapPlanet({-6, 0, 0}, 2, 0, false, 1, 0);      // 4 EMP
        mm.AddMapPlanet({12, 0, 0}, 2, 2, false, 0, 40);     // 5 ordinary enemy
        mm.AddMapPlanet({0, 0, -8}, 2.8f, 2, true, 0, 30);   // 6 enemy mother
    });
    StationSet set;
    const PlayerPalette colors;  // the players' colours on screen
    std::vector<Node*> bodies;
    for (const auto& p : m.planets) {
        Node* body = app.GetScene().CreateNode("Planet");
        body->SetPosition({p->pos.x, p->pos.y, p->pos.z});
        body->SetLocalScale(p->size);
        bodies.push_back(body);
        // StationSet keeps the planet's address, and For looks it up by that address, so the tests
        // below must pass pointers to these same planets.
        set.Attach(*p, *body, {colors[p->owner].r, colors[p->owner].g, colors[p->owner].b, 1});
    }
    // Six planets less the ordinary fifth one, which gets no station.
    ASSERT_EQ(set.Count(), 5u);
    EXPECT_EQ(set.For(m.planets[4].get()), nullptr);
    // These indices count from 0, while the map list above numbers its planets from 1.
    const struct {
        size_t planet;
        StationType type;
        const char* node;
    } kinds[] = {{0, StationType::Mother, "mother structure"}, {1, StationType::Cannon, "cannon structure"},
                 {2, StationType::Shield, "shield structure"}, {3, StationType::Emp, "emp structure"}};
    for (const auto& k : kinds) {
        PlanetStructure* s = set.For(m.planets[k.planet].get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Type(), k.type);
        EXPECT_EQ(s->GetNode().Name(), k.node);
        EXPECT_EQ(s->GetNode().Parent(), bodies[k.planet]);
    }
    auto colorOf = [&](int o) { return Color{colors[o].r, colors[o].g, colors[o].b, 1}; };
    app.Frame();
    // Drops whatever the start of the match has queued, so the next Update sees only what the shot
    // adds.
    m.events.clear();

    // The cannon fires at the enemy planet: aim and flash come through the event queue.
    Planet* cannon = m.planets[1].get();
    Planet* target = m.planets[4].get();
    m.planets[4]->discovered[1] = true;
    ASSERT_TRUE(m.UseCannon(cannon, target));
    set.Update(m, colorOf);
    PlanetStructure* gun = set.For(cannon);
    EXPECT_EQ(gun->FireAt(), app.GetScene().Clock().time);
    // The target at x = 12 less the cannon at x = 6 gives the direction (6, 0, 0), which is
    // straight along +x.
    EXPECT_NEAR(glm::dot(gun->Turret()->Forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
    EXPECT_NEAR(gun->Charge(), 1 - cannon->cooldown / 20, 1e-5f);
    // A charge below 0.1 means that more than 18 of the 20 seconds are still to wait, as right
    // after a shot.
    EXPECT_LT(gun->Charge(), 0.1f);
    // Update does not empty the queue itself; without this the next call would play the same flash
    // and aim again.
    m.events.clear();

    // An owner change recolours the glow; a fallen mother's station is switched off.
    m.planets[3]->owner = 2;
    m.planets[5]->structureActive = false;
    // Neither change has an event of its own here. Update compares each station with its planet on
    // every call, so it still picks up both.
    set.Update(m, colorOf);
    EXPECT_EQ(set.For(m.planets[3].get())->OwnerColor(), colorOf(2));
    EXPECT_FALSE(set.For(m.planets[5].get())->GetNode().ActiveSelf());
    EXPECT_TRUE(set.For(m.planets[0].get())->GetNode().ActiveSelf());
    set.Clear();
    EXPECT_EQ(set.Count(), 0u);
}

}  // namespace
}  // namespace vex
