#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "match/Match.h"
#include "online/NetCommand.h"
#include "online/NetMessage.h"

namespace vex {

// One seat of a match as the room hands it over.
struct MatchSeat {
    int32_t number = 0;  // player number 1..8
    int32_t team = 0;
    int32_t commander = 0;
    bool bot = false;
};

// Invasion timing: the first wave leaves after FirstWave seconds, then one every WavePeriod;
// wave w brings WaveShips(w) ships against each living defender's mother.
namespace InvasionRules {
constexpr int32_t WaveLimit = 10;
constexpr double FirstWave = 60.0;
constexpr double WavePeriod = 30.0;
constexpr int32_t WaveBase = 20;
constexpr int32_t WaveGrowth = 6;
int32_t WaveShips(int32_t wave);
}  // namespace InvasionRules

namespace DominationRules {
constexpr int32_t Percent = 60;
constexpr double Hold = 60.0;
}  // namespace DominationRules

// A server-run match: the shared rules on a generated map, the modes' victory conditions, bots
// for bot seats, commands checked against what the sender may use, and per-player snapshots.
// Pure like the rules: the room drives it with fixed steps.
class MatchRunner {
public:
    MatchRunner(const std::string& gameMode, const std::vector<MatchSeat>& seats, uint32_t seed);

    static constexpr float Step = 1.0f / 30.0f;
    static constexpr int32_t Invaders = 8;

    // One fixed step of the simulation; nothing moves once the match is done.
    void Advance(float dt);
    // Runs one command of a player; false when it changed nothing.
    bool Command(int32_t player, const NetCommand& c);
    // From now on the computer plays this seat (its player left or lost his place).
    void HandToBot(int32_t player);

    bool Done() const { return done_; }
    int32_t Winner() const { return winner_; }
    int32_t WinnerTeam() const { return winnerTeam_; }
    bool Alive(int32_t player) const;
    double Time() const { return match_.time; }
    const Match& Rules() const { return match_; }
    Match& Rules() { return match_; }
    int32_t Wave() const { return wave_; }

    // Writes player's snapshot into out (replacing it): only what that player may see, never
    // more than the protocol's limit. players carries the names and room facts; the match's
    // figures are filled in here.
    void Snapshot(int32_t player, const std::vector<NetPlayer>& players, std::string& out);

private:
    struct PendingEvent {
        NetEvent event;
        double at = 0;
    };
    struct ScanId {
        int32_t owner;
        float x, z;
        double until;
        int32_t id;
    };

    void LayMap(uint32_t seed);
    bool Apply(int32_t player, const NetCommand& c);
    void MarkOwned();
    void WatchBattles();
    void ReportBattles(float dt);
    struct BattleWatch {
        bool armed = false;  // a combat round this step would fire (attackers, a garrison)
        float clock = 0;
        int32_t attacker = 0, defender = 0;
    };
    std::vector<BattleWatch> battleWatch_;
    bool Allies(int32_t a, int32_t b) const {
        return a >= 1 && a <= kMaxPlayers && b >= 1 && b <= kMaxPlayers && allies_[a][b];
    }
    void CheckEnd(float dt);
    void RunWaves();
    void CollectEvents();
    void AddEvent(const char* kind, int32_t owner, int32_t other, Vec3 at, Vec3 to, int32_t target);
    bool InsideMap(float x, float z) const;
    int32_t TeamOf(int32_t player) const;
    bool SeesPoint(int32_t player, Vec3 p, const std::vector<Planet*>& owned) const;
    void BuildMessage(int32_t player, const std::vector<NetPlayer>& players, bool coarse, NetMessage& m);
    // What every seat's snapshot of this step shares, worked out once for all of them.
    struct StepFacts {
        uint64_t step = ~0ull;
        PerPlayer<int32_t> total{};
        std::vector<int32_t> defenseBonus;           // per planet
        std::vector<std::vector<NetForce>> attackers;  // per planet, summed by owner in arrival order
        std::vector<uint16_t> attackedBy;             // per planet: bit p set when player p attacks it
    };
    const StepFacts& Facts();

    std::string gameMode_;
    std::vector<MatchSeat> seats_;
    Match match_;
    bool done_ = false;
    int32_t winner_ = 0, winnerTeam_ = 0;
    double botClock_ = MatchRules::BotPeriod;

    // Domination
    int32_t leader_ = 0, leaderPercent_ = 0;
    double leaderHeld_ = 0;
    // Invasion
    int32_t wave_ = 0;
    std::vector<Planet*> staging_;

    // Per player: planets ever owned (explored areas).
    PerPlayer<std::vector<char>> everOwned_;
    std::vector<PendingEvent> recent_;
    int32_t nextEventId_ = 1;
    std::vector<ScanId> scanIds_;
    int32_t nextScanId_ = 1;
    std::map<std::pair<int32_t, int32_t>, int32_t> skirmishShips_;
    float minX_ = 0, maxX_ = 0, minZ_ = 0, maxZ_ = 0;

    uint64_t steps_ = 0;  // bumped by every step and every command that changed something
    StepFacts facts_;
    bool allies_[kMaxPlayers + 1][kMaxPlayers + 1] = {};  // the teams never change during a match
    std::vector<char> planetsSeen_, fleetsSeen_;
    std::vector<Planet*> owned_;
    NetMessage message_;
};

}  // namespace vex
