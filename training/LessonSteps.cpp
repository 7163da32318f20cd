// The lesson tick and the step rules of the first six lessons: conquest, scan, shield, cannon,
// EMP and the rescue of the mother. Each tick advances a lesson by at most one step.
#include <algorithm>
#include <cmath>

#include "match/Match.h"
#include "play/MatchView.h"
#include "training/VexTraining.h"

namespace vex {

bool NoFleetInFlightTo(const Match& match, const Planet& planet) {
    return std::none_of(match.fleets.begin(), match.fleets.end(),
                        [&](const Fleet* f) { return f->inFlight && f->ships > 0 && f->target == &planet; });
}

bool NoFleetInFlightOf(const Match& match, int32_t owner) {
    return std::none_of(match.fleets.begin(), match.fleets.end(),
                        [&](const Fleet* f) { return f->inFlight && f->ships > 0 && f->owner == owner; });
}

bool VexTraining::IsSelected(int32_t id) const {
    const MatchView* view = LessonView();
    return view && view->selected && id > 0 && view->selected->localId == id;
}

void VexTraining::TickTraining() {
    Match* match = LessonMatch();
    if (!match || !Running()) return;
    if (LessonFailed(*match)) {
        match->running = false;
        state_.trainingFailed = true;
        return;
    }
    UpdateCamera();
    if (state_.trainingMission >= 6) TickExtendedTraining();
    else StepFirstLessons(*match);
}

bool VexTraining::LessonFailed(const Match& match) const {
    if (!match.alive[1]) return true;
    // Lesson 5: the besieged fighters are gone before the player pulled any of them out.
    if (state_.trainingMission != 5 || state_.trainingStep != 1 || state_.trainingSends != 0) return false;
    const Planet* besieged = PlanetOf(state_.trainingSource);
    return !besieged || match.AvailableTroops(*besieged, 1) <= 0;
}

void VexTraining::UpdateCamera() {
    constexpr float kMoved = 0.7f, kZoomed = 0.3f;
    if (SqrDistance(host_.CameraPosition(), state_.trainingInitialCamera) > kMoved * kMoved) state_.trainingMoved = true;
    if (std::fabs(host_.CameraSize() - state_.trainingInitialZoom) > kZoomed) state_.trainingZoomed = true;
}

void VexTraining::StepFirstLessons(Match& match) {
    switch (state_.trainingMission) {
        case 0: StepConquest(match); break;
        case 1: StepScan(match); break;
        case 2: StepShield(match); break;
        case 3: StepCannon(match); break;
        case 4: StepEmp(match); break;
        case 5: StepRescue(match); break;
        default: break;
    }
}

void VexTraining::StepConquest(Match& match) {
    switch (state_.trainingStep) {
        case 0:
            if (IsSelected(state_.trainingHome)) TrainingNextStep();
            break;
        case 1:
            if (state_.trainingSends > 0) TrainingNextStep();
            break;
        case 2:
            // Any second order the gate lets through counts, not only the quick second tap.
            if (state_.trainingSends >= 2) TrainingNextStep();
            break;
        default:
            if (Owned(PlanetOf(state_.trainingTarget))) TrainingCompleteMission();
            break;
    }
}

void VexTraining::StepScan(Match& match) {
    switch (state_.trainingStep) {
        case 0: {
            const bool done = host_.TouchControls() ? state_.trainingMoved && state_.trainingZoomed : state_.trainingMoved;
            if (!done) break;
            TrainingNextStep();
            host_.FocusCamera({0, 0, 0});  // back over the map for the scan
            break;
        }
        case 1:
            if (state_.trainingSkill == kSkillScan) TrainingNextStep();
            break;
        default: {
            Planet* target = PlanetOf(state_.trainingTarget);
            // The scan lasts five seconds: once the planet is hidden again, the scanner is ready
            // at once so the player can look again.
            if (target && !match.VisibleTo(*target, 1))
                if (Planet* home = PlanetOf(state_.trainingHome)) home->cooldown = 0;
            if (Owned(target)) TrainingCompleteMission();
            break;
        }
    }
}

void VexTraining::StepShield(Match& match) {
    switch (state_.trainingStep) {
        case 0:
            if (IsSelected(state_.trainingSource)) TrainingNextStep();
            break;
        case 1:
            if (state_.trainingSkill == kSkillShield) TrainingNextStep();  // the enemy's attack left with the shield
            break;
        case 2:
            if (state_.trainingSends >= 1) TrainingNextStep();
            break;
        default: {
            const Planet* shield = PlanetOf(state_.trainingSource);
            if (shield && shield->owner == 1 && shield->attackers.empty() && NoFleetInFlightTo(match, *shield) &&
                Now() - state_.trainingStepAt > 2.0)
                TrainingCompleteMission();
            break;
        }
    }
}

void VexTraining::StepCannon(Match& match) {
    switch (state_.trainingStep) {
        case 0:
        case 4:
            if (IsSelected(state_.trainingSource)) TrainingNextStep();
            break;
        case 1:
        case 5:
            if (state_.trainingSkill == kSkillCannon) TrainingNextStep();
            break;
        case 2:
            if (state_.trainingSends >= 1) TrainingNextStep();
            break;
        case 3: {
            if (!Owned(PlanetOf(state_.trainingTarget))) break;
            // The counter-attack: the home is the target now, and the cannon is ready for it.
            Planet* home = PlanetOf(state_.trainingHome);
            state_.trainingTarget = state_.trainingHome;
            state_.trainingSkill = kSkillNone;
            if (Planet* cannon = PlanetOf(state_.trainingSource)) cannon->cooldown = 0;
            if (home) PlaceFighters(match, *home, 2, 12);  // "Training attacker"
            TrainingNextStep();
            break;
        }
        default:
            if (state_.trainingDefensiveHits >= 6) TrainingCompleteMission();
            break;
    }
}

void VexTraining::StepEmp(Match& match) {
    Planet* target = PlanetOf(state_.trainingTarget);
    if (state_.trainingStep <= 1 && target) {
        // Until the pulse has hit, the target stays small and the enemy keeps feeding it in
        // waves, so there is always a fleet to catch.
        target->ships = std::min(target->ships, 12);
        if (Now() >= state_.trainingWaveAt && NoFleetInFlightOf(match, 2)) {
            if (Planet* enemy = PlanetOf(state_.trainingEnemy)) enemy->ships = 100;
            EnemySends(target, true);
            state_.trainingWaveAt = Now() + 5.0;
        }
    }
    switch (state_.trainingStep) {
        case 0:
            if (IsSelected(state_.trainingSource)) TrainingNextStep();
            break;
        case 1:
            if (state_.trainingSkill == kSkillEmp) TrainingNextStep();
            break;
        case 2:
            if (state_.trainingSends > 0) TrainingNextStep();
            break;
        default:
            if (Owned(target)) TrainingCompleteMission();
            break;
    }
}

void VexTraining::StepRescue(Match& match) {
    switch (state_.trainingStep) {
        case 0:
            if (state_.trainingFocused) TrainingNextStep();
            break;
        case 1: {
            const Planet* besieged = PlanetOf(state_.trainingSource);
            if (state_.trainingSends > 0 && besieged && match.AvailableTroops(*besieged, 1) <= 0) TrainingNextStep();
            break;
        }
        case 2: {
            const Planet* home = PlanetOf(state_.trainingHome);
            if (home && home->owner == 1 && home->attackers.empty() && NoFleetInFlightTo(match, *home)) TrainingNextStep();
            break;
        }
        default:
            if (Owned(PlanetOf(state_.trainingTarget))) TrainingCompleteMission();
            break;
    }
}

}  // namespace vex
