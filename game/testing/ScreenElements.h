#pragma once
#include <simdjson.h>

#include <optional>
#include <string>
#include <utility>

namespace vex::test {

// Reading a scripted run's dump the way a player reads the screen: the tests that drive the
// game through its screen (ScreenDriver, LiveRun) find what to press here.

// A front-end element of the dump's "app" by its id ("battle", "startPractice", ...) or, for texts
// without one, its kind ("outcome", "footer"); else a HUD
// element by its kind ("menuButton", "leave").
std::optional<simdjson::dom::element> FindScreenElement(simdjson::dom::element app, const std::string& id);
// The middle of an element's rectangle (screen pixels, origin bottom-left).
std::pair<double, double> Middle(simdjson::dom::element e);
// Where a planet is on screen, when the dump shows it.
std::optional<std::pair<double, double>> PlanetOnScreen(simdjson::dom::element app, int64_t id);
// A script's `text "..."` line for typed text, quotes and backslashes escaped (no timing).
std::string TextLine(const std::string& text);

}  // namespace vex::test
