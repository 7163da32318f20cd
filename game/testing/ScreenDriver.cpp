#include "game/testing/ScreenDriver.h"

#include <gtest/gtest.h>

namespace vex::test {
namespace {

std::optional<simdjson::dom::element> FindIn(simdjson::dom::element list, const std::string& id, const char* key) {
    simdjson::dom::array items;
    if (list.get_array().get(items)) return std::nullopt;
    for (simdjson::dom::element e : items) {
        std::string_view v;
        if (!e[key].get_string().get(v) && v == id) return e;
    }
    return std::nullopt;
}

}  // namespace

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
    simdjson::dom::element list;
    if (!last_["frontEnd"]["elements"].get(list))
        if (auto e = FindIn(list, id, "id")) return e;
    if (!last_["hud"]["elements"].get(list))
        if (auto e = FindIn(list, id, "kind")) return e;
    return std::nullopt;
}

bool ScreenDriver::Press(const std::string& id) {
    const auto e = Find(id);
    if (!e) {
        ADD_FAILURE() << "no '" << id << "' on screen at frame " << frame_;
        return false;
    }
    PressAt(double((*e)["x"]) + double((*e)["width"]) / 2, double((*e)["y"]) + double((*e)["height"]) / 2);
    return true;
}

void ScreenDriver::PressAt(double x, double y) {
    script_ += touch_ ? TapAt(frame_, 0, x, y) : ClickAt(frame_, x, y);
    frame_ += 2;
}

bool ScreenDriver::PressPlanet(int64_t id) {
    simdjson::dom::array planets;
    if (looked_ && !last_["screenPlanets"].get_array().get(planets))
        for (simdjson::dom::element p : planets)
            if (int64_t(p["id"]) == id) {
                PressAt(double(p["x"]), double(p["y"]));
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
    std::string quoted;
    for (char c : text) quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    script_ += "frame " + std::to_string(frame_) + " text \"" + quoted + "\"\n";
    frame_ += 1;
}

void ScreenDriver::Skip(int frames) {
    script_ += "frame " + std::to_string(frame_) + " skip " + std::to_string(frames) + "\n";
    frame_ += frames;
}

}  // namespace vex::test
