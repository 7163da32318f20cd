/*
 * Sits between training_, which holds the lesson's state, and the game that plays it: the match,
 * camera, fog, sound and settings. Lesson state goes out through LateFrame to the voice, and the
 * music is told whether the voice is speaking. A lesson counts as active only while training_ says
 * so and the game's current session is the one kept in lessonSession_, so starting another match
 * ends its hold on the voice and the guide. Left closes a lesson and silences it.
 */
#include "game/GameTraining.h"

#include <cstdio>

#include "art/fog/VexFog.h"
#include "audio/GameAudio.h"
#include "audio/GameSound.h"
#include "audio/VexMusic.h"
#include "audio/VexTrainingVoice.h"
#include "control/VexmoraCamera.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/settings/Settings.h"
#include "game/GameMetrics.h"
#include "game/VexmoraGame.h"
#include "play/MatchSession.h"

namespace vex {

// progress_ reaches the settings only through these three functions, where a missing key reads as
// 0. They hold this, so the object has to stay at one address while progress_ is in use.
GameTraining::GameTraining(VexmoraGame& game, Settings& settings, Node& gameNode, GameSound* sound, bool autoStart)
    : game_(game),
      settings_(settings),
      gameNode_(gameNode),
      sound_(sound),
      autoStart_(autoStart),
      progress_(VexTrainingProgress::ForSettings([this](const std::string& k) { return settings_.GetInt(k, 0); },
                                                 [this](const std::string& k, int v) { settings_.SetInt(k, v); },
                                                 [this] { SaveSettings(); })),
      training_(*this) {}

GameTraining::~GameTraining() = default;

// The voice is made on first use, as a component of the game node. Code that only wants to stop or
// query it tests voice_ instead, so that asking does not create it.
VexTrainingVoice& GameTraining::Voice() {
    if (!voice_) {
        voice_ = gameNode_.AddComponent<VexTrainingVoice>(&settings_, GameAudio::Device(), GameAudio::Assets());
        Scene& scene = gameNode_.GetScene();
        // The voice runs on the scene's real time, not its scaled time. The scene is captured by
        // reference and has to outlive the voice.
        voice_->SetClock([&scene] { return scene.Clock().realTime; });
    }
    return *voice_;
}

// ---- The game's moments ----------------------------------------------------------------------

bool GameTraining::FirstRunDue() { return autoStart_ && training_.TrainingFirstRun(); }

// With autoStart_ off this is false however many lessons are pending; PendingLessons still gives
// the true count.
bool GameTraining::LessonsFirst() { return autoStart_ && progress_.HasPending(); }

int GameTraining::PendingLessons() { return progress_.PendingCount(); }

void GameTraining::SetNarration(bool speaking) {
    if (sound_ && sound_->music) sound_->music->SetNarration(speaking);
}

void GameTraining::LateFrame(bool held) {
    // This branch runs on every frame without a lesson, so leftover speech is cleared even when
    // the lesson ended without Left being called.
    if (!LessonActive()) {
        if (voice_) voice_->Clear();
        SetNarration(false);
        return;
    }
    VexTrainingVoice& voice = Voice();
    // The pause is set before the step is presented, and Speaking() is asked last so that the
    // music follows what this frame has decided.
    voice.SetContextPaused(held);
    voice.Present(training_.TrainingStateIdentity(), training_.TrainingSpeechKey());
    SetNarration(voice.Speaking());
}

void GameTraining::Left() {
    // The training leaves first, while lessonSession_ is still set, so LessonMatch() and
    // LessonView() can still find the lesson's match during the call. Forgetting the session first
    // would make them null.
    training_.LeaveTraining();
    lessonSession_ = nullptr;
    Silence();
}

void GameTraining::Silence() {
    if (voice_) voice_->Clear();
    SetNarration(false);
}

// ---- TrainingHost ----------------------------------------------------------------------------

void GameTraining::ReturnToMainMenu() { game_.ReturnToMobileMainMenu(); }

bool GameTraining::StartLessonMatch(const std::function<void(Match&)>& lay, TrainingGate& gate) {
    // A failed start stores null, which also drops the session of an earlier lesson. Until
    // StartLesson returns, lessonSession_ keeps its old value.
    lessonSession_ = game_.StartLesson(lay, gate);
    return lessonSession_ != nullptr;
}

MatchSession* GameTraining::LessonSession() const {
    MatchSession* s = game_.Session();
    // The kept pointer is only compared, not followed; the one handed out is the game's own. No
    // session, or a different one, gives null.
    return s && s == lessonSession_ ? s : nullptr;
}

Match* GameTraining::LessonMatch() {
    MatchSession* s = LessonSession();
    return s ? &s->match : nullptr;
}

MatchView* GameTraining::LessonView() {
    MatchSession* s = LessonSession();
    return s ? &s->view : nullptr;
}

Vec3 GameTraining::CameraPosition() const {
    if (!game_.navigation) return {};
    const glm::vec3 p = game_.navigation->GetNode().Position();
    return {p.x, p.y, p.z};
}

float GameTraining::CameraSize() const { return game_.cam ? game_.cam->orthographicSize : 0.0f; }

void GameTraining::FocusCamera(Vec3 point) {
    if (game_.navigation) game_.navigation->FocusHome({point.x, point.y, point.z});
}

void GameTraining::SetCameraZoom(float size) {
    if (game_.navigation) game_.navigation->viewSize = size;
    // The size is written to the camera as well as to the navigation. CameraSize() reads the
    // camera, so it gives the new size at once.
    if (game_.cam) game_.cam->orthographicSize = size;
}

bool GameTraining::TouchControls() const { return game_.options.mobileControls; }

void GameTraining::MetricsStartLesson(int lesson) {
    // Metrics() may be null, and the lesson then goes on without a record.
    if (GameMetrics* metrics = game_.Metrics()) metrics->MetricsStartLesson(lesson);
}

void GameTraining::MetricsCompleteLesson(int lesson) {
    if (GameMetrics* metrics = game_.Metrics()) metrics->MetricsCompleteLesson(lesson);
}

bool GameTraining::TrainingExplanationFinished() const {
    // With no voice made there is nothing to wait for, so the explanation counts as finished.
    // Otherwise the question is put for the current state's identity, the same value LateFrame
    // gives to Present.
    return !voice_ || voice_->InstructionFinished(training_.TrainingStateIdentity());
}

void GameTraining::RevealScan(Vec3 centre, float radius, float seconds) {
    if (game_.fogOfWar) game_.fogOfWar->RevealScan(1, {centre.x, centre.y, centre.z}, radius, seconds);
}

int GameTraining::ReadSetting(const std::string& key) { return settings_.GetInt(key, 0); }

void GameTraining::WriteSetting(const std::string& key, int value) { settings_.SetInt(key, value); }

void GameTraining::SaveSettings() {
    const IoStatus saved = settings_.Save();
    // The progress lives in memory for the run even when the disk refuses it: say so.
    if (!saved.Ok()) std::fprintf(stderr, "Training progress not saved: %s\n", saved.error.c_str());
}

// ---- TrainingGuideSource ---------------------------------------------------------------------

bool GameTraining::LessonActive() { return training_.State().trainingActive && LessonSession(); }

std::string GameTraining::LessonName(int mission) {
    // Numbers outside 0 to LessonCount - 1 give an empty name, so -1 for "no mission" does not
    // index the array.
    return mission >= 0 && mission < VexTraining::LessonCount ? VexTraining::TrainingNames()[size_t(mission)] : "";
}

Planet* GameTraining::EconomyPlanet() {
    Match* m = LessonMatch();
    // Mission 6 is the only one with an economy planet; for the others the guide gets null even
    // though trainingSource may be set.
    if (!m || training_.State().trainingMission != 6) return nullptr;
    return m->PlanetById(training_.State().trainingSource);
}

bool GameTraining::VoiceEnabled() {
    // Before the voice exists the stored switch answers, and a key that was never written counts
    // as on.
    return voice_ ? voice_->Enabled() : settings_.GetInt(VexTrainingVoice::kEnabledKey, 1) != 0;
}

bool GameTraining::Speaking() { return voice_ && voice_->Speaking(); }

void GameTraining::RepeatLesson() { training_.BeginTrainingMission(training_.State().trainingMission); }

void GameTraining::LeaveLessons() { game_.ReturnToMobileMainMenu(); }

void GameTraining::NextLesson() {
    // A negative number means no lesson is left, and the player goes back to the main menu.
    const int next = training_.TrainingNextMission();
    if (next >= 0) training_.BeginTrainingMission(next);
    else game_.ReturnToMobileMainMenu();
}

void GameTraining::ToggleVoice() {
    // Voice() creates the component if needed, so the switch works before a lesson has spoken.
    VexTrainingVoice& voice = Voice();
    voice.SetEnabled(!voice.Enabled(), true);
}

void GameTraining::ReplayVoice() { Voice().Replay(); }

// ---- Dump ------------------------------------------------------------------------------------

void GameTraining::Dump(JsonWriter& w) {
    // The active flag is worked out once and used for the whole dump. Without a lesson the
    // instruction and speech key are written as empty strings and are not asked for.
    const TrainingState& s = training_.State();
    const bool active = LessonActive();
    w.Key("training");
    w.BeginObject();
    w.Field("active", active);
    w.Field("mission", s.trainingMission);
    w.Field("step", s.trainingStep);
    w.Field("ready", s.trainingReady);
    w.Field("failed", s.trainingFailed);
    w.Field("sends", s.trainingSends);
    w.Field("skill", s.trainingSkill);
    w.Field("replay", s.trainingReplay);
    w.Field("autoStarted", s.trainingAutoStarted);
    w.Field("moved", s.trainingMoved);
    w.Field("zoomed", s.trainingZoomed);
    w.Field("focused", s.trainingFocused);
    w.Field("home", s.trainingHome);
    w.Field("source", s.trainingSource);
    w.Field("target", s.trainingTarget);
    w.Field("enemy", s.trainingEnemy);
    w.Field("identity", training_.TrainingStateIdentity());
    w.Field("instruction", active ? training_.TrainingInstruction() : std::string());
    w.Field("speechKey", active ? training_.TrainingSpeechKey() : std::string());
    w.Field("nextMission", training_.TrainingNextMission());
    w.Field("commanderChoice", training_.TrainingCommanderChoice());
    const Planet* highlight = training_.TrainingHighlight();
    // With no planet highlighted the field is 0.
    w.Field("highlight", highlight ? highlight->localId : 0);
    w.Field("skillHint", training_.TrainingSkillHint());
    w.Key("progress");
    w.BeginObject();
    w.Key("completed");
    w.BeginArray();
    // The finished lessons are listed by index, so lessons 0 and 2 done gives [0, 2].
    for (int i = 0; i < VexTraining::LessonCount; ++i)
        if (progress_.Completed(i)) w.Value(int64_t(i));
    w.EndArray();
    w.Field("pending", progress_.PendingCount());
    w.Field("firstPending", progress_.FirstPending());
    w.EndObject();
    // A voice that was never made is written as null; the dump does not create one.
    if (voice_) voice_->Dump(w);
    else {
        w.Key("voice");
        w.Null();
    }
    w.EndObject();
}

}  // namespace vex
