#pragma once
#include <simdjson.h>

#include <optional>
#include <string>

#include "game/testing/ScriptedRun.h"

namespace vex::test {

// Plays the built game through its screen only, the way a player would: it looks (runs the
// script so far and reads the dump of the last frame), finds a button among the drawn elements
// by the id or kind the dump gives it, and clicks or taps the middle of its rectangle. Every
// look replays the whole script from the start; with the fixed step a run is the same every
// time, so the rectangles it read stay where they were.
class ScreenDriver {
public:
    ScreenDriver(ScriptedRun& run, bool touch) : run_(run), touch_(touch) {}

    // Lets `frames` frames pass, dumps, and returns the dump's "app".
    simdjson::dom::element Look(int frames = 3);
    // The same with a screenshot of that frame too.
    simdjson::dom::element LookAndShoot(const std::string& png, int frames = 3);
    // A front-end element of the last look by id ("battle", "startPractice", ...), or a HUD
    // element by kind ("menuButton", "leave"); fails the test when it is not on screen.
    std::optional<simdjson::dom::element> Find(const std::string& id) const;
    // Clicks (mouse) or taps (touch scheme) the element's middle; false when it is not there.
    bool Press(const std::string& id);
    // A click or tap at a screen point (pixels, origin bottom-left).
    void PressAt(double x, double y);
    // A click or tap on a planet where the last look saw it; false when it was not on screen.
    bool PressPlanet(int64_t id);
    void Key(const std::string& name);
    void Text(const std::string& text);
    // A drag from one screen point to another over `steps` frames (the mouse, or finger 0).
    void Drag(double x0, double y0, double x1, double y1, int steps = 6);
    // Two fingers around a point moving from `from` to `to` pixels apart (the touch scheme).
    void Pinch(double cx, double cy, double from, double to, int steps = 6);
    void Wheel(double dy);
    // The application going to the background and back ("pause on|off").
    void Pause(bool on);
    // A script command of the caller's in the current frame ("key press Home").
    void Line(const std::string& command);
    // Frames that run their updates but are not drawn.
    void Skip(int frames);
    int Frame() const { return frame_; }
    const std::string& Script() const { return script_; }

private:
    ScriptedRun& run_;
    bool touch_;
    std::string script_;
    int frame_ = 1;
    int looks_ = 0;
    simdjson::dom::element last_;
    bool looked_ = false;
};

}  // namespace vex::test
