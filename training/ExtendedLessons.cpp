// Lessons 6 to 11: production and defence links, the four commanders and interceptions in
// space. Their maps, step rules, send gate, the commander choice and the planet each marks.
#include "match/Commanders.h"
#include "match/Match.h"
#include "training/VexTraining.h"

namespace vex {

// Lays out the map for one lesson and keeps the planets' ids, which the step rules later resolve
// through PlanetOf. The home and enemy planets must already be on the match, or nothing is built.
// Index 1 stands for the player and 2 for the enemy, in owners and in per-side arrays.
void VexTraining::SetupExtendedTraining(Match& match, int index) {
    // -1 marks that no capture has been recorded yet; StepEconomy replaces it with a real ship
    // count.
    state_.trainingEconomyCapturedShips = -1;
    Planet* home = match.PlanetById(state_.trainingHome);
    Planet* enemy = match.PlanetById(state_.trainingEnemy);
    if (!home || !enemy) return;
    switch (index) {
        case 6: {
            home->rate = StarMap::ProductionRate(2.8f, true, false);
            state_.trainingSource = TrainingPlanet(match, {0, 0, 0}, 1, 30, false, kSkillEmp)->localId;
            Planet* large = TrainingPlanet(match, {-2, 0, 3}, 1, 10, false, kSkillNone);
            large->size = 2.5f;
            large->rate = StarMap::ProductionRate(2.5f, false, false);
            state_.trainingEconomyLarge = large->localId;
            Planet* target = TrainingPlanet(match, {5, 0, -2}, 0, 5, false, kSkillNone);
            target->size = 1.6f;
            state_.trainingTarget = target->localId;
            break;
        }
        case 7: state_.trainingTarget = TrainingPlanet(match, {4, 0, -2}, 0, 6, false, kSkillNone)->localId; break;
        case 8:
            state_.trainingTarget = state_.trainingSource = TrainingPlanet(match, {0, 0, 0}, 0, 6, false, kSkillNone)->localId;
            enemy->pos = {7, 0, 4};
            enemy->ships = 28;
            break;
        case 9:
            state_.trainingSource = TrainingPlanet(match, {0, 0, 0}, 1, 20, false, kSkillShield)->localId;
            state_.trainingTarget = home->localId;
            break;
        case 10: state_.trainingTarget = TrainingPlanet(match, {7, 0, -2}, 0, 28, false, kSkillNone)->localId; break;
        case 11: {
            home->pos = {-8, 0, 0};
            enemy->pos = {8, 0, 0};
            enemy->ships = 40;
            // Both mothers stay in each other's sight for two minutes: the fleets must find each other.
            constexpr double kSighted = 120;
            enemy->scannedUntil[1] = match.time + kSighted;
            home->scannedUntil[2] = match.time + kSighted;
            state_.trainingTarget = enemy->localId;
            break;
        }
        default: break;
    }
}

// Has to follow SetupExtendedTraining, whose planet ids it resolves. Lesson 6 stores the EMP
// planet's defence as it is at the start, the baseline StepEconomy later compares against.
void VexTraining::FinishExtendedSetup(Match& match) {
    if (state_.trainingMission == 6)
        if (const Planet* emp = PlanetOf(state_.trainingSource)) state_.trainingInitialDefense = match.DefenseBonus(*emp);
    if (state_.trainingMission == 11)
        if (const Planet* enemy = PlanetOf(state_.trainingEnemy)) host_.RevealScan(enemy->pos, 6, 120);
}

void VexTraining::TickExtendedTraining() {
    Match* match = LessonMatch();
    if (!match || !Running()) return;
    switch (state_.trainingMission) {
        case 6: StepEconomy(*match); break;
        case 7: StepAdmiral(*match); break;
        case 8: StepGuardian(*match); break;
        case 9: StepEngineer(*match); break;
        case 10: StepScoutVision(*match); break;
        case 11: StepInterception(*match); break;
        default: break;
    }
}

void VexTraining::StepEconomy(Match& match) {
    switch (state_.trainingStep) {
        case 0:
            if (Now() - state_.trainingStepAt >= 4.0 && match.produced[1] >= 10 && host_.TrainingExplanationFinished())
                TrainingNextStep();
            break;
        case 1:
            if (state_.trainingSends >= 1) TrainingNextStep();
            break;
        default: {
            Planet* target = PlanetOf(state_.trainingTarget);
            const Planet* emp = PlanetOf(state_.trainingSource);
            if (!Owned(target) || !emp) break;
            // Once taken, the new planet produces, and its link must have raised the EMP
            // planet's defence: both have to show before the lesson is done.
            target->rate = StarMap::ProductionRate(1.6f, false, false);
            // Taken on the first tick that finds the planet owned. With 3 ships there the baseline
            // is 3, so the test below fails on that tick and needs a fourth ship to pass.
            if (state_.trainingEconomyCapturedShips < 0) state_.trainingEconomyCapturedShips = target->ships;
            if (target->ships > state_.trainingEconomyCapturedShips && match.DefenseBonus(*emp) > state_.trainingInitialDefense)
                TrainingCompleteMission();
            break;
        }
    }
}

// A send moves step 1 on. From step 2 the lesson waits for the capture and also checks that the
// player's side has commander 0, the one this lesson asks for.
void VexTraining::StepAdmiral(Match& match) {
    // Step 0 ends with the pick (PickTrainingCommander).
    if (state_.trainingStep == 1 && state_.trainingSends >= 1) TrainingNextStep();
    else if (state_.trainingStep >= 2 && Owned(PlanetOf(state_.trainingTarget)) && match.CommanderFor(1) == 0)
        TrainingCompleteMission();
}

// Step 0 has no case because PickTrainingCommander ends it.
void VexTraining::StepGuardian(Match& match) {
    Planet* target = PlanetOf(state_.trainingTarget);
    switch (state_.trainingStep) {
        case 1:
            if (state_.trainingSends >= 1) TrainingNextStep();
            break;
        case 2:
            if (Owned(target) && match.DefenseBonus(*target) >= 30) {
                EnemySends(target, false);  // the link is up: now the enemy tries it
                TrainingNextStep();
            }
            break;
        case 3:
            // The attack counts as repelled when the player holds the planet, nobody is attacking
            // it and no enemy fleet is in flight. The two seconds keep the first ticks of the
            // step, when the sky may still look empty, from passing as a victory.
            if (target && target->owner == 1 && target->attackers.empty() && NoFleetInFlightOf(match, 2) &&
                Now() - state_.trainingStepAt > 2.0)
                TrainingCompleteMission();
            break;
        default: break;
    }
}

void VexTraining::StepEngineer(Match& match) {
    const Planet* shield = PlanetOf(state_.trainingSource);
    const Planet* home = PlanetOf(state_.trainingHome);
    // The skill check is needed because a ready planet's cooldown of 0 would pass the limit too;
    // the extra 0.01 leaves room for float rounding.
    if (state_.trainingStep == 1) {
        // The Engineer's cooldown is 18 s, not 20: the shield has been used under him.
        if (state_.trainingSkill == kSkillShield && shield && shield->cooldown <= 18.01f) TrainingNextStep();
    } else if (state_.trainingStep >= 2) {
        // The home shield must still be up more than two seconds into the step, so one that lapses
        // sooner doesn't finish the lesson.
        if (home && Now() - state_.trainingStepAt > 2.0 && home->shieldUntil > Now()) TrainingCompleteMission();
    }
}

// Held vision and the capture may come in either order: trainingVisionHeld latches from step 2 on,
// and completion waits in step 3 until the target is owned as well.
void VexTraining::StepScoutVision(Match& match) {
    Planet* target = PlanetOf(state_.trainingTarget);
    if (!target) return;
    if (state_.trainingStep == 1 && state_.trainingSkill == kSkillScan) TrainingNextStep();
    else if (state_.trainingStep == 2 && state_.trainingSends > 0) TrainingNextStep();

    // The point of the lesson: the scan has run out, yet the player's troops there keep the
    // planet in sight.
    const bool scanOver = target->scannedUntil[1] <= Now();
    if (state_.trainingStep >= 2 && !state_.trainingVisionHeld && scanOver && match.VisibleTo(*target, 1)) {
        // Sight alone could have another cause, so it counts only with the player's ships
        // attacking or the planet already taken.
        bool attacking = false;
        for (const Fleet* a : target->attackers) attacking = attacking || (a->owner == 1 && a->ships > 0);
        if (attacking || target->owner == 1) state_.trainingVisionHeld = true;
    }
    if (state_.trainingStep == 3 && state_.trainingVisionHeld && Owned(target)) {
        TrainingCompleteMission();
        return;
    }
    // The scan ran out before any order left and the planet is lost in the fog: scan again.
    if (state_.trainingStep == 2 && state_.trainingSends == 0 && !match.VisibleTo(*target, 1)) {
        if (Planet* home = PlanetOf(state_.trainingHome)) home->cooldown = 0;
        // The old scan must be forgotten, or step 1 would see kSkillScan on the next tick and move
        // on without a new one.
        state_.trainingSkill = kSkillNone;
        state_.trainingStep = 1;
        state_.trainingStepAt = Now();
    }
}

void VexTraining::StepInterception(Match& match) {
    switch (state_.trainingStep) {
        case 0:
            if (state_.trainingSends > 0) {
                EnemySends(PlanetOf(state_.trainingHome), false);  // the counter-fleet on the same route
                TrainingNextStep();
            }
            break;
        case 1:
            if (!match.spaceSkirmishes.empty()) {
                state_.trainingInterceptSeen = true;
                TrainingNextStep();
            }
            break;
        case 2:
            // An empty skirmish list can mean not begun or over; step 1 has already seen a fight,
            // so here it means over. The 40 kills equal the ships the setup gives the enemy
            // planet.
            if (state_.trainingInterceptSeen && match.spaceSkirmishes.empty() && match.kills[1] >= 40) TrainingNextStep();
            break;
        default:
            if (Owned(PlanetOf(state_.trainingTarget))) TrainingCompleteMission();
            break;
    }
}

// Lesson 9 falls to the default and allows no sends. Lessons 6 to 8 open the route after step 0,
// lesson 10 only once the scan has brought it to step 2, and lesson 11 at any step, since a send
// is what ends its step 0.
bool VexTraining::ExtendedTrainingAllowsSend(const Planet& from, const Planet& to) const {
    const int step = state_.trainingStep;
    const bool homeToTarget = from.localId == state_.trainingHome && to.localId == state_.trainingTarget;
    switch (state_.trainingMission) {
        case 6:
        case 7:
        case 8: return step >= 1 && homeToTarget;
        case 10: return step >= 2 && homeToTarget;
        case 11: return from.localId == state_.trainingHome && to.localId == state_.trainingEnemy;
        default: return false;
    }
}

bool VexTraining::TrainingCommanderChoice() const {
    return Running() && state_.trainingMission >= 7 && state_.trainingMission <= 10 && state_.trainingStep == 0;
}

void VexTraining::PickTrainingCommander(int32_t commander) {
    if (!TrainingCommanderChoice()) return;
    // Lessons 7 to 10 map to commanders 0 to 3, so lesson 9 expects 2. Any other pick only sets a
    // status and leaves the step as it is, so the player can choose again.
    const int32_t expected = state_.trainingMission - 7;
    Match* match = LessonMatch();
    if (commander != expected || !match) {
        SetStatus(TrainingTexts::PickCommander(VexCommanders::Names[expected]));
        return;
    }
    match->matchCommanders[1] = commander;
    TrainingNextStep();
}

// Nothing is marked while a commander is being chosen. Lesson 9 marks the shield planet, where the
// player has to act, because its target is the home planet.
Planet* VexTraining::ExtendedTrainingHighlight() const {
    if (TrainingCommanderChoice()) return nullptr;
    return PlanetOf(state_.trainingMission == 9 ? state_.trainingSource : state_.trainingTarget);
}

}  // namespace vex
