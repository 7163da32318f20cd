#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace vex {
namespace {

// Records every hook into a shared log so the order across components can be checked.
struct Probe : Component {
    Probe(std::vector<std::string>& log, std::string tag) : log(log), tag(std::move(tag)) {}
    void Start() override { log.push_back(tag + ":Start"); }
    void Update() override { log.push_back(tag + ":Update"); }
    void LateUpdate() override { log.push_back(tag + ":LateUpdate"); }
    void OnGui() override { log.push_back(tag + ":OnGui"); }
    void OnPause(bool p) override { log.push_back(tag + (p ? ":Pause" : ":Resume")); }
    void OnEnable() override { log.push_back(tag + ":OnEnable"); }
    void OnDisable() override { log.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { log.push_back(tag + ":OnDestroy"); }
    std::vector<std::string>& log;
    std::string tag;
};

void Frame(Scene& scene) {
    scene.Clock().Advance(1.0 / 60);
    scene.StartPending();
    scene.Update();
    scene.LateUpdate();
    scene.Gui();
    scene.FlushDestroyed();
}

TEST(SceneHooks, RhythmStartUpdateLateGuiInCreationOrder) {
    std::vector<std::string> log;
    Scene scene;
    scene.CreateNode("one")->AddComponent<Probe>(log, "a");
    scene.CreateNode("two")->AddComponent<Probe>(log, "b");
    Frame(scene);
    Frame(scene);
    const std::vector<std::string> expected = {
        "a:OnEnable", "b:OnEnable", "a:Start", "b:Start", "a:Update", "b:Update",
        "a:LateUpdate", "b:LateUpdate", "a:OnGui", "b:OnGui",
        "a:Update", "b:Update", "a:LateUpdate", "b:LateUpdate", "a:OnGui", "b:OnGui"};
    EXPECT_EQ(log, expected);
}

TEST(SceneHooks, DestroyIsDeferredToEndOfFrameAndCoversChildren) {
    std::vector<std::string> log;
    Scene scene;
    Node* parent = scene.CreateNode("parent");
    Node* child = scene.CreateNode("child", parent);
    child->AddComponent<Probe>(log, "c");
    struct Killer : Component {
        Node* victim;
        bool armed = false;
        explicit Killer(Node* v) : victim(v) {}
        void Update() override {
            if (armed) victim->Destroy();
        }
    };
    Killer* killer = scene.CreateNode("killer")->AddComponent<Killer>(parent);
    Frame(scene);
    log.clear();
    killer->armed = true;
    // A fresh frame: the killer destroys the parent in Update; the child's later hooks of that
    // frame are skipped, OnDisable and OnDestroy come at the end, and the nodes are gone.
    scene.Clock().Advance(1.0 / 60);
    scene.StartPending();
    scene.Update();
    EXPECT_EQ(scene.Find("child"), nullptr);
    EXPECT_EQ(scene.Find("parent"), nullptr);  // pending nodes are not found
    EXPECT_EQ(scene.NodeCount(), 3u);          // but still exist until the flush
    scene.LateUpdate();
    scene.FlushDestroyed();
    EXPECT_EQ(scene.NodeCount(), 1u);
    // Update of c ran (it comes before the killer in creation order), nothing after.
    const std::vector<std::string> expected = {"c:Update", "c:OnDisable", "c:OnDestroy"};
    EXPECT_EQ(log, expected);
}

TEST(SceneHooks, ActivityIsInheritedAndDrivesEnableDisable) {
    std::vector<std::string> log;
    Scene scene;
    Node* root = scene.CreateNode("root");
    Node* leaf = scene.CreateNode("leaf", root);
    Probe* p = leaf->AddComponent<Probe>(log, "p");
    Frame(scene);
    log.clear();

    root->SetActive(false);
    EXPECT_FALSE(leaf->ActiveInHierarchy());
    EXPECT_TRUE(leaf->ActiveSelf());
    Frame(scene);  // no hooks for an inactive subtree
    root->SetActive(true);
    p->SetEnabled(false);
    Frame(scene);
    p->SetEnabled(true);
    const std::vector<std::string> expected = {"p:OnDisable", "p:OnEnable", "p:OnDisable", "p:OnEnable"};
    EXPECT_EQ(log, expected);

    // A component added to an inactive node starts only once the node is active.
    log.clear();
    root->SetActive(false);
    leaf->AddComponent<Probe>(log, "late");
    Frame(scene);
    root->SetActive(true);
    Frame(scene);
    EXPECT_EQ(std::count(log.begin(), log.end(), "late:Start"), 1);
}

TEST(SceneHooks, FindPauseAndClear) {
    std::vector<std::string> log;
    {
        Scene scene;
        scene.CreateNode("twin")->SetLayer(3);
        scene.CreateNode("twin")->SetLayer(4);
        EXPECT_EQ(scene.Find("twin")->Layer(), 3);  // first created wins
        EXPECT_EQ(scene.Find("missing"), nullptr);
        scene.CreateNode("p")->AddComponent<Probe>(log, "p");
        scene.Pause(true);
        scene.Pause(false);
    }  // the scene's end destroys everything with the usual hooks
    const std::vector<std::string> expected = {"p:OnEnable", "p:Pause", "p:Resume", "p:OnDisable", "p:OnDestroy"};
    EXPECT_EQ(log, expected);
}

TEST(FrameClockTest, ClampsScalesAndCounts) {
    FrameClock clock;
    clock.Advance(0.1);
    clock.timeScale = 0.5;
    clock.Advance(2.0);  // a stall is clamped to a third of a second
    EXPECT_NEAR(clock.unscaledDeltaTime, 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(clock.deltaTime, 1.0 / 6.0, 1e-12);
    EXPECT_NEAR(clock.realTime, 0.1 + 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(clock.time, 0.1 + 1.0 / 6.0, 1e-12);
    clock.timeScale = 0;
    clock.Advance(-1);  // a clock going backwards adds nothing
    EXPECT_EQ(clock.unscaledDeltaTime, 0);
    EXPECT_EQ(clock.frameCount, 3);
}

}  // namespace
}  // namespace vex
