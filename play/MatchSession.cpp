/*
 * Builds a match session, advances it frame by frame and writes its state as JSON. The constructor
 * wires sink, controls, HUD, effects, planet views and driver around one shared match and view;
 * offline, the records are then laid and Begin builds the bodies from them. In Frame the driver
 * steps the rules, the view refreshes what the player sees, and DrainEvents hands the step's
 * events to sound, status line, effects and planet views before emptying the list. Online, the
 * driver and its mirror supply the records, and the cosmetics and objective figures are read from
 * that mirror.
 */
#include "play/MatchSession.h"

#include <algorithm>

#include "art/effects/MatchEffects.h"
#include "art/fog/FogFeed.h"
#include "art/fog/VexFog.h"
#include "art/portraits/CommanderPortraits.h"
#include "audio/GameSound.h"
#include "control/MobileSetup.h"
#include "control/VexmoraCamera.h"
#include "cosmetics/CosmeticPortrait.h"
#include "engine/app/App.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "match/Commanders.h"
#include "play/MatchStateJson.h"
#include "play/OnlineOrderSink.h"
#include "training/LessonDriver.h"

namespace vex {
namespace {

glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

// The order is fixed: the constructor only wires parts around an empty match, `start` lays the
// records, and Begin then needs those records to build bodies and aim the camera.
std::unique_ptr<MatchSession> MatchSession::Started(const SessionServices& services, const std::function<void(Match&)>& start) {
    auto s = std::make_unique<MatchSession>(services);
    start(s->match);
    s->Begin(services.localCommander);
    return s;
}

std::unique_ptr<MatchSession> MatchSession::Practice(const SessionServices& services, int bots, std::optional<int32_t> seed) {
    return Started(services, [&](Match& m) {
        // Out-of-range requests are pulled in, not refused: 0 bots becomes 1 and 7 becomes 3. The
        // count has to be set before StartMatch runs.
        m.botCount = std::clamp(bots, 1, 3);
        m.StartMatch(seed);
    });
}

std::unique_ptr<MatchSession> MatchSession::Custom(const SessionServices& services, const std::function<void(Match&)>& lay) {
    return Started(services, [&](Match& m) { m.StartCustomMatch(lay); });
}

std::unique_ptr<MatchSession> MatchSession::Lesson(const SessionServices& services, const std::function<void(Match&)>& lay,
                                                   TrainingGate& gate) {
    auto s = Custom(services, lay);
    // Replaces the LocalBotDriver the constructor made, which is destroyed by this assignment, so
    // no bot driver steps the lesson.
    s->driver_ = std::make_unique<LessonDriver>(s->view, gate);
    s->hud_->hooks.training = services.trainingGuide;
    s->controls_->motherFocused = services.motherFocused;
    // Empties the list now; otherwise the first Frame would pass the start's events to the status
    // line and overwrite the lesson's text.
    s->DrainEvents();
    return s;
}

std::unique_ptr<MatchSession> MatchSession::Online(const SessionServices& services, OnlineLink link) {
    // The constructor taking a link is private, so make_unique cannot reach it. Begin is not
    // called on this path, because there are no records yet to build from.
    return std::unique_ptr<MatchSession>(new MatchSession(services, &link));
}

MatchSession::MatchSession(const SessionServices& services) : MatchSession(services, nullptr) {}

// Both public ways of making a session end here; a null `online` means the match is simulated
// locally. Later parts hold references to earlier ones (the controls to the sink, the HUD to the
// controls), so the order of construction matters. The root node is declared before links_ in the
// class and is therefore ready when links_ takes it.
MatchSession::MatchSession(const SessionServices& services, OnlineLink* online)
    : services_(services),
      root_(services.scene->CreateNode("Match session", services.gameNode)),
      links_(view, *root_) {
    if (online)
        orders_ = std::make_unique<OnlineOrderSink>(view, online->send);
    else
        orders_ = std::make_unique<LocalOrderSink>(view);
    controls_ = std::make_unique<MapControls>(view, *orders_, *services.navigation);
    controls_->mobileControls = services.touchScheme;
    hud_ = std::make_unique<MatchHud>(view, *controls_);
    hud_->touchScheme = services.touchScheme;
    WireHud();
    App* app = App::Current();
    if (app && services.touchScheme) InitializeMobile(*app, services.settings, *controls_);  // the touch scheme's platform set-up
    effects_ = root_->AddComponent<MatchEffects>(view);  // match effects, fed in DrainEvents
    // The lookup happens when a salvo is shown, not here, so it finds stations that are added
    // later. A planet without a station gives nullopt.
    effects_->muzzleOf = [this](const Planet& p) -> std::optional<glm::vec3> {  // salvos leave the turret's barrel
        if (const PlanetStructure* st = stations_.For(&p)) return st->MuzzlePosition();
        return std::nullopt;
    };
    planets_ = std::make_unique<PlanetViews>(view, services, *root_, effects_, stations_);
    planets_->cosmeticsOf = [this](int owner) { return CosmeticsForOwner(owner); };
    if (online) {
        view.online = true;
        // Read from the link before the link is moved into the driver just below.
        hud_->hooks.connected = online->connected;  // the reconnect notice
        auto driver = std::make_unique<OnlineDriver>(view, *planets_, services_, std::move(*online), &links_);
        // The raw pointer is taken before ownership passes to driver_. It stays valid as long as
        // driver_ is not replaced, and its being non-null is what marks the session as online
        // elsewhere.
        online_ = driver.get();
        driver_ = std::move(driver);
    } else {
        driver_ = std::make_unique<LocalBotDriver>(view);
    }
}

// The links are cleared first, while the nodes under the root still exist. This body runs before
// the members are destroyed, so the views are still alive when the root goes.
MatchSession::~MatchSession() {
    links_.ClearDefenseLinks();
    // Every body, fighter, ring, station, link ribbon and effect of the match goes with the root.
    if (root_) root_->Destroy();
}

// The hooks capture `this` or a service pointer. That works because the session cannot be copied
// and owns the HUD and the controls that hold the hooks.
void MatchSession::WireHud() {
    hud_->hooks.drawPortrait = [this](const Rect& r, int owner) {  // player rows: the portrait in the frame he wears
        DrawCosmeticPortrait(r, FrameStyle(CosmeticsForOwner(owner)), view.CommanderFor(owner));
    };
    hud_->hooks.drawCommander = [](const Rect& r, int commander) { VexCommanders::Portrait(r, commander); };
    hud_->hooks.focusOn = [this](glm::vec3 p) { services_.navigation->FocusHome(p); };  // the alarm banner flies to the threatened mother
    hud_->hooks.settings = services_.settings;
    hud_->hooks.leaveMatch = [this] {
        // The service is looked up at the moment of leaving, and an unset one makes the button do
        // nothing.
        if (services_.leaveMatch) services_.leaveMatch();
    };
    // Without sound both music hooks stay unset, so the HUD has to cope with empty ones.
    if (GameSound* sound = services_.sound) {
        hud_->hooks.musicCaption = [sound] { return sound->MusicCaption(); };  // pause menu: music level
        hud_->hooks.cycleMusic = [sound] { sound->CycleMusic(); };
    }
    // Closes the loop between the two: the HUD was built on the controls, and the controls ask the
    // HUD whether a point lies on its interface.
    controls_->uiAt = [this](glm::vec2 p) { return hud_->HitTest(p); };
    controls_->planetBadge = [this](const Planet& p, int c) { return hud_->MobilePlanetBadge(p, c); };  // fingers hit badges first
}

// Upkeep comes before Build and Sync so that each planet's `shown` flag is already right when the
// bodies are made and first synced.
void MatchSession::Begin(int32_t localCommander) {
    // The player number indexes the commander array, hence the range check; the commander itself
    // is clamped to a known one.
    if (view.localPlayer >= 1 && view.localPlayer <= kMaxPlayers) match.matchCommanders[view.localPlayer] = VexCommanders::Clamp(localCommander);
    view.Upkeep();  // what the player sees from the first frame on
    if (services_.fog) services_.fog->ResetMap();  // a new match starts unexplored
    planets_->Build();
    // The first planet in the list serves as the camera's home. An empty map leaves the camera
    // where it is.
    if (services_.navigation && !match.planets.empty()) services_.navigation->FocusHome(ToGlm(match.planets.front()->pos));
    planets_->Sync();
}

// Steps the match while it runs, then refreshes the visuals in any case, so a finished match is
// still drawn and its last events still go out.
void MatchSession::Frame(float dt, double realTime) {
    controls_->mobileScale = hud_->MobileScale();
    if (online_) {  // the objective box reads the last snapshot's progress
        const OnlineObjective& o = online_->Mirror().Objective();
        hud_->objective = {o.invasionWave, o.invasionWaveLimit, o.nextWaveIn, o.dominationLeader, o.dominationPercent,
                           o.dominationElapsed};
    }
    // Set before the step, so an open mobile menu already holds back navigation in this frame.
    services_.navigation->navigationBlocked = controls_->mobileMenu;
    if (match.running) {
        App* app = App::Current();
        // Input is passed as a callback, which lets the driver decide at what point of its step
        // the player's orders are taken. Without an App the step runs with no input.
        driver_->Step(dt, [&] {
            if (app) controls_->HandleMapInput(app->GetInput(), realTime);
        });
        view.Upkeep();
        if (app) VibrateOnMotherAlarm(view, *controls_, app->GetHaptics());
        // `running` was true on entry, so this is reached in the frame whose step ended the match
        // and not in the frames after it.
        if (!match.running) view.MatchEnded();
    }
    stations_.Update(match, [this](int owner) { return view.PlayerColor(owner); });  // before the events go
    if (services_.fog) FeedFog(*services_.fog, view);  // the fog shows what the visibility rules see
    // Empties match.events, so whatever reads the events of this frame must run above this line.
    DrainEvents();
    const auto blast = controls_->BlastRing();
    // The ring is handed over before Sync, which lets this frame's sync work with the current
    // position and validity.
    planets_->SetBlastRing({blast.shown, blast.center, blast.radius, blast.valid});
    planets_->Sync();
}

// Distributes the events gathered since the last call. Sound goes first because it reads the whole
// list itself through the view.
void MatchSession::DrainEvents() {
    if (services_.sound) services_.sound->Frame(view);  // cues of these events, alarm threat, music context
    for (const MatchEvent& e : match.events) {
        view.status.Event(e, match);
        if (effects_) effects_->HandleEvent(e);  // effects of skills, salvos and interceptions
        switch (e.kind) {
            case MatchEventKind::BattleFire:
                // The rules report all battles; this filter keeps fire at a planet the local
                // player cannot see from giving it away.
                if (!view.Shows(e)) break;
                if (Planet* p = match.PlanetById(e.planet)) planets_->ShowBattleFire(*p, e.owner, e.other);
                break;
            case MatchEventKind::OwnerChanged:
                if (Planet* p = match.PlanetById(e.planet)) planets_->RefreshPlanetColor(*p);
                break;
            case MatchEventKind::CaptureCompleted:
                // Counted before the planet lookup, so the total rises even if the id finds no
                // planet.
                ++captures_;
                if (Planet* p = match.PlanetById(e.planet)) planets_->RefreshPlanetColor(*p);
                break;
            default: break;
        }
    }
    // Without this the next frame would replay the same sounds, effects and captures.
    match.events.clear();
}

void MatchSession::LateFrame(float dt) {
    App* app = App::Current();
    DefenseLinkView::Frame f;
    f.cam = services_.cam;
    f.hudScale = hud_->MobileScale();
    // The height falls back to 1, not 0, when there is no App, which keeps it usable as a divisor.
    f.screenHeight = app ? float(app->ScreenHeight()) : 1.0f;
    f.panel = hud_->DefensePanelVisible();
    links_.UpdateDefenseLinks(dt, f);
}

void MatchSession::Gui() { hud_->Draw(); }

// Runs on pausing and on resuming: a half-finished touch, pinch or follow-up order is dropped both
// times, but a skill preview only on pausing.
void MatchSession::Pause(bool paused) {
    controls_->touchGesture.Reset();
    controls_->pinchActive = false;
    controls_->ClearMobileFollowUp();
    if (paused) controls_->ClearMobileSkillPreview();
}

// The result is borrowed and may be null, so callers must check it and not keep it. Online, an
// owner missing from the player list and one without a loadout both give null.
const VexCosmeticLoadout* MatchSession::CosmeticsForOwner(int owner) const {
    if (const OnlineMirror* mirror = Mirror()) {
        for (const NetPlayer& p : mirror->Players())
            if (p.id == owner) return p.cosmetics ? &*p.cosmetics : nullptr;
        return nullptr;
    }
    if (owner != view.localPlayer || !services_.ownCosmetics) return nullptr;
    return services_.ownCosmetics();
}

bool MatchSession::PlanetScreen(const Planet& p, glm::vec2& out) const { return controls_->ScreenOf(ToGlm(p.pos), out); }

float MatchSession::PlanetScreenRadius(const Planet& p) const { return controls_->PlanetRadiusPixels(p); }

void MatchSession::Dump(JsonWriter& w, double now) const {
    // Writes a missing planet as id 0, so a reader can tell "nothing selected" without a null
    // value.
    auto id = [](const Planet* p) { return p ? p->localId : 0; };
    w.Key("match");
    WriteMatchState(w, match, view.status.Text());
    w.Key("selection");
    w.BeginObject();
    w.Field("selected", id(view.selected));
    w.Field("scanSource", id(view.scanSource));
    w.Field("shieldSource", id(view.shieldSource));
    w.Field("empSource", id(view.empSource));
    w.Field("cannonSource", id(view.cannonSource));
    const MapControls& c = *controls_;
    w.Field("mobileOrderSource", id(c.mobileOrderSource));
    w.Field("mobileOrderTarget", id(c.mobileOrderTarget));
    // The window includes its last moment: with mobileOrderUntil at 12.0 it is open at 12.0 and
    // closed just after. It also needs a source.
    w.Field("secondOrderOpen", c.mobileOrderSource && now <= c.mobileOrderUntil);
    w.Field("mobileSkillPlaced", c.mobileSkillPlaced);
    w.Field("mobileSkillKind", c.mobileSkillKind);
    w.Field("mobileMenu", c.mobileMenu);
    w.Field("hasOrder", c.HasMobileOrder(now));
    w.Field("ringShown", planets_->SelectionRing()->Enabled());
    w.Field("blastRingShown", planets_->BlastRing()->Enabled());
    w.EndObject();
    w.Field("battleFires", planets_->BattleFires());
    w.Field("capturesSeen", captures_);
    w.Field("fighters", int64_t(planets_->FightersUsed()));
    DumpCosmetics(w);
    DumpScreenPlanets(w);
    // Every planet body and whether the local player sees it (hidden ones too, for checks of
    // what the fog keeps from him).
    w.Key("bodies");
    w.BeginArray();
    for (const PlanetViews::BodyInfo& b : planets_->Bodies()) {
        const Planet& p = *b.planet;
        w.BeginObject();
        w.Field("id", p.localId);
        w.Field("name", std::string(b.body->Name()));
        w.Field("active", b.body->ActiveSelf());
        glm::vec2 sp;
        const bool onView = controls_->ScreenOf(ToGlm(p.pos), sp);
        w.Field("onView", onView);
        // A planet off the view gets 0, 0 instead of the unset point; `onView` tells that apart
        // from a real corner position.
        w.Field("x", onView ? sp.x : 0.0f);
        w.Field("y", onView ? sp.y : 0.0f);
        w.Field("seed", b.seed);
        w.Field("biome", b.biome);
        w.EndObject();
    }
    w.EndArray();
    int64_t fleetsShown = 0;
    // The condition adds 1 or 0, so hidden fleets and those with no ships left are not counted.
    for (const Fleet* f : match.fleets) fleetsShown += f->shown && f->ships > 0;
    w.Field("fleetsShown", fleetsShown);
    DumpLinks(w);
    w.Key("hud");
    hud_->Dump(w);
    if (effects_) effects_->Dump(w);  // "effects": what the match effects show
    if (online_) {  // "online": what the mirror holds of the server's match
        w.Key("online");
        w.BeginObject();
        online_->Mirror().Dump(w);
        w.Field("connected", online_->Connected());
        w.EndObject();
    }
}

void MatchSession::DumpCosmetics(JsonWriter& w) const {
    // "cosmetics": the looks each player of the match is drawn with (0: the standard ones).
    w.Key("cosmetics");
    w.BeginArray();
    for (int owner = 1; owner <= kMaxPlayers; ++owner) {
        const VexCosmeticLoadout* worn = CosmeticsForOwner(owner);
        // Owners without a loadout get no entry, so a reader must match by `owner` and not by
        // array position.
        if (!worn) continue;
        w.BeginObject();
        w.Field("owner", owner);
        w.Field("frame", FrameStyle(worn));
        w.Field("fleet", planets_->CosmeticStyle(owner, "fleet"));
        w.Field("mother", planets_->CosmeticStyle(owner, "mother"));
        w.EndObject();
    }
    w.EndArray();
}

void MatchSession::DumpScreenPlanets(JsonWriter& w) const {
    w.Key("screenPlanets");
    w.BeginArray();
    const float screenH = App::Current() ? float(App::Current()->ScreenHeight()) : 0;
    for (const auto& up : match.planets) {
        const Planet& p = *up;
        glm::vec2 s;
        // The visibility test comes first, so planets hidden by the fog are left out here, unlike
        // in "bodies".
        if (!p.shown || !PlanetScreen(p, s)) continue;
        w.BeginObject();
        w.Field("id", p.localId);
        w.Field("x", s.x);
        w.Field("y", s.y);
        w.Field("radius", PlanetScreenRadius(p));
        const int owner = match.DisplayOwner(p);
        w.Field("displayOwner", owner);
        const Color c = view.PlayerColor(owner);
        w.Key("color");
        w.BeginArray();
        w.Value(c.r);
        w.Value(c.g);
        w.Value(c.b);
        w.EndArray();
        // The planet's own count badge, in screen pixels with the origin bottom-left.
        const Rect b = hud_->MobilePlanetBadge(p, 0);
        const float scale = hud_->MobileScale();
        w.Key("badge");
        w.BeginObject();
        w.Field("x", b.x * scale);
        // The badge rectangle counts down from the top in HUD units. With height 1000, scale 2,
        // b.y 100 and b.height 20 its lower edge is 240 pixels from the top, so y becomes 760.
        w.Field("y", screenH - (b.y + b.height) * scale);
        w.Field("width", b.width * scale);
        w.Field("height", b.height * scale);
        w.EndObject();
        w.EndObject();
    }
    w.EndArray();
}

void MatchSession::DumpLinks(JsonWriter& w) const {
    // May be null, in which case the dump reports the mesh as not shown with 0 links; the routes
    // are still listed.
    const VexDefenseLinkMesh* mesh = links_.DefenseMesh();
    w.Key("defenseLinks");
    w.BeginObject();
    w.Field("meshShown", mesh && mesh->Shown());
    w.Field("drawn", mesh ? mesh->LinkCount() : 0);
    w.Key("routes");
    w.BeginArray();
    for (const auto& r : links_.DefenseRoutes()) {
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
}

}  // namespace vex
