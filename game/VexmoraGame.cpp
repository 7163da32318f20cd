#include "game/VexmoraGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art/SpaceArt.h"
#include "art/portraits/CommanderPortraits.h"
#include "art/effects/FlightPath.h"
#include "art/effects/MatchEffects.h"
#include "audio/GameSound.h"
#include "art/fog/FogFeed.h"
#include "art/fog/VexFog.h"
#include "art/stations/StationSet.h"
#include "control/VexmoraCamera.h"
#include "engine/app/App.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/Light.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/settings/Settings.h"
#include "control/MobileSetup.h"
#include "hud/MatchHud.h"

namespace vex {
namespace {

constexpr float kPi = 3.14159265358979f;
glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }
// Fighters are drawn at one uniform scale (the engine's transforms scale uniformly).
constexpr float kFighterScale = 0.2f;

}  // namespace

VexmoraGame::VexmoraGame(GameOptions o) : options(o), stations_(std::make_unique<StationSet>()) {}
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

Node* VexmoraGame::MakeBody(const std::string& name, PrimitiveShape shape, const glm::vec3& position, float size, int owner) {
    Node* n = GetScene().CreateNode(name);
    n->SetPosition(position);
    n->SetLocalScale(size);
    if (shape == PrimitiveShape::Cube) {
        auto* r = n->AddComponent<MeshRenderer>(PrimitiveMesh(shape), FighterMaterial(owner));
        if (effects_) effects_->RegisterShip(*n, *r);  // engine trails
    } else {
        n->AddComponent<MeshRenderer>(PrimitiveMesh(shape), material);
    }
    return n;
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
    SpaceArt::Backdrop(scene, app ? app->AssetDir() : std::string());
    // A shader asset that fails to build leaves its bodies undrawn: say which and why.
    for (const MaterialPtr& m : {material, atmosphereMaterial_, lineMaterial_})
        if (!m->Valid() && ShaderLibrary::Global())
            std::fprintf(stderr, "Game: material '%s': %s\n", m->name.c_str(), ShaderLibrary::Global()->LastError().c_str());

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
    fogOfWar = camNode->GetComponent<VexFog>();  // the fog of war rides on the strategy camera
    if (!fogOfWar) fogOfWar = camNode->AddComponent<VexFog>();
    fogOfWar->Initialize();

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
    // The renderer lights with the sun alone; the worlds take the warm rim light themselves.
    const glm::vec3 rimDir = glm::normalize(rim->Forward());
    material->SetVector("_RimLightDir", glm::vec4(rimDir, 0));
    material->SetColor("_RimLightColor", {rimLight->color.r * rimLight->intensity, rimLight->color.g * rimLight->intensity,
                                          rimLight->color.b * rimLight->intensity, 1});

    ring = MakeRing("Selection", {0, 1, 1, 1});
    blastRing = MakeRing("EMP area", {1, 0.92156863f, 0.015686275f, 1});

    controls_ = std::make_unique<MapControls>(match, *navigation);
    controls_->mobileControls = options.mobileControls;
    hud_ = std::make_unique<MatchHud>(match, *controls_);
    hud_->touchScheme = options.mobileControls;
    controls_->uiAt = [this](glm::vec2 p) { return hud_->HitTest(p); };
    controls_->planetBadge = [this](const Planet& p, int c) { return hud_->MobilePlanetBadge(p, c); };  // fingers hit badges first
    hud_->hooks.drawPortrait = [this](const Rect& r, int owner) { DrawCosmeticPortrait(r, 0, match.CommanderFor(owner)); };  // player rows: portrait in the plain frame until loadouts exist
    hud_->hooks.focusOn = [this](glm::vec3 p) { navigation->FocusHome(p); };  // the alarm banner flies to the threatened mother
    // One store of the player's settings for every piece (music level, vibration): two copies of
    // the file would overwrite each other's keys whenever either saved.
    settings_ = std::make_unique<Settings>(Settings::DefaultPath());
    hud_->hooks.settings = settings_.get();
    // Until the main menu exists, leaving the match closes the game.
    hud_->hooks.leaveMatch = [] { if (App* a = App::Current()) a->Quit(); };
    if (app && options.mobileControls) InitializeMobile(*app, settings_.get(), *controls_);  // the touch scheme's platform set-up
    effects_ = GetNode().AddComponent<MatchEffects>(match);  // match effects, fed below
    effects_->muzzleOf = [this](const Planet& p) -> std::optional<glm::vec3> {  // salvos leave the turret's barrel
        if (const PlanetStructure* s = stations_->For(&p)) return s->MuzzlePosition();
        return std::nullopt;
    };
    sound_ = std::make_unique<GameSound>(GetNode(), settings_.get());  // mother alarm and music; fed in DrainEvents
    hud_->hooks.musicCaption = [this] { return sound_->MusicCaption(); };  // pause menu: music level
    hud_->hooks.cycleMusic = [this] { sound_->CycleMusic(); };
    started_ = true;
    StartMatch(options.seed);
}

void VexmoraGame::StartMatch(std::optional<int32_t> seed) {
    if (controls_) controls_->CancelMobileOrder();
    ClearDefenseLinks();
    ClearPlanetViews();
    match.botCount = std::clamp(options.bots, 1, 3);
    match.StartMatch(seed);
    if (fogOfWar) fogOfWar->ResetMap();  // a new match starts unexplored
    BuildPlanetViews();
    if (navigation && !match.planets.empty()) navigation->FocusHome(ToGlm(match.planets.front()->pos));
    SyncVisuals();
}

void VexmoraGame::StartCustomMatch(const std::function<void(Match&)>& lay) {
    if (controls_) controls_->CancelMobileOrder();
    ClearDefenseLinks();
    ClearPlanetViews();
    match.StartCustomMatch(lay);
    if (fogOfWar) fogOfWar->ResetMap();  // a new match starts unexplored
    BuildPlanetViews();
    if (navigation && !match.planets.empty()) navigation->FocusHome(ToGlm(match.planets.front()->pos));
    SyncVisuals();
}

void VexmoraGame::ClearPlanetViews() {
    for (auto& v : views_)
        if (v.body) v.body->Destroy();
    views_.clear();
    stations_->Clear();  // they go with the bodies
    for (Node* n : fighterPool_) n->SetActive(false);
}

void VexmoraGame::BuildPlanetViews() {
    Scene& scene = GetScene();
    auto sphere = SpaceArt::PlanetMesh();
    for (const auto& up : match.planets) {
        Planet& p = *up;
        PlanetView v;
        v.planet = &p;
        v.body = MakeBody(p.name, PrimitiveShape::Sphere, ToGlm(p.pos), p.size, p.owner);
        v.renderer = v.body->GetComponent<MeshRenderer>();
        v.renderer->mesh = sphere;
        v.baseTurn = std::fmod(p.pos.x * 47 + p.pos.z * 31, 360.0f);
        v.seed = SpaceArt::PlanetSeed(p.pos.x, p.pos.z);
        v.biome = SpaceArt::PlanetBiome(p.pos.x, p.pos.z);
        Node* atmo = scene.CreateNode("Atmosphere", v.body);
        atmo->SetLocalScale(1.08f);
        v.atmosphere = atmo->AddComponent<MeshRenderer>(sphere, atmosphereMaterial_);
        stations_->Attach(p, *v.body, PlayerColor(p.owner));  // station on mother and skill planets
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
    for (const auto& up : match.planets) RefreshPlanetColor(*up);
}

VexmoraGame::PlanetView* VexmoraGame::ViewOf(const Planet& p) {
    // Views are built in planet order, so the planet's creation index finds its view.
    const size_t i = size_t(p.localId - 1);
    if (i < views_.size() && views_[i].planet == &p) return &views_[i];
    for (auto& v : views_)
        if (v.planet == &p) return &v;
    return nullptr;
}

void VexmoraGame::RefreshPlanetColor(const Planet& p) {
    PlanetView* v = ViewOf(p);
    if (!v) return;
    const int owner = match.DisplayOwner(p);
    const Color c = PlayerColor(owner);
    v->shownOwner = owner;
    v->shownColor = c;
    v->renderer->tint = SpaceArt::PlanetSurfaceTint(c, v->seed, v->biome);
    v->atmosphere->tint = owner > 0 ? Color{c.r, c.g, c.b, 0.6f} : Color{0.3f, 0.4f, 0.6f, 0.2f};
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
    stations_->Update(match, [this](int owner) { return PlayerColor(owner); });  // before the events go
    if (fogOfWar) FeedFog(*fogOfWar, match);  // the fog shows what the visibility rules see
    DrainEvents();
    SyncVisuals();
}

void VexmoraGame::LateUpdate() {
    if (!started_) return;
    UpdateDefenseLinks(float(GetScene().Clock().deltaTime));
}

void VexmoraGame::OnDisable() { ClearDefenseLinks(); }

bool VexmoraGame::LinksAllowed() const {
    return cam && match.running && !match.mainMenu && !match.lobbyOpen && !match.resultsOpen;
}

void VexmoraGame::ClearDefenseLinks() {
    defenseRoutes.clear();
    defenseRemove.clear();
    if (defenseMesh) defenseMesh->Clear();
}

void VexmoraGame::UpdateDefenseLinks(float delta) {
    if (!LinksAllowed()) {
        ClearDefenseLinks();
        return;
    }
    for (auto& r : defenseRoutes) r.active = false;
    const auto& planets = match.planets;
    for (size_t i = 0; i < planets.size(); ++i) {
        const Planet& a = *planets[i];
        if (!match.AreAllies(a.owner, match.localPlayer) || !match.DefenseWorldVisible(&a)) continue;
        for (size_t j = i + 1; j < planets.size(); ++j) {
            const Planet& b = *planets[j];
            if (!match.DefenseConnected(a, b) || !match.DefenseWorldVisible(&b)) continue;
            auto it = std::find_if(defenseRoutes.begin(), defenseRoutes.end(),
                                   [&](const DefenseRoute& r) { return r.a == &a && r.b == &b; });
            if (it == defenseRoutes.end()) {
                DefenseRoute r;
                r.a = planets[i].get();
                r.b = planets[j].get();
                const float phase = float(i) * 0.381966f + float(j) * 0.618034f;
                r.phase = std::clamp(phase - std::floor(phase), 0.0f, 1.0f);
                defenseRoutes.push_back(r);
                it = defenseRoutes.end() - 1;
            }
            it->active = true;
            const Color ca = PlayerColor(a.owner), cb = PlayerColor(b.owner);
            it->color = {(ca.r + cb.r) / 2, (ca.g + cb.g) / 2, (ca.b + cb.b) / 2, (ca.a + cb.a) / 2};
        }
    }
    if (defenseRoutes.empty()) {
        if (defenseMesh) defenseMesh->Clear();
        return;
    }
    if (!defenseMesh) defenseMesh = std::make_unique<VexDefenseLinkMesh>(GetScene(), &GetNode());
    defenseMesh->Begin();
    defenseRemove.clear();

    const float ortho = cam->orthographicSize;
    const float zoomFade = std::clamp((ortho - 11.5f) / 3.5f, 0.0f, 1.0f);
    App* app = App::Current();
    const float screenH = app ? float(app->ScreenHeight()) : 1.0f;
    const float pixel = (hud_ ? hud_->MobileScale() : 1.0f) * (ortho * 2 / std::max(1.0f, screenH));
    const float base = (1 - zoomFade) * 0.19f;
    const bool panel = hud_ && hud_->DefensePanelVisible();
    auto toward = [](float v, float target, float step) {
        return v < target ? std::min(target, v + step) : std::max(target, v - step);
    };
    for (auto& r : defenseRoutes) {
        if (!match.DefenseWorldVisible(r.a) || !match.DefenseWorldVisible(r.b)) {
            defenseRemove.push_back({r.a, r.b});
            continue;
        }
        const bool highlight = panel && (match.selected == r.a || match.selected == r.b);
        r.opacity = toward(r.opacity, r.active ? 1.0f : 0.0f, delta * 4);
        r.emphasis = toward(r.emphasis, highlight ? 1.0f : 0.0f, delta * 5);
        if (!r.active && r.opacity <= 0) defenseRemove.push_back({r.a, r.b});
        const float alpha = r.opacity * (base + std::clamp(r.emphasis, 0.0f, 1.0f) * (0.46f - base));
        if (alpha <= 0.001f) continue;
        defenseMesh->Add(ToGlm(r.a->pos), ToGlm(r.b->pos), r.a->size * 0.77f, r.b->size * 0.77f, WithAlpha(r.color, alpha),
                         pixel * 5.2f, r.phase, r.emphasis);
    }
    for (const auto& [a, b] : defenseRemove)
        std::erase_if(defenseRoutes, [&](const DefenseRoute& r) { return r.a == a && r.b == b; });
    defenseMesh->End();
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
    ClearDefenseLinks();
    for (auto& m : fighterMaterials_) SpaceArt::Release(m);
    SpaceArt::Release(material);
}

void VexmoraGame::DrainEvents() {
    if (sound_) sound_->Frame(match);  // cues of these events, alarm threat, music context
    for (const MatchEvent& e : match.events) {
        if (effects_) effects_->HandleEvent(e);  // effects of skills, salvos and interceptions
        switch (e.kind) {
            case MatchEventKind::BattleFire:
                if (Planet* p = match.PlanetById(e.planet)) ShowBattleFire(*p, e.owner, e.other);
                break;
            case MatchEventKind::OwnerChanged:
                if (Planet* p = match.PlanetById(e.planet)) RefreshPlanetColor(*p);
                break;
            case MatchEventKind::CaptureCompleted:
                ++captures_;
                if (Planet* p = match.PlanetById(e.planet)) RefreshPlanetColor(*p);
                break;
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
        if (effects_) effects_->PlayTracer({from.x, y, from.z}, {to.x, y, to.z}, PlayerColor(owner));
    };
    spawn(a, d, attacker);  // "Battle exchange"
    spawn(d, a, defender);  // "Defender fire"
}

Node* VexmoraGame::NextFighter(int owner) {
    if (fightersUsed_ == fighterPool_.size()) {
        Node* n = MakeBody("Orbiting fighter", PrimitiveShape::Cube, glm::vec3(0.0f), kFighterScale, owner);
        auto* r = n->GetComponent<MeshRenderer>();
        r->mesh = SpaceArt::FighterMesh();
        fighterRenderers_.push_back(r);
        fighterPool_.push_back(n);
    }
    Node* n = fighterPool_[fightersUsed_];
    MeshRenderer* r = fighterRenderers_[fightersUsed_];
    ++fightersUsed_;
    if (r->material != fighterMaterials_[std::clamp(owner, 0, kMaxPlayers)]) r->material = FighterMaterial(owner);
    if (!n->ActiveSelf()) n->SetActive(true);
    return n;
}

Node* VexmoraGame::PlaceFighter(int owner, const glm::vec3& pos, const glm::vec3& facing) {
    Node* f = NextFighter(owner);
    f->SetPosition(pos);
    f->SetRotation(LookRotation(facing, kUp));
    f->SetLocalScale(kFighterScale);
    return f;
}

void VexmoraGame::UpdateGuards(const Planet& p) {
    const int count = ArtShipCount(p.ships);
    const float t = float(match.time);
    const glm::vec3 centre = ToGlm(p.pos);
    for (int k = 0; k < count; ++k) {
        if (!p.attackers.empty()) {
            // In a battle the garrison stands in the defenders' arc, facing along it.
            const glm::vec3 pos = BattlePosition(p, k, false, 0);
            PlaceFighter(p.owner, pos, glm::cross(pos - centre, kUp));
            continue;
        }
        const int ringNo = k / 12;
        const float angle = float(ringNo) * 0.3f + float(k % 12) * 2 * kPi / float(std::min(count, 12)) + t * 0.22f;
        const float radius = (float(ringNo) * 0.12f + 0.7f) * p.size;
        PlaceFighter(p.owner, {p.pos.x + std::cos(angle) * radius, p.pos.y + 0.2f, p.pos.z + std::sin(angle) * radius},
                     {-std::sin(angle), 0, std::cos(angle)});
    }
}

void VexmoraGame::UpdateAttackFormation(const Planet& p) {
    if (p.attackers.empty() || !p.shown) return;
    const glm::vec3 centre = ToGlm(p.pos);
    int lane = 0;
    for (int owner = 0; owner <= kMaxPlayers; ++owner) {
        int index = 0;
        for (const Fleet* a : p.attackers) {
            if (a->owner != owner) continue;
            // Up to 18 fighters per owner: the badge beside the planet tells the full count.
            if (index < 18) {
                const glm::vec3 pos = BattlePosition(p, index, true, lane);
                PlaceFighter(owner, pos, glm::cross(pos - centre, kUp));
            }
            ++index;
        }
        if (index > 0) ++lane;
    }
}

void VexmoraGame::SyncVisuals() {
    fightersUsed_ = 0;
    const float t = float(match.time);
    for (auto& v : views_) {
        Planet& p = *v.planet;
        // Bodies show exactly what the local player sees (visibility keeps `shown`).
        const bool shown = p.shown;
        if (v.body->ActiveSelf() != shown) v.body->SetActive(shown);
        if (!shown) continue;
        v.body->SetPosition(ToGlm(p.pos));
        v.body->SetLocalScale(p.size);
        v.body->SetRotation(AngleAxisDegrees(v.baseTurn + t * 3, kUp));
        // A hold ending, an elimination or a team recolouring changes what a planet shows.
        const int owner = match.DisplayOwner(p);
        if (owner != v.shownOwner || !(PlayerColor(owner) == v.shownColor)) RefreshPlanetColor(p);
        if (v.crown) {
            v.crown->SetEnabled(p.crownShown);
            // The crown lies flat around the planet in world space.
            if (p.crownShown) DrawRing(*v.crown, ToGlm(p.pos) - glm::vec3(0, 0.1f, 0), p.size * 0.8f);
        }
        UpdateGuards(p);
        UpdateAttackFormation(p);
    }
    // Fleets in flight.
    for (const Fleet* fl : match.fleets) {
        if (fl->ships <= 0 || !fl->shown) continue;
        glm::vec3 facing = kForward;
        if (fl->target) {
            const glm::vec3 dir = ToGlm(fl->target->pos) - ToGlm(fl->pos);
            if (dir.x * dir.x + dir.z * dir.z > 1e-10f) facing = {dir.x, 0, dir.z};
        }
        Node* f = PlaceFighter(fl->owner, {fl->pos.x, fl->pos.y + 0.25f, fl->pos.z}, facing);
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
        if (hud_) {
            // The planet's own count badge, in screen pixels with the origin bottom-left.
            const Rect b = hud_->MobilePlanetBadge(p, 0);
            const float scale = hud_->MobileScale();
            const float h = App::Current() ? float(App::Current()->ScreenHeight()) : 0;
            w.Key("badge");
            w.BeginObject();
            w.Field("x", b.x * scale);
            w.Field("y", h - (b.y + b.height) * scale);
            w.Field("width", b.width * scale);
            w.Field("height", b.height * scale);
            w.EndObject();
        }
        w.EndObject();
    }
    w.EndArray();
    // Every planet body and whether the local player sees it (hidden ones too, for checks of
    // what the fog keeps from him).
    w.Key("bodies");
    w.BeginArray();
    for (const auto& v : views_) {
        const Planet& p = *v.planet;
        w.BeginObject();
        w.Field("id", p.localId);
        w.Field("name", std::string(v.body->Name()));
        w.Field("active", v.body->ActiveSelf());
        glm::vec2 sp;
        const bool onView = controls_ && controls_->ScreenOf(ToGlm(p.pos), sp);
        w.Field("onView", onView);
        w.Field("x", onView ? sp.x : 0.0f);
        w.Field("y", onView ? sp.y : 0.0f);
        w.Field("seed", v.seed);
        w.Field("biome", v.biome);
        w.EndObject();
    }
    w.EndArray();
    int64_t fleetsShown = 0;
    for (const Fleet* f : match.fleets) fleetsShown += f->shown && f->ships > 0;
    w.Field("fleetsShown", fleetsShown);
    w.Key("defenseLinks");
    w.BeginObject();
    w.Field("meshShown", defenseMesh && defenseMesh->Shown());
    w.Field("drawn", defenseMesh ? defenseMesh->LinkCount() : 0);
    w.Key("routes");
    w.BeginArray();
    for (const auto& r : defenseRoutes) {
        w.BeginObject();
        w.Field("a", r.a->localId);
        w.Field("b", r.b->localId);
        w.Field("active", r.active);
        w.Field("opacity", r.opacity);
        w.Field("emphasis", r.emphasis);
        w.Field("phase", r.phase);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    if (hud_) {
        w.Key("hud");
        hud_->Dump(w);
    }
    if (effects_) effects_->Dump(w);  // "effects": what the match effects show
    if (sound_) sound_->Dump(w);  // "sound": what was heard
    w.EndObject();
    return out;
}

}  // namespace vex
