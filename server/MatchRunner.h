#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "match/GameMode.h"
#include "match/Match.h"
#include "online/NetCommand.h"
#include "online/NetMessage.h"
#include "server/ServerMatchMode.h"

namespace vex {

// One seat of a match as the room hands it over.
struct MatchSeat {
    int32_t number = 0;  // player number 1..8
    int32_t team = 0;
    int32_t commander = 0;
    bool bot = false;
};

// A server-run match: the shared rules on a generated map, stepped through StepMatch with the
// server's mode (ServerMatchMode), bots for bot seats, commands checked against what the sender
// may use, and per-player snapshots. Pure like the rules: the room drives it with fixed steps
// and hands in commands between them.
class MatchRunner {
public:
    MatchRunner(GameMode mode, const std::vector<MatchSeat>& seats, uint32_t seed);

    static constexpr float Step = 1.0f / 30.0f;
    static constexpr int32_t Invaders = InvasionRules::Invaders;

    // One fixed step of the simulation; nothing moves once the match is done.
    void Advance(float dt);
    // Runs one command of a player at once; false when it changed nothing.
    bool Command(int32_t player, const NetCommand& c);
    // From now on the computer plays this seat (its player left or lost his place).
    void HandToBot(int32_t player);

    bool Done() const { return match_.outcome.ended; }
    int32_t Winner() const { return match_.outcome.winner; }
    int32_t WinnerTeam() const { return match_.outcome.winnerTeam; }
    bool Alive(int32_t player) const;
    double Time() const { return match_.time; }
    GameMode Mode() const { return gameMode_; }
    const Match& Rules() const { return match_; }
    Match& Rules() { return match_; }
    int32_t Wave() const { return mode_.Wave(); }

    // Writes player's snapshot into out (replacing it): only what that player may see, never
    // more than the protocol's limit. players carries the names and room facts; the match's
    // figures are filled in here. roster names that list of players: seats of one round pass
    // the same non-zero number with the same list, and the players' part of the text, the same
    // for every seat, is then written once for all of them (0: written for this call alone).
    void Snapshot(int32_t player, const std::vector<NetPlayer>& players, std::string& out, uint64_t roster = 0);
    // The same snapshot built as a whole message and written by the record codec, as every
    // other message is: what Snapshot's own writer must give byte for byte (the tests hold
    // the two together), and the way an oversized snapshot is cut down.
    void SnapshotByRecord(int32_t player, const std::vector<NetPlayer>& players, std::string& out);

private:
    struct PendingEvent {
        NetEvent event;
        double at = 0;
        std::string text;  // the event's record, the same in every snapshot that shows it
    };
    // A planet's record as every seat of one step sees it, in three pieces around the two
    // fields that depend on the seat ("empRemaining" and "permanent", cut at emp and
    // permanent): written once per step for all the seats that see the planet, and kept for
    // the next steps while the record's bits stay the same (a neutral planet, a quiet one).
    struct PlanetText {
        uint64_t step = ~0ull;
        uint32_t emp = 0, permanent = 0;
        std::string text;
        std::string bits;  // the record's bits it was written from
    };
    struct StateHook;
    struct PlanetHook;
    struct ScanId {
        int32_t owner;
        float x, z;
        double until;
        int32_t id;
    };

    void LayMap(uint32_t seed);
    bool Apply(int32_t player, const NetCommand& c);
    void MarkOwned();
    bool Allies(int32_t a, int32_t b) const {
        return a >= 1 && a <= kMaxPlayers && b >= 1 && b <= kMaxPlayers && allies_[a][b];
    }
    // The match's own events of the last step or command, as the snapshots' events.
    void CollectEvents();
    void AddEvent(const char* kind, int32_t owner, int32_t other, Vec3 at, Vec3 to, int32_t target);
    // After a step: events older than their life are no longer sent; scans keep their ids.
    void ForgetOldEvents();
    void TrackScans();
    bool InsideMap(float x, float z) const;
    int32_t NetIdOf(int32_t localId) const;

    // The snapshot, section by section, in the order they are worked out. The players' list is
    // left as it is (PlayersText fills it).
    void BuildMessage(int32_t player, bool coarse, NetMessage& m);
    // The players' list of this step in message_ and as text, for the given roster.
    std::string_view PlayersText(const std::vector<NetPlayer>& players, uint64_t roster);
    // The message as JSON, its players' list given as text.
    static void Encode(const NetMessage& m, std::string_view players, std::string& out);
    void WriteHeader(int32_t player, NetMessage& m) const;
    void WritePlayers(const std::vector<NetPlayer>& players, NetMessage& m);
    void WritePlanets(int32_t player, NetMessage& m);
    // Planet i's record for a seat's slot (0: none), and the two fields of it that depend on
    // the slot.
    void FillPlanet(size_t i, int32_t slot, NetPlanet& np);
    void SeatPart(const Planet& p, int32_t slot, float& empRemaining, bool& permanent) const;
    const PlanetText& PlanetPieces(size_t i);
    bool EventSeen(const PendingEvent& e, int32_t player) const;
    // The snapshot written straight from the rules and this step's shared pieces.
    void WriteText(int32_t player, std::string_view players, std::string& out);
    // An oversized snapshot cut down to the protocol's limit, written again into out.
    void Shrink(int32_t player, std::string& out);
    void WriteFleets(int32_t player, bool coarse, NetMessage& m) const;
    void WriteAreas(int32_t player, bool coarse, NetMessage& m);
    void WriteEvents(int32_t player, bool coarse, NetMessage& m) const;
    void WriteInterceptions(int32_t player, NetMessage& m) const;
    bool Watcher(int32_t player) const { return player >= 1 && player <= kMaxPlayers; }

    // What every seat's snapshot of this step shares, worked out once for all of them.
    struct StepFacts {
        uint64_t step = ~0ull;
        PerPlayer<int32_t> total{};
        std::vector<int32_t> defenseBonus;           // per planet
        std::vector<std::vector<NetForce>> attackers;  // per planet, summed by owner in arrival order
        std::vector<uint16_t> attackedBy;             // per planet: bit p set when player p attacks it
    };
    const StepFacts& Facts();

    GameMode gameMode_;
    std::vector<MatchSeat> seats_;
    Match match_;
    ServerMatchMode mode_;

    // Per player: planets ever owned (explored areas).
    PerPlayer<std::vector<char>> everOwned_;
    std::vector<PendingEvent> recent_;
    int32_t nextEventId_ = 1;
    std::vector<ScanId> scanIds_;
    int32_t nextScanId_ = 1;
    float minX_ = 0, maxX_ = 0, minZ_ = 0, maxZ_ = 0;

    uint64_t steps_ = 0;  // bumped by every step and every command that changed something
    StepFacts facts_;
    bool allies_[kMaxPlayers + 1][kMaxPlayers + 1] = {};  // the teams never change during a match
    std::vector<char> planetsSeen_, fleetsSeen_;
    std::vector<PlanetText> planetTexts_;  // per planet
    NetPlanet planetScratch_;
    std::string bitsScratch_;
    NetMessage message_;
    std::string playersText_;       // message_.players as JSON
    uint64_t playersRoster_ = 0;    // the roster and step it was written for
    uint64_t playersStep_ = ~0ull;
};

}  // namespace vex
