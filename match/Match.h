#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "match/FleetGrid.h"
#include "match/MatchEvents.h"
#include "match/ObjectPool.h"
#include "match/PlanetNeighbours.h"
#include "match/OrderResults.h"
#include "match/Records.h"
#include "match/StarMap.h"
#include "match/TrainingGate.h"

namespace vex {

// Skill kinds, the same numbers in the rules, the controls, the HUD and the lessons.
enum SkillKindId : int32_t { kSkillNone = -1, kSkillScan = 0, kSkillShield = 1, kSkillEmp = 2, kSkillCannon = 3 };

// Timing and distances shared by several rules.
namespace MatchRules {
constexpr float BattlePeriod = 0.7f;
constexpr float CaptureHold = 5.0f;
constexpr float BotPeriod = 2.0f;
constexpr float VolleyPeriod = 0.5f;
constexpr float SkillCooldown = 20.0f;
constexpr float SkillRadius = 6.0f;
constexpr float ShieldDuration = 5.0f;
constexpr float EmpBlock = 10.0f;
constexpr float CannonRange = 20.0f;
constexpr float ShellInterval = 0.22f;
constexpr float ShellSpeed = 7.0f;
constexpr float ArrivalRadius = 0.55f;
constexpr float LinkDistance = 10.0f;
}  // namespace MatchRules

// Everything a match is: its records, its clock and every rule that changes them. Pure: no
// engine, no threads, no I/O. The game component, the server and the headless runner each own
// one and drive it frame by frame; effects the rules ask for go to `events`.
class Match {
public:
    Match();
    ~Match();
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    // ---- Records and match fields ----
    std::vector<std::unique_ptr<Planet>> planets;  // creation order
    std::vector<Fleet*> fleets;                    // in flight
    PerPlayer<bool> alive{};
    PerPlayer<int32_t> kills{}, captures{}, produced{}, homeworlds{}, eliminations{};
    PerPlayer<int32_t> matchCommanders{};

    float botTimer = 0;
    bool running = false;
    int32_t botCount = 3;
    MatchOutcome outcome;

    std::vector<SpaceSkirmish> spaceSkirmishes;
    std::vector<RouteForce> interceptionGroups;  // creation order; looked up by route key
    std::vector<RoutePair> routePairs;
    std::vector<CannonShot> cannonShots;
    std::vector<ScanCircle> scanCircles;
    // The team table: who plays on which side. Alliances follow it when `teamAlliances` is on
    // (the team modes: "2v2" and "invasion"); otherwise every player fights alone.
    std::vector<MatchPlayer> teams;
    bool teamAlliances = false;

    // The players the computer drives; by default 2 .. botCount + 1.
    std::vector<int32_t> botPlayers;

    // Game time: the match's own clock, advanced only by AdvanceTime.
    double time = 0;
    uint32_t frame = 0;

    // What happened, for everyone: each event names its owner(s) and where it happened, and
    // the host shows or sends it to whoever may see it.
    std::vector<MatchEvent> events;

    TrainingGate* training = nullptr;  // null: no lesson
    // Where a match without a seed gets one (a hash of a fresh random identifier on the host).
    std::function<uint32_t()> freshSeed;

    // ---- Set-up ----
    void StartMatch(std::optional<int32_t> seed = std::nullopt);
    // A match on a map laid out by the caller; `lay` adds the planets through AddPlanet.
    void StartCustomMatch(const std::function<void(Match&)>& lay);
    Planet* AddPlanet(Vec3 position, float size, int32_t owner, bool mother, bool emp, int32_t ships);
    void AddStructure(Planet& p, const char* kind);
    // One planet of a laid-out map: AddPlanet, the skill its kind carries (0 ordinary or
    // mother, 1 EMP, 2 cannon, 3 shield, as StarMap's nodes), and its owner's place in the match.
    Planet* AddMapPlanet(Vec3 position, float size, int32_t owner, bool mother, int32_t kind, int32_t ships);
    // Players in the match: 1 .. botCount + 1.
    int32_t PlayerCount() const { return botCount + 1; }

    // ---- Frame (one whole frame is StepMatch, MatchStep.h) ----
    void AdvanceTime(float dt);
    // Production, battles in space, flight, battles at planets, shells and capture holds.
    void TickSimulation(float dt);
    // Discovery: every owned planet uncovers what lies within 10 of it, for good.
    void Discover();

    // ---- Battles at planets ----
    void Arrive(Fleet& f);
    void ResolveArrival(Fleet& f);
    void SettleBattle(Planet& p);
    void CombatStep(Planet& p);
    void SetOwner(Planet& p, int32_t owner, bool awardCapture);
    int32_t DisplayOwner(const Planet& p) const;

    // ---- Orders ----
    // sender 0: the source's owner.
    SendResult Send(Planet* from, Planet* to, bool half, int32_t sender = 0);
    // The same checks without sending: what Send would answer now.
    SendResult CheckSend(const Planet* from, const Planet* to, bool half, int32_t sender = 0) const;
    int32_t AvailableTroops(const Planet& p, int32_t owner) const;

    // ---- Battles in space ----
    void UpdateInterceptions(float dt);
    static int64_t RouteKey(const Planet& source, const Planet& target, int32_t owner);
    const RouteForce* FindGroup(int64_t key) const;

    // ---- Skills ----
    SkillResult UseScan(Planet* source, Vec3 center);
    SkillResult UseShieldArea(Planet* source, Vec3 center);
    SkillResult UseEmp(Planet* source, Vec3 center);
    SkillResult UseCannon(Planet* source, Planet* target);
    // The checks a skill makes before it acts, without acting (kind: a SkillKindId).
    SkillResult CheckSkill(int32_t kind, const Planet* source, Vec3 center, const Planet* target = nullptr) const;
    bool CanCannonTarget(const Planet* source, const Planet* target) const;
    int32_t HostileOrbitShips(const Planet& p, int32_t owner) const;
    static int32_t SkillKind(const Planet* p);
    // Seconds until sending from p is free again for `player` (the owner's block, and the
    // player's own when his ships wait there).
    float PlanetEmpRemaining(const Planet& p, int32_t player) const;

    // ---- Commanders, alliances and defense links ----
    int32_t CommanderFor(int32_t owner) const;
    float TravelSpeed(int32_t owner) const;
    float SkillCooldownFor(int32_t owner, float duration) const;
    float ScanDurationFor(int32_t owner) const;
    // The default line-up: player i leads under commander (i - 1) % 4.
    void SetMatchCommanders();
    bool AreAllies(int32_t a, int32_t b) const;
    bool DefenseConnected(const Planet& a, const Planet& b) const;
    int32_t DefenseLinkCount(const Planet& p) const;
    int32_t DefenseBonus(const Planet& p) const;
    // DefenseBonus of every planet, in list order, in one pass.
    void DefenseBonuses(std::vector<int32_t>& out) const;

    // ---- Visibility ----
    bool TroopsSee(Vec3 point, int32_t owner) const;
    // A point a player sees: within 10 of one of his planets, or near his troops.
    bool SeesPoint(int32_t player, Vec3 point) const;
    bool VisibleTo(const Planet& p, int32_t owner) const;
    // What one player sees, planet by planet and fleet by fleet in list order: the same rules
    // the local player's bodies are shown by (the server sends each player only this).
    void SeenBy(int32_t player, std::vector<char>& planetsSeen, std::vector<char>& fleetsSeen) const;
    void OwnedPlanets(int32_t player, std::vector<Planet*>& out) const;

    // ---- Mothers, elimination, results ----
    void AdvanceMotherCapture(Planet& p, float delta);
    // What threatens a player's mother now: the enemy ships on it, at it and closing in within
    // 10, and the seconds left of its capture hold once it has fallen.
    MotherThreat MotherThreatFor(int32_t player) const;
    int32_t TotalShips(int32_t owner) const;
    // Ends the match: it stops running, `outcome` names the winner (0: none), and a
    // MatchEnded event tells everyone.
    void EndMatch(int32_t winner, int32_t winnerTeam = 0);
    // The computer players' turn; what each did is appended to `actions` when given.
    void Bots(std::vector<BotAction>* actions = nullptr);

    // ---- Helpers for the hosts ----
    Planet* PlanetById(int32_t localId) const;
    bool IsBot(int32_t player) const;
    // A fleet placed in flight by a host (the headless runner's "fleet" action, the mirror).
    Fleet* PlaceFleet(int32_t owner, Planet* source, Planet* target, Vec3 pos, int32_t ships, float delay);
    // A fleet already at `at` (a lesson's placed fighters): the arrival rule runs on it now, so
    // it joins the planet's attackers (or its garrison) before the next battle step.
    void PlaceArrivingFleet(int32_t owner, Planet& at, int32_t ships);
    // A host that writes records directly (the online mirror rewriting fleets and attackers from
    // a snapshot) says so here, so the sight caches are rebuilt before the next question.
    void RecordsChanged() {
        MarkFleetsMoved();
        MarkAttackersChanged();
    }
    // An event at a planet (its id and position), as the rules raise them; hosts that raise
    // events of their own (the online mirror) make them the same way.
    static MatchEvent EventAt(MatchEventKind kind, const Planet* p, int32_t owner = 0, int32_t other = 0);
    // Hash of every field the rules read: equal hashes, equal matches.
    uint64_t StateHash() const;
    size_t LiveFleets() const { return fleetPool_.Live(); }

private:
    void ClearMatch();
    void ResetStatistics();
    Fleet* NewFleet();
    void DestroyFleet(Fleet* f);
    void RemoveAttacker(Planet& p, size_t index);
    void CompactFleets();
    void Emit(MatchEventKind kind, const Planet* p = nullptr, int32_t owner = 0, int32_t other = 0);
    void EmitAt(MatchEventKind kind, Vec3 pos, float radius, int32_t owner, int32_t other = 0);
    void Cooldown(Planet& source);
    void AdvanceCannonShots(float dt);
    void CannonImpact(CannonShot& shot, int shell);
    void MoveFleets(float dt);
    void ProducePlanets(float dt);
    void FightPlanetBattles(float dt);
    void OpenSpaceBattles(float dt);
    void ResolveSpaceBattles(float dt);
    void EndSpaceBattle(SpaceSkirmish& s);
    RouteForce& GroupFor(Fleet& f);
    // The fleets of one route group taking part in a battle at pos.
    void Collect(int32_t group, Vec3 pos, std::vector<Fleet*>& out);
    void UpdateMapBounds();
    void EnsureFleetGrid(int32_t owner) const;
    void EnsureAttackerPlanets() const;
    bool TrainingActive() const { return training && training->Active(); }

    ObjectPool<Fleet> fleetPool_;
    uint32_t nextSerial_ = 1;
    uint32_t claimStamp_ = 0;
    std::unordered_map<int64_t, int32_t> groupIndex_;
    std::unordered_map<int64_t, int32_t> routeIndex_;
    std::vector<Fleet*> sideA_, sideB_;
    std::vector<int32_t> activeGroups_;  // groups holding fleets this frame
    bool allied_[kPlayerSlots][kPlayerSlots] = {};
    float speed_[kPlayerSlots] = {};
    mutable std::vector<Planet*> ownedScratch_;
    struct SightCentre {
        float x, z, reachSq;
    };
    mutable std::vector<SightCentre> sightCentres_;
    void FleetsSeenBy(int32_t player, const std::vector<Planet*>& owned, std::vector<char>& seen) const;
    void Record(std::vector<BotAction>* actions, BotAction::Kind kind, int32_t player, const Planet& source,
                const Planet* target, Vec3 center, SendResult send, SkillResult skill);

    // Caches behind the visibility queries, rebuilt when what they summarise has changed.
    mutable FleetGrid fleetGrid_;
    PlanetNeighbours neighbours_;  // planets within 10 of each planet
    mutable PerPlayer<std::vector<Planet*>> attackerPlanets_;  // per owner: planets where his ships wait or fight
    mutable bool attackerPlanetsDirty_ = true;
    void MarkFleetsMoved() { fleetGrid_.MarkDirty(); }
    void MarkAttackersChanged() { attackerPlanetsDirty_ = true; }
};

}  // namespace vex
