#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "control/MapControls.h"
#include "control/VexmoraCamera.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "play/MatchView.h"
#include "play/OrderSink.h"

namespace vex::test {

// A local match of players 1 and 2 under a real camera on a 1280 x 720 screen (no app, no GL),
// seen by player 1 with his orders going straight into the rules, and the map input as the
// session feeds it: taps, clicks and touches in screen pixels.
class MapControlFixture : public ::testing::Test {
protected:
    Scene scene;
    Match match;
    MatchView view{match};
    LocalOrderSink orders{view};
    VexmoraCamera* nav = nullptr;
    std::unique_ptr<MapControls> controls;
    Input input;
    double now = 10;

    // `lay` adds the test's planets; both players are then alive, one of them a bot.
    void StartMap(const std::function<void(Match&)>& lay) {
        nav = scene.CreateNode("Main Camera")->AddComponent<VexmoraCamera>();
        nav->Initialize();
        nav->view->SetPixelSize(1280, 720);
        match.botCount = 1;
        match.StartCustomMatch([&](Match& m) {
            lay(m);
            m.alive[1] = m.alive[2] = true;
        });
        for (const MatchEvent& e : match.events) view.status.Event(e, match);
        match.events.clear();
        view.Upkeep();
        controls = std::make_unique<MapControls>(view, orders, *nav);
        controls->mobileScale = 1.6f;
    }
    // Where a planet's centre shows on the screen (pixels, origin bottom-left).
    glm::vec2 At(const Planet* p) const {
        glm::vec2 s;
        EXPECT_TRUE(controls->ScreenOf({p->pos.x, 0, p->pos.z}, s));
        return s;
    }
    // One frame of map input with what `events` feeds the input.
    void Frame(const std::function<void()>& events) {
        input.BeginFrame();
        events();
        controls->HandleMapInput(input, now);
    }
};

}  // namespace vex::test
