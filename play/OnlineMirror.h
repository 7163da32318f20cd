#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "match/GameMode.h"
#include "match/Match.h"
#include "online/NetMessage.h"

namespace vex {

class JsonWriter;
class MatchView;

// What the mirror asks of the screen while it copies a snapshot: bodies for new planets, a clean
// map for a new match, the camera on the home planet, and the fog fed from what the server says
// the local player has explored, sees through his troops and scans. A headless host (tests, the
// benchmark) leaves any of it out.
class MirrorPresenter {
public:
    virtual ~MirrorPresenter() = default;
    virtual void AddPlanetBody(Planet&) {}
    // A new match: every body goes and the fog starts unexplored.
    virtual void ClearMap() {}
    virtual void FocusHome(const Planet&) {}
    virtual void RevealExplored(int32_t /*viewer*/, float /*x*/, float /*z*/, float /*radius*/) {}
    virtual void ClearTroopVision() {}
    virtual void RevealTroops(int32_t /*viewer*/, float /*x*/, float /*z*/, float /*radius*/) {}
    virtual void RevealScan(int32_t /*viewer*/, float /*x*/, float /*z*/, float /*radius*/, float /*remaining*/) {}
};

// Where the mirrored match stands for the front end.
enum class OnlinePhase : uint8_t {
    Idle,     // nothing received yet
    Lobby,    // a "lobby" came: the player waits in a room (the match session is over)
    Match,    // snapshots of a running match
    Results,  // the local player fell or the match is over; snapshots still follow it
    Left,     // online play was left (by the player, or because the place expired)
};

// Domination and invasion progress of the last snapshot (the HUD's objective box).
struct OnlineObjective {
    int32_t dominationLeader = 0;
    int32_t dominationPercent = 0;
    float dominationElapsed = 0;
    int32_t invasionWave = 0;
    int32_t invasionWaveLimit = 0;
    float nextWaveIn = 0;
};

// A server-run match copied into the local records: the server simulates, the mirror keeps the
// same Planet and Fleet records as a practice match and rewrites them from every "state". Records
// are kept across snapshots and found by the server's ids; only new ids make new records (and
// bodies), missing fleets go, missing planets hide. Visual effects the server reports are played
// by raising the rules' own events locally, so the session plays them through the same doors
// (and the same viewer's filter) as offline.
class OnlineMirror {
public:
    OnlineMirror(MatchView& view, MirrorPresenter* presenter = nullptr);
    ~OnlineMirror();
    OnlineMirror(const OnlineMirror&) = delete;
    OnlineMirror& operator=(const OnlineMirror&) = delete;

    // Leaves the connection (VexNetwork::Leave); LeaveOnline calls it.
    std::function<void()> leave;

    // One server message, on the frame loop.
    void ReceiveOnline(const NetMessage& message);
    // Every frame of a running online match: fleets slide to their server positions, the clock
    // runs between snapshots, cannon shells in flight land; the alarm is silent while the
    // connection is down.
    void UpdateOnlineFrame(float dt, bool connected);
    // Leaves online play: the connection goes and the online fields are reset.
    void LeaveOnline();

    // The attacking fighters at a planet: one record per drawn fighter, at most 64 per owner,
    // sharing the owner's ships.
    void SyncAttackers(Planet& planet, const std::vector<NetForce>& forces);
    // One server event, played once.
    void ShowOnlineEffect(const NetEvent& event);

    // The results title of the last snapshot for the mode and outcome.
    static std::string ResultsTitle(GameMode mode, bool done, bool teamVictory, int32_t localTeam, bool localWinner);

    OnlinePhase Phase() const { return phase_; }
    bool OnlineMatch() const { return onlineMatch_; }
    bool OnlineDone() const { return onlineDone_; }
    bool TeamVictory() const { return teamVictory_; }
    bool ResultsOpen() const { return phase_ == OnlinePhase::Results; }
    // The server said the player's place is gone; Notice() holds its words for the lobby footer.
    bool Expired() const { return expired_; }
    const std::string& Notice() const { return notice_; }
    // "online" of a scripted run's dump (into an open object): the phase, the flags, the last
    // event, the room, the known ids in their lists' order.
    void Dump(JsonWriter& w) const;

    // True once, the snapshot the match was first reported over (the collection refresh).
    bool TakeMatchFinished();

    int32_t LastEvent() const { return lastEvent_; }
    double LastServerTime() const { return lastServerTime_; }
    const std::vector<NetPlayer>& Players() const { return players_; }
    const std::vector<NetSpaceBattle>& Interceptions() const { return interceptions_; }
    const OnlineObjective& Objective() const { return objective_; }
    const std::string& RoomCode() const { return roomCode_; }
    int32_t RoomHost() const { return roomHost_; }
    bool PrivateRoom() const { return privateRoom_; }
    int32_t StartCountdown() const { return startCountdown_; }
    int32_t AutoFillCountdown() const { return autoFillCountdown_; }
    // Opponents displays assume when no player list is at hand.
    int32_t BotCount() const { return botCount_; }

    Planet* PlanetByNetId(int32_t id) const;
    Fleet* FleetByNetId(int32_t id) const;
    size_t KnownPlanets() const { return netPlanets_.size(); }
    size_t KnownFleets() const { return netFleets_.size(); }
    // Fleet records made since the mirror was built (new ids, new attacking fighters); a
    // settled match makes none.
    size_t FleetRecordsMade() const { return recordsMade_; }
    // Maps built from a first snapshot since the mirror was made: a resumed match builds none.
    int32_t MapsBuilt() const { return mapsBuilt_; }

private:
    struct NetFleetEntry {
        Fleet* fleet = nullptr;
        uint32_t stamp = 0;
    };

    void Lobby(const NetMessage& m);
    void Snapshot(const NetMessage& m);
    void BeginMatch(const NetMessage& m);
    void ReadPlayers(const NetMessage& m);
    void MirrorPlanets(const NetMessage& m);
    void MirrorPlanet(Planet& p, const NetPlanet& r, bool fresh);
    Planet& NewPlanet(const NetPlanet& r);
    void MirrorFleets(const NetMessage& m);
    void FeedFog(const NetMessage& m);
    void PlayEvents(const NetMessage& m);
    void ShowResults(const NetMessage& m);
    void AdvanceSalvos(float dt);
    Fleet* TakeFleet(int32_t owner, Planet* source, Planet* target, Vec3 pos, bool inFlight);
    void ReturnFleet(Fleet* f);
    Planet* PlanetAt(float x, float z) const;
    void Emit(MatchEventKind kind, const Planet* p, int32_t owner = 0, int32_t other = 0);
    void EmitAt(MatchEventKind kind, float x, float z, float radius, int32_t owner, int32_t other = 0, int32_t value = 0);
    int32_t LocalTeam() const;

    MatchView& view_;
    Match& match_;
    MirrorPresenter* presenter_;
    OnlinePhase phase_ = OnlinePhase::Idle;
    bool onlineMatch_ = false;
    bool onlineDone_ = false;
    bool teamVictory_ = false;
    bool expired_ = false;
    bool matchFinished_ = false;
    std::string notice_;
    std::string roomCode_;
    int32_t roomHost_ = 0;
    bool privateRoom_ = false;
    int32_t startCountdown_ = -1;
    int32_t autoFillCountdown_ = -1;
    int32_t botCount_ = 7;
    int32_t lastEvent_ = 0;
    double lastServerTime_ = 0;
    std::vector<NetPlayer> players_;
    std::vector<NetSpaceBattle> interceptions_;
    OnlineObjective objective_;

    std::unordered_map<int32_t, Planet*> netPlanets_;
    std::vector<Planet*> planetIndex_;  // the same for small ids, by id
    std::unordered_map<int32_t, NetFleetEntry> netFleets_;
    std::vector<int32_t> onlineScans_;   // scan ids already revealed, in arrival order
    std::vector<uint32_t> planetStamp_;  // by localId - 1: the snapshot that last listed the planet
    uint32_t stamp_ = 0;
    // Records of fleets no longer drawn, kept for the next new id: the rules own the memory.
    std::vector<Fleet*> spare_;
    std::vector<Fleet*> ownerScratch_;
    size_t recordsMade_ = 0;
    int32_t mapsBuilt_ = 0;
    uint32_t salvoSerial_ = 0x80000000u;  // apart from the rules' own serials
};

}  // namespace vex
