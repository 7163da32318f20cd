// The server's modes: the invasion's waves and every mode's end.
#include "server/ServerMatchMode.h"

#include <algorithm>
#include <cmath>

namespace vex {

int32_t InvasionRules::WaveShips(int32_t wave) {
    // Waves grow with the square of their number: 26, 44, 74, ... 620 ships, 2,510 in all. An
    // idle mother makes about 960 ships in the five and a half minutes and falls by the middle
    // waves; a defender who takes and links the planets around it outproduces the growth.
    return WaveBase + WaveGrowth * wave * wave;
}

namespace {

bool Alive(const Match& m, int32_t player) { return player >= 1 && player <= kMaxPlayers && m.alive[player]; }

int32_t TeamOf(const Match& m, int32_t player) {
    for (const MatchPlayer& p : m.teams)
        if (p.id == player) return p.team;
    return 0;
}

}  // namespace

ServerMatchMode::ServerMatchMode(GameMode mode, std::vector<int32_t> seats) : mode_(mode), seats_(std::move(seats)) {}

void ServerMatchMode::Lay(Match& m) {
    if (mode_ != GameMode::Invasion) return;
    // The invaders gather beyond the map's edge, one staging point behind each defender, and
    // never produce there: every ship they bring comes with a wave.
    for (size_t i = 0; i < seats_.size(); ++i) {
        const Vec3 home = m.planets[i]->pos;
        const float len = std::sqrt(home.x * home.x + home.z * home.z);
        const Vec3 dir = len > 0.01f ? Vec3{home.x / len, 0, home.z / len} : Vec3{1, 0, 0};
        Planet* stage = m.AddPlanet(dir * 27.0f, 1.6f, InvasionRules::Invaders, false, false, 0);
        stage->rate = 0;
        staging_.push_back(stage->localId);
    }
    m.alive[InvasionRules::Invaders] = true;
}

float ServerMatchMode::NextWaveIn(double time) const {
    if (wave_ >= InvasionRules::WaveLimit) return 0.0f;
    const double next = InvasionRules::FirstWave + InvasionRules::WavePeriod * wave_;
    return static_cast<float>(std::max(0.0, next - time));
}

void ServerMatchMode::AfterTurn(Match& m, float) {
    if (mode_ == GameMode::Invasion) SendWave(m);
}

void ServerMatchMode::SendWave(Match& m) {
    if (wave_ >= InvasionRules::WaveLimit) return;
    const double due = InvasionRules::FirstWave + InvasionRules::WavePeriod * wave_;
    if (m.time < due) return;
    ++wave_;
    const int32_t ships = InvasionRules::WaveShips(wave_);
    for (size_t i = 0; i < seats_.size() && i < staging_.size(); ++i) {
        const int32_t defender = seats_[i];
        if (!Alive(m, defender)) continue;
        // Aim at the defender's mother while it stands, else at his biggest planet.
        Planet* target = nullptr;
        for (auto& p : m.planets)
            if (p->owner == defender && p->mother) target = p.get();
        if (!target)
            for (auto& p : m.planets)
                if (p->owner == defender && (!target || p->ships > target->ships)) target = p.get();
        Planet* stage = m.PlanetById(staging_[i]);
        if (!target || !stage) continue;
        // Ten columns a little apart, so the wave is seen coming and can be met in space.
        const Vec3 dir = (target->pos - stage->pos).Normalized();
        const Vec3 side = SideOf(dir);
        for (int32_t k = 0; k < 10; ++k) {
            const int32_t part = ships / 10 + (k < ships % 10 ? 1 : 0);
            if (part <= 0) continue;
            const Vec3 pos = stage->pos + side * (static_cast<float>(k % 5 - 2) * 0.3f);
            m.PlaceFleet(InvasionRules::Invaders, stage, target, pos, part, static_cast<float>(k / 5) * 0.6f);
        }
    }
}

bool ServerMatchMode::InvadersLeft(const Match& m) const {
    for (const Fleet* f : m.fleets)
        if (f->inFlight && f->owner == InvasionRules::Invaders && f->ships > 0) return true;
    for (auto& p : m.planets) {
        for (const Fleet* a : p->attackers)
            if (a->owner == InvasionRules::Invaders && a->ships > 0) return true;
        // A planet the invaders still hold in a capture keeps the wave alive.
        if (p->owner == InvasionRules::Invaders && p->captureActive) return true;
    }
    return false;
}

void ServerMatchMode::EndTest(Match& m, float dt) {
    int32_t aliveCount = 0, last = 0;
    bool team1 = false, team2 = false;
    for (int32_t seat : seats_)
        if (Alive(m, seat)) {
            ++aliveCount;
            last = seat;
            (TeamOf(m, seat) == 1 ? team1 : team2) = true;
        }
    switch (mode_) {
        case GameMode::Invasion:
            if (aliveCount == 0) return m.EndMatch(0, 2);
            if (wave_ >= InvasionRules::WaveLimit && !InvadersLeft(m)) m.EndMatch(0, 1);
            return;
        case GameMode::Teams2v2:
            if (!team1 || !team2) m.EndMatch(0, team1 ? 1 : (team2 ? 2 : 0));
            return;
        case GameMode::Domination:
            if (aliveCount <= 1) return m.EndMatch(last, 0);
            return DominationTest(m, dt);
        case GameMode::Ffa:
            if (aliveCount <= 1) m.EndMatch(last, 0);
            return;
    }
}

void ServerMatchMode::DominationTest(Match& m, float dt) {
    // The owner of the most planets (the lowest number on a tie) leads.
    PerPlayer<int32_t> owned{};
    for (auto& p : m.planets)
        if (p->owner >= 1 && p->owner <= kMaxPlayers) ++owned[p->owner];
    int32_t leader = 0;
    for (int32_t i = 1; i <= kMaxPlayers; ++i)
        if (owned[i] > 0 && (leader == 0 || owned[i] > owned[leader])) leader = i;
    const int32_t total = static_cast<int32_t>(m.planets.size());
    const int32_t percent = total > 0 && leader > 0 ? owned[leader] * 100 / total : 0;
    if (leader != leader_ || percent < DominationRules::Percent) leaderHeld_ = 0;
    leader_ = leader;
    leaderPercent_ = percent;
    if (percent >= DominationRules::Percent) {
        leaderHeld_ += dt;
        if (leaderHeld_ >= DominationRules::Hold) m.EndMatch(leader, 0);
    }
}

}  // namespace vex
