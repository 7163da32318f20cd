#pragma once
#include <simdjson.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/testing/ScreenDriver.h"
#include "game/testing/ScriptedRun.h"

namespace vex::test {

// The built game played through its screen in the training lessons: a run that starts at the
// splash with the lessons allowed to open by themselves, stored settings chosen by the test
// (lessons already completed, the narrator's switch, the nickname), and the lesson's state read
// from the dump ("training") after every look. Presses go where the dump says: planets where
// "screenPlanets" shows them, HUD and guide elements by kind (and value), map points through
// the camera's mapping of the planets' bodies.
class LessonScreen {
public:
    // `program`: the game's executable; `prefix` starts the run's file names.
    LessonScreen(const std::string& program, const std::string& prefix, bool touch, int width = 1280, int height = 720);

    ScriptedRun run;
    ScreenDriver screen;

    // The settings file the run starts with. voice: the narrator's stored switch; the nick
    // spares the account overlay where a name is needed.
    void StoredSettings(const std::vector<int>& completed, bool voice = false, const std::string& nick = "Kelda");
    // Past the splash, one look.
    simdjson::dom::element Start();
    // Lets `frames` frames pass and looks (a dump of the last one). Every look notes the
    // lesson's identity.
    simdjson::dom::element Look(int frames = 1);
    simdjson::dom::element LookAndShoot(const std::string& png, int frames = 1);
    // Looks every `every` frames until `done` holds for the look, at most `frames` frames;
    // false when it never did.
    bool WaitFor(const std::function<bool()>& done, int frames, int every = 50);
    bool WaitForStep(int step, int frames) {
        return WaitFor([&] { return Step() == step; }, frames);
    }

    // ---- the last look ----
    simdjson::dom::element App() const { return app_; }
    simdjson::dom::element Training() const;
    int64_t Mission() const;
    int64_t Step() const;
    bool Active() const;
    bool Ready() const;
    bool Failed() const;
    std::string Identity() const;
    // The state the narrator was last handed ("" without a narrator).
    std::string VoiceToken() const;
    // The match's status line.
    std::string Status() const;
    // The lesson's planets by role: "home", "source", "target", "enemy".
    int64_t Id(const char* role) const;
    // A planet of the match's state by id (an error element when there is none).
    simdjson::dom::element Planet(int64_t id) const;
    int64_t Owner(int64_t id) const;
    bool Capturing(int64_t id) const;
    // A HUD element by kind, and by value when one is given.
    std::optional<simdjson::dom::element> Hud(const std::string& kind, int64_t value = -1) const;
    // The distinct identities the lesson went through, in order.
    const std::vector<std::string>& Identities() const { return identities_; }
    // An integer of the run's stored settings as the program left them; fallback when absent.
    int64_t StoredInt(const std::string& key, int64_t fallback = -1);

    // ---- presses ----
    bool Tap(int64_t planet) { return screen.PressPlanet(planet); }
    // A HUD or front-end element by id or kind; with a value, the HUD element of that value.
    bool Press(const std::string& id, int64_t value = -1);
    // A point of the map (world x, z), where the camera of the last look shows it.
    bool PressWorld(double x, double z);
    bool ScreenOfWorld(double x, double z, double& sx, double& sy) const;
    // Forgets the selection and any order in progress (the HUD's cancel button).
    bool Cancel() { return Press("cancel"); }

private:
    simdjson::dom::element app_;
    std::vector<std::string> identities_;
    simdjson::dom::parser settingsParser_;
};

}  // namespace vex::test
