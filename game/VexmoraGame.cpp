#include "game/VexmoraGame.h"

#include <algorithm>
#include <cmath>

#include "art/SpaceArt.h"
#include "art/effects/FlightPath.h"
#include "art/effects/MatchEffects.h"
#include "common/PerlinNoise.h"
#include "control/VexmoraCamera.h"
#include "engine/app/App.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/Light.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "control/MobileSetup.h"
#include "hud/MatchHud.h"

namespace vex {
namespace {

constexpr float kPi = 3.14159265358979f;
glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }
constexpr float kTracerLife = 0.3f;

}  // namespace

VexmoraGame::VexmoraGame(GameOptions o) : options(o) {}
VexmoraGame::~VexmoraGame() = default;

Color VexmoraGame::PlayerColor(int owner) const {
    const auto& c = match.colors[std::clamp(owner, 0, kMaxPlayers)];
    return {c.r, c.g, c.b, c.a};
}

LineRenderer* VexmoraGame::MakeRing(const std::string& name, const Color& color) {
    Node* n = GetScene().CreateNode(name);
    auto* line = n->AddComponent<LineRenderer>();
    line->material = lineMaterial_;
    line->loop = true;
    line->SetWidth(0.08f);
    line->SetColor(color);
    line->points.assign(64, glm::vec3(0.0f));
    line->SetEnabled(false);
    return line;
}

void VexmoraGame::DrawRing(LineRenderer& line, const glm::vec3& c, float radius) {
    line.SetEnabled(true);
    line.points.resize(64);
    for (int i = 0; i < 64; ++i) {
        const float a = 2 * kPi * float(i) / 64;
        line.points[i] = {c.x + std::cos(a) * radius, c.y + 0.1f, c.z + std::sin(a) * radius};
    }
}

MaterialPtr VexmoraGame::FighterMaterial(int owner) {
    owner = std::clamp(owner, 0, kMaxPlayers);
    auto& m = fighterMaterials_[owner];
    if (!m) {
        m = Material::Create("Vexmora/Fighter");
        m->name = "Fighter " + std::to_string(owner);
        m->cull = CullMode::Off;  // thin wings are seen from both sides
        m->SetFloat("_SkinAmount", 0);
    }
    // Colours change when teams are configured; the material follows every time.
    m->SetMainColor(PlayerColor(owner));
    return m;
}

void VexmoraGame::Start() {
    App* app = App::Current();
    Scene& scene = GetScene();
    material = Material::Create("Vexmora/PlanetSurface");
    material->name = "Planet surface";
    material->SetFloat("_Smoothness", 0.24f);
    material->SetFloat("_Metallic", 0.12f);
    atmosphereMaterial_ = Material::Create("Vexmora/Atmosphere");
    atmosphereMaterial_->name = "Atmosphere";
    atmosphereMaterial_->MakeTransparent(BlendMode::Alpha);
    lineMaterial_ = Material::Create("Vex/Line");
    lineMaterial_->name = "Sprite lines";
    lineMaterial_->MakeTransparent();
    lineMaterial_->cull = CullMode::Off;
    SpaceArt::Backdrop(scene);

    Node* camNode = scene.Find("Main Camera");
    if (!camNode) camNode = scene.CreateNode("Main Camera");
    cam = camNode->GetComponent<Camera>();
    if (!cam) cam = camNode->AddComponent<Camera>();
    cam->nearClip = 0.3f;
    cam->farClip = 200;
    cam->clearColor = {0.015f, 0.02f, 0.07f, 1};
    navigation = camNode->GetComponent<VexmoraCamera>();
    if (!navigation) navigation = camNode->AddComponent<VexmoraCamera>();
    navigation->view = cam;
    navigation->touchScheme = options.mobileControls;
    navigation->Initialize();

    Node* sun = scene.CreateNode("Sun");
    sun->SetRotation(LookRotation(glm::normalize(glm::vec3(0.6f, -0.75f, 0.45f)), kUp));
    auto* light = sun->AddComponent<DirectionalLight>();
    light->color = {0.75f, 0.85f, 1, 1};
    light->intensity = 1.15f;
    if (app) app->GetRenderer().settings.ambient = {0.18f, 0.2f, 0.3f, 1};
    Node* rim = scene.CreateNode("Warm rim light");
    rim->SetRotation(EulerDegrees({20, 145, 0}));
    auto* rimLight = rim->AddComponent<DirectionalLight>();
    rimLight->color = {1, 0.5f, 0.35f, 1};
    rimLight->intensity = 0.35f;

    ring = MakeRing("Selection", {0, 1, 1, 1});
    blastRing = MakeRing("EMP area", {1, 0.92156863f, 0.015686275f, 1});

    controls_ = std::make_unique<MapControls>(match, *navigation);
    controls_->mobileControls = options.mobileControls;
    hud_ = std::make_unique<MatchHud>(match, *controls_);
    hud_->touchScheme = options.mobileControls;
    controls_->uiAt = [this](glm::vec2 p) { return hud_->HitTest(p); };
    controls_->planetBadge = [this](const Planet& p, int c) { return hud_->MobilePlanetBadge(p, c); };  // fingers hit badges first
    if (app && options.mobileControls) InitializeMobile(*app, nullptr, *controls_);  // the touch scheme's platform set-up
    effects_ = GetNode().AddComponent<MatchEffects>(match);  // match effects, fed below
    started_ = true;
    StartMatch(options.seed);
}

void VexmoraGame::StartMatch(std::optional<int32_t> seed) {
    if (controls_) controls_->CancelMobileOrder();
    ClearPlanetViews();
    match.botCount = std::clamp(options.bots, 1, 3);
    match.StartMatch(seed);
    BuildPlanetViews();
    if (navigation && !match.planets.empty()) navigation->FocusHome(ToGlm(match.planets.front()->pos));
    SyncVisuals();
}

void VexmoraGame::StartCustomMatch(const std::function<void(Match&)>& lay) {
    if (controls_) controls_->CancelMobileOrder();
    ClearPlanetViews();
    match.StartCustomMatch(lay);
    BuildPlanetViews();
    if (navigation && !match.planets.empty()) navigation->FocusHome(ToGlm(match.planets.front()->pos));
    SyncVisuals();
}

void VexmoraGame::ClearPlanetViews() {
    for (auto& v : views_)
        if (v.body) v.body->Destroy();
    views_.clear();
    for (Node* n : fighterPool_) n->SetActive(false);
}

void VexmoraGame::BuildPlanetViews() {
    Scene& scene = GetScene();
    auto sphere = SpaceArt::PlanetMesh();
    for (const auto& up : match.planets) {
        Planet& p = *up;
        PlanetView v;
        v.planet = &p;
        const char* name = p.cannon ? "Cannon planet" : p.protector ? "Shield planet" : p.mother ? "Mother planet" : p.emp ? "EMP planet" : "Planet";
        v.body = scene.CreateNode(name);
        v.renderer = v.body->AddComponent<MeshRenderer>(sphere, material);
        v.baseTurn = std::fmod(p.pos.x * 47 + p.pos.z * 31, 360.0f);
        Node* atmo = scene.CreateNode("Atmosphere", v.body);
        atmo->SetLocalScale(1.08f);
        v.atmosphere = atmo->AddComponent<MeshRenderer>(sphere, atmosphereMaterial_);
        if (p.mother) {
            Node* crown = scene.CreateNode("Mother crown", v.body);
            v.crown = crown->AddComponent<LineRenderer>();
            v.crown->material = lineMaterial_;
            v.crown->loop = true;
            v.crown->SetWidth(0.035f);
            v.crown->SetColor({0.55f, 0.65f, 0.8f, 0.45f});
        }
        if (effects_) effects_->AttachPlanet(p, *v.body);  // rings and skill visuals
        views_.push_back(v);
    }
}

void VexmoraGame::Update() {
    App* app = App::Current();
    if (!app || !started_) return;
    cam->SetPixelSize(app->ScreenWidth(), app->ScreenHeight());
    controls_->mobileScale = hud_->MobileScale();
    navigation->navigationBlocked = controls_->mobileMenu;
    if (match.running) {
        const float dt = float(GetScene().Clock().deltaTime);
        match.AdvanceTime(dt);
        match.TickSimulation(dt);
        match.PlayerInputUpkeep();
        controls_->HandleMapInput(app->GetInput(), GetScene().Clock().realTime);
        match.TickTurn(dt);
    }
    DrainEvents();
    UpdateTracers(float(GetScene().Clock().deltaTime));
    SyncVisuals();
}

void VexmoraGame::OnGui() {
    if (hud_) hud_->Draw();
}

void VexmoraGame::OnPause(bool paused) {
    if (!controls_) return;
    controls_->touchGesture.Reset();
    controls_->pinchActive = false;
    controls_->ClearMobileFollowUp();
    if (paused) controls_->ClearMobileSkillPreview();
}

void VexmoraGame::OnDestroy() {
    for (auto& m : fighterMaterials_) m.reset();
    material.reset();
}

void VexmoraGame::DrainEvents() {
    for (const MatchEvent& e : match.events) {
        if (effects_) effects_->HandleEvent(e);  // effects of skills, salvos and interceptions
        switch (e.kind) {
            case MatchEventKind::BattleFire:
                if (Planet* p = match.PlanetById(e.planet)) ShowBattleFire(*p, e.owner, e.other);
                break;
            case MatchEventKind::CaptureCompleted: ++captures_; break;
            default: break;
        }
    }
    match.events.clear();
}

glm::vec3 VexmoraGame::BattleRight() const {
    glm::vec3 r = cam ? cam->GetNode().Right() : kRight;
    r.y = 0;
    const float len = glm::length(r);
    r = len > 0.00001f ? r / len : glm::vec3(0.0f);
    return glm::dot(r, r) > 0.1f ? r : kRight;
}

glm::vec3 VexmoraGame::BattlePosition(const Planet& p, int index, bool attacking, int lane) const {
    const glm::vec3 right = BattleRight();
    const float radius = (float(index / 9) * 0.14f + 0.75f + float(lane) * 0.16f) * p.size;
    const float angle = (attacking ? 0 : kPi) + float(index % 9 - 4) * 0.23f + float(match.time) * 0.22f;
    const glm::vec3 side = glm::cross(right, kUp);
    return ToGlm(p.pos) + (right * std::cos(angle) + side * std::sin(angle)) * radius + kUp * 0.25f;
}

void VexmoraGame::ShowBattleFire(const Planet& p, int attacker, int defender) {
    if (!match.running || !p.shown || p.ships <= 0) return;
    ++battleFires_;
    const glm::vec3 a = BattlePosition(p, 0, true, 0), d = BattlePosition(p, 0, false, 0);
    const float y = p.pos.y + 0.65f * p.size;
    auto spawn = [&](glm::vec3 from, glm::vec3 to, int owner) {
        if (effects_) return effects_->PlayTracer({from.x, y, from.z}, {to.x, y, to.z}, PlayerColor(owner));  // match effects
        Tracer* t = nullptr;
        for (auto& x : tracers_)
            if (x.age >= kTracerLife) t = &x;
        if (!t) {
            tracers_.push_back({});
            t = &tracers_.back();
            t->node = GetScene().CreateNode("Battle tracer");
            t->line = t->node->AddComponent<LineRenderer>();
            t->line->material = lineMaterial_;
            t->line->startWidth = 0.06f;
            t->line->endWidth = 0.02f;
        }
        from.y = to.y = y;
        t->line->points = {from, to};
        t->color = PlayerColor(owner);
        t->age = 0;
        t->node->SetActive(true);
    };
    spawn(a, d, attacker);  // "Battle exchange"
    spawn(d, a, defender);  // "Defender fire"
}

void VexmoraGame::UpdateTracers(float dt) {
    for (auto& t : tracers_) {
        if (t.age >= kTracerLife) continue;
        t.age += dt;
        if (t.age >= kTracerLife) {
            t.node->SetActive(false);
            continue;
        }
        const float fade = 1 - t.age / kTracerLife;
        t.line->startColor = WithAlpha(t.color, fade);
        t.line->endColor = WithAlpha(t.color, 0.2f * fade);
    }
}

Node* VexmoraGame::NextFighter(int owner) {
    if (fightersUsed_ == fighterPool_.size()) {
        Node* n = GetScene().CreateNode("Orbiting fighter");
        fighterRenderers_.push_back(n->AddComponent<MeshRenderer>(SpaceArt::FighterMesh(), FighterMaterial(owner)));
        fighterPool_.push_back(n);
        if (effects_) effects_->RegisterShip(*n, *fighterRenderers_.back());  // engine trails
    }
    Node* n = fighterPool_[fightersUsed_];
    MeshRenderer* r = fighterRenderers_[fightersUsed_];
    ++fightersUsed_;
    if (r->material != fighterMaterials_[std::clamp(owner, 0, kMaxPlayers)]) r->material = FighterMaterial(owner);
    if (!n->ActiveSelf()) n->SetActive(true);
    return n;
}

void VexmoraGame::SyncVisuals() {
    fightersUsed_ = 0;
    constexpr float kFighterScale = 0.2f;
    const float t = float(match.time);
    for (auto& v : views_) {
        Planet& p = *v.planet;
        const bool shown = p.shown;
        if (v.body->ActiveSelf() != shown) v.body->SetActive(shown);
        if (!shown) continue;
        v.body->SetPosition(ToGlm(p.pos));
        v.body->SetLocalScale(p.size);
        v.body->SetRotation(AngleAxisDegrees(v.baseTurn + t * 3, kUp));
        const int owner = match.DisplayOwner(p);
        const Color c = PlayerColor(owner);
        const float seed = std::clamp(std::fmod(std::abs(p.pos.x * 1.7f + p.pos.z * 2.3f), 31.0f), 0.0f, 31.0f);
        v.renderer->tint = {c.r, c.g, c.b, seed / 31.0f};
        v.atmosphere->tint = owner > 0 ? Color{c.r, c.g, c.b, 0.6f} : Color{0.3f, 0.4f, 0.6f, 0.2f};
        if (v.crown) {
            v.crown->SetEnabled(p.crownShown);
            if (p.crownShown) {
                // The crown lies flat around the planet in world space.
                v.crown->points.resize(64);
                for (int i = 0; i < 64; ++i) {
                    const float a = 2 * kPi * float(i) / 64;
                    v.crown->points[i] = ToGlm(p.pos) + glm::vec3(std::cos(a), 0, std::sin(a)) * (p.size * 0.8f);
                }
            }
        }

        // Garrison fighters circle the planet; during a battle they stand in the defenders' arc.
        const int count = ArtShipCount(p.ships);
        for (int k = 0; k < count; ++k) {
            Node* f = NextFighter(p.owner);
            glm::vec3 pos;
            glm::vec3 facing;
            if (!p.attackers.empty()) {
                pos = BattlePosition(p, k, false, 0);
                facing = glm::cross(pos - ToGlm(p.pos), kUp);
            } else {
                const int ringNo = k / 12;
                const float angle = float(ringNo) * 0.3f + float(k % 12) * 2 * kPi / float(std::min(count, 12)) + t * 0.22f;
                const float radius = (float(ringNo) * 0.12f + 0.7f) * p.size;
                pos = {p.pos.x + std::cos(angle) * radius, p.pos.y + 0.2f, p.pos.z + std::sin(angle) * radius};
                facing = {-std::sin(angle), 0, std::cos(angle)};
            }
            f->SetPosition(pos);
            f->SetRotation(LookRotation(facing, kUp));
            f->SetLocalScale(kFighterScale);
        }
        // The attack formation: each attacking owner in its own lane, up to 18 fighters each.
        int lane = 0;
        for (int owner = 0; owner <= kMaxPlayers; ++owner) {
            int index = 0;
            for (const Fleet* a : p.attackers) {
                if (a->owner != owner) continue;
                if (index < 18) {
                    Node* f = NextFighter(owner);
                    const glm::vec3 pos = BattlePosition(p, index, true, lane);
                    f->SetPosition(pos);
                    f->SetRotation(LookRotation(glm::cross(pos - ToGlm(p.pos), kUp), kUp));
                    f->SetLocalScale(kFighterScale);
                }
                ++index;
            }
            if (index > 0) ++lane;
        }
    }
    // Fleets in flight.
    for (const Fleet* fl : match.fleets) {
        if (fl->ships <= 0 || !fl->shown) continue;
        Node* f = NextFighter(fl->owner);
        f->SetPosition({fl->pos.x, fl->pos.y + 0.25f, fl->pos.z});
        if (fl->target) {
            const glm::vec3 dir = ToGlm(fl->target->pos) - ToGlm(fl->pos);
            f->SetRotation(LookRotation({dir.x, 0, dir.z}, kUp));
        }
        f->SetLocalScale(kFighterScale);
        if (fl->source && fl->target) {  // the drawn hull bows along its route
            const auto pose = FlightPath::HullPose(ToGlm(fl->source->pos), ToGlm(fl->target->pos), f->Position());
            if (pose.curved) f->SetPosition(pose.position), f->SetRotation(pose.rotation);
        }
    }
    for (size_t i = fightersUsed_; i < fighterPool_.size(); ++i)
        if (fighterPool_[i]->ActiveSelf()) fighterPool_[i]->SetActive(false);

    if (match.selected && match.selected->shown)
        DrawRing(*ring, ToGlm(match.selected->pos), 0.65f * match.selected->size);
    else
        ring->SetEnabled(false);
    const auto blast = controls_->BlastRing();
    if (blast.shown) {
        DrawRing(*blastRing, blast.center, blast.radius);
        blastRing->SetColor(blast.valid ? Color{1, 0.92156863f, 0.015686275f, 1} : Color{1, 0.3f, 0.2f, 1});
    } else {
        blastRing->SetEnabled(false);
    }
}

bool VexmoraGame::PlanetScreen(const Planet& p, glm::vec2& out) const {
    return controls_ && controls_->ScreenOf(ToGlm(p.pos), out);
}

float VexmoraGame::PlanetScreenRadius(const Planet& p) const { return controls_ ? controls_->PlanetRadiusPixels(p) : 0; }

std::string VexmoraGame::DumpJson() const {
    std::string out;
    JsonWriter w(out);
    auto id = [](const Planet* p) { return p ? p->localId : 0; };
    w.BeginObject();
    w.Key("match");
    WriteMatchState(w, match);
    const double now = GetScene().Clock().realTime;
    w.Key("selection");
    w.BeginObject();
    w.Field("selected", id(match.selected));
    w.Field("scanSource", id(match.scanSource));
    w.Field("shieldSource", id(match.shieldSource));
    w.Field("empSource", id(match.empSource));
    w.Field("cannonSource", id(match.cannonSource));
    if (controls_) {
        const MapControls& c = *controls_;
        w.Field("mobileOrderSource", id(c.mobileOrderSource));
        w.Field("mobileOrderTarget", id(c.mobileOrderTarget));
        w.Field("secondOrderOpen", c.mobileOrderSource && now <= c.mobileOrderUntil);
        w.Field("mobileSkillPlaced", c.mobileSkillPlaced);
        w.Field("mobileSkillKind", c.mobileSkillKind);
        w.Field("mobileMenu", c.mobileMenu);
        w.Field("hasOrder", c.HasMobileOrder(now));
        w.Field("ringShown", ring && ring->Enabled());
        w.Field("blastRingShown", blastRing && blastRing->Enabled());
    }
    w.EndObject();
    w.Key("camera");
    w.BeginObject();
    if (navigation) {
        w.Field("x", navigation->center.x);
        w.Field("z", navigation->center.z);
        w.Field("viewSize", navigation->viewSize);
    }
    w.EndObject();
    w.Field("mobileControls", options.mobileControls);
    w.Field("battleFires", battleFires_);
    w.Field("capturesSeen", captures_);
    w.Field("fighters", int64_t(fightersUsed_));
    w.Key("screenPlanets");
    w.BeginArray();
    for (const auto& up : match.planets) {
        const Planet& p = *up;
        glm::vec2 s;
        if (!p.shown || !PlanetScreen(p, s)) continue;
        w.BeginObject();
        w.Field("id", p.localId);
        w.Field("x", s.x);
        w.Field("y", s.y);
        w.Field("radius", PlanetScreenRadius(p));
        const int owner = match.DisplayOwner(p);
        w.Field("displayOwner", owner);
        const Color c = PlayerColor(owner);
        w.Key("color");
        w.BeginArray();
        w.Value(c.r);
        w.Value(c.g);
        w.Value(c.b);
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    if (hud_) {
        w.Key("hud");
        hud_->Dump(w);
    }
    w.EndObject();
    return out;
}

}  // namespace vex
