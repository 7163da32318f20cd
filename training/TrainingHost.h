#pragma once
#include <functional>
#include <string>

#include "match/Vec3.h"

namespace vex {

class Match;
class MatchView;
class TrainingGate;
class VexTrainingProgress;

// What the lessons need from the game around them. The game implements it; tests fake it.
//
// The contract, in the order a lesson uses it:
// - ReturnToMainMenu leaves whatever runs (a match, online play, the menus' overlays) exactly as
//   the game's own return to the main menu does, and that return ends the lesson: it calls
//   VexTraining::LeaveTraining. Any session it ends is gone for the lessons from then on.
// - StartLessonMatch makes a new match session for a lesson: a fresh Match whose records `lay`
//   lays out (through Match::StartCustomMatch), with the local player 1, moved on by a
//   LessonDriver over the session's view and `gate` (the driver attaches the gate to the match).
//   When it returns the match's start events (MatchStarted) have already reached the view's
//   status line, so the status the lesson writes next stays. False when no session was made.
// - LessonMatch and LessonView give that session's match and view while it lives, null before
//   and after. The lessons never keep them: they keep planets by id and ask again each time,
//   so nothing they hold outlives the session.
// - The camera: where the strategy camera is and its orthographic size; focusing a point of
//   the map (FocusHome) and setting the zoom (the camera's view size and orthographic size).
// - TouchControls: the touch scheme is on (some instructions differ).
// - TrainingExplanationFinished: the narration of the current lesson state has been spoken
//   (true when narration is off or silent).
// - RevealScan opens the fog of war for player 1 around a point for a while (game seconds).
// - The metrics hooks: a lesson started and completed; no-ops until the metrics service fills them.
// - The stored settings (integers by key, then saved) for the older training keys, and the
//   progress store over the same settings.
class TrainingHost {
public:
    virtual ~TrainingHost() = default;

    virtual void ReturnToMainMenu() = 0;
    virtual bool StartLessonMatch(const std::function<void(Match&)>& lay, TrainingGate& gate) = 0;
    virtual Match* LessonMatch() = 0;
    virtual MatchView* LessonView() = 0;

    virtual Vec3 CameraPosition() const = 0;
    virtual float CameraSize() const = 0;
    virtual void FocusCamera(Vec3 point) = 0;
    virtual void SetCameraZoom(float size) = 0;

    virtual bool TouchControls() const = 0;
    virtual bool TrainingExplanationFinished() const = 0;
    virtual void RevealScan(Vec3 centre, float radius, float seconds) = 0;

    virtual void MetricsStartLesson(int lesson) {}
    virtual void MetricsCompleteLesson(int lesson) {}

    virtual int ReadSetting(const std::string& key) = 0;
    virtual void WriteSetting(const std::string& key, int value) = 0;
    virtual void SaveSettings() = 0;
    virtual VexTrainingProgress& Progress() = 0;
};

}  // namespace vex
