#pragma once
#include <cstdint>
#include <vector>

#include "match/GameMode.h"
#include "match/MatchStep.h"

namespace vex {

// Invasion timing: the first wave leaves after FirstWave seconds, then one every WavePeriod;
// wave w brings WaveShips(w) ships against each living defender's mother. The invaders play as
// player Invaders, on team 2 against every seat.
namespace InvasionRules {
constexpr int32_t Invaders = 8;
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

// The server's modes as the step's policy. After every bots' turn the invasion sends its due
// wave; the end test is the mode's: the last team standing in "2v2", the defenders' fall or the
// last wave beaten in "invasion", a majority of planets held for a minute in "domination" (or
// the last player standing), the last player standing in "ffa". A match ends through
// Match::EndMatch, so its outcome is the rules' own.
class ServerMatchMode final : public MatchMode {
public:
    // seats: the seats' player numbers in seat order (the invasion's staging points follow it).
    ServerMatchMode(GameMode mode, std::vector<int32_t> seats);

    // Called while the map is laid: the invasion's staging points beyond the map's edge, one
    // behind each defender's mother (the first planets laid, in seat order).
    void Lay(Match& match);

    void AfterTurn(Match& match, float dt) override;
    void EndTest(Match& match, float dt) override;

    GameMode Mode() const { return mode_; }
    // Invasion: waves sent so far, and seconds until the next one (0 once the last has left).
    int32_t Wave() const { return wave_; }
    float NextWaveIn(double time) const;
    // Domination: the player with the most planets, his share of them, and how long he has
    // held the majority.
    int32_t Leader() const { return leader_; }
    int32_t LeaderPercent() const { return leaderPercent_; }
    double LeaderHeld() const { return leaderHeld_; }

private:
    void SendWave(Match& match);
    void DominationTest(Match& match, float dt);
    bool InvadersLeft(const Match& match) const;

    GameMode mode_;
    std::vector<int32_t> seats_;
    std::vector<int32_t> staging_;  // planet ids, one per seat
    int32_t wave_ = 0;
    int32_t leader_ = 0, leaderPercent_ = 0;
    double leaderHeld_ = 0;
};

}  // namespace vex
