// Setting a lesson up: its state, its small hand-built map, the players, the camera and the
// enemy's opening orders.
#include <cstdio>

#include "match/Match.h"
#include "play/MatchView.h"
#include "training/VexTraining.h"
#include "training/VexTrainingProgress.h"

namespace vex {

Planet* VexTraining::TrainingPlanet(Match& match, Vec3 position, int32_t owner, int32_t ships, bool mother, int32_t skill) {
    // The map's planet kinds: 1 EMP, 2 cannon, 3 shield (0 ordinary or mother).
    const int32_t kind = skill == kSkillEmp ? 1 : skill == kSkillCannon ? 2 : skill == kSkillShield ? 3 : 0;
    Planet* p = match.AddMapPlanet(position, mother ? 2.8f : 2.0f, owner, mother, kind, ships);
    p->rate = 0;  // lesson planets produce nothing unless the lesson says so
    return p;
}

bool VexTraining::BeginTrainingMission(int index) {
    if (index < 0 || index >= LessonCount) {
        std::fprintf(stderr, "Training: no lesson %d, the lessons are 0 to %d\n", index, LessonCount - 1);
        return false;
    }
    host_.Progress().Migrate();
    host_.ReturnToMainMenu();  // no previous match, connection, menu or lesson survives
    ResetLessonState(index);
    const bool started = host_.StartLessonMatch([this, index](Match& m) { LayLesson(m, index); }, *this);
    Match* match = LessonMatch();
    MatchView* view = LessonView();
    if (!started || !match || !view) {
        state_.trainingActive = false;
        std::fprintf(stderr, "Training: lesson %d could not start, no match was made\n", index);
        return false;
    }
    PrepareLessonMatch(*match, *view);
    return true;
}

void VexTraining::ResetLessonState(int index) {
    // Of the previous lesson only the replay order carries over.
    const bool replay = state_.trainingReplay;
    state_ = TrainingState{};
    state_.trainingAutoStarted = true;
    state_.trainingReplay = replay;
    state_.trainingActive = true;
    state_.trainingMission = index;
}

void VexTraining::ResetLessonPlayers(Match& match) {
    // Nobody leads under a commander until a commander lesson's choice.
    for (int32_t i = 1; i <= kMaxPlayers; ++i) match.matchCommanders[i] = -1;
    // The trainee and one scripted enemy; no computer players.
    match.botCount = 1;
    match.botPlayers.clear();
}

void VexTraining::LayLesson(Match& match, int index) {
    ResetLessonPlayers(match);
    const Vec3 enemyAt = index == 2 ? Vec3{6, 0, 5} : index == 5 ? Vec3{0, 0, 6} : Vec3{10, 0, 5};
    Planet* home = TrainingPlanet(match, {-6, 0, -2}, 1, 140, true, kSkillNone);
    Planet* enemy = TrainingPlanet(match, enemyAt, 2, 24, true, kSkillNone);
    state_.trainingHome = home->localId;
    state_.trainingEnemy = enemy->localId;
    state_.trainingSource = home->localId;
    if (index < 6) LayFirstLessons(match, index);
    else SetupExtendedTraining(match, index);
}

void VexTraining::LayFirstLessons(Match& match, int index) {
    Planet* home = match.PlanetById(state_.trainingHome);
    Planet* enemy = match.PlanetById(state_.trainingEnemy);
    switch (index) {
        case 0: state_.trainingTarget = TrainingPlanet(match, {0, 0, 0}, 0, 8, false, kSkillNone)->localId; break;
        case 1: state_.trainingTarget = TrainingPlanet(match, {7, 0, -2}, 0, 8, false, kSkillNone)->localId; break;
        case 2: {
            const int32_t shield = TrainingPlanet(match, {0, 0, 0}, 1, 35, false, kSkillShield)->localId;
            state_.trainingSource = state_.trainingTarget = shield;
            break;
        }
        case 3:
            state_.trainingSource = TrainingPlanet(match, {-1, 0, 0}, 1, 100, false, kSkillCannon)->localId;
            state_.trainingTarget = TrainingPlanet(match, {6, 0, 0}, 2, 40, false, kSkillNone)->localId;
            break;
        case 4:
            state_.trainingSource = TrainingPlanet(match, {-1, 0, 0}, 1, 100, false, kSkillEmp)->localId;
            state_.trainingTarget = TrainingPlanet(match, {5, 0, 0}, 2, 12, false, kSkillNone)->localId;
            enemy->ships = 100;
            break;
        case 5: {
            home->ships = 35;
            Planet* besieged = TrainingPlanet(match, {1, 0, 0}, 2, 100, false, kSkillNone);
            state_.trainingSource = besieged->localId;
            PlaceFighters(match, *besieged, 1, 90);  // "Training fighter"
            state_.trainingTarget = enemy->localId;
            break;
        }
        default: break;
    }
}

void VexTraining::PlaceFighters(Match& match, Planet& at, int32_t owner, int32_t count) {
    // One-ship fleets standing on the planet, delivered by the arrival rule at once: they are
    // among its attackers (or in its garrison) before the next step, never in flight.
    for (int32_t i = 0; i < count; ++i) match.PlaceArrivingFleet(owner, at, 1);
}

void VexTraining::PrepareLessonMatch(Match& match, MatchView& view) {
    // The session may have set the player's own commander after the map was laid: the
    // lesson's line-up wins.
    ResetLessonPlayers(match);
    match.alive.fill(false);
    match.alive[1] = match.alive[2] = true;
    for (auto* stat : {&match.kills, &match.captures, &match.produced, &match.homeworlds, &match.eliminations}) stat->fill(0);
    match.homeworlds[1] = match.homeworlds[2] = 1;
    view.mode = GameMode::Ffa;
    view.ClearSelection();
    state_.trainingStepAt = match.time;
    state_.trainingWaveAt = match.time + 5.0;
    FinishExtendedSetup(match);

    view.RefreshSight();
    match.running = true;
    host_.SetCameraZoom(9);
    host_.FocusCamera({0, 0, 0});
    state_.trainingInitialCamera = host_.CameraPosition();
    state_.trainingInitialZoom = host_.CameraSize();
    OpeningOrders();

    host_.WriteSetting(VexTrainingProgress::LegacyMissionKey, state_.trainingMission);
    host_.SaveSettings();
    SetStatus(TrainingTexts::LessonStarted(state_.trainingMission));
    host_.MetricsStartLesson(state_.trainingMission);
}

void VexTraining::OpeningOrders() {
    if (state_.trainingMission == 4) EnemySends(PlanetOf(state_.trainingTarget), true);
    if (state_.trainingMission == 5) EnemySends(PlanetOf(state_.trainingHome), true);
}

void VexTraining::EnemySends(Planet* to, bool half) {
    Match* match = LessonMatch();
    Planet* enemy = PlanetOf(state_.trainingEnemy);
    if (match && enemy && to) match->Send(enemy, to, half, 2);
}

}  // namespace vex
