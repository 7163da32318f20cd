#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "art/stations/StationSet.h"
#include "control/MapControls.h"
#include "hud/MatchHud.h"
#include "match/Match.h"
#include "play/DefenseLinkView.h"
#include "play/MatchDriver.h"
#include "play/MatchView.h"
#include "play/OnlineDriver.h"
#include "play/OrderSink.h"
#include "play/PlanetViews.h"
#include "play/SessionServices.h"

namespace vex {

class JsonWriter;
class MatchEffects;
class Node;

// One match from its start to its end: the rules, the local player's view (selection, armed
// skills, status line), the order sink, the map controls, the HUD, the planet and fleet views,
// the defence links, the match effects and stations, and the driver that moves it on. Made
// when a match starts and destroyed when it ends: leaving a match is destroying this object.
class MatchSession {
public:
    // A practice match against `bots` computer players on a generated map (seed: the map).
    static std::unique_ptr<MatchSession> Practice(const SessionServices& services, int bots, std::optional<int32_t> seed);
    // A match on a map the caller lays out (lessons, tests), with the practice rules.
    static std::unique_ptr<MatchSession> Custom(const SessionServices& services, const std::function<void(Match&)>& lay);
    // A match `start` sets up itself (it calls StartMatch or StartCustomMatch): a scenario's map.
    static std::unique_ptr<MatchSession> Started(const SessionServices& services, const std::function<void(Match&)>& start);
    // A training lesson's match: the map `lay` lays out, moved on by the lesson (`gate`) instead
    // of computer players, with the lesson's guide over the HUD (services.trainingGuide) and its
    // ear on the mother button (services.motherFocused). The start's events are already drained
    // when it returns, so what the lesson writes on the status line next stays there.
    static std::unique_ptr<MatchSession> Lesson(const SessionServices& services, const std::function<void(Match&)>& lay,
                                                TrainingGate& gate);

    // A match the game server runs: the records mirror its snapshots (fed to Mirror()), the
    // player's orders leave as commands through `link`.
    static std::unique_ptr<MatchSession> Online(const SessionServices& services, OnlineLink link);

    explicit MatchSession(const SessionServices& services);
    ~MatchSession();
    MatchSession(const MatchSession&) = delete;
    MatchSession& operator=(const MatchSession&) = delete;

    Match match;
    MatchView view{match};

    // The engine's moments, forwarded by the game component.
    void Frame(float dt, double realTime);
    void LateFrame(float dt);
    void Gui();
    void Pause(bool paused);
    // The session's part of a scripted run's dump (into an open object).
    void Dump(JsonWriter& w, double realTime) const;

    MapControls& Controls() { return *controls_; }
    const MapControls& Controls() const { return *controls_; }
    MatchHud& Hud() { return *hud_; }
    const MatchHud& Hud() const { return *hud_; }
    PlanetViews& Planets() { return *planets_; }
    const PlanetViews& Planets() const { return *planets_; }
    DefenseLinkView& Links() { return links_; }
    const DefenseLinkView& Links() const { return links_; }
    MatchEffects* Effects() const { return effects_; }
    Node& Root() const { return *root_; }
    int CapturesSeen() const { return captures_; }
    // The online mirror of an online session; null in a match simulated here.
    OnlineMirror* Mirror() const { return online_ ? &online_->Mirror() : nullptr; }
    // Screen position of a planet (pixels, origin bottom-left); false when off the view's front.
    bool PlanetScreen(const Planet& p, glm::vec2& out) const;
    float PlanetScreenRadius(const Planet& p) const;
    // What a player wears in this match: online his loadout in the server's player list (none
    // for bots and guests), offline the commander's own for the local player and none for the
    // computer players.
    const VexCosmeticLoadout* CosmeticsForOwner(int owner) const;

private:
    MatchSession(const SessionServices& services, OnlineLink* online);
    // After the records are laid: bodies, the fresh fog, the camera on the home planet.
    void Begin(int32_t localCommander);
    void DrainEvents();
    void WireHud();
    void DumpScreenPlanets(JsonWriter& w) const;
    void DumpCosmetics(JsonWriter& w) const;
    void DumpLinks(JsonWriter& w) const;

    const SessionServices& services_;
    Node* root_ = nullptr;  // every scene object of the match hangs below it
    MatchEffects* effects_ = nullptr;
    StationSet stations_;
    std::unique_ptr<OrderSink> orders_;
    std::unique_ptr<MapControls> controls_;
    std::unique_ptr<MatchHud> hud_;
    std::unique_ptr<PlanetViews> planets_;
    DefenseLinkView links_;
    std::unique_ptr<MatchDriver> driver_;
    OnlineDriver* online_ = nullptr;  // driver_ when the server runs the match
    int captures_ = 0;
};

}  // namespace vex
