// The lesson machinery's core: starting training and its lessons, the end of a lesson, and what
// the guide and the narration read. Set-up, step rules and gates live in their own files.
#include "training/VexTraining.h"

#include <cstdio>

#include "match/Match.h"
#include "play/MatchView.h"
#include "training/VexTrainingProgress.h"

namespace vex {

VexTraining::VexTraining(TrainingHost& host) : host_(host) {}

// Unset planet fields hold 0, so they resolve to null without a lookup, as does any id when no
// lesson session lives. Callers have to be ready for null.
Planet* VexTraining::PlanetOf(int32_t id) const {
    Match* m = LessonMatch();
    return m && id > 0 ? m->PlanetById(id) : nullptr;
}

double VexTraining::Now() const {
    const Match* m = LessonMatch();
    return m ? m->time : 0.0;
}

bool VexTraining::Owned(const Planet* p) { return p && p->owner == 1 && !p->captureActive; }

void VexTraining::SetStatus(const std::string& text) {
    if (MatchView* view = LessonView()) view->status.Set(text);
}

// HasPending goes through the store's migration, so this query may write settings the first time.
// Once training was started in this run, the store is not asked.
bool VexTraining::TrainingFirstRun() { return !state_.trainingAutoStarted && host_.Progress().HasPending(); }

bool VexTraining::BeginTraining(bool resume) {
    state_.trainingAutoStarted = true;
    state_.trainingReplay = !resume;
    int lesson = 0;
    if (resume) {
        lesson = host_.Progress().FirstPending();
        if (lesson < 0) {
            // Everything is done: the whole course again, in order.
            state_.trainingReplay = true;
            lesson = 0;
        }
    }
    // Written whatever BeginTrainingMission then returns.
    host_.WriteSetting(VexTrainingProgress::LegacyStartedKey, 1);
    host_.SaveSettings();
    return BeginTrainingMission(lesson);
}

// Clearing this one flag turns off both Running() and the match's gate. trainingAutoStarted stays
// set, so TrainingFirstRun does not fire again in the same run.
void VexTraining::LeaveTraining() { state_.trainingActive = false; }

// The stamp is game time, so conditions on a step's length count from here.
void VexTraining::TrainingNextStep() {
    state_.trainingStep += 1;
    state_.trainingStepAt = Now();
}

void VexTraining::TrainingCompleteMission() {
    Match* m = LessonMatch();
    // Also makes a second call harmless: trainingReady, set below, turns Running() false, so
    // nothing is recorded twice.
    if (!Running() || !m) return;
    host_.MetricsCompleteLesson(state_.trainingMission);
    state_.trainingReady = true;
    if (MatchView* view = LessonView()) {
        view->ClearSelection();
        view->MatchEnded();  // nothing stays armed, the mother alarm falls silent
    }
    VexTrainingProgress& progress = host_.Progress();
    // Must come before HasPending and TrainingNextMission. Outside replay both read the store, and
    // this lesson would otherwise still be pending and be offered again.
    progress.Complete(state_.trainingMission);
    host_.WriteSetting(VexTrainingProgress::LegacyCompletedKey, progress.HasPending() ? 0 : 1);
    const int next = TrainingNextMission();
    host_.WriteSetting(VexTrainingProgress::LegacyMissionKey, next < 0 ? 0 : next);
    // Complete has already saved the lesson's own flag; this save covers the two older keys.
    host_.SaveSettings();
    m->running = false;  // the map freezes
}

// Replay counts by index: 10 gives 11, and after 11 the answer is -1, since 12 is not below
// LessonCount. Otherwise the first gap in the store wins, which may lie before this lesson:
// finishing 11 with 0 still pending gives 0.
int VexTraining::TrainingNextMission() {
    if (state_.trainingReplay) return state_.trainingMission + 1 < LessonCount ? state_.trainingMission + 1 : -1;
    return host_.Progress().FirstPending();
}

std::string VexTraining::TrainingInstruction() {
    if (state_.trainingFailed) return TrainingTexts::Failed;
    if (state_.trainingReady) {
        const int next = TrainingNextMission();
        return next < 0 ? TrainingTexts::Finished : TrainingTexts::Ready(next);
    }
    return TrainingTexts::Instruction(state_.trainingMission, state_.trainingStep, host_.TouchControls());
}

// The end states share fixed keys, whichever lesson comes next. While a lesson runs, the
// instruction text itself is the key.
std::string VexTraining::TrainingSpeechKey() {
    if (state_.trainingFailed) return TrainingTexts::FailedKey;
    if (state_.trainingReady) return TrainingNextMission() < 0 ? TrainingTexts::FinishedKey : TrainingTexts::ReadyKey;
    return TrainingInstruction();
}

// Lesson 3 at step 1 while running gives "3:1:False:False".
std::string VexTraining::TrainingStateIdentity() const {
    auto flag = [](bool b) { return b ? "True" : "False"; };
    return std::to_string(state_.trainingMission) + ":" + std::to_string(state_.trainingStep) + ":" + flag(state_.trainingReady) +
           ":" + flag(state_.trainingFailed);
}

Planet* VexTraining::TrainingHighlight() const {
    if (!state_.trainingActive || state_.trainingReady || state_.trainingFailed) return nullptr;
    const int step = state_.trainingStep;
    const int32_t source = state_.trainingSource, target = state_.trainingTarget;
    switch (state_.trainingMission) {
        case 0: return PlanetOf(step == 0 ? state_.trainingHome : target);
        case 1: return PlanetOf(target);
        case 2: return PlanetOf(source);
        // The cannon lesson returns to the source at step 4, just before the step that asks for
        // the cannon a second time (step 5 in TrainingSkillHint).
        case 3: return PlanetOf(step == 0 || step == 4 ? source : target);
        case 4: return PlanetOf(step == 0 ? source : target);
        case 5: return PlanetOf(step == 1 ? source : target);
        default: return ExtendedTrainingHighlight();
    }
}

int32_t VexTraining::TrainingSkillHint() const {
    if (!Running()) return kSkillNone;
    const int step = state_.trainingStep;
    switch (state_.trainingMission) {
        case 1:
        // Lessons 9 and 10 spend step 0 on choosing a commander, so their skill falls on step 1,
        // as in lessons 1 and 2.
        case 10: return step == 1 ? kSkillScan : kSkillNone;
        case 2:
        case 9: return step == 1 ? kSkillShield : kSkillNone;
        case 3: return step == 1 || step == 5 ? kSkillCannon : kSkillNone;
        case 4: return step == 1 ? kSkillEmp : kSkillNone;
        default: return kSkillNone;
    }
}

}  // namespace vex
