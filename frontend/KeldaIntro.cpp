/*
 * Plays a short timed opening: one picture, a name and a rule fade in over a dark screen.
 * InitializeKeldaIntro has to run first; it decodes the picture and records the start time. Each
 * DrawKeldaIntro pass then works out positions and alphas from the elapsed time alone, so no
 * animation state is kept between passes. The pixels wait in image_ until a pass finds a live GL
 * context, move into texture_, and are released once the time is up.
 */
#include "frontend/KeldaIntro.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/gl/GlContext.h"
#include "engine/gui/Gui.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

namespace vex {
namespace {

constexpr Color kBackground{0.050980393f, 0.050980393f, 0.050980393f, 1};
constexpr Color kNameColor{0.9607843f, 0.9411765f, 0.8745098f, 1};
constexpr Color kRuleColor{0.7254902f, 0.68235296f, 0.54509807f, 1};
constexpr const char* kName = "K E L D A";
constexpr float kArtMaxHeight = 460;
// OpenGL ES 3.0 promises textures this large on every device.
constexpr int kLargestArt = 2048;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Smoothstep: 0, 0.5 and 1 map to themselves, with no slope at either end. It expects p within 0
// to 1, so callers clamp first.
float Smooth(float p) { return p * p * (3 - 2 * p); }

// The running app's safe area (origin bottom-left); none without an app.
Rect AppSafeArea() {
    const App* app = App::Current();
    if (!app) return {};
    const ScreenRect s = app->SafeArea();
    return {float(s.x), float(s.y), float(s.width), float(s.height)};
}

// A press, hold or release of the pointer, a wheel step or a key in this frame.
bool CarriesUserEvent(const GuiInput& in) {
    return in.pointerDown || in.pointerHeld || in.pointerUp || in.wheel.x != 0 || in.wheel.y != 0 || !in.edits.empty();
}

// Works on a copy of the skin's label style, so the shared skin is left as it was.
GuiStyle NameStyle(Gui& gui, float alpha) {
    GuiStyle s = gui.Skin().label;
    s.fontSize = 42;
    s.bold = false;
    s.alignment = TextAnchor::MiddleCenter;
    s.wordWrap = false;
    s.normal.textColor = Color{kNameColor.r, kNameColor.g, kNameColor.b, alpha};
    return s;
}

}  // namespace

KeldaIntro::KeldaIntro() = default;
KeldaIntro::~KeldaIntro() = default;

void KeldaIntro::InitializeKeldaIntro(const std::string& assetDir, double realNow) {
    ReleaseArt();
    // Cleared first and set again on the last line, so that each early return leaves the splash
    // off.
    hasArt_ = false;
    artWidth_ = artHeight_ = 0;
    started_ = realNow;
    if (assetDir.empty()) return;
    const auto path = Resources(assetDir).Resolve(kResource, ResourceKind::Image);
    if (!path.Ok()) return;
    Image picture;
    if (!LoadImageFile(path.value.string(), picture)) return;
    // A size below 1 would break the divisions in Layout; one above the limit might not fit in a
    // texture.
    if (picture.width < 1 || picture.height < 1 || picture.width > kLargestArt || picture.height > kLargestArt) return;
    artWidth_ = picture.width;
    artHeight_ = picture.height;
    image_ = std::move(picture);
    hasArt_ = true;
}

// Skip sets the start to -3, which makes the difference at least 3 for a clock at 0 or later.
bool KeldaIntro::KeldaIntroActive(double realNow) const { return hasArt_ && realNow - started_ < kDuration; }

// Flips the vertical origin. On a screen 1080 high, a safe area at y = 60 with height 1000 gets
// its top at 1080 - 1060 = 20.
Rect KeldaIntro::CanvasArea(Vec2 screen, Rect safe) {
    if (!(safe.width > 0 && safe.height > 0)) return {0, 0, screen.x, screen.y};
    return {safe.x, screen.y - (safe.y + safe.height), safe.width, safe.height};
}

KeldaIntroLayout KeldaIntro::Layout(double elapsed, float safeWidth, float safeHeight, int artWidth, int artHeight) {
    KeldaIntroLayout l;
    // The empty layout has scale 0, which DrawKeldaIntro takes as a sign to paint just the
    // background.
    if (!(safeWidth > 0 && safeHeight > 0) || artWidth < 1 || artHeight < 1) return l;
    const float e = float(elapsed);
    l.scale = safeHeight / kCanvasHeight;
    l.width = safeWidth / l.scale;
    const float W = l.width;
    const float aspect = float(artHeight) / float(artWidth);

    // The art is 460 units high unless that makes it wider than 68 % of the canvas. Square art on
    // a canvas 400 wide gets 272.
    const float u = std::min(kArtMaxHeight, 0.68f * W * aspect);
    // Centres the art together with 104 units kept below it for the name and rule. With art 460
    // high the top is (720 - 460 - 104) / 2 = 78.
    const float v = (kCanvasHeight - u - 104) / 2;
    const float wa = u * float(artWidth) / float(artHeight);
    l.artHeight = u;
    l.artWidth = wa;
    l.artTop = v;
    const float t = Clamp01(e / 1.6f);
    const float rest = 1 - t;
    // A quick start that eases out over 1.6 seconds: at 0.8 s t is 0.5, b is 0.9375 and the scale
    // is 0.9975.
    const float b = 1 - rest * rest * rest * rest;
    const float s = 0.96f + 0.04f * b;
    l.artAlpha = b;
    l.artScale = s;
    // Half of the missing height is added to the top, so the art grows about its centre while it
    // rises.
    l.art = {(W - wa * s) / 2, v + (u - u * s) / 2 + (1 - b) * 12, wa * s, u * s};

    // The name fades in from 0.85 to 1.75 s and the rule from 1.35 to 2.05 s, both well before the
    // splash ends.
    const float q = Smooth(Clamp01((e - 0.85f) / 0.9f));
    l.nameAlpha = q;
    l.name = {W / 2 - 200, v + u + 16 + (1 - q) * 8, 400, 60};

    const float s2 = Smooth(Clamp01((e - 1.35f) / 0.7f));
    l.ruleAlpha = s2;
    l.rule = {(W - 52 * s2) / 2, v + u + 88, 52 * s2, 1};
    return l;
}

bool KeldaIntro::DrawKeldaIntro(Gui& gui, double realNow) {
    if (!KeldaIntroActive(realNow)) {
        ReleaseArt();
        return false;
    }
    const GuiMatrix savedMatrix = gui.Matrix();
    const Color savedColor = gui.DrawColor();

    const Vec2 screen = gui.ScreenSize();
    // The background ignores the safe area, so the strips outside it are dark too.
    gui.SetMatrix(GuiMatrix::Identity());
    gui.SetColor(kBackground);
    gui.DrawTexture({0, 0, screen.x, screen.y}, gui.WhiteTexture());

    const Rect safe = CanvasArea(screen, AppSafeArea());
    const KeldaIntroLayout l = Layout(realNow - started_, safe.width, safe.height, artWidth_, artHeight_);
    if (l.scale > 0) {
        gui.SetMatrix(GuiMatrix::Translation(safe.x, safe.y) * GuiMatrix::Scaling(l.scale, l.scale));
        // The picture gets a texture of its own rather than a place in the GUI's shared atlas:
        // it is needed for three seconds, and mipmaps keep it clean on small screens.
        if (!texture_ && !image_.pixels.empty() && GlContextAlive()) {
            // Without a live context the pixels are kept and the upload is tried again in the next
            // pass; the name and rule are drawn meanwhile.
            texture_ = TextureFromImage(image_, kResource);
            texture_->Apply(true);
            image_ = {};
        }
        if (texture_) {
            const GuiTexture art{texture_->Handle(), artWidth_, artHeight_};
            gui.SetColor({1, 1, 1, l.artAlpha});
            gui.DrawTexture(l.art, art, ScaleMode::ScaleToFit);
        }
        // Back to opaque, or the art's alpha would still be the draw colour; the name's own fade
        // is in its style.
        gui.SetColor({1, 1, 1, 1});
        gui.Label(l.name, kName, NameStyle(gui, l.nameAlpha));
        gui.SetColor({kRuleColor.r, kRuleColor.g, kRuleColor.b, l.ruleAlpha});
        gui.DrawTexture(l.rule, gui.WhiteTexture());
    }

    gui.SetColor(savedColor);
    gui.SetMatrix(savedMatrix);
    if (CarriesUserEvent(gui.Input())) gui.UseEvent();
    return true;
}

void KeldaIntro::Dump(JsonWriter& w, double realNow) const {
    w.Key("splash");
    w.BeginObject();
    w.Field("active", KeldaIntroActive(realNow));
    w.Field("elapsed", std::max(0.0, realNow - started_));
    w.Field("art", hasArt_);
    w.EndObject();
}

// Leaves hasArt_ and the sizes alone, so Dump still reports the art after the splash has ended.
void KeldaIntro::ReleaseArt() {
    texture_.reset();
    image_ = {};
}

}  // namespace vex
