#include "game/testing/ScreenDriver.h"

#include <gtest/gtest.h>

#include "game/testing/ScreenElements.h"

namespace vex::test {

simdjson::dom::element ScreenDriver::Look(int frames) { return LookAndShoot("", frames); }

simdjson::dom::element ScreenDriver::LookAndShoot(const std::string& png, int frames) {
    frame_ += frames;
    const std::string dump = run_.Path("look" + std::to_string(++looks_) + ".json");
    std::string text = script_ + "frame " + std::to_string(frame_) + " dump " + dump + "\n";
    if (!png.empty()) text += "shot " + png + "\n";
    text += "quit\n";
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

void ScreenDriver::Skip(int frames) {
    script_ += "frame " + std::to_string(frame_) + " skip " + std::to_string(frames) + "\n";
    frame_ += frames;
}

}  // namespace vex::test
