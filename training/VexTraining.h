#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "match/Records.h"
#include "match/TrainingGate.h"
#include "training/TrainingHost.h"
#include "training/TrainingTexts.h"

namespace vex {

class Match;
class MatchView;

// The lesson state. Planets are kept by their localId in the lesson's match (0: none) and
// looked up again whenever they are needed, so nothing here outlives the match session.
struct TrainingState {
    bool trainingActive = false;   // a lesson is running
    bool trainingReady = false;    // the lesson was completed
    bool trainingFailed = false;   // the lesson was failed
    int32_t trainingMission = 0;   // lesson index 0..11 (shown as index + 1)
    int32_t trainingStep = 0;
    double trainingStepAt = 0;     // game clock: when the current step began
    int32_t trainingSends = 0;     // player 1's orders since the lesson began
    int32_t trainingSkill = -1;    // kind of the last skill used on the lesson target; -1 none
    int32_t trainingDefensiveHits = 0;  // enemy ships shot down over the home (lesson 3)
    double trainingWaveAt = 0;     // game clock: the next enemy wave (lesson 4)
    bool trainingMoved = false;    // the camera moved more than 0.7 since the lesson began
    bool trainingZoomed = false;   // ... or zoomed by more than 0.3
    bool trainingFocused = false;  // the player focused the camera on his mother
    Vec3 trainingInitialCamera;
    float trainingInitialZoom = 0;
    int32_t trainingHome = 0;
    int32_t trainingSource = 0;
    int32_t trainingTarget = 0;
    int32_t trainingEnemy = 0;
    bool trainingAutoStarted = false;  // training was started in this run (not stored)
    bool trainingReplay = false;       // lessons run in order from 0, whatever the store says
    // Lessons 6 to 11.
    bool trainingVisionHeld = false;     // lesson 10: the target stayed in sight after the scan
    bool trainingInterceptSeen = false;  // lesson 11: a battle in space took place
    int32_t trainingInitialDefense = 0;  // lesson 6: the EMP planet's defence bonus at the start
    int32_t trainingEconomyLarge = 0;    // lesson 6: the large producing planet
    int32_t trainingEconomyCapturedShips = -1;  // lesson 6: the target's ships when it was taken
};

// The twelve guided lessons: each lays a small map, watches the match every frame, advances its
// step when the step's condition is met, refuses every order and skill the step does not ask
// for, and ends completed (the progress store records it) or failed. It is the match's training
// gate while a lesson runs (the rules ask it before orders and skills and let its tick replace
// the bots' turn); the guide panel, the narration and the front end read it and call it.
//
// One object for the whole run of the game: the game owns it and hands it the host. A lesson
// match lives in a session the host makes on request (TrainingHost::StartLessonMatch).
class VexTraining : public TrainingGate {
public:
    static constexpr int LessonCount = TrainingTexts::LessonCount;

    explicit VexTraining(TrainingHost& host);

    const TrainingState& State() const { return state_; }
    // By lesson index.
    static const std::array<const char*, LessonCount>& TrainingNames() { return TrainingTexts::Names; }

    // ---- Starting and ending ----
    // Training has not been started in this run and a lesson is still pending: the main menu
    // starts it once (BeginTraining(true)).
    bool TrainingFirstRun();
    // resume: the first pending lesson (lesson 0 in replay order when none is pending); else
    // lesson 0 in replay order. False when the lesson could not start.
    bool BeginTraining(bool resume);
    // Sets a lesson up in a new match and starts it (also the guide's repeat and next buttons).
    // False, with nothing started, for an index outside 0..11 or when the host made no match.
    bool BeginTrainingMission(int index);
    // The game's return to the main menu ends training (the host calls this from it).
    void LeaveTraining();

    // ---- Every frame ----
    // The lesson's tick: failure, the camera conditions, the step rule. Run by the match's step
    // after the player's input, in place of the bots' turn.
    void TickTraining();
    // The step rules' two moves: the next step begins now; the lesson is completed (recorded,
    // the map frozen, the next lesson offered).
    void TrainingNextStep();
    void TrainingCompleteMission();

    // ---- Gates and counters (the rules call these through the TrainingGate) ----
    bool TrainingAllowsSend(const Planet& from, const Planet& to, int32_t sender);
    void TrainingSent(int32_t owner);
    bool TrainingAllowsSkill(int32_t kind) const;
    void TrainingUsedSkill(int32_t kind, Vec3 centre, int32_t hits);
    void TrainingCannonHit(const Planet& target, bool defensive, int32_t losses);
    // The player focused the camera on his mother (the mother button, the Home key).
    void NoteMotherFocused();

    // ---- What the guide, the narration and the front end read ----
    // The lesson offered after this one; -1 when none.
    int TrainingNextMission();
    // The guide panel's text: the step's instruction, or the completion or failure line.
    std::string TrainingInstruction();
    // What the narration plays: "@failed", "@finished", "@ready", else the instruction.
    std::string TrainingSpeechKey();
    // "lesson:step:completed:failed" (flags "True"/"False"): a new identity is a new line to speak.
    std::string TrainingStateIdentity() const;
    // The planet the guide marks on the map; null when none, and once the lesson has ended.
    Planet* TrainingHighlight() const;
    // The skill button the touch guide marks (a SkillKindId), -1 none.
    int32_t TrainingSkillHint() const;

    // ---- Lessons 6 to 11 ----
    // Lays the lesson's planets (after the home and the enemy mother exist).
    void SetupExtendedTraining(Match& match, int index);
    void TickExtendedTraining();
    bool ExtendedTrainingAllowsSend(const Planet& from, const Planet& to) const;
    // Lessons 7 to 10 open with a choice of commander (step 0).
    bool TrainingCommanderChoice() const;
    void PickTrainingCommander(int32_t commander);
    Planet* ExtendedTrainingHighlight() const;

    // A lesson planet: mothers 2.8 across, others 2 (skill planets take the rules' own size);
    // skill 1 shield, 2 EMP, 3 cannon, -1 none. Lesson planets produce nothing unless a lesson
    // says otherwise.
    static Planet* TrainingPlanet(Match& match, Vec3 position, int32_t owner, int32_t ships, bool mother, int32_t skill);

    // ---- TrainingGate ----
    bool Active() const override { return state_.trainingActive; }
    void Tick(float dt) override { TickTraining(); }
    bool AllowsSend(const Planet& from, const Planet& to, int sender) override { return TrainingAllowsSend(from, to, sender); }
    void Sent(int owner) override { TrainingSent(owner); }
    bool AllowsSkill(int kind) override { return TrainingAllowsSkill(kind); }
    void UsedSkill(int kind, Vec3 center, int hits) override { TrainingUsedSkill(kind, center, hits); }
    void CannonHit(const Planet& target, bool defensive, int losses) override { TrainingCannonHit(target, defensive, losses); }
    bool FreezesBattle(const Planet& planet) override;

private:
    // The lesson's match and view while its session lives (null otherwise).
    Match* LessonMatch() const { return host_.LessonMatch(); }
    MatchView* LessonView() const { return host_.LessonView(); }
    Planet* PlanetOf(int32_t id) const;
    double Now() const;
    bool Running() const { return state_.trainingActive && !state_.trainingReady && !state_.trainingFailed; }
    // Player 1 holds it and no capture is under way there.
    static bool Owned(const Planet* p);
    void SetStatus(const std::string& text);

    // Set-up (LessonSetup.cpp).
    void ResetLessonState(int index);
    void LayLesson(Match& match, int index);
    void LayFirstLessons(Match& match, int index);
    static void ResetLessonPlayers(Match& match);
    void PrepareLessonMatch(Match& match, MatchView& view);
    void OpeningOrders();
    static void PlaceFighters(Match& match, Planet& at, int32_t owner, int32_t count);
    // The scripted enemy's order: half or all of its mother's ships.
    void EnemySends(Planet* to, bool half);

    // The first six lessons' step rules (LessonSteps.cpp); each advances at most one step.
    void StepFirstLessons(Match& match);
    void StepConquest(Match& match);
    void StepScan(Match& match);
    void StepShield(Match& match);
    void StepCannon(Match& match);
    void StepEmp(Match& match);
    void StepRescue(Match& match);
    void UpdateCamera();
    bool LessonFailed(const Match& match) const;
    bool IsSelected(int32_t id) const;

    // Lessons 6 to 11 (ExtendedLessons.cpp).
    // What the lessons' set-up needs once the session exists: lesson 6's defence baseline,
    // lesson 11's opened fog.
    void FinishExtendedSetup(Match& match);
    void StepEconomy(Match& match);
    void StepAdmiral(Match& match);
    void StepGuardian(Match& match);
    void StepEngineer(Match& match);
    void StepScoutVision(Match& match);
    void StepInterception(Match& match);

    // Gates (LessonGates.cpp).
    bool FirstLessonsAllowSend(const Planet& from, const Planet& to) const;

    TrainingHost& host_;
    TrainingState state_;
};

// In the match's records: no fleet in flight heads for the planet.
bool NoFleetInFlightTo(const Match& match, const Planet& planet);
// No fleet of the player is in flight.
bool NoFleetInFlightOf(const Match& match, int32_t owner);

}  // namespace vex
