/*
 * Plays a training lesson by turning the last look's dump into answers and presses. Every look
 * stores the dump's app object in app_, and the state readers, the planet and HUD lookups and the
 * camera fit all work from that copy. A press only adds input to the driver's script, so its
 * effect shows in the readers after the next look. The stored settings and the run's switches
 * belong before the first look, because each look plays the whole run again from its start.
 */
#include "game/testing/LessonScreen.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/testing/ScreenElements.h"

namespace vex::test {
namespace {

constexpr int kSplashFrames = 150;  // 3 s of the fixed 0.02 s step
// The position in this list is the lesson number that StoredSettings takes, so `completed` may
// hold 0 to 11 only, and reordering the list changes which lessons a test marks as done.
constexpr const char* kLessonIds[12] = {"conquest-v1",         "scan-v1",    "shield-v1",   "cannon-defense-v1",
                                        "emp-v1",              "rescue-v1",  "production-links-v1", "admiral-v1",
                                        "guardian-v1",         "engineer-v1", "scout-vision-v1",    "interceptions-v1"};

// simdjson's get returns an error code, which is nonzero for a missing key or a value of another
// type. Both give the fallback, and so does a number written as 3.0, which is not an integer to
// the parser.
int64_t IntOf(simdjson::dom::element e, const char* key, int64_t fallback = -1) {
    int64_t v = 0;
    return e[key].get_int64().get(v) ? fallback : v;
}

std::string TextOf(simdjson::dom::element e, const char* key) {
    std::string_view v;
    return e[key].get_string().get(v) ? std::string() : std::string(v);
}

// A missing key and a stored false look the same to the caller: both are false.
bool FlagOf(simdjson::dom::element e, const char* key) {
    bool v = false;
    return !e[key].get_bool().get(v) && v;
}

}  // namespace

LessonScreen::LessonScreen(const std::string& program, const std::string& prefix, bool touch, int width, int height)
    : run(program, prefix, width, height), screen(run, touch) {
    run.gameSwitches = "--seed 7";
    run.training = true;
}

// Builds the JSON by hand. With completed {0, 2} the ints gain "VexTrainingLesson_conquest-v1":1
// and "VexTrainingLesson_shield-v1":1 after the two fixed entries; lessons left out get no entry
// at all. The nick is pasted in unescaped, so it must hold no quotes or backslashes.
void LessonScreen::StoredSettings(const std::vector<int>& completed, bool voice, const std::string& nick) {
    std::string ints = "\"VexTrainingLedgerMigratedV2\":1,\"VexTrainingVoiceEnabled\":" + std::string(voice ? "1" : "0");
    for (int i : completed) ints += ",\"VexTrainingLesson_" + std::string(kLessonIds[i]) + "\":1";
    run.settingsJson = "{\"version\":1,\"ints\":{" + ints + "},\"floats\":{},\"texts\":{\"VexCommanderNick\":\"" + nick + "\"}}";
}

// The driver begins at frame 1, so the skip leads to frame 151 and the dump is taken at frame 153.
simdjson::dom::element LessonScreen::Start() {
    screen.Skip(kSplashFrames);
    return Look(2);
}

simdjson::dom::element LessonScreen::Look(int frames) { return LookAndShoot("", frames); }

simdjson::dom::element LessonScreen::LookAndShoot(const std::string& png, int frames) {
    app_ = screen.LookAndShoot(png, frames);
    const std::string id = Identity();
    // Only a change from the last noted identity is added, and only while a lesson is active.
    // Looks that see A, A, B, A leave A, B, A. A state that comes and goes between two looks is
    // not noted.
    if (Active() && (identities_.empty() || identities_.back() != id)) identities_.push_back(id);
    return app_;
}

// Tests `done` on the current look first, so a condition that already holds costs no frames. With
// frames 100 and every 50 it is tested at 0, 50 and, by the last return, 100. Rounds are whole:
// frames 120 runs three of them, 150 frames. `every` must be at least 1, or the loop would not
// advance. A small `every` is slow, since each round replays the script.
bool LessonScreen::WaitFor(const std::function<bool()>& done, int frames, int every) {
    for (int waited = 0; waited < frames; waited += every) {
        if (done()) return true;
        // The round's frames but one pass undrawn, and the look supplies the last, so a round is
        // exactly `every` frames.
        screen.Skip(every - 1);
        Look(1);
    }
    return done();
}

simdjson::dom::element LessonScreen::Training() const { return app_["training"]; }
int64_t LessonScreen::Mission() const { return IntOf(Training(), "mission"); }
int64_t LessonScreen::Step() const { return IntOf(Training(), "step"); }
bool LessonScreen::Active() const { return FlagOf(Training(), "active"); }
bool LessonScreen::Ready() const { return FlagOf(Training(), "ready"); }
bool LessonScreen::Failed() const { return FlagOf(Training(), "failed"); }
std::string LessonScreen::Identity() const { return TextOf(Training(), "identity"); }
// A null voice entry is treated like a missing one; both give the empty string.
std::string LessonScreen::VoiceToken() const {
    simdjson::dom::element voice;
    return Training()["voice"].get(voice) || voice.is_null() ? std::string() : TextOf(voice, "token");
}
std::string LessonScreen::Status() const { return TextOf(app_["match"], "status"); }
int64_t LessonScreen::Id(const char* role) const { return IntOf(Training(), role, 0); }

simdjson::dom::element LessonScreen::Planet(int64_t id) const {
    simdjson::dom::array planets;
    if (!app_["match"]["planets"].get_array().get(planets))
        for (simdjson::dom::element p : planets)
            if (IntOf(p, "id") == id) return p;
    return app_["no such planet"];
}

int64_t LessonScreen::Owner(int64_t id) const { return IntOf(Planet(id), "owner"); }
bool LessonScreen::Capturing(int64_t id) const { return FlagOf(Planet(id), "captureActive"); }

// A negative value means that any value will do, and the first element of the kind is returned.
// Zero is a real value and is compared.
std::optional<simdjson::dom::element> LessonScreen::Hud(const std::string& kind, int64_t value) const {
    simdjson::dom::array elements;
    if (app_["hud"]["elements"].get_array().get(elements)) return std::nullopt;
    for (simdjson::dom::element e : elements)
        if (TextOf(e, "kind") == kind && (value < 0 || IntOf(e, "value") == value)) return e;
    return std::nullopt;
}

// Reads the file anew on each call, so it sees what the latest run left there. A file that is
// missing or does not parse gives the fallback.
int64_t LessonScreen::StoredInt(const std::string& key, int64_t fallback) {
    simdjson::dom::element root;
    if (settingsParser_.load(run.DataDir() + "/settings.json").get(root)) return fallback;
    return IntOf(root["ints"], key.c_str(), fallback);
}

// Without a value the search covers the front end and then the HUD; with one it covers the HUD
// alone, where `id` is the kind. The position comes from the last look, so look again after
// anything that moves the element.
bool LessonScreen::Press(const std::string& id, int64_t value) {
    const auto e = value < 0 ? FindScreenElement(app_, id) : Hud(id, value);
    if (!e) {
        ADD_FAILURE() << "no '" << id << "' (" << value << ") on screen at frame " << screen.Frame();
        return false;
    }
    const auto [x, y] = Middle(*e);
    screen.PressAt(x, y);
    return true;
}

// Fits sx = a*x + b*z + c, and the same form for sy. Say planets at (0, 0), (10, 0) and (0, 10)
// are seen at (640, 360), (740, 360) and (640, 460): the fit gives sx = 10x + 640 and sy = 10z +
// 360, so map point (5, 5) lies at (690, 410). On false, sx and sy are left untouched.
bool LessonScreen::ScreenOfWorld(double x, double z, double& sx, double& sy) const {
    // The camera is orthographic: screen points are an affine map of the map's (x, z). Fitted
    // to every planet body the last look had on screen (least squares, normal equations).
    double m[3][3] = {}, bx[3] = {}, by[3] = {};
    simdjson::dom::array bodies;
    if (app_["bodies"].get_array().get(bodies)) return false;
    int n = 0;
    for (simdjson::dom::element b : bodies) {
        if (!FlagOf(b, "onView")) continue;
        const simdjson::dom::element p = Planet(IntOf(b, "id"));
        const double v[3] = {double(p["x"]), double(p["z"]), 1};
        const double px = double(b["x"]), py = double(b["y"]);
        // Adds this body to the sums. The matrix depends on map positions only, so one matrix
        // serves both screen axes, each with its own right-hand side.
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) m[i][j] += v[i] * v[j];
            bx[i] += v[i] * px;
            by[i] += v[i] * py;
        }
        ++n;
    }
    auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    // Three coefficients need three bodies that are not on one line. Otherwise the determinant is
    // zero or close to it, and the division in `solve` would give meaningless points.
    if (n < 3 || std::abs(d) < 1e-9) return false;
    // Cramer's rule: unknown k is the determinant with column k replaced by the right-hand side,
    // divided by the determinant of the whole matrix.
    auto solve = [&](const double rhs[3], double out[3]) {
        for (int k = 0; k < 3; ++k) {
            double c[3][3];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) c[i][j] = j == k ? rhs[i] : m[i][j];
            out[k] = det(c) / d;
        }
    };
    double cx[3], cy[3];
    solve(bx, cx);
    solve(by, cy);
    sx = cx[0] * x + cx[1] * z + cx[2];
    sy = cy[0] * x + cy[1] * z + cy[2];
    return true;
}

bool LessonScreen::PressWorld(double x, double z) {
    double sx = 0, sy = 0;
    if (!ScreenOfWorld(x, z, sx, sy)) {
        ADD_FAILURE() << "no map under the camera to press (" << x << ", " << z << ")";
        return false;
    }
    screen.PressAt(sx, sy);
    return true;
}

}  // namespace vex::test
