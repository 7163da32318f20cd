// What a lesson lets the trainee do at each step, and what it counts: orders, skills, cannon
// hits, the frozen battles and the camera's focus on the mother.
#include "match/Match.h"
#include "training/VexTraining.h"

namespace vex {

bool VexTraining::TrainingAllowsSend(const Planet& from, const Planet& to, int32_t sender) {
    // The scripted enemy's orders and everything outside a lesson pass.
    if (sender != 1 || !state_.trainingActive) return true;
    if (state_.trainingReady || state_.trainingFailed) return false;
    const bool allowed = state_.trainingMission < 6 ? FirstLessonsAllowSend(from, to) : ExtendedTrainingAllowsSend(from, to);
    if (!allowed) SetStatus(TrainingTexts::OrderRefused);
    return allowed;
}

bool VexTraining::FirstLessonsAllowSend(const Planet& from, const Planet& to) const {
    const int step = state_.trainingStep;
    const bool fromHome = from.localId == state_.trainingHome, fromSource = from.localId == state_.trainingSource;
    const bool toTarget = to.localId == state_.trainingTarget;
    switch (state_.trainingMission) {
        case 0: return step >= 1 && fromHome && toTarget;
        case 1: return step >= 2 && fromHome && toTarget;
        case 2: return step >= 2 && fromHome && to.localId == state_.trainingSource;
        case 3: return (step == 2 || step == 3) && (fromHome || fromSource) && toTarget;
        case 4: return step >= 2 && (fromHome || fromSource) && toTarget;
        case 5:
            return (step == 1 && fromSource && to.localId == state_.trainingHome) || (step == 3 && fromHome && toTarget);
        default: return false;
    }
}

void VexTraining::TrainingSent(int32_t owner) {
    if (owner == 1 && state_.trainingActive) state_.trainingSends += 1;
}

bool VexTraining::TrainingAllowsSkill(int32_t kind) const {
    if (!state_.trainingActive) return true;
    if (state_.trainingReady || state_.trainingFailed) return false;
    const int step = state_.trainingStep;
    switch (state_.trainingMission) {
        case 1: return kind == kSkillScan && step >= 1;
        case 2: return kind == kSkillShield && step == 1;
        case 3: return kind == kSkillCannon && (step == 1 || step == 5);
        case 4: return kind == kSkillEmp && step == 1;
        case 9: return kind == kSkillShield && step == 1;
        case 10: return kind == kSkillScan && step == 1;
        default: return false;
    }
}

void VexTraining::TrainingUsedSkill(int32_t kind, Vec3 centre, int32_t hits) {
    if (!Running()) return;
    const Planet* target = PlanetOf(state_.trainingTarget);
    // The cannon aims at a planet, so it must be that very planet; the areas need only cover it.
    const float reach = kind == kSkillCannon ? 0.1f : 6.0f;
    const bool onTarget = target && Within(centre, target->pos, reach);
    if (onTarget && (kind != kSkillEmp || hits > 0)) {
        state_.trainingSkill = kind;
        if (state_.trainingMission == 2 && kind == kSkillShield) EnemySends(PlanetOf(state_.trainingSource), false);
        return;
    }
    // A skill that missed the lesson's point may be tried again at once.
    if (Planet* source = PlanetOf(state_.trainingSource)) source->cooldown = 0;
}

void VexTraining::TrainingCannonHit(const Planet& target, bool defensive, int32_t losses) {
    if (!state_.trainingActive || state_.trainingMission != 3 || !defensive || state_.trainingStep <= 4) return;
    if (target.localId == state_.trainingTarget) state_.trainingDefensiveHits += losses;
}

bool VexTraining::FreezesBattle(const Planet& planet) {
    if (!state_.trainingActive) return false;
    // Lesson 3: the counter-attack on the home waits for the defensive salvo. Lesson 5: the
    // siege holds until the player has pulled his fighters out.
    if (state_.trainingMission == 3) return state_.trainingStep > 3 && planet.localId == state_.trainingTarget;
    if (state_.trainingMission == 5) return state_.trainingStep <= 1 && planet.localId == state_.trainingSource;
    return false;
}

void VexTraining::NoteMotherFocused() {
    if (state_.trainingActive) state_.trainingFocused = true;
}

}  // namespace vex
