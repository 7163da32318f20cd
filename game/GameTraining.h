#pragma once
#include <string>

#include "hud/TrainingGuide.h"
#include "training/TrainingHost.h"
#include "training/VexTraining.h"
#include "training/VexTrainingProgress.h"

namespace vex {

class GameSound;
class JsonWriter;
class MatchSession;
class Node;
class Settings;
class VexTrainingVoice;
class VexmoraGame;

// The game's training: the progress store over the player's stored settings, the one lesson
// machinery of the run, the narrator (added to the game's node the first time a lesson asks for
// it) and the guide over the lesson's HUD. It is the lessons' host (their matches are the game's
// sessions, their camera the strategy camera) and the guide's source (what the panel shows,
// what its buttons do).
class GameTraining : public TrainingHost, public TrainingGuideSource {
public:
    // autoStart: the first pending lesson opens by itself once the home screen shows, and a
    // pending lesson comes before practice and online play; off with --no-training, or when the
    // game was started straight into a match.
    GameTraining(VexmoraGame& game, Settings& settings, Node& gameNode, GameSound* sound, bool autoStart);
    ~GameTraining() override;
    GameTraining(const GameTraining&) = delete;
    GameTraining& operator=(const GameTraining&) = delete;

    VexTraining& Lessons() { return training_; }
    const VexTraining& Lessons() const { return training_; }
    VexTrainingProgress& Progress() override { return progress_; }
    // Null until a lesson first asked for the narrator.
    VexTrainingVoice* ExistingVoice() const { return voice_; }
    VexTrainingVoice& Voice();

    // ---- the game's moments ----
    // The home screen shows: the first pending lesson is due to start by itself.
    bool FirstRunDue();
    // A pending lesson comes first: the lobby's connect and the practice start open it instead.
    bool LessonsFirst();
    int PendingLessons();
    bool BeginTraining(bool resume) { return training_.BeginTraining(resume); }
    // Late in every frame: the narrator follows the lesson (held while `held`: the pause menu or
    // the intro splash), the music ducks under him.
    void LateFrame(bool held);
    // The game went back to the main menu: training is over and the narrator falls silent.
    void Left();
    // The game's component was disabled or is going: silence, no ducking.
    void Silence();
    // "training": the lesson state, the progress and the narrator.
    void Dump(JsonWriter& w);

    // ---- TrainingHost ----
    void ReturnToMainMenu() override;
    bool StartLessonMatch(const std::function<void(Match&)>& lay, TrainingGate& gate) override;
    Match* LessonMatch() override;
    MatchView* LessonView() override;
    Vec3 CameraPosition() const override;
    float CameraSize() const override;
    void FocusCamera(Vec3 point) override;
    void SetCameraZoom(float size) override;
    bool TouchControls() const override;
    bool TrainingExplanationFinished() const override;
    void RevealScan(Vec3 centre, float radius, float seconds) override;
    // The game's usage records of a lesson's start and completion.
    void MetricsStartLesson(int lesson) override;
    void MetricsCompleteLesson(int lesson) override;
    int ReadSetting(const std::string& key) override;
    void WriteSetting(const std::string& key, int value) override;
    void SaveSettings() override;

    // ---- TrainingGuideSource ----
    bool LessonActive() override;
    int Mission() override { return training_.State().trainingMission; }
    int LessonCount() override { return VexTraining::LessonCount; }
    std::string LessonName(int mission) override;
    bool Ready() override { return training_.State().trainingReady; }
    bool Failed() override { return training_.State().trainingFailed; }
    std::string Instruction() override { return training_.TrainingInstruction(); }
    bool HasNextLesson() override { return training_.TrainingNextMission() >= 0; }
    int SkillHint() override { return training_.TrainingSkillHint(); }
    bool CommanderChoice() override { return training_.TrainingCommanderChoice(); }
    int ExpectedCommander() override { return training_.State().trainingMission - 7; }
    Planet* Highlight() override { return training_.TrainingHighlight(); }
    Planet* EconomyPlanet() override;
    bool VoiceEnabled() override;
    bool Speaking() override;
    void RepeatLesson() override;
    void LeaveLessons() override;
    void NextLesson() override;
    void PickCommander(int commander) override { training_.PickTrainingCommander(commander); }
    void ToggleVoice() override;
    void ReplayVoice() override;

private:
    MatchSession* LessonSession() const;
    void SetNarration(bool speaking);

    VexmoraGame& game_;
    Settings& settings_;
    Node& gameNode_;
    GameSound* sound_;
    bool autoStart_;
    VexTrainingProgress progress_;
    VexTraining training_;
    VexTrainingVoice* voice_ = nullptr;
    const MatchSession* lessonSession_ = nullptr;  // the session the last lesson started in
};

}  // namespace vex
