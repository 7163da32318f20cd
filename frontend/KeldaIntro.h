#pragma once
#include <memory>
#include <string>

#include "engine/gui/GuiTypes.h"
#include "engine/render/Image.h"

namespace vex {

class Gui;
class JsonWriter;
class Texture;

// Where the splash's pieces stand at one moment. Everything but `scale` is in the splash's
// canvas: 720 units high over the safe area, its origin at the safe area's top-left.
struct KeldaIntroLayout {
    float scale = 0;      // GUI pixels per canvas unit; 0 when there is no area to draw in
    float width = 0;      // the canvas width in units
    float artHeight = 0;  // the art's settled size and top
    float artWidth = 0;
    float artTop = 0;
    float artAlpha = 0;  // fades in,
    float artScale = 0;  // grows the last 4 %,
    Rect art;            // and settles 12 units upward into this rectangle
    float nameAlpha = 0;
    Rect name;
    float ruleAlpha = 0;
    Rect rule;
};

// The maker's intro splash: the wolf, the name "K E L D A" and a short rule on near-black, for
// the first three seconds of real time. While it shows, nothing else runs or draws, and it
// swallows the pointer, the wheel and the keys so nothing underneath reacts. Without its art
// there is no splash at all.
class KeldaIntro {
public:
    static constexpr const char* kResource = "Art/KeldaIntroWolf";
    static constexpr double kDuration = 3.0;  // real seconds
    static constexpr float kCanvasHeight = 720;

    KeldaIntro();
    ~KeldaIntro();
    KeldaIntro(const KeldaIntro&) = delete;
    KeldaIntro& operator=(const KeldaIntro&) = delete;

    // Reads the art from the asset folder and starts the clock at realNow (real seconds). A
    // missing or unreadable picture (or no asset folder) means no splash.
    void InitializeKeldaIntro(const std::string& assetDir, double realNow);
    // The art exists and fewer than three seconds have passed since the start.
    bool KeldaIntroActive(double realNow) const;
    // A match started straight away (--practice, a lesson, a test) is past the splash.
    void Skip() { started_ = -kDuration; }
    // Draws the splash over the whole screen when it is active and returns whether it did. Call
    // it in every GUI pass before anything else; the first call after the splash has ended lets
    // go of the picture.
    bool DrawKeldaIntro(Gui& gui, double realNow);
    // "splash": {"active", "elapsed" (real seconds since the start), "art"} for scripted runs.
    void Dump(JsonWriter& w, double realNow) const;

    bool HasArt() const { return hasArt_; }

    // The area the canvas covers, in GUI pixels from the top-left: the safe area (given with its
    // origin at the bottom-left, as the platform reports it), or the whole screen when it has no
    // size.
    static Rect CanvasArea(Vec2 screen, Rect safe);
    // The layout at `elapsed` seconds over a safe area of safeWidth x safeHeight GUI pixels for
    // art of artWidth x artHeight pixels. Pure: the drawing and the tests share it.
    static KeldaIntroLayout Layout(double elapsed, float safeWidth, float safeHeight, int artWidth, int artHeight);

private:
    void ReleaseArt();

    bool hasArt_ = false;
    int artWidth_ = 0, artHeight_ = 0;
    double started_ = 0;
    Image image_;                       // the read picture, until it is uploaded
    std::shared_ptr<Texture> texture_;  // its own texture: freed when the splash ends
};

}  // namespace vex
