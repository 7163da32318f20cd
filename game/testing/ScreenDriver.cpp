/*
 * Builds a script of input lines stamped with absolute frame numbers and runs the game on it
 * whenever a look is asked for. frame_ is the frame the next input goes to, and every input method
 * moves it past the frames it used, which keeps the script in frame order. A look runs the
 * collected script with a dump and a quit at its end, then keeps the result for Find and the
 * presses. Until that look, an input is only text and nothing has run.
 */
#include "game/testing/ScreenDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/testing/ScreenElements.h"

namespace vex::test {

simdjson::dom::element ScreenDriver::Look(int frames) { return LookAndShoot("", frames); }

simdjson::dom::element ScreenDriver::LookAndShoot(const std::string& png, int frames) {
    frame_ += frames;
    const std::string dump = run_.Path("look" + std::to_string(++looks_) + ".json");
    // The dump, shot and quit lines go into a copy. In script_ they would be replayed by later
    // looks, and the quit would end those runs early.
    std::string text = script_ + "frame " + std::to_string(frame_) + " dump " + dump + "\n";
    if (!png.empty()) text += "shot " + png + "\n";
    text += "quit\n";
    // A nonzero exit fails the test but does not stop here; the dump is still loaded.
    EXPECT_EQ(run_.Run(text, touch_ ? "--mobile-preview" : ""), 0) << text;
    last_ = run_.Load(dump)["app"];
    looked_ = true;
    return last_;
}

std::optional<simdjson::dom::element> ScreenDriver::Find(const std::string& id) const {
    if (!looked_) return std::nullopt;
    return FindScreenElement(last_, id);
}

bool ScreenDriver::Press(const std::string& id) {
    const auto e = Find(id);
    if (!e) {
        ADD_FAILURE() << "no '" << id << "' on screen at frame " << frame_;
        return false;
    }
    const auto [x, y] = Middle(*e);
    PressAt(x, y);
    return true;
}

void ScreenDriver::PressAt(double x, double y) {
    // A press takes two frames, so one queued at frame 10 leaves the next input at frame 12.
    script_ += touch_ ? TapAt(frame_, 0, x, y) : ClickAt(frame_, x, y);
    frame_ += 2;
}

bool ScreenDriver::PressPlanet(int64_t id) {
    if (const auto at = looked_ ? PlanetOnScreen(last_, id) : std::nullopt) {
        PressAt(at->first, at->second);
        return true;
    }
    ADD_FAILURE() << "planet " << id << " is not on screen at frame " << frame_;
    return false;
}

void ScreenDriver::Key(const std::string& name) {
    script_ += "frame " + std::to_string(frame_) + " key press " + name + "\n";
    frame_ += 1;
}

void ScreenDriver::Text(const std::string& text) {
    script_ += "frame " + std::to_string(frame_) + " " + TextLine(text) + "\n";
    frame_ += 1;
}

namespace {
std::string At(double x, double y) { return std::to_string(x) + " " + std::to_string(y) + "\n"; }
}  // namespace

// From frame 10 with 6 steps: down at 10, moves at 11 to 16, up at 17 on the end point, and the
// next input at 18. At least one step is forced, since `point` divides by the count.
void ScreenDriver::Drag(double x0, double y0, double x1, double y1, int steps) {
    steps = std::max(1, steps);
    const std::string f = "frame ";
    auto point = [&](int i) { return At(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps); };
    if (touch_) {
        script_ += f + std::to_string(frame_) + " touch 0 began " + point(0);
        for (int i = 1; i <= steps; ++i) script_ += f + std::to_string(frame_ + i) + " touch 0 moved " + point(i);
        script_ += f + std::to_string(frame_ + steps + 1) + " touch 0 ended " + point(steps);
    } else {
        script_ += f + std::to_string(frame_) + " pointer down " + point(0);
        for (int i = 1; i <= steps; ++i) script_ += f + std::to_string(frame_ + i) + " pointer move " + point(i);
        script_ += f + std::to_string(frame_ + steps + 1) + " pointer up " + point(steps);
    }
    frame_ += steps + 2;
}

// Both fingers stay level with cy, half the gap to each side of cx. Going from 100 to 200 in 2
// steps around cx 640, they stand at 590 and 690, then 565 and 715, then 540 and 740. Each frame's
// two lines are written together, so the script stays in frame order. Touch lines are sent
// whatever scheme the driver has.
void ScreenDriver::Pinch(double cx, double cy, double from, double to, int steps) {
    steps = std::max(1, steps);
    auto fingers = [&](int i, const char* phase) {
        const double half = (from + (to - from) * i / steps) / 2;
        const std::string f = "frame " + std::to_string(frame_ + i);
        return f + " touch 0 " + phase + " " + At(cx - half, cy) + f + " touch 1 " + phase + " " + At(cx + half, cy);
    };
    script_ += fingers(0, "began");
    for (int i = 1; i <= steps; ++i) script_ += fingers(i, "moved");
    const std::string end = "frame " + std::to_string(frame_ + steps + 1);
    script_ += end + " touch 0 ended " + At(cx - to / 2, cy) + end + " touch 1 ended " + At(cx + to / 2, cy);
    frame_ += steps + 2;
}

void ScreenDriver::Wheel(double dy) { Line("wheel " + std::to_string(dy)); }

void ScreenDriver::Pause(bool on) { Line(on ? "pause on" : "pause off"); }

void ScreenDriver::Line(const std::string& command) {
    script_ += "frame " + std::to_string(frame_) + " " + command + "\n";
    frame_ += 1;
}

// One script line stands for many frames, so frame_ advances by the whole number and not by 1.
void ScreenDriver::Skip(int frames) {
    script_ += "frame " + std::to_string(frame_) + " skip " + std::to_string(frames) + "\n";
    frame_ += frames;
}

}  // namespace vex::test
