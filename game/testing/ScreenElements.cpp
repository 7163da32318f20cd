/*
 * Looks things up in a dump and formats text for a script, keeping no state, so that the replaying
 * and the live driver find and press elements by the same rules.
 */
#include "game/testing/ScreenElements.h"

namespace vex::test {
namespace {

// Gives the first match; entries whose key is missing or not a string are passed over.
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

// The front end is searched before the HUD, so a name found in both gives the front-end element.
std::optional<simdjson::dom::element> FindScreenElement(simdjson::dom::element app, const std::string& id) {
    simdjson::dom::element list;
    if (!app["frontEnd"]["elements"].get(list)) {
        if (auto e = FindIn(list, id, "id")) return e;
        // Texts without an id of their own ("outcome", "footer") are found by their kind.
        if (auto e = FindIn(list, id, "kind")) return e;
    }
    if (!app["hud"]["elements"].get(list))
        if (auto e = FindIn(list, id, "kind")) return e;
    return std::nullopt;
}

// x and y are a corner of the rectangle: x 100 with width 50 gives 125.
std::pair<double, double> Middle(simdjson::dom::element e) {
    return {double(e["x"]) + double(e["width"]) / 2, double(e["y"]) + double(e["height"]) / 2};
}

std::optional<std::pair<double, double>> PlanetOnScreen(simdjson::dom::element app, int64_t id) {
    simdjson::dom::array planets;
    if (app["screenPlanets"].get_array().get(planets)) return std::nullopt;
    for (simdjson::dom::element p : planets)
        if (int64_t(p["id"]) == id) return std::make_pair(double(p["x"]), double(p["y"]));
    return std::nullopt;
}

// The text a"b becomes text "a\"b". Line breaks are not escaped, so the text must be a single
// line.
std::string TextLine(const std::string& text) {
    std::string quoted;
    for (char c : text) quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return "text \"" + quoted + "\"";
}

}  // namespace vex::test
