#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "art/effects/FlightPath.h"
#include "art/effects/MatchEffects.h"
#include "engine/app/App.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "match/Match.h"
#include "play/MatchView.h"
#include "game/testing/HeadlessApp.h"

namespace vex {
namespace {

constexpr float kDt = 0.02f;

// Plays the host's part for the effects: ticks the rules and hands over their events, the way
// the game's frame does (rules first, effects late in the frame).
class MatchDriver : public Component {
public:
    MatchDriver(Match& m, MatchEffects*& fx) : match(m), effects(fx) {}
    void Update() override {
        const float dt = float(GetScene().Clock().deltaTime);
        if (match.running) {
            match.AdvanceTime(dt);
            match.TickSimulation(dt);
        }
        for (const MatchEvent& e : match.events) effects->HandleEvent(e);
        match.events.clear();
    }
    Match& match;
    MatchEffects*& effects;
};

class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        app = test::StartHeadlessApp(320, 200, error, kDt);
        ASSERT_NE(app, nullptr) << error;
        root = app->GetScene().CreateNode("Match effects");
        root->AddComponent<MatchDriver>(match, fx);
        fx = root->AddComponent<MatchEffects>(view);
        // A camera over the map like the game's, so the renderer marks what it drew.
        Node* eye = app->GetScene().CreateNode("Main Camera");
        eye->SetPosition({0, 20, -7});
        eye->SetRotation(EulerDegrees({70, 0, 0}));
        eye->AddComponent<Camera>()->orthographicSize = 10;
        app->Frame();  // the first frame starts the components; later ones step kDt
    }
    // Lays out the match and gives every planet a body with the effects attached, as the game does.
    void Lay(const std::function<void(Match&)>& lay) {
        match.StartCustomMatch(lay);
        for (auto& p : match.planets) {
            Node* body = app->GetScene().CreateNode("Planet");
            body->SetPosition({p->pos.x, p->pos.y, p->pos.z});
            body->SetLocalScale(p->size);
            fx->AttachPlanet(*p, *body);
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Frame();
    }
    Scene& GetScene() { return app->GetScene(); }

    Match match;
    MatchView view{match};  // player 1 watches
    std::unique_ptr<App> app;
    Node* root = nullptr;
    MatchEffects* fx = nullptr;
};

// ---- Curved flight ----

TEST(FlightPathShape, RoutesBowSidewaysMostAtTheMiddleAndShortHopsLess) {
    struct Case {
        glm::vec3 from, to;
        float progress, bow;
    } cases[] = {
        {{0, 0, 0}, {20, 0, 0}, 0.5f, 1.2f},     // long route: capped at 1.2
        {{0, 0, 0}, {10, 0, 0}, 0.5f, 0.9f},     // 0.09 of the length
        {{0, 0, 0}, {10, 0, 0}, 0.0f, 0.0f},     // ends lie on the straight line
        {{0, 0, 0}, {10, 0, 0}, 1.0f, 0.0f},
        {{0, 0, 0}, {10, 0, 0}, 1.7f, 0.0f},     // progress clamps
        {{0, 0, 0}, {10, 0, 0}, 0.25f, 0.9f * std::sin(3.14159265f * 0.25f)},
        {{2, 0, 2}, {2, 5, 2}, 0.5f, 0.0f},      // no horizontal length: no bow
    };
    for (const auto& c : cases) {
        const glm::vec3 o = FlightPath::Offset(c.from, c.to, c.progress);
        EXPECT_NEAR(glm::length(o), c.bow, 1e-4) << c.progress;
        EXPECT_NEAR(o.y, 0, 1e-6);
        // Always square to the route.
        EXPECT_NEAR(glm::dot(o, c.to - c.from), 0, 1e-4);
    }
    // Left of the heading (x to the right, z forward): a route along +x bows towards +z.
    EXPECT_GT(FlightPath::Offset({0, 0, 0}, {10, 0, 0}, 0.5f).z, 0);
}

TEST(FlightPathShape, HullFollowsTheCurveAndLooksAlongItsTangent) {
    const glm::vec3 from{0, 0, 0}, to{10, 0, 0};
    auto mid = FlightPath::HullPose(from, to, {5, 0.25f, 0});
    ASSERT_TRUE(mid.curved);
    EXPECT_NEAR(mid.position.z, 0.9f, 1e-4);
    EXPECT_NEAR(mid.position.y, 0.25f, 1e-6);
    // At the middle the tangent is the route itself; near the start it turns out to the side.
    const glm::vec3 midForward = mid.rotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(midForward.x, 1, 1e-3);
    auto start = FlightPath::HullPose(from, to, {0.5f, 0, 0});
    const glm::vec3 startForward = start.rotation * glm::vec3(0, 0, 1);
    EXPECT_GT(startForward.z, 0.15f);
    EXPECT_GT(startForward.x, 0.5f);
    // A route shorter than 0.01 keeps the body where it is.
    auto tiny = FlightPath::HullPose({1, 0, 1}, {1.005f, 0, 1}, {1.002f, 0.3f, 1});
    EXPECT_FALSE(tiny.curved);
    EXPECT_EQ(tiny.position, glm::vec3(1.002f, 0.3f, 1));
}

// ---- Cannon salvo: the picture lands what the rules land, when they land it ----

TEST_F(Effects, CannonSalvoAtThreePointFiveLandsItsShellsWhenTheRulesDo) {
    Lay([](Match& m) {
        m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 2, 40);     // cannon of player 1
        m.AddMapPlanet({3.5f, 0, 0}, 1.8f, 2, true, 0, 30);  // enemy, 3.5 away
        m.alive[1] = m.alive[2] = true;
    });
    Planet& gun = *match.planets[0];
    Planet& target = *match.planets[1];
    ASSERT_TRUE(match.UseCannon(&gun, &target));
    const double fired = match.time;
    int shipsBefore = target.ships;
    std::vector<double> ruleHits, pictureHits;
    bool hooked = false;
    uint32_t serial = match.cannonShots.at(0).serial;
    for (int i = 0; i < 80; ++i) {
        app->Frame();
        if (!hooked) {
            auto* s = fx->Salvos().Find(serial);
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->visible);
            s->onImpact = [&](int shell) {
                EXPECT_EQ(shell, int(pictureHits.size()));  // in order
                pictureHits.push_back(match.time - fired);
            };
            hooked = true;
        }
        if (target.ships < shipsBefore) {
            ruleHits.push_back(match.time - fired);
            shipsBefore = target.ships;
        }
        // While shell 1 flies (after 0.22 s, before 0.72 s) its trail is drawn between the ends.
        const double age = match.time - fired;
        if (auto* s = fx->Salvos().Find(serial); s && age > 0.3 && age < 0.68) {
            EXPECT_TRUE(s->trails[1]->Enabled()) << age;
            EXPECT_TRUE(s->launched[1]);
            EXPECT_FALSE(s->hit[1]);
        }
    }
    const double want[3] = {0.5, 0.72, 0.94};
    ASSERT_EQ(ruleHits.size(), 3u);
    ASSERT_EQ(pictureHits.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(ruleHits[size_t(i)], want[i], kDt + 1e-4) << "shell " << i;
        // Seen landing in the very frame the damage is applied.
        EXPECT_NEAR(pictureHits[size_t(i)], ruleHits[size_t(i)], 1e-9) << "shell " << i;
    }
    EXPECT_EQ(fx->Salvos().Find(serial), nullptr);  // removed after its third hit
    EXPECT_TRUE(match.cannonShots.empty());
}

TEST_F(Effects, SalvoEndsMeetTheShooterFacingRimAndFlashOnLanding) {
    Lay([](Match& m) {
        m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 2, 40);
        m.AddMapPlanet({0, 0, 6}, 2.0f, 2, true, 0, 30);
        m.alive[1] = m.alive[2] = true;
    });
    // The station's barrel, when it has one, is where the shells leave from.
    const Planet* gun = match.planets[0].get();
    fx->muzzleOf = [gun](const Planet& p) -> std::optional<glm::vec3> {
        if (&p != gun) return std::nullopt;
        return glm::vec3(0.3f, 0.9f, 0.4f);
    };
    ASSERT_TRUE(match.UseCannon(match.planets[0].get(), match.planets[1].get()));
    Frames(1);
    ASSERT_EQ(fx->Salvos().All().size(), 1u);
    const auto& s = fx->Salvos().All()[0];
    EXPECT_EQ(s.visualFrom, glm::vec3(0.3f, 0.9f, 0.4f));
    EXPECT_NEAR(s.visualTo.z, 6 - 2.0f * 0.67f, 1e-4);
    EXPECT_NEAR(s.visualTo.y, 0.6f, 1e-5);
    EXPECT_EQ(s.node->Name(), "Cannon salvo");
    // The first shell's muzzle flash is a small impact at the muzzle.
    size_t impacts = 0;
    for (const auto& v : fx->Skills().Pool())
        if (v.active && v.kind == SkillVfx::Kind::Impact) {
            EXPECT_NEAR(v.radius, 0.22f, 1e-6);
            ++impacts;
        }
    EXPECT_EQ(impacts, 1u);
    Frames(80);  // 6 units at 7 per second: the third lands at 1.3 s
    size_t big = 0;
    for (const auto& v : fx->Skills().Pool()) big += std::abs(v.radius - 0.65f) < 1e-6;
    EXPECT_GE(big, 1u);
    EXPECT_TRUE(fx->Salvos().All().empty());
}

// ---- EMP: 1.8 s wave, sparks of the burnt fleets ----

TEST_F(Effects, EmpWaveLastsOnePointEightSecondsAndBurntFleetsSpark) {
    Lay([](Match& m) {
        m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 1, 40);  // EMP planet of player 1
        m.AddMapPlanet({12, 0, 0}, 1.8f, 2, true, 0, 30);
        m.alive[1] = m.alive[2] = true;
        for (int i = 0; i < 5; ++i)
            m.PlaceFleet(2, m.planets[1].get(), m.planets[0].get(), {3.0f + 0.2f * float(i), 0, 0}, 1, 0);
    });
    match.UseEmp(match.planets[0].get(), {3, 0, 0});
    const float start = fx->Now();
    Frames(1);
    const SkillVfx::Instance* wave = nullptr;
    for (const auto& v : fx->Skills().Pool())
        if (v.kind == SkillVfx::Kind::Emp && v.active) wave = &v;
    ASSERT_NE(wave, nullptr);
    EXPECT_NEAR(wave->duration, 1.8f, 1e-6);
    ASSERT_NE(wave->wave, nullptr);
    EXPECT_TRUE(wave->wave->ActiveInHierarchy());
    EXPECT_EQ(wave->wave->Name(), "EMP energy wave");
    EXPECT_EQ(fx->Sparks().LiveCount(), 5u);
    for (const auto& s : fx->Sparks().All()) EXPECT_EQ(s.node->Name(), "EMP fighter spark");
    const uint64_t serial = wave->serial;
    // The wave's progress runs 0..1 over its life, and it ends at 1.8 s.
    float lastProgress = -1;
    while (fx->Now() - start < 1.76f) {
        app->Frame();
        const float p = wave->waveMaterial->GetFloat("_Progress");
        EXPECT_GE(p, lastProgress);
        lastProgress = p;
        // Sparks burn out at 0.4 s.
        if (fx->Now() - start > 0.42f) {
            EXPECT_EQ(fx->Sparks().LiveCount(), 0u);
        }
    }
    EXPECT_TRUE(wave->active);
    EXPECT_GT(lastProgress, 0.95f);
    Frames(3);
    EXPECT_FALSE(wave->active);
    EXPECT_EQ(wave->serial, serial);
    EXPECT_FALSE(wave->root->ActiveSelf());
}

// ---- What the local player is shown ----

// Every event reaches the effects; they show what player 1 may see. A pulse he did not witness
// shows no wave and no sparks, not even of his own burnt fighters; one he did shows at most 60.
TEST_F(Effects, PulsesAndSparksShowOnlyWhenWitnessedAndAtMostSixtyAPulse) {
    Lay([](Match& m) {
        m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 0, 40);
        m.AddMapPlanet({40, 0, 0}, 1.8f, 2, true, 1, 30);  // far beyond player 1's sight
        m.alive[1] = m.alive[2] = true;
    });
    Frames(1);  // past the match's start event
    auto event = [](MatchEventKind kind, Vec3 pos, int32_t owner, int32_t other, int32_t value) {
        MatchEvent e{};
        e.kind = kind;
        e.pos = pos;
        e.radius = 6;
        e.owner = owner;
        e.other = other;
        e.value = value;
        return e;
    };
    auto emps = [&] {
        int n = 0;
        for (const auto& v : fx->Skills().Pool()) n += v.active && v.kind == SkillVfx::Kind::Emp;
        return n;
    };
    const struct {
        const char* name;
        int32_t owner, witnesses;
        Vec3 at;
        int32_t sparkOwner;
        int sparks, wave, shown;
    } cases[] = {
        {"own pulse, 80 burnt", 1, 0, {3, 0, 0}, 2, 80, 1, 60},
        {"enemy pulse witnessed", 2, 1 << 1, {3, 0, 0}, 1, 5, 1, 5},
        {"enemy pulse unseen, own fighters burnt", 2, 1 << 2, {40, 0, 3}, 1, 5, 0, 0},
    };
    for (const auto& c : cases) {
        fx->ClearSkillVisuals();
        fx->HandleEvent(event(MatchEventKind::EmpEffect, c.at, c.owner, 0, c.witnesses));
        for (int i = 0; i < c.sparks; ++i)
            fx->HandleEvent(event(MatchEventKind::EmpSpark, c.at, c.sparkOwner, c.owner, 0));
        EXPECT_EQ(emps(), c.wave) << c.name;
        EXPECT_EQ(int(fx->Sparks().LiveCount()), c.shown) << c.name;
    }
    // The cap is per pulse: the next one sparks afresh.
    fx->HandleEvent(event(MatchEventKind::EmpEffect, {3, 0, 0}, 1, 0, 0));
    for (int i = 0; i < 4; ++i) fx->HandleEvent(event(MatchEventKind::EmpSpark, {3, 0, 0}, 2, 1, 0));
    EXPECT_EQ(fx->Sparks().LiveCount(), 4u);
}

// A salvo shows when player 1 could see its source or its target as it was fired.
TEST_F(Effects, ASalvoShowsWhenEitherEndWasVisibleAsItWasFired) {
    Lay([](Match& m) {
        m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 0, 40);      // 1
        m.AddMapPlanet({6, 0, 0}, 1.8f, 2, false, 2, 30);     // 2: in sight of player 1
        m.AddMapPlanet({40, 0, 0}, 1.8f, 2, true, 2, 30);     // 3, 4: far beyond it
        m.AddMapPlanet({45, 0, 0}, 1.8f, 3, true, 0, 30);
        m.alive[1] = m.alive[2] = m.alive[3] = true;
    });
    Frames(1);
    const struct {
        const char* name;
        int32_t from, to;
        bool visible;
    } cases[] = {{"seen source", 2, 1, true}, {"seen target", 3, 2, true}, {"neither end seen", 3, 4, false}};
    uint32_t serial = 900;
    for (const auto& c : cases) {
        MatchEvent e{};
        e.kind = MatchEventKind::CannonFired;
        e.planet = c.from;
        e.other = c.to;
        e.owner = match.PlanetById(c.from)->owner;
        e.serial = ++serial;
        fx->HandleEvent(e);
        const CannonSalvos::Salvo* s = fx->Salvos().Find(serial);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->visible, c.visible) << c.name;
    }
}

// ---- Pool of 24 ----

TEST_F(Effects, SkillEffectPoolHoldsTwentyFourAndRestartsTheOldest) {
    Lay([](Match& m) { m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 0, 10); });
    SkillVfx& pool = fx->Skills();
    for (int i = 0; i < 24; ++i) {
        pool.Play(SkillVfx::Kind::Scan, {float(i), 0, 0}, 6, kWhite, 0.01f * float(i + 1));
    }
    EXPECT_EQ(pool.Pool().size(), 24u);
    EXPECT_EQ(pool.ActiveCount(), 24u);
    const Node* first = pool.Pool()[0].root;
    const SkillVfx::Instance& reused = pool.Play(SkillVfx::Kind::Impact, {50, 0, 0}, 0.3f, kWhite, 1.0f);
    EXPECT_EQ(pool.Pool().size(), 24u);   // no 25th instance
    EXPECT_EQ(reused.root, first);        // the one started first gives way
    EXPECT_EQ(reused.kind, SkillVfx::Kind::Impact);
    EXPECT_NEAR(reused.root->Position().x, 50, 1e-5);
    EXPECT_NEAR(reused.root->Position().y, 0.15f, 1e-5);
    // The next busy one is now the second-oldest.
    const SkillVfx::Instance& again = pool.Play(SkillVfx::Kind::Impact, {51, 0, 0}, 0.3f, kWhite, 1.1f);
    EXPECT_EQ(again.root, pool.Pool()[1].root);
    // Finished effects go back to the pool and are reused before anything new is made.
    pool.Update(100);
    EXPECT_EQ(pool.ActiveCount(), 0u);
    for (int i = 0; i < 30; ++i) pool.Play(SkillVfx::Kind::Impact, {0, 0, 0}, 0.3f, kWhite, 100 + 0.001f * float(i));
    EXPECT_EQ(pool.Pool().size(), 24u);
}

TEST_F(Effects, SkillEffectsEndAtTheirDurations) {
    Lay([](Match& m) { m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 0, 10); });
    struct Case {
        SkillVfx::Kind kind;
        float duration;
    } cases[] = {{SkillVfx::Kind::Scan, 5.0f}, {SkillVfx::Kind::Emp, 1.8f}, {SkillVfx::Kind::Impact, 0.45f}};
    for (const auto& c : cases) {
        SkillVfx& pool = fx->Skills();
        pool.Clear();
        const auto& v = pool.Play(c.kind, {0, 0, 0}, 6, kWhite, 10);
        pool.Update(10 + c.duration - 0.01f);
        EXPECT_TRUE(v.active) << int(c.kind);
        EXPECT_EQ(v.sector->ActiveSelf(), c.kind == SkillVfx::Kind::Scan);
        pool.Update(10 + c.duration + 0.001f);
        EXPECT_FALSE(v.active) << int(c.kind);
    }
}

TEST_F(Effects, ScanSweepGrowsInHalfASecondAndItsSectorTrailsTheSweepLine) {
    Lay([](Match& m) { m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 0, 10); });
    const auto& v = fx->Skills().Play(SkillVfx::Kind::Scan, {0, 0, 0}, 6, kWhite, 0);
    fx->Skills().Update(0.25f);
    EXPECT_NEAR(glm::length(v.lines[0]->points[0]), 3.0f, 1e-4);  // half grown
    fx->Skills().Update(1.0f);
    EXPECT_NEAR(glm::length(v.lines[0]->points[0]), 6.0f, 1e-4);
    const glm::vec3 sweep = v.lines[2]->points[1];
    // The sector's leading edge (its last rim vertex, angle 0) lies on the sweep line.
    const glm::vec3 lead = v.sector->LocalRotation() * glm::vec3(1, 0, 0) * v.sector->LocalScale();
    EXPECT_NEAR(glm::distance(lead, sweep), 0, 1e-3);
}

// ---- Planet skill visuals ----

TEST_F(Effects, ShieldDomeShowsWhileTheShieldHoldsFadesAtTheEndAndIsKept) {
    Lay([](Match& m) {
        m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 3, 40);  // shield planet
        m.alive[1] = true;
    });
    Planet& p = *match.planets[0];
    const PlanetSkillVisuals* vis = fx->SkillVisualsOf(p);
    ASSERT_NE(vis, nullptr);
    Frames(1);
    EXPECT_EQ(vis->Dome(), nullptr);  // made on the first shield
    ASSERT_TRUE(match.UseShieldArea(&p, p.pos));
    Frames(1);
    ASSERT_NE(vis->Dome(), nullptr);
    MeshRenderer* dome = vis->Dome();
    EXPECT_TRUE(vis->DomeShown());
    EXPECT_EQ(dome->GetNode().Name(), "Hexagonal shield");
    EXPECT_NEAR(dome->GetNode().LocalScale(), 1.58f, 1e-6);
    EXPECT_NEAR(vis->DomeMaterial()->GetFloat("_Strength"), 1, 1e-6);
    const Color c = vis->DomeMaterial()->MainColor();
    EXPECT_NEAR(c.r, view.PlayerColor(1).r, 1e-6);
    // Fading: strength = 2 x remaining in the last half second.
    while (p.shieldUntil - match.time > 0.25) app->Frame();
    EXPECT_NEAR(vis->DomeMaterial()->GetFloat("_Strength"), 2 * (p.shieldUntil - match.time), 0.03);
    Frames(20);
    EXPECT_FALSE(vis->DomeShown());
    EXPECT_EQ(vis->Dome(), dome);  // kept for reuse
    p.cooldown = 0;
    ASSERT_TRUE(match.UseShieldArea(&p, p.pos));
    Frames(1);
    EXPECT_TRUE(vis->DomeShown());
    EXPECT_EQ(vis->Dome(), dome);
}

TEST_F(Effects, EmpLockArcShowsTheRemainingBlock) {
    Lay([](Match& m) {
        m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 1, 40);
        m.AddMapPlanet({4, 0, 0}, 1.8f, 2, true, 0, 30);
        m.alive[1] = m.alive[2] = true;
    });
    Planet& enemy = *match.planets[1];
    match.UseEmp(match.planets[0].get(), enemy.pos);
    Frames(1);
    const PlanetSkillVisuals* vis = fx->SkillVisualsOf(enemy);
    ASSERT_NE(vis, nullptr);
    ASSERT_NE(vis->LockArc(), nullptr);
    EXPECT_TRUE(vis->LockShown());
    EXPECT_EQ(vis->LockArc()->points.size(), 65u);
    // Nearly the whole turn at first; the ticks stand out every fourth point.
    auto arcSpan = [&] {
        const auto& pts = vis->LockArc()->points;
        return std::fmod(std::atan2(pts[64].z, pts[64].x) - std::atan2(pts[0].z, pts[0].x) + 4 * 3.14159265f, 2 * 3.14159265f);
    };
    EXPECT_NEAR(glm::length(glm::vec2(vis->LockArc()->points[4].x, vis->LockArc()->points[4].z)), 0.878f, 1e-4);
    EXPECT_NEAR(glm::length(glm::vec2(vis->LockArc()->points[5].x, vis->LockArc()->points[5].z)), 0.86f, 1e-4);
    while (enemy.empBlockedUntil[2] - match.time > 5) app->Frame();
    EXPECT_NEAR(arcSpan(), 3.14159265f, 0.05f);  // half the block left: half a turn
    // The EMP's own side is not blocked.
    EXPECT_EQ(fx->SkillVisualsOf(*match.planets[0])->LockArc(), nullptr);
    while (enemy.empBlockedUntil[2] > match.time) app->Frame();
    Frames(1);
    EXPECT_FALSE(vis->LockShown());
}

TEST_F(Effects, RingGuidesFollowTheShownOwner) {
    Lay([](Match& m) {
        m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 0, 40);
        m.AddMapPlanet({5, 0, 0}, 1.8f, 0, false, 0, 5);
        m.alive[1] = true;
    });
    const VexPlanetRings* rings = fx->RingsOf(*match.planets[1]);
    ASSERT_NE(rings, nullptr);
    EXPECT_EQ(rings->Lines()[0]->GetNode().Name(), "Orbital guide 0");
    EXPECT_EQ(rings->Lines()[1]->GetNode().Name(), "Orbital guide 1");
    EXPECT_EQ(rings->Lines()[0]->points.size(), 96u);
    EXPECT_NEAR(rings->Lines()[1]->startColor.a, 0.13f, 1e-6);
    match.SetOwner(*match.planets[1], 1, false);
    Frames(1);
    EXPECT_NEAR(rings->Lines()[0]->startColor.r, view.PlayerColor(1).r, 1e-6);
    EXPECT_NEAR(rings->Lines()[0]->startColor.a, 0.32f, 1e-6);
}

// ---- Tracers ----

TEST_F(Effects, InterceptionFireCrossesBothWaysAndTracersDieAfterTwentyTwoHundredths) {
    Lay([](Match& m) { m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 0, 10); });
    Frames(1);  // the match's start event clears effects; play after it
    fx->PlayInterceptionFire({2, 0, 3}, 1, 2);
    ASSERT_EQ(fx->Tracers().LiveCount(), 2u);
    const auto& a = fx->Tracers().All()[0];
    const auto& b = fx->Tracers().All()[1];
    EXPECT_EQ(a.node->Name(), "Interception fire");
    EXPECT_EQ(b.node->Name(), "Interception reply");
    EXPECT_EQ(a.from, glm::vec3(1.45f, 0.5f, 2.84f));
    EXPECT_EQ(a.to, b.from);
    EXPECT_EQ(b.to, a.from);
    EXPECT_NE(a.glow, nullptr);
    EXPECT_EQ(fx->Skills().ActiveCount(), 1u);  // the impact spark
    Frames(10);                                 // 0.2 s
    EXPECT_EQ(fx->Tracers().LiveCount(), 2u);
    Frames(2);
    EXPECT_EQ(fx->Tracers().LiveCount(), 0u);
    EXPECT_FALSE(a.node->ActiveSelf());
    // Spent tracers are reused.
    fx->PlayInterceptionFire({2, 0, 3}, 1, 2);
    EXPECT_EQ(fx->Tracers().All().size(), 2u);
}

// ---- Clearing ----

TEST_F(Effects, ClearSkillVisualsHidesEveryRunningEffect) {
    Lay([](Match& m) {
        m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 2, 40);
        m.AddMapPlanet({5, 0, 0}, 1.8f, 2, true, 0, 30);
        m.alive[1] = m.alive[2] = true;
    });
    ASSERT_TRUE(match.UseCannon(match.planets[0].get(), match.planets[1].get()));
    fx->Skills().Play(SkillVfx::Kind::Scan, {0, 0, 0}, 6, kWhite, fx->Now());
    fx->Skills().Play(SkillVfx::Kind::Emp, {0, 0, 0}, 6, kWhite, fx->Now());
    fx->PlayInterceptionFire({1, 0, 1}, 1, 2);
    fx->Sparks().Play({1, 0, 1}, kWhite, 3);
    Frames(3);
    ASSERT_EQ(fx->Salvos().All().size(), 1u);
    Node* salvo = fx->Salvos().All()[0].node;
    fx->ClearSkillVisuals();
    EXPECT_EQ(fx->Skills().ActiveCount(), 0u);
    for (const auto& v : fx->Skills().Pool()) EXPECT_FALSE(v.root->ActiveSelf());
    EXPECT_EQ(fx->Tracers().LiveCount(), 0u);
    EXPECT_EQ(fx->Sparks().LiveCount(), 0u);
    EXPECT_TRUE(fx->Salvos().All().empty());
    EXPECT_TRUE(salvo->DestroyPending());
    EXPECT_FALSE(salvo->ActiveSelf());
    // The rules keep their shells: the picture never feeds back.
    EXPECT_EQ(match.cannonShots.size(), 1u);
    // A new match clears the same way through its start event.
    fx->Skills().Play(SkillVfx::Kind::Scan, {0, 0, 0}, 6, kWhite, fx->Now());
    Lay([](Match& m) { m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 0, 10); });
    Frames(1);
    EXPECT_EQ(fx->Skills().ActiveCount(), 0u);
}

// ---- Engine trails ----

TEST_F(Effects, EngineTrailsOfEveryShownShipShareOneMesh) {
    Lay([](Match& m) { m.AddMapPlanet({0, 0, 0}, 1.8f, 1, true, 0, 10); });
    Scene& scene = GetScene();
    auto material = Material::Create("Vex/Unlit");
    material->SetMainColor({0.2f, 0.4f, 1, 1});
    std::vector<Node*> ships;
    for (int i = 0; i < 6; ++i) {
        Node* n = scene.CreateNode("Fighter");
        n->SetPosition({float(i) * 0.5f, 0, 0});
        n->SetLocalScale(0.2f);
        auto* r = n->AddComponent<MeshRenderer>(PrimitiveMesh(PrimitiveShape::Cube), material);
        fx->RegisterShip(*n, *r);
        ships.push_back(n);
    }
    Frames(2);  // drawn once, then seen by the trails
    VexFleetEffects& trails = fx->Trails();
    ASSERT_NE(trails.GetMesh(), nullptr);
    EXPECT_EQ(trails.GetMesh()->name, "Batched interceptor engines");
    EXPECT_EQ(trails.Batch()->Name(), "Fleet engine light");
    EXPECT_EQ(trails.TrailCount(), 12u);
    EXPECT_EQ(trails.GetMesh()->VertexCount(), 6u * 16u);
    EXPECT_EQ(trails.GetMesh()->IndexCount(), 6u * 24u);
    std::string error;
    EXPECT_TRUE(trails.GetMesh()->Validate(&error)) << error;
    // Each plume runs backwards from its engine: 2.1 x scale long, give or take the flicker.
    const auto& pos = trails.GetMesh()->Positions();
    const glm::vec3 e = (pos[0] + pos[1]) * 0.5f, t = (pos[2] + pos[3]) * 0.5f;
    const float length = glm::length(t - e);
    EXPECT_GE(length, 2.1f * 0.2f * 0.84f - 1e-4);
    EXPECT_LE(length, 2.1f * 0.2f + 1e-4);
    EXPECT_LT(t.z, e.z);  // behind a ship facing +z
    EXPECT_NEAR(glm::length(pos[1] - pos[0]), 2 * 0.48f * 0.2f, 1e-4);
    const Color outer = trails.GetMesh()->Colors()[0];
    EXPECT_NEAR(outer.b, 1, 1e-6);
    EXPECT_NEAR(outer.a, 217.0f / 255.0f, 1e-6);  // 0.85 as an 8-bit channel
    const Color inner = trails.GetMesh()->Colors()[4];
    EXPECT_NEAR(inner.r, 153.0f / 255.0f, 1e-6);  // halfway to white
    // Hidden and destroyed ships leave the batch.
    ships[0]->SetActive(false);
    ships[1]->Destroy();
    Frames(2);
    EXPECT_EQ(trails.ShipCount(), 5u);
    EXPECT_EQ(trails.TrailCount(), 8u);
    // The batch follows the component's enabled state.
    fx->SetEnabled(false);
    EXPECT_FALSE(trails.Batch()->ActiveSelf());
    fx->SetEnabled(true);
    EXPECT_TRUE(trails.Batch()->ActiveSelf());
}

}  // namespace
}  // namespace vex
