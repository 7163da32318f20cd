#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndHost.h"
#include "frontend/KeldaIntro.h"
#include "play/MatchSession.h"
#include "play/SessionServices.h"
#include "online/VexNetwork.h"
#include "sim/Scenario.h"

namespace vex {

class Camera;
class GameAccount;
class GameCollection;
class GameMetrics;
class GameSound;
class GameTraining;
class GameUpdates;
class TrainingGate;
class Settings;
class VexFog;
class VexmoraCamera;

// What the command line asked of the game.
struct GameOptions {
    int bots = 3;
    std::optional<int32_t> seed;
    bool mobileControls = false;
    // --practice: straight into a local match, past the splash and the menus.
    bool practice = false;
    // --scenario FILE: straight into a local match on a vexmora-sim scenario's map (its planets,
    // bots, commanders and teams; its timed actions are the runner's, not played here).
    std::shared_ptr<const Scenario> scenario;
    // --no-training: no lesson starts by itself and none comes before practice or online play
    // (the training overlay still offers them). For tests and bug reports that expect the home
    // screen on fresh settings.
    bool noTraining = false;
    // --metrics: the usage records of Android and browser builds on a desktop too (development
    // and tests, against the server VEX_SERVER_URL names).
    bool metrics = false;
};

// The game's central component, kept thin: it owns what outlives a match (the scene around it —
// camera, fog, lights, backdrop, shared materials — the stored settings and the sound), the
// intro splash, the front end's screens and the match session while one runs, and forwards the
// engine's moments to whichever shows.
class VexmoraGame : public Component, public FrontEndHost {
public:
    explicit VexmoraGame(GameOptions options);
    ~VexmoraGame() override;

    GameOptions options;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnGui() override;
    void OnPause(bool paused) override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts a local match against options.bots bots: a new match session.
    void StartMatch(std::optional<int32_t> seed);
    // A match on a map the caller lays out (lessons, tests), in a new session the same way.
    void StartCustomMatch(const std::function<void(Match&)>& lay);
    // A training lesson's match (the lessons' host asks for it): the new session, or null.
    MatchSession* StartLesson(const std::function<void(Match&)>& lay, TrainingGate& gate);
    // The lessons, their progress and the narrator (from Start on).
    GameTraining* Training() { return training_.get(); }
    // The usage records' hooks (from Start on) and the self-updater (where it runs, else null).
    GameMetrics* Metrics() { return metrics_.get(); }
    GameUpdates* Updates() { return updates_.get(); }
    // Ends the running match: its session and everything of it goes.
    void EndSession();
    // Back to the home screen from anywhere (the pause menu's "OPUŚĆ MECZ", the results, the
    // lobby's back actions): nothing of a match survives.
    void ReturnToMobileMainMenu() override;
    FrontEnd& Front() { return *frontEnd_; }
    const FrontEnd& Front() const { return *frontEnd_; }
    // The running match, or null.
    MatchSession* Session() { return session_.get(); }
    const MatchSession* Session() const { return session_.get(); }

    // The state a scripted run checks: the match, the selection, where each planet is, the HUD.
    std::string DumpJson() const;

    Camera* cam = nullptr;
    VexmoraCamera* navigation = nullptr;
    VexFog* fogOfWar = nullptr;  // the fog of war on the camera

private:
    void BuildScene();
    void Retire();
    // The match of the session has just ended: the results screen takes over.
    void OpenResults();
    MatchResults Results() const;
    double RealNow() const;

    // What the front end asks of the game.
    void StartPractice(int bots) override;
    Settings* StoredSettings() override { return settings_.get(); }
    const AccountView& Account() const override;
    // The account overlay's and the profile's requests, to the account component.
    void AccountSignIn() override;
    void AccountSignOut() override;
    void AccountSaveNick(const std::string& nick) override;
    void AccountRefresh() override;
    bool SoundOn() const override;
    void SetSoundOn(bool on) override;
    std::string MusicCaption() const override;
    void CycleMusic() override;
    bool TouchScheme() const override { return options.mobileControls; }
    bool MobilePlatform() const override;
    std::string Version() const override;
    // Online play: the front end's lobby through the one connection to the game server.
    bool MenuConnect(const OnlineJoin& join) override;
    void SendLobby(const NetCommand& command) override;
    void LeaveOnline() override;
    bool NetworkConnected() const override { return network_ && network_->Connected; }
    bool NetworkWanted() const override { return network_ && network_->Wanted(); }
    const std::string& NetworkError() const override;
    // Training: the lessons' count on the overlay, the pending-lesson rule, and the start.
    int PendingLessons() override;
    bool LessonsFirst() override;
    void BeginTraining(bool resume) override;
    // The collection: the hangar's, the cosmetics' and the rewards' source.
    CollectionHost* Collections() override;
    UpdateDialogSource* Updater() override;
    // The updater and the usage records (GameServices.cpp).
    void StartServices();
    void ServicesFrame();
    // A local match's session has just started, or the one that ran ended or was left.
    void LocalMatchStarted();
    void LocalMatchEnded(bool abandoned);
    // Every message of the game server, once per frame, in arrival order.
    void ReceiveNetwork(const NetMessage& message);

    SessionServices services_;
    std::unique_ptr<Settings> settings_;  // the player's stored settings, shared by every piece
    std::unique_ptr<GameSound> sound_;    // effect cues, mother alarm, music
    std::unique_ptr<GameAccount> account_;  // before the network client, which asks it for tickets
    std::unique_ptr<VexNetwork> network_;  // the connection to the game server (VEX_SERVER_URL)
    std::unique_ptr<GameTraining> training_;  // before the sessions: a lesson's guide outlives its match
    std::unique_ptr<GameCollection> collection_;  // before the sessions: they ask it what the commander wears
    std::unique_ptr<GameMetrics> metrics_;    // usage records: the hooks and their queue
    std::unique_ptr<GameUpdates> updates_;    // the self-updater (Android, the touch scheme)
    std::unique_ptr<MatchSession> session_;
    // A session that ended this frame: its scene objects go at the end of the frame, so it is
    // freed at the start of the next.
    std::unique_ptr<MatchSession> retired_;
    KeldaIntro intro_;
    std::unique_ptr<FrontEnd> frontEnd_;
    AccountView noAccount_;  // before Start: ready, signed out
    bool resultsShown_ = false;
    bool started_ = false;
};

}  // namespace vex
