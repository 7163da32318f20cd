#include "game/VexmoraGame.h"

#include <algorithm>
#include <cstdio>

#include "art/SpaceArt.h"
#include "art/fog/VexFog.h"
#include "audio/GameAudio.h"
#include "audio/GameSound.h"
#include "control/VexmoraCamera.h"
#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/gui/GuiAppLayer.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/settings/Settings.h"
#include "game/GameAccount.h"
#include "game/GameCollection.h"
#include "game/GameMetrics.h"
#include "game/GameTraining.h"
#include "game/GameUpdates.h"
#include "hud/HudText.h"
#include "play/MatchTexts.h"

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
    services_.leaveMatch = [this] { ReturnToMobileMainMenu(); };
    // Started straight into a match (or told so), the run is not a first lesson's.
    const bool autoTraining = !options.noTraining && !options.practice && !options.scenario;
    training_ = std::make_unique<GameTraining>(*this, *settings_, GetNode(), sound_.get(), autoTraining);
    services_.trainingGuide = training_.get();
    services_.motherFocused = [this] { training_->Lessons().NoteMotherFocused(); };
    GameCollection::Hooks collectionHooks;
    collectionHooks.now = [this] { return RealNow(); };
    collectionHooks.lessonPending = [this] { return training_->PendingLessons() > 0; };
    collectionHooks.session = [this] { return session_.get(); };
    collectionHooks.signedOut = [this] { frontEnd_->TheHangar().CloseHangar(); };
    collection_ = std::make_unique<GameCollection>(GetScene(), cam, std::move(collectionHooks));
    services_.ownCosmetics = [this] { return collection_->OwnCosmetics(); };
    // The stored sound switch decides the listener volume from the first frame on.
    SetSoundOn(settings_->GetInt("VexSound", 1) != 0);
    // The account service is on the game server's host; a signed-in player joins with a ticket.
    VexNetwork::Settings net;
    account_ = std::make_unique<GameAccount>(net.defaultUrl);
    network_ = std::make_unique<VexNetwork>(std::move(net), &account_->Tickets());
    network_->Received = [this](const NetMessage& m) { ReceiveNetwork(m); };
    frontEnd_ = std::make_unique<FrontEnd>(static_cast<FrontEndHost&>(*this));
    frontEnd_->Start();
    account_->changed = [this](const AccountProfile* p) { frontEnd_->AccountChanged(p); };
    account_->Start();  // the session kept on this device, if any
    StartServices();    // the updater checks for a release while the splash shows
    started_ = true;
    if (options.practice || options.scenario) {
        StartMatch(options.seed);
        return;
    }
    App* app = App::Current();
    intro_.InitializeKeldaIntro(app ? app->AssetDir() : std::string(), RealNow());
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
    if (training_) training_->Left();  // any other match ends a lesson
    if (frontEnd_) services_.localCommander = frontEnd_->commander;
    intro_.Skip();  // a match started is past the splash
    if (frontEnd_) frontEnd_->MatchStarted();
    resultsShown_ = false;
    if (options.scenario)
        session_ = MatchSession::Started(services_, [this](Match& m) { SetUpScenario(*options.scenario, m); });
    else
        session_ = MatchSession::Practice(services_, options.bots, seed);
    session_->Hud().playerName = frontEnd_ ? frontEnd_->playerName : "Gracz";
    LocalMatchStarted();
}

void VexmoraGame::StartCustomMatch(const std::function<void(Match&)>& lay) {
    Retire();
    if (training_) training_->Left();
    if (frontEnd_) services_.localCommander = frontEnd_->commander;
    intro_.Skip();
    if (frontEnd_) frontEnd_->MatchStarted();
    resultsShown_ = false;
    session_ = MatchSession::Custom(services_, lay);
    session_->Hud().playerName = frontEnd_ ? frontEnd_->playerName : "Gracz";
    LocalMatchStarted();
}

MatchSession* VexmoraGame::StartLesson(const std::function<void(Match&)>& lay, TrainingGate& gate) {
    Retire();
    if (frontEnd_) services_.localCommander = frontEnd_->commander;
    intro_.Skip();
    if (frontEnd_) frontEnd_->MatchStarted();
    resultsShown_ = false;
    session_ = MatchSession::Lesson(services_, lay, gate);
    session_->Hud().playerName = frontEnd_ ? frontEnd_->playerName : "Gracz";
    return session_.get();
}

void VexmoraGame::StartPractice(int bots) {
    options.bots = std::clamp(bots, 1, 3);
    StartMatch(options.seed);  // --seed repeats the map of every practice match
}

bool VexmoraGame::MenuConnect(const OnlineJoin& join) {
    // Every lesson comes before the first online match: a pending one starts instead.
    if (training_->LessonsFirst()) {
        BeginTraining(true);
        return false;
    }
    network_->Connect(join.name, JoinModeWord(join.mode), join.code, GameModeWord(join.gameMode), join.commander);
    return true;
}

void VexmoraGame::SendLobby(const NetCommand& command) { network_->Send(command); }

void VexmoraGame::LeaveOnline() {
    if (network_) network_->Leave();
}

const std::string& VexmoraGame::NetworkError() const {
    static const std::string none;
    return network_ ? network_->Error : none;
}

void VexmoraGame::ReceiveNetwork(const NetMessage& m) {
    OnlineMirror* mirror = session_ ? session_->Mirror() : nullptr;
    if (m.type == "state") {
        if (!mirror) {
            // The first snapshot of a match: the lobby closes and a session mirrors the server.
            Retire();
            training_->Left();
            resultsShown_ = false;
            OnlineLink link;
            link.send = [this](const NetCommand& c) { network_->Send(c); };
            link.connected = [this] { return network_->Connected; };
            link.leave = [this] { network_->Leave(); };
            session_ = MatchSession::Online(services_, std::move(link));
            session_->Hud().playerName = frontEnd_->playerName;
            frontEnd_->MatchStarted();
            mirror = session_->Mirror();
        }
        const bool wasDone = mirror->OnlineDone();
        mirror->ReceiveOnline(m);
        if (!wasDone && mirror->OnlineDone()) collection_->MatchDone();  // its reward is fetched soon
        // After the local player's fall the results follow the match to its end.
        if (mirror->ResultsOpen()) OpenResults();
        return;
    }
    if (mirror) mirror->ReceiveOnline(m);
    if (m.type == "lobby" || m.type == "error") {
        // Back in a room (a rematch) or the place gone: the mirrored match is over.
        if (mirror && (m.type == "lobby" || mirror->Expired())) {
            Retire();
            resultsShown_ = false;
        }
        frontEnd_->ReceiveLobby(m);
    }
}

CollectionHost* VexmoraGame::Collections() { return collection_.get(); }

int VexmoraGame::PendingLessons() { return training_ ? training_->PendingLessons() : 0; }

bool VexmoraGame::LessonsFirst() { return training_ && training_->LessonsFirst(); }

void VexmoraGame::BeginTraining(bool resume) {
    if (training_) training_->BeginTraining(resume);
}

const AccountView& VexmoraGame::Account() const {
    return account_ ? static_cast<const AccountView&>(*account_) : noAccount_;
}

void VexmoraGame::AccountSignIn() {
    if (account_) account_->SignIn();
}

void VexmoraGame::AccountSignOut() {
    if (account_) account_->SignOut();
}

void VexmoraGame::AccountSaveNick(const std::string& nick) {
    if (account_) account_->SaveNick(nick);
}

void VexmoraGame::AccountRefresh() {
    if (account_) account_->Refresh();
}

void VexmoraGame::ReturnToMobileMainMenu() {
    LocalMatchEnded(true);  // a local match left for the menu
    LeaveOnline();
    if (frontEnd_) frontEnd_->ResetToHome();
    if (training_) training_->Left();
    if (session_) session_->Controls().CancelMobileOrder();
    // The session takes every body, fleet, effect, ring and link of the match with it.
    EndSession();
    resultsShown_ = false;
    if (fogOfWar) fogOfWar->ResetMap();
    if (navigation) navigation->FocusHome({0, 0, 0});
    AccountRefresh();  // the match just left may have changed the statistics
}

double VexmoraGame::RealNow() const { return GetScene().Clock().realTime; }

bool VexmoraGame::SoundOn() const { return GameAudio::Device().ListenerVolume() > 0.01f; }

void VexmoraGame::SetSoundOn(bool on) { GameAudio::Device().SetListenerVolume(on ? 1.0f : 0.0f); }

std::string VexmoraGame::MusicCaption() const { return sound_ ? sound_->MusicCaption() : std::string(); }

void VexmoraGame::CycleMusic() {
    if (sound_) sound_->CycleMusic();
}

bool VexmoraGame::MobilePlatform() const { return Platform::IsMobile(); }

std::string VexmoraGame::Version() const {
    const App* app = App::Current();
    return app ? app->VersionText() : std::string("0.1.0");
}

MatchResults VexmoraGame::Results() const {
    MatchResults r;
    const MatchSession& s = *session_;
    const Match& m = s.match;
    const MatchView& v = s.view;
    const int me = v.localPlayer;
    r.title = v.status.Text();
    r.victory = v.Victory();
    r.online = v.online;
    if (const OnlineMirror* mirror = s.Mirror()) {
        r.online = true;
        r.finished = mirror->OnlineDone();
        r.victory = v.Victory() || mirror->TeamVictory();
        r.modeName = MatchTexts::ModeName(v.mode);
    }
    r.localCommander = v.CommanderFor(me);
    if (me >= 1 && me <= kMaxPlayers) {
        r.kills = m.kills[me];
        r.captures = m.captures[me];
        r.produced = m.produced[me];
        r.eliminations = m.eliminations[me];
    }
    for (int32_t id = 1; id <= m.PlayerCount() && id <= kMaxPlayers; ++id) {
        ResultsRow row;
        row.id = id;
        row.name = HudText::PlayerName(v, frontEnd_->playerName, id);
        row.color = v.PlayerColor(id);
        row.commander = v.CommanderFor(id);
        row.local = id == me;
        row.kills = m.kills[id];
        row.eliminations = m.eliminations[id];
        row.homeworlds = m.homeworlds[id];
        for (const auto& p : m.planets) row.planets += p->owner == id;
        row.total = v.TotalShips(id);
        row.captures = m.captures[id];
        row.produced = m.produced[id];
        r.rows.push_back(std::move(row));
    }
    return r;
}

void VexmoraGame::OpenResults() {
    resultsShown_ = true;
    frontEnd_->ShowResults(Results());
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
    account_->Update();           // the account's answers first: a ticket lets the connection go on
    network_->Update(RealNow());  // hands over what the server sent since the last frame
    collection_->TickCollectionSync();  // the training reward claims itself once it is due
    ServicesFrame();
    // The splash holds everything still, the camera too.
    const bool splash = intro_.KeldaIntroActive(RealNow());
    const bool menus = frontEnd_->mainMenu || frontEnd_->lobbyOpen;
    navigation->navigationBlocked = splash || menus || frontEnd_->resultsOpen;
    if (splash) return;
    // The first pending lesson opens by itself once the home screen shows, once per run.
    // The updater's dialog comes first, and its first check is waited for.
    const bool updaterFirst = updates_ && updates_->HoldsFirstLesson();
    if (frontEnd_->mainMenu && !updaterFirst && training_->FirstRunDue()) {
        training_->BeginTraining(true);
        return;
    }
    if (menus || frontEnd_->Profile().commanderProfileOpen) {
        if (options.mobileControls) frontEnd_->UpdateMobileNameInput();
        frontEnd_->UpdateFrontEndInput(app->GetInput());
    }
    if (!session_) return;
    session_->Frame(float(GetScene().Clock().deltaTime), RealNow());
    if (!session_->Mirror() && session_->match.outcome.ended && !resultsShown_) {
        LocalMatchEnded(false);
        OpenResults();
    }
}

void VexmoraGame::LateUpdate() {
    if (!started_) return;
    // The narrator holds his breath under the pause menu and the splash.
    const bool held = intro_.KeldaIntroActive(RealNow()) || (session_ && session_->Controls().mobileMenu);
    training_->LateFrame(held);
    if (session_) session_->LateFrame(float(GetScene().Clock().deltaTime));
}

void VexmoraGame::OnGui() {
    if (intro_.KeldaIntroActive(RealNow())) {
        if (GuiAppLayer* layer = GuiAppLayer::Current()) intro_.DrawKeldaIntro(layer->GetGui(), RealNow());
        return;
    }
    if (frontEnd_->DrawFrontEnd()) {  // with the results open the match HUD steps aside
        if (session_) session_->Hud().StepAside();
        return;
    }
    if (session_) session_->Gui();
}

void VexmoraGame::OnPause(bool paused) {
    if (session_) session_->Pause(paused);
}

void VexmoraGame::OnDisable() {
    if (session_) session_->Links().ClearDefenseLinks();
    if (training_) training_->Silence();
}

void VexmoraGame::OnDestroy() {
    LeaveOnline();
    updates_.reset();  // its running request is aborted
    if (training_) training_->Silence();
    session_.reset();
    retired_.reset();
    if (collection_) collection_->CloseStudio();
    SpaceArt::Release(services_.planetMaterial);
}

std::string VexmoraGame::DumpJson() const {
    std::string out;
    JsonWriter w(out);
    w.BeginObject();
    intro_.Dump(w, RealNow());
    frontEnd_->Dump(w);
    if (account_) account_->Dump(w);
    if (session_) session_->Dump(w, RealNow());
    if (training_) training_->Dump(w);  // "training": the lesson, the progress, the narrator
    if (collection_) collection_->Dump(w);  // "collection": what the commander owns and wears
    if (updates_) updates_->Dump(w);    // "updater"
    if (metrics_) metrics_->Dump(w);    // "metrics"
    w.Key("camera");
    w.BeginObject();
    if (navigation) {
        w.Field("x", navigation->center.x);
        w.Field("z", navigation->center.z);
        w.Field("viewSize", navigation->viewSize);
    }
    w.EndObject();
    w.Field("mobileControls", options.mobileControls);
    w.Field("listenerVolume", GameAudio::Device().ListenerVolume());  // the sound switch: 1 on, 0 silent
    if (sound_) sound_->Dump(w);  // "sound": what was heard
    w.EndObject();
    return out;
}

}  // namespace vex
