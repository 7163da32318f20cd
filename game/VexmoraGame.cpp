#include "game/VexmoraGame.h"

#include <cstdio>

#include "art/SpaceArt.h"
#include "art/fog/VexFog.h"
#include "audio/GameSound.h"
#include "control/VexmoraCamera.h"
#include "engine/app/App.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/settings/Settings.h"

namespace vex {

VexmoraGame::VexmoraGame(GameOptions o) : options(o) {}
VexmoraGame::~VexmoraGame() = default;

void VexmoraGame::Start() {
    BuildScene();
    // One store of the player's settings for every piece (music level, vibration): two copies of
    // the file would overwrite each other's keys whenever either saved.
    settings_ = std::make_unique<Settings>(Settings::DefaultPath());
    sound_ = std::make_unique<GameSound>(GetNode(), settings_.get());  // mother alarm and music
    services_.scene = &GetScene();
    services_.gameNode = &GetNode();
    services_.cam = cam;
    services_.navigation = navigation;
    services_.fog = fogOfWar;
    services_.settings = settings_.get();
    services_.sound = sound_.get();
    services_.touchScheme = options.mobileControls;
    // Until the main menu exists, leaving the match closes the game.
    services_.leaveMatch = [this] {
        EndSession();
        if (App* a = App::Current()) a->Quit();
    };
    started_ = true;
    StartMatch(options.seed);
}

void VexmoraGame::BuildScene() {
    App* app = App::Current();
    Scene& scene = GetScene();
    auto& planet = services_.planetMaterial;
    planet = Material::Create("Vexmora/PlanetSurface");
    planet->name = "Planet surface";
    planet->SetFloat("_Smoothness", 0.24f);
    planet->SetFloat("_Metallic", 0.12f);
    auto& atmosphere = services_.atmosphereMaterial;
    atmosphere = Material::Create("Vexmora/Atmosphere");
    atmosphere->name = "Atmosphere";
    atmosphere->MakeTransparent(BlendMode::Alpha);
    auto& line = services_.lineMaterial;
    line = Material::Create("Vex/Line");
    line->name = "Sprite lines";
    line->MakeTransparent();
    line->cull = CullMode::Off;
    SpaceArt::Backdrop(scene, app ? app->AssetDir() : std::string());
    // A shader asset that fails to build leaves its bodies undrawn: say which and why.
    for (const MaterialPtr& m : {planet, atmosphere, line})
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
    planet->SetVector("_RimLightDir", glm::vec4(rimDir, 0));
    planet->SetColor("_RimLightColor", {rimLight->color.r * rimLight->intensity, rimLight->color.g * rimLight->intensity,
                                        rimLight->color.b * rimLight->intensity, 1});
}

void VexmoraGame::StartMatch(std::optional<int32_t> seed) {
    Retire();
    session_ = MatchSession::Practice(services_, options.bots, seed);
}

void VexmoraGame::StartCustomMatch(const std::function<void(Match&)>& lay) {
    Retire();
    session_ = MatchSession::Custom(services_, lay);
}

void VexmoraGame::EndSession() { Retire(); }

void VexmoraGame::Retire() {
    if (!session_) return;
    retired_ = std::move(session_);
}

void VexmoraGame::Update() {
    App* app = App::Current();
    if (!app || !started_) return;
    retired_.reset();  // its scene objects went at the end of the last frame
    cam->SetPixelSize(app->ScreenWidth(), app->ScreenHeight());
    if (session_) session_->Frame(float(GetScene().Clock().deltaTime), GetScene().Clock().realTime);
}

void VexmoraGame::LateUpdate() {
    if (started_ && session_) session_->LateFrame(float(GetScene().Clock().deltaTime));
}

void VexmoraGame::OnGui() {
    if (session_) session_->Gui();
}

void VexmoraGame::OnPause(bool paused) {
    if (session_) session_->Pause(paused);
}

void VexmoraGame::OnDisable() {
    if (session_) session_->Links().ClearDefenseLinks();
}

void VexmoraGame::OnDestroy() {
    session_.reset();
    retired_.reset();
    SpaceArt::Release(services_.planetMaterial);
}

std::string VexmoraGame::DumpJson() const {
    std::string out;
    JsonWriter w(out);
    w.BeginObject();
    if (session_) session_->Dump(w, GetScene().Clock().realTime);
    w.Key("camera");
    w.BeginObject();
    if (navigation) {
        w.Field("x", navigation->center.x);
        w.Field("z", navigation->center.z);
        w.Field("viewSize", navigation->viewSize);
    }
    w.EndObject();
    w.Field("mobileControls", options.mobileControls);
    if (sound_) sound_->Dump(w);  // "sound": what was heard
    w.EndObject();
    return out;
}

}  // namespace vex
