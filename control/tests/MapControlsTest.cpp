#include <gtest/gtest.h>

#include "control/tests/MapControlFixture.h"

namespace vex {
namespace {

// A small map under a real camera: the mother (player 1), a neutral planet beside it and an
// enemy mother far away, with taps given in screen pixels as the map input receives them.
class MapControlsFixture : public test::MapControlFixture {
protected:
    Planet *mother = nullptr, *neutral = nullptr, *enemy = nullptr;

    void SetUp() override {
        StartMap([&](Match& m) {
            mother = m.AddPlanet({0, 0, 0}, 2.8f, 1, true, false, 20);
            neutral = m.AddPlanet({4, 0, 1}, 1.6f, 0, false, false, 5);
            enemy = m.AddPlanet({20, 0, 20}, 2.8f, 2, true, false, 20);
        });
    }
    int Flying(const Planet* target) const {
        int n = 0;
        for (const Fleet* f : match.fleets) n += f->owner == 1 && f->target == target;
        return n;
    }
    // One frame of map input with a key press.
    void Key1(Key k) {
        input.BeginFrame();
        input.OnKey(k, true);
        controls->HandleMapInput(input, now);
        input.BeginFrame();
        input.OnKey(k, false);
    }
};

TEST_F(MapControlsFixture, SecondTapSendsTheRestOnlyInsideTheWindow) {
    controls->MobileTap(At(mother), now);
    ASSERT_EQ(view.selected, mother);
    controls->MobileTap(At(mother), now);  // the selected planet again: stays selected, no order
    EXPECT_EQ(view.selected, mother);
    EXPECT_EQ(Flying(neutral), 0);
    controls->MobileTap(At(neutral), now);
    EXPECT_EQ(Flying(neutral), 10);
    EXPECT_EQ(view.selected, nullptr);
    EXPECT_TRUE(controls->HasMobileOrder(now + 1.9));
    // Exactly at the end of the window still counts.
    controls->MobileTap(At(neutral), now + 2.0);
    EXPECT_EQ(Flying(neutral), 20);
    EXPECT_EQ(mother->ships, 0);
    EXPECT_FALSE(controls->HasMobileOrder(now + 2.0));
}

TEST_F(MapControlsFixture, ALateOrPannedSecondTapSelectsInstead) {
    controls->MobileTap(At(mother), now);
    controls->MobileTap(At(neutral), now);
    ASSERT_EQ(Flying(neutral), 10);
    controls->MobileTap(At(neutral), now + 2.01);  // too late: the neutral is not ours to select
    EXPECT_EQ(Flying(neutral), 10);
    EXPECT_EQ(view.selected, nullptr);
    EXPECT_EQ(controls->mobileOrderSource, nullptr);

    controls->MobileTap(At(mother), now);
    controls->MobileTap(At(neutral), now);
    controls->ClearMobileFollowUp();  // what a pan does
    controls->MobileTap(At(neutral), now + 0.5);
    EXPECT_EQ(Flying(neutral), 15);
}

TEST_F(MapControlsFixture, ASingleShipOpensTheWindowAndTheSecondTapSendsIt) {
    mother->ships = 1;
    controls->MobileTap(At(mother), now);
    controls->MobileTap(At(neutral), now);
    EXPECT_EQ(Flying(neutral), 0);
    EXPECT_EQ(controls->mobileOrderTarget, neutral);
    controls->MobileTap(At(neutral), now + 1);
    EXPECT_EQ(Flying(neutral), 1);

    // Blocked by an EMP: the selection stays and no window opens.
    mother->ships = 1;
    mother->empBlockedUntil[1] = match.time + 5;
    controls->MobileTap(At(mother), now);
    controls->MobileTap(At(neutral), now);
    EXPECT_EQ(view.selected, mother);
    EXPECT_EQ(controls->mobileOrderSource, nullptr);
}

TEST_F(MapControlsFixture, EmptySpaceDeselectsOnDesktopButNotInTheTouchScheme) {
    const glm::vec2 empty{100, 650};
    ASSERT_EQ(controls->MobilePlanetAt(empty), nullptr);
    controls->MobileTap(At(mother), now);
    controls->MobileTap(empty, now);
    EXPECT_EQ(view.selected, nullptr);
    controls->mobileControls = true;
    controls->MobileTap(At(mother), now);
    controls->MobileTap(empty, now);
    EXPECT_EQ(view.selected, mother);
    // Enemy and hidden planets cannot be selected as a source.
    controls->CancelMobileOrder();
    controls->HandlePlanetClick(enemy, true);
    EXPECT_EQ(view.selected, nullptr);
}

TEST_F(MapControlsFixture, EscapeCancelsThenOpensAndClosesTheMenu) {
    controls->MobileTap(At(mother), now);
    Key1(Key::Escape);
    EXPECT_EQ(view.selected, nullptr);
    EXPECT_FALSE(controls->mobileMenu);
    // A pending second order alone does not hold Escape back from the menu.
    controls->MobileTap(At(mother), now);
    controls->MobileTap(At(neutral), now);
    Key1(Key::Escape);
    EXPECT_TRUE(controls->mobileMenu);
    Key1(Key::Escape);
    EXPECT_FALSE(controls->mobileMenu);
}

TEST_F(MapControlsFixture, DigitKeysArmSkillsAndTheCannonAsksForAPlanet) {
    Key1(Key::Digit4);
    EXPECT_EQ(view.status.Text(), "Najpierw wybierz planetę z działkiem");
    EXPECT_EQ(view.cannonSource, nullptr);
    Key1(Key::Digit2);  // no shield planet: nothing
    EXPECT_EQ(controls->MobileArmedSkillKind(), -1);
    Key1(Key::Digit1);
    ASSERT_EQ(view.scanSource, mother);
    // Armed: the first map tap places the area, a tap near it fires, elsewhere moves it.
    const glm::vec2 p{900, 200}, q{400, 600};
    controls->MobileTap(p, now);
    EXPECT_TRUE(controls->mobileSkillPlaced);
    EXPECT_TRUE(controls->BlastRing().shown);
    controls->MobileTap(q, now);
    EXPECT_TRUE(controls->mobileSkillPlaced);
    EXPECT_EQ(mother->cooldown, 0);
    controls->MobileTap(q + glm::vec2(20, 0), now);  // within 32 x 1.6 pixels of the marker
    EXPECT_GT(mother->cooldown, 0);
    EXPECT_EQ(view.scanSource, nullptr);
    EXPECT_FALSE(controls->BlastRing().shown);
    // On cooldown the scan cannot be armed again.
    Key1(Key::Digit1);
    EXPECT_EQ(view.scanSource, nullptr);
}

TEST_F(MapControlsFixture, TheHomeKeyFocusesTheMotherAndTellsTheLesson) {
    int told = 0;
    controls->motherFocused = [&] { ++told; };
    nav->FocusHome({10, 0, 10});
    controls->MobileTap(At(neutral), now);  // something pending: the focus clears the follow-up
    Key1(Key::Home);
    EXPECT_EQ(told, 1);
    EXPECT_FLOAT_EQ(nav->center.x, mother->pos.x);
    EXPECT_FLOAT_EQ(nav->center.z, mother->pos.z);
    controls->FocusMobileMother();  // the HUD's mother button takes the same way
    EXPECT_EQ(told, 2);
    controls->motherFocused = nullptr;
    Key1(Key::Home);  // without a lesson nobody listens, and nothing breaks
    EXPECT_EQ(told, 2);
}

TEST_F(MapControlsFixture, TouchPicksTheNearestRimWithinTheGenerousRadius) {
    controls->mobileControls = true;
    const glm::vec2 c = At(neutral);
    const float r = controls->PlanetRingPixels(*neutral) / controls->mobileScale;
    const float reach = std::max(44.0f, r + 14) * controls->mobileScale;
    EXPECT_EQ(controls->MobilePlanetAt(c + glm::vec2(0, -(reach - 2))), neutral);
    EXPECT_EQ(controls->MobilePlanetAt(c + glm::vec2(0, -(reach + 2))), nullptr);
    controls->mobileControls = false;  // the desktop reach is 32 HUD units from the centre
    EXPECT_EQ(controls->MobilePlanetAt(c + glm::vec2(0, -(reach - 2))), nullptr);
}


TEST_F(MapControlsFixture, TwoFingersPinchZoomAndOneFingerDragsTheMap) {
    controls->mobileControls = true;
    // Spreading the fingers zooms in; the pinch never ends in a tap or a pan.
    Frame([&] {
        input.OnTouch(1, TouchPhase::Began, {500, 300});
        input.OnTouch(2, TouchPhase::Began, {600, 300});
    });
    EXPECT_TRUE(controls->pinchActive);
    EXPECT_FLOAT_EQ(nav->viewSize, 9);
    Frame([&] { input.OnTouch(2, TouchPhase::Moved, {700, 300}); });
    EXPECT_NEAR(nav->viewSize, 4.5f, 1e-4);
    const glm::vec3 centre = nav->center;
    Frame([&] { input.OnTouch(2, TouchPhase::Ended, {700, 300}); });
    Frame([&] { input.OnTouch(1, TouchPhase::Moved, {300, 300}); });
    EXPECT_EQ(nav->center, centre);  // the finger left after a pinch stays blocked
    Frame([&] { input.OnTouch(1, TouchPhase::Ended, {300, 300}); });
    Frame([] {});
    EXPECT_FALSE(controls->pinchActive);

    // A fresh drag pans: the map point under the finger follows it.
    Frame([&] { input.OnTouch(3, TouchPhase::Began, {640, 360}); });
    Frame([&] { input.OnTouch(3, TouchPhase::Moved, {540, 360}); });
    EXPECT_GT(nav->center.x, centre.x);
    Frame([&] { input.OnTouch(3, TouchPhase::Ended, {540, 360}); });
    EXPECT_FALSE(controls->touchGesture.tap);
    EXPECT_EQ(view.selected, nullptr);

    // A press that starts over the interface never reaches the map.
    controls->uiAt = [](glm::vec2 p) { return p.y < 100; };
    Frame([&] { input.OnTouch(4, TouchPhase::Began, At(mother) * glm::vec2(1, 0) + glm::vec2(0, 50)); });
    Frame([&] { input.OnTouch(4, TouchPhase::Ended, At(mother) * glm::vec2(1, 0) + glm::vec2(0, 50)); });
    EXPECT_EQ(view.selected, nullptr);
    Frame([&] { input.OnTouch(5, TouchPhase::Began, At(mother)); });
    Frame([&] { input.OnTouch(5, TouchPhase::Ended, At(mother)); });
    EXPECT_EQ(view.selected, mother);
}

// A sink that only writes down what the controls asked for, and answers as it is told: the
// controls must neither touch the rules themselves nor read more into an answer than it says.
struct RecordingSink : OrderSink {
    struct Call {
        bool skill;
        Planet *from, *to;
        bool half;
        int32_t kind;
    };
    std::vector<Call> calls;
    SendResult sendAnswer;
    SkillResult skillAnswer;
    SendResult Send(Planet* from, Planet* to, bool half) override {
        calls.push_back({false, from, to, half, kSkillNone});
        return sendAnswer;
    }
    SkillResult UseSkill(int32_t kind, Planet* source, Vec3, Planet* target) override {
        calls.push_back({true, source, target, false, kind});
        return skillAnswer;
    }
};

TEST_F(MapControlsFixture, OrdersAndSkillsGoOutThroughTheSinkOnly) {
    RecordingSink sink;
    sink.sendAnswer.ships = 10;
    MapControls through(view, sink, *nav);
    through.mobileScale = controls->mobileScale;
    through.MobileTap(At(mother), now);
    through.MobileTap(At(neutral), now);
    through.MobileTap(At(neutral), now + 1);  // the rest, inside the window
    ASSERT_EQ(sink.calls.size(), 2u);
    EXPECT_FALSE(sink.calls[0].skill);
    EXPECT_EQ(sink.calls[0].from, mother);
    EXPECT_EQ(sink.calls[0].to, neutral);
    EXPECT_TRUE(sink.calls[0].half);
    EXPECT_FALSE(sink.calls[1].half);
    EXPECT_EQ(Flying(neutral), 0) << "the rules saw nothing";

    // A refused half order of several ships opens no window for the rest.
    sink.calls.clear();
    sink.sendAnswer = {0, Refusal::Lesson, 0};
    through.MobileTap(At(mother), now);
    through.MobileTap(At(neutral), now);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(through.mobileOrderSource, nullptr);
    EXPECT_EQ(view.selected, mother);

    // A scan placed and confirmed: one skill use, the armed source given up once it is used.
    through.CancelMobileOrder();
    sink.calls.clear();
    through.ArmSkill(mother, kSkillScan);
    ASSERT_EQ(view.scanSource, mother);
    const glm::vec2 p{900, 200};
    through.MobileTap(p, now);
    through.MobileTap(p + glm::vec2(10, 0), now);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_TRUE(sink.calls[0].skill);
    EXPECT_EQ(sink.calls[0].kind, kSkillScan);
    EXPECT_EQ(sink.calls[0].from, mother);
    EXPECT_EQ(sink.calls[0].to, nullptr);
    EXPECT_EQ(view.scanSource, nullptr);
    EXPECT_EQ(mother->cooldown, 0) << "the rules saw nothing";
}

}  // namespace
}  // namespace vex
