#pragma once
// A stage for lesson tests: a fake host that makes lesson matches the way the game's session
// does (a fresh match laid by the lesson, the player's own commander set afterwards, the start
// events drained into the status line, a LessonDriver), stored settings in a map, a camera that
// is just a point and a size, and helpers that play as the player does: select through the
// view, order and fire skills through the local order sink, step frames with the driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "match/Match.h"
#include "play/MatchView.h"
#include "play/OrderSink.h"
#include "training/LessonDriver.h"
#include "training/TrainingHost.h"
#include "training/TrainingTexts.h"
#include "training/VexTraining.h"
#include "training/VexTrainingProgress.h"

namespace vex::test {

// The camera looks down from this height over the point it focuses.
constexpr float kCameraHeight = 20;

class FakeTrainingHost : public TrainingHost {
public:
    std::map<std::string, int> settings;
    int saves = 0;
    VexTrainingProgress progress{[this](const std::string& k) { return Read(k); },
                                 [this](const std::string& k, int v) { settings[k] = v; }, [this] { ++saves; }};
    VexTraining* training = nullptr;

    std::unique_ptr<Match> match;
    std::unique_ptr<MatchView> view;
    std::unique_ptr<LessonDriver> driver;

    Vec3 camera{3, kCameraHeight, 4};
    float cameraSize = 14;
    bool touch = false;
    bool explanationFinished = true;
    bool refuseMatches = false;
    int32_t playersCommander = 2;  // what the player picked for his own matches
    int returns = 0;
    struct Reveal {
        Vec3 centre;
        float radius = 0, seconds = 0;
    };
    std::vector<Reveal> reveals;
    std::vector<int> lessonsStarted, lessonsCompleted;

    int Read(const std::string& key) const {
        auto it = settings.find(key);
        return it == settings.end() ? 0 : it->second;
    }
    void EndSession() {
        driver.reset();
        view.reset();
        match.reset();
    }

    void ReturnToMainMenu() override {
        ++returns;
        EndSession();
        if (training) training->LeaveTraining();
    }
    bool StartLessonMatch(const std::function<void(Match&)>& lay, TrainingGate& gate) override {
        EndSession();
        if (refuseMatches) return false;
        match = std::make_unique<Match>();
        view = std::make_unique<MatchView>(*match, 1);
        match->StartCustomMatch(lay);
        match->matchCommanders[1] = playersCommander;  // as a session starts every local match
        for (const MatchEvent& e : match->events) view->status.Event(e, *match);
        match->events.clear();
        driver = std::make_unique<LessonDriver>(*view, gate);
        view->Upkeep();
        return true;
    }
    Match* LessonMatch() override { return match.get(); }
    MatchView* LessonView() override { return view.get(); }

    Vec3 CameraPosition() const override { return camera; }
    float CameraSize() const override { return cameraSize; }
    void FocusCamera(Vec3 point) override { camera = {point.x, kCameraHeight, point.z}; }
    void SetCameraZoom(float size) override { cameraSize = size; }

    bool TouchControls() const override { return touch; }
    bool TrainingExplanationFinished() const override { return explanationFinished; }
    void RevealScan(Vec3 centre, float radius, float seconds) override { reveals.push_back({centre, radius, seconds}); }
    void MetricsStartLesson(int lesson) override { lessonsStarted.push_back(lesson); }
    void MetricsCompleteLesson(int lesson) override { lessonsCompleted.push_back(lesson); }

    int ReadSetting(const std::string& key) override { return Read(key); }
    void WriteSetting(const std::string& key, int value) override { settings[key] = value; }
    void SaveSettings() override { ++saves; }
    VexTrainingProgress& Progress() override { return progress; }
};

class LessonTest : public ::testing::Test {
protected:
    FakeTrainingHost host;
    VexTraining training{host};
    // Every identity the lesson went through, in order, once each.
    std::vector<std::string> identities;

    LessonTest() { host.training = &training; }

    const TrainingState& S() const { return training.State(); }
    Match& M() { return *host.match; }
    MatchView& View() { return *host.view; }
    Planet& P(int32_t id) {
        Planet* p = host.match ? host.match->PlanetById(id) : nullptr;
        if (!p) {
            ADD_FAILURE() << "no planet " << id;
            static Planet none;
            return none;
        }
        return *p;
    }
    Planet& Home() { return P(S().trainingHome); }
    Planet& Enemy() { return P(S().trainingEnemy); }
    Planet& Source() { return P(S().trainingSource); }
    Planet& Target() { return P(S().trainingTarget); }

    void Begin(int lesson, bool touch = false) {
        host.touch = touch;
        ASSERT_TRUE(training.BeginTrainingMission(lesson));
        identities.clear();
        Note();
    }
    void Note() {
        const std::string id = training.TrainingStateIdentity();
        if (identities.empty() || identities.back() != id) identities.push_back(id);
        // Whatever the lesson asks the narration to say has a clip rendered for it.
        static const std::vector<std::string> keys = TrainingTexts::SpeechKeys();
        const std::string key = training.TrainingSpeechKey();
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << "no clip for: " << key;
    }

    // One frame of the lesson's match, with the player's input where a frame takes it.
    void Frame(const std::function<void()>& input = {}, float dt = 0.02f) {
        ASSERT_TRUE(host.driver);
        host.driver->Step(dt, input);
        host.view->Upkeep();
        for (const MatchEvent& e : M().events) View().status.Event(e, M());
        M().events.clear();
        Note();
    }
    void Run(float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds; t += dt) Frame({}, dt);
    }
    // Frames until the condition holds (checked after each frame); false if it never did.
    bool RunUntil(const std::function<bool()>& done, float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds; t += dt) {
            Frame({}, dt);
            if (done()) return true;
        }
        return done();
    }
    bool RunUntilStep(int step, float seconds) {
        return RunUntil([&] { return S().trainingStep == step; }, seconds);
    }
    bool RunUntilReady(float seconds) {
        return RunUntil([&] { return S().trainingReady; }, seconds);
    }

    // The player taps a planet.
    void Select(Planet& p) { View().selected = &p; }
    // The player's order, given in a frame's input as the map controls give it: an order that
    // leaves uses the selection up, a refused one leaves it in place.
    SendResult Order(Planet& from, Planet& to, bool half = true) {
        SendResult r;
        Frame([&] {
            LocalOrderSink sink(View());
            r = sink.Send(&from, &to, half);
            if (r.Sent()) View().selected = nullptr;
        });
        return r;
    }
    // The player fires a skill (kind: a SkillKindId) in a frame's input.
    SkillResult Skill(int32_t kind, Planet& source, Vec3 centre, Planet* target = nullptr) {
        SkillResult r;
        Frame([&] {
            LocalOrderSink sink(View());
            r = sink.UseSkill(kind, &source, centre, target);
        });
        return r;
    }
    int32_t Attackers(const Planet& p, int32_t owner) const {
        int32_t n = 0;
        for (const Fleet* f : p.attackers)
            if (f->owner == owner) n += f->ships;
        return n;
    }
    int32_t InFlight(int32_t owner) const {
        int32_t n = 0;
        for (const Fleet* f : host.match->fleets)
            if (f->inFlight && f->owner == owner) n += f->ships;
        return n;
    }
    const std::string& Status() { return View().status.Text(); }
};

}  // namespace vex::test
