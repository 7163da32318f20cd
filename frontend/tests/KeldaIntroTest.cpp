// The maker's intro splash: how long it runs, where its pieces stand over time, what it draws and
// that nothing underneath it reacts while it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/gl/tests/GlTestContext.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiDrawList.h"
#include "engine/json/JsonWriter.h"
#include "frontend/KeldaIntro.h"

namespace vex {
namespace {

// Not zero, so that code which forgot to subtract the start time would fail: at 101.5 the splash
// has to report 1.5 seconds.
constexpr double kStart = 100;

// An asset folder of its own per test, holding (or not) a splash picture.
class TempAssets {
public:
    // The process id and the tag keep folders apart when tests run side by side. Anything an
    // earlier run left under the same name is removed first, so a stale picture can't make a test
    // pass.
    explicit TempAssets(const std::string& tag)
        : root_(std::filesystem::temp_directory_path() / ("vex-kelda-" + std::to_string(::getpid()) + "-" + tag)) {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Art");
    }
    ~TempAssets() { std::filesystem::remove_all(root_); }
    std::string Dir() const { return root_.string(); }
    // The folder and file name have to match what InitializeKeldaIntro looks for beneath the
    // directory it is given.
    std::filesystem::path ArtFile() const { return root_ / "Art" / "KeldaIntroWolf.png"; }
    // A plain 5:4 picture, like the real art's shape.
    void WriteArt(int width = 90, int height = 72) const {
        // The default 90 x 72 has the same 1.25 ratio as the 900 x 720 used in the layout cases,
        // so both settle at 575 x 460 units.
        Image img;
        img.width = width;
        img.height = height;
        img.pixels.assign(size_t(width) * size_t(height), Color32{200, 190, 170, 255});
        // A failed assertion here leaves only this helper and not the calling test, which is why
        // callers go on to check HasArt.
        ASSERT_TRUE(WritePng(ArtFile().string(), img));
    }

private:
    std::filesystem::path root_;
};

// Dump writes a "splash" member and not a whole document, so an object has to be open around it.
std::string DumpOf(const KeldaIntro& intro, double now) {
    std::string out;
    JsonWriter w(out);
    w.BeginObject();
    intro.Dump(w, now);
    w.EndObject();
    return out;
}

// The splash is active from 0 up to, but not including, 3 seconds. The value 2.9990234375 is 3 -
// 1/1024, which binary floating point holds exactly, so adding and subtracting the start gives it
// back unchanged and the dumped text can be compared literally. The elapsed time goes on counting
// after the end.
TEST(KeldaIntro, RunsForThreeSecondsOfRealTimeOnlyWithItsArt) {
    TempAssets assets("timing");
    assets.WriteArt();
    KeldaIntro intro;
    intro.InitializeKeldaIntro(assets.Dir(), kStart);
    ASSERT_TRUE(intro.HasArt());
    const struct {
        double now;
        bool active;
        const char* dump;
    } cases[] = {
        {kStart, true, R"({"splash":{"active":true,"elapsed":0.0,"art":true}})"},
        {kStart + 1.5, true, R"({"splash":{"active":true,"elapsed":1.5,"art":true}})"},
        {kStart + 2.9990234375, true, R"({"splash":{"active":true,"elapsed":2.9990234375,"art":true}})"},
        {kStart + 3, false, R"({"splash":{"active":false,"elapsed":3.0,"art":true}})"},
        {kStart + 60, false, R"({"splash":{"active":false,"elapsed":60.0,"art":true}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intro.KeldaIntroActive(c.now), c.active) << c.now - kStart;
        EXPECT_EQ(DumpOf(intro, c.now), c.dump);
    }
}

// Failing to load the art is not an error for the caller: the splash just never becomes active.
// The last row has a good picture on disk but passes no folder.
TEST(KeldaIntro, NoSplashWithoutReadableArt) {
    const struct {
        const char* what;
        void (*make)(const TempAssets&);
        bool emptyDir;
    } cases[] = {
        {"missing", [](const TempAssets&) {}, false},
        {"not a picture", [](const TempAssets& a) { std::ofstream(a.ArtFile()) << "no wolf here"; }, false},
        {"empty file", [](const TempAssets& a) { std::ofstream(a.ArtFile()).flush(); }, false},
        {"no asset folder", [](const TempAssets& a) { a.WriteArt(); }, true},
    };
    for (const auto& c : cases) {
        // The row's index goes into the tag, so each row gets a folder of its own.
        TempAssets assets(std::string("none-") + std::to_string(&c - cases));
        c.make(assets);
        KeldaIntro intro;
        intro.InitializeKeldaIntro(c.emptyDir ? std::string() : assets.Dir(), kStart);
        EXPECT_FALSE(intro.HasArt()) << c.what;
        EXPECT_FALSE(intro.KeldaIntroActive(kStart)) << c.what;
        // The elapsed time is still counted without art, so "active" depends on the picture as
        // well as on the clock.
        EXPECT_EQ(DumpOf(intro, kStart + 0.5), R"({"splash":{"active":false,"elapsed":0.5,"art":false}})") << c.what;
    }
}

TEST(KeldaIntro, AStartAgainForgetsTheOldArt) {
    TempAssets assets("again");
    assets.WriteArt();
    KeldaIntro intro;
    intro.InitializeKeldaIntro(assets.Dir(), kStart);
    ASSERT_TRUE(intro.KeldaIntroActive(kStart + 1));
    std::filesystem::remove(assets.ArtFile());
    // The start moves to the moment being checked, so the elapsed time is 0 and only the missing
    // art can explain an inactive splash.
    intro.InitializeKeldaIntro(assets.Dir(), kStart + 1);
    EXPECT_FALSE(intro.HasArt());
    EXPECT_FALSE(intro.KeldaIntroActive(kStart + 1));
}

// The last argument only labels a failure. The layout test passes seconds, while others pass a
// scale or 0.
void ExpectRect(const Rect& got, const Rect& want, const char* what, double e) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what << " x at " << e;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what << " y at " << e;
    EXPECT_NEAR(got.width, want.width, 1e-3) << what << " width at " << e;
    EXPECT_NEAR(got.height, want.height, 1e-3) << what << " height at " << e;
}

TEST(KeldaIntro, LayoutFadesGrowsAndSettlesThePieces) {
    const struct {
        // Seconds since the splash began.
        double e;
        float safeW, safeH;
        int artW, artH;
        // The scale is pixels per canvas unit, which in these rows is the safe height divided by
        // 720. The width and all the rectangles are in units, so 2560 x 1440 gives scale 2 and the
        // same rectangles as 1280 x 720.
        float scale, width;
        // The art eases over 1.6 s as 1 - (1 - e / 1.6)^4. At 0.8 s that is 1 - 0.5^4 = 0.9375,
        // and the scale is 0.96 + 0.04 * 0.9375 = 0.9975.
        float artAlpha, artScale;
        // The settled art is 460 high and 460 * 1.25 = 575 wide, so x is (1280 - 575) / 2 = 352.5.
        // Its centre settles at y 308 after starting 12 units lower. In the square area the width
        // is 720 * 0.68 = 489.6 and the centre stays at 308.
        Rect art;
        float nameAlpha;
        // The name's box settles 16 units below the settled art, 78 + 460 + 16 = 554, and starts 8
        // units lower. It keeps its place while the art is still growing.
        Rect name;
        float ruleAlpha;
        // The rule lies 12 units below the name's settled box, 554 + 60 + 12 = 626, and doesn't
        // rise with it. It widens from the middle: half of 52 is 26, so x is 640 - 13 = 627.
        Rect rule;
    } cases[] = {
        // 16:9 at one pixel per unit: the art is held to 460 units and starts small, low and clear.
        {0.0, 1280, 720, 900, 720, 1, 1280, 0, 0.96f, {364, 99.2f, 552, 441.6f}, 0, {440, 562, 400, 60}, 0, {640, 626, 0, 1}},
        // Half way through the art's 1.6 s: nearly opaque and grown, the name not yet started.
        {0.8, 1280, 720, 900, 720, 1, 1280, 0.9375f, 0.9975f, {353.21875f, 79.325f, 573.5625f, 458.85f}, 0, {440, 562, 400, 60}, 0, {640, 626, 0, 1}},
        // The art all but settled, the name half faded in and half risen, the rule still waiting.
        {1.3, 1280, 720, 900, 720, 1, 1280, 0.99876404f, 0.99995056f, {352.514214f, 78.026202f, 574.971573f, 459.977258f}, 0.5f, {440, 558, 400, 60}, 0, {640, 626, 0, 1}},
        // The rule half drawn out from the middle.
        {1.7, 1280, 720, 900, 720, 1, 1280, 1, 1, {352.5f, 78, 575, 460}, 0.99108368f, {440, 554.07132f, 400, 60}, 0.5f, {627, 626, 26, 1}},
        // Everything settled.
        {2.5, 1280, 720, 900, 720, 1, 1280, 1, 1, {352.5f, 78, 575, 460}, 1, {440, 554, 400, 60}, 1, {614, 626, 52, 1}},
        // A square safe area: the art is held to 68 % of the width instead.
        {2.5, 720, 720, 900, 720, 1, 720, 1, 1, {115.2f, 112.16f, 489.6f, 391.68f}, 1, {160, 519.84f, 400, 60}, 1, {334, 591.84f, 52, 1}},
        // Twice the pixels: the same canvas at scale 2.
        {2.5, 2560, 1440, 900, 720, 2, 1280, 1, 1, {352.5f, 78, 575, 460}, 1, {440, 554, 400, 60}, 1, {614, 626, 52, 1}},
        // Tall art keeps its 460 units and its proportions.
        {2.5, 1280, 720, 400, 800, 1, 1280, 1, 1, {525, 78, 230, 460}, 1, {440, 554, 400, 60}, 1, {614, 626, 52, 1}},
    };
    for (const auto& c : cases) {
        const KeldaIntroLayout l = KeldaIntro::Layout(c.e, c.safeW, c.safeH, c.artW, c.artH);
        EXPECT_FLOAT_EQ(l.scale, c.scale) << c.e;
        EXPECT_NEAR(l.width, c.width, 1e-3) << c.e;
        EXPECT_NEAR(l.artAlpha, c.artAlpha, 1e-5) << c.e;
        EXPECT_NEAR(l.artScale, c.artScale, 1e-5) << c.e;
        ExpectRect(l.art, c.art, "art", c.e);
        EXPECT_NEAR(l.nameAlpha, c.nameAlpha, 1e-5) << c.e;
        ExpectRect(l.name, c.name, "name", c.e);
        EXPECT_NEAR(l.ruleAlpha, c.ruleAlpha, 1e-5) << c.e;
        ExpectRect(l.rule, c.rule, "rule", c.e);
    }
    // No area, or no picture: nothing to lay out.
    EXPECT_EQ(KeldaIntro::Layout(1, 1280, 0, 900, 720).scale, 0);
    // A scale of 0 is how Layout reports that there is nothing to draw.
    EXPECT_EQ(KeldaIntro::Layout(1, 0, 720, 900, 720).scale, 0);
    EXPECT_EQ(KeldaIntro::Layout(1, 1280, 720, 0, 720).scale, 0);
}

// The safe area counts y from the bottom and the canvas from the top, so y becomes the screen
// height less the safe area's top edge. With a bar along the top that is 1080 - (0 + 1020) = 60.
// An empty safe area falls back to the whole screen.
TEST(KeldaIntro, TheCanvasCoversTheSafeArea) {
    const Vec2 screen{2400, 1080};
    const struct {
        const char* what;
        Rect safe;  // origin bottom-left
        Rect area;  // origin top-left
    } cases[] = {
        {"desktop window", {0, 0, 2400, 1080}, {0, 0, 2400, 1080}},
        {"notch on the left", {88, 0, 2312, 1080}, {88, 0, 2312, 1080}},
        {"bar along the bottom", {0, 48, 2400, 1032}, {0, 0, 2400, 1032}},
        {"bar along the top", {0, 0, 2400, 1020}, {0, 60, 2400, 1020}},
        {"no safe area reported", {}, {0, 0, 2400, 1080}},
        {"a safe area without height", {10, 10, 500, 0}, {0, 0, 2400, 1080}},
    };
    for (const auto& c : cases) ExpectRect(KeldaIntro::CanvasArea(screen, c.safe), c.area, c.what, 0);
}

// The splash drawn by the GUI core, with a GL context for its picture.
class KeldaIntroDrawing : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a GL
    // context, loaded fonts and readable art.
    void SetUp() override {
        ASSERT_TRUE(context_.Ok()) << context_.Error();
        const std::string fonts = std::string(VEX_TEST_ASSET_DIR) + "/Fonts";
        ASSERT_TRUE(gui.LoadFonts(fonts + "/VexSans.ttf", fonts + "/VexSans-Bold.ttf")) << gui.Error();
        assets.WriteArt();
        intro.InitializeKeldaIntro(assets.Dir(), kStart);
        ASSERT_TRUE(intro.HasArt());
    }

    struct Frame {
        bool drawn = false;
        bool pointerUsed = false, wheelUsed = false, keysUsed = false;
        bool underneathClicked = false;
    };
    // One GUI pass: the splash first, as the game draws it, then a button in the middle of the
    // screen standing for whatever lies underneath.
    Frame Run(const GuiInput& input, double now, float width = 1280, float height = 720) {
        Frame f;
        gui.BeginFrame(input, width, height);
        f.drawn = intro.DrawKeldaIntro(gui, now);
        // These flags are read before the button is drawn, because the button could use the input
        // itself and hide what the splash did.
        f.pointerUsed = gui.EventUsed();
        f.wheelUsed = gui.WheelUsed();
        f.keysUsed = gui.KeyboardUsed();
        // The button spans 600 to 680 by 340 to 380, so the pointer at 640, 360 is right over it.
        f.underneathClicked = gui.Button({600, 340, 80, 40}, "under");
        gui.EndFrame();
        return f;
    }

    // Bounds of the vertices in this colour, and of those drawn with a texture outside the
    // GUI's atlas (the splash's picture).
    Rect BoundsOfColor(const Color& c) const {
        // Colours are compared in packed form, alpha included, so a piece that is still fading in
        // is not found.
        return Bounds([&](const GuiVertex& v, unsigned) { return v.color == PackColor(c); });
    }
    Rect PictureBounds() const {
        return Bounds([](const GuiVertex&, unsigned texture) { return texture != kGuiAtlasTexture; });
    }
    template <class Pick>
    Rect Bounds(Pick pick) const {
        // The box is built from the indices that the commands draw, so a vertex no command uses
        // doesn't count. The first match sets all four edges, since starting from zero would
        // stretch the box to the corner. With no match the result is empty.
        const GuiDrawList& list = gui.DrawData();
        bool any = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (const GuiDrawCommand& cmd : list.Commands())
            for (uint32_t i = cmd.indexOffset; i < cmd.indexOffset + cmd.indexCount; ++i) {
                const GuiVertex& v = list.Vertices()[list.Indices()[i]];
                if (!pick(v, cmd.texture)) continue;
                x0 = any ? std::min(x0, v.x) : v.x, y0 = any ? std::min(y0, v.y) : v.y;
                x1 = any ? std::max(x1, v.x) : v.x, y1 = any ? std::max(y1, v.y) : v.y;
                any = true;
            }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Reads the alpha, held in the colour's top byte, from the first vertex drawn with the
    // splash's picture. The result is 0 when no picture was drawn, as well as when it is fully
    // transparent.
    uint8_t PictureAlpha() const {
        const GuiDrawList& list = gui.DrawData();
        for (const GuiDrawCommand& cmd : list.Commands())
            if (cmd.texture != kGuiAtlasTexture && cmd.indexCount > 0)
                return uint8_t(list.Vertices()[list.Indices()[cmd.indexOffset]].color >> 24);
        return 0;
    }

    // The order of these members matters, because they are destroyed in reverse: the intro and the
    // GUI go while the GL context still exists, and the leak scope goes last.
    test::DriverLeakScope leaks_;
    test::GlTestContext context_;
    Gui gui;
    TempAssets assets{"draw-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
    KeldaIntro intro;
};

// Down and up together in one frame make a whole tap. With all three flags false the mouse is
// merely hovering.
GuiInput Pointer(bool down, bool held, bool up) {
    GuiInput in;
    in.pointer = {640, 360};
    in.pointerDown = down;
    in.pointerHeld = held;
    in.pointerUp = up;
    return in;
}

TEST_F(KeldaIntroDrawing, SwallowsPointerWheelAndKeysWhileItShows) {
    // The wheel and key inputs use a hovering pointer, so whatever the splash uses up is due to
    // the wheel or the key alone.
    GuiInput wheel = Pointer(false, false, false);
    wheel.wheel = {0, -1};
    GuiInput escape = Pointer(false, false, false);
    escape.Press(GuiKey::Escape);
    GuiInput typed = Pointer(false, false, false);
    typed.Type("k");
    GuiInput touch = Pointer(true, true, false);
    touch.touch = true;
    // Any one kind of input uses up all three, so a wheel turn also blocks the pointer and the
    // keys. Hovering alone uses nothing, and without a press it can't click the button either.
    const struct {
        const char* what;
        GuiInput input;
        bool pointer, wheel, keys;
    } cases[] = {
        {"tap", Pointer(true, false, true), true, true, true},
        {"press", Pointer(true, true, false), true, true, true},
        {"drag", Pointer(false, true, false), true, true, true},
        {"release", Pointer(false, false, true), true, true, true},
        {"finger down", touch, true, true, true},
        {"wheel", wheel, true, true, true},
        {"escape", escape, true, true, true},
        {"typing", typed, true, true, true},
        {"a mouse only hovering", Pointer(false, false, false), false, false, false},
    };
    for (const auto& c : cases) {
        const Frame f = Run(c.input, kStart + 1);
        EXPECT_TRUE(f.drawn) << c.what;
        EXPECT_EQ(f.pointerUsed, c.pointer) << c.what;
        EXPECT_EQ(f.wheelUsed, c.wheel) << c.what;
        EXPECT_EQ(f.keysUsed, c.keys) << c.what;
        EXPECT_FALSE(f.underneathClicked) << c.what;
    }
}

// The same tap is sent on both sides of the 3 second mark. That it clicks the button afterwards
// also proves that the button was within reach while the splash was swallowing input.
TEST_F(KeldaIntroDrawing, OnceOverItDrawsNothingAndLetsTheTapThrough) {
    const Frame during = Run(Pointer(true, false, true), kStart + 2.9);
    EXPECT_TRUE(during.drawn);
    EXPECT_FALSE(during.underneathClicked);
    const Frame after = Run(Pointer(true, false, true), kStart + 3);
    EXPECT_FALSE(after.drawn);
    EXPECT_TRUE(after.underneathClicked);
    EXPECT_FALSE(intro.KeldaIntroActive(kStart + 3));
    // Only the button is left in the frame: no backdrop, no picture.
    EXPECT_TRUE(BoundsOfColor({0.050980393f, 0.050980393f, 0.050980393f, 1}).Empty());
    EXPECT_TRUE(PictureBounds().Empty());
}

TEST_F(KeldaIntroDrawing, DrawsBackdropArtNameAndRuleOverTheScreen) {
    // Both colours are fully opaque, which is why the splash is drawn at 2.5 s, when the name and
    // the rule have finished fading in and their packed colours match.
    const Color rule{0.7254902f, 0.68235296f, 0.54509807f, 1};
    const Color name{0.9607843f, 0.9411765f, 0.8745098f, 1};
    const struct {
        float width, height;
        float scale;
    } screens[] = {{1280, 720, 1}, {2560, 1440, 2}};
    for (const auto& s : screens) {
        // Whatever the caller left in place is put back afterwards.
        const GuiMatrix callers = GuiMatrix::Translation(5, 7);
        const Color tint{0.5f, 0.6f, 0.7f, 0.8f};
        gui.BeginFrame(Pointer(false, false, false), s.width, s.height);
        // The expected backdrop still begins at 0, 0 and the colours carry no tint, so the splash
        // has to draw with its own matrix and colour as well as restore the caller's.
        gui.SetMatrix(callers);
        gui.SetColor(tint);
        ASSERT_TRUE(intro.DrawKeldaIntro(gui, kStart + 2.5));
        EXPECT_EQ(gui.Matrix().tx, 5);
        EXPECT_EQ(gui.Matrix().ty, 7);
        EXPECT_TRUE(gui.DrawColor() == tint);
        gui.EndFrame();

        // Layout units become pixels through this factor: at scale 2 the art starts at 352.5 * 2 =
        // 705 and is 1150 wide.
        const float g = s.scale;
        ExpectRect(BoundsOfColor({0.050980393f, 0.050980393f, 0.050980393f, 1}), {0, 0, s.width, s.height}, "backdrop", g);
        ExpectRect(PictureBounds(), {352.5f * g, 78 * g, 575 * g, 460 * g}, "art", g);
        EXPECT_EQ(PictureAlpha(), 255);
        ExpectRect(BoundsOfColor(rule), {614 * g, 626 * g, 52 * g, 1 * g}, "rule", g);
        // The name: centred under the art inside its 400 x 60 box.
        const Rect text = BoundsOfColor(name);
        ASSERT_FALSE(text.Empty());
        // The bounds are those of the drawn letters, which needn't fill their spacing evenly, so
        // the centre may be off by 3 units.
        EXPECT_NEAR(text.x + text.width / 2, 640 * g, 3 * g);
        EXPECT_GE(text.x, 440 * g);
        EXPECT_LE(text.Right(), 840 * g);
        EXPECT_GE(text.y, 554 * g);
        EXPECT_LE(text.Bottom(), 614 * g);
        EXPECT_GT(text.width, 150 * g) << "five spaced letters at size 42";
    }
}

TEST_F(KeldaIntroDrawing, TheArtFadesInFromTheStart) {
    // At the very start the art is fully transparent, so nothing of it reaches the frame.
    EXPECT_TRUE(Run(Pointer(false, false, false), kStart).drawn);
    // DrawKeldaIntro has already returned true here, so its result says that the splash is showing
    // and not that the art can be seen.
    EXPECT_TRUE(PictureBounds().Empty());
    // 0.5 s in: 1 - (1 - 0.5 / 1.6)^4 of full opacity, still small and low.
    Run(Pointer(false, false, false), kStart + 0.5);
    // 0.776581 * 255 is about 198, and the margin of 1 allows for rounding to a whole byte.
    EXPECT_NEAR(PictureAlpha(), 0.776581 * 255, 1);
    // The picture's size must be that of the file WriteArt made. At 1280 x 720 the scale is 1, so
    // the layout's units can be compared with pixels directly.
    const KeldaIntroLayout l = KeldaIntro::Layout(0.5, 1280, 720, 90, 72);
    ExpectRect(PictureBounds(), l.art, "art", 0.5);
    // 78 and 460 are the settled top and height, so the art must still be on its way there.
    EXPECT_GT(l.art.y, 78);
    EXPECT_LT(l.art.height, 460);
}

TEST(KeldaIntro, ShowsTheArtTheBuildPainted) {
    KeldaIntro intro;
    // This uses the build's own asset folder and not a temporary one, so it fails when the real
    // picture is absent or can't be read.
    intro.InitializeKeldaIntro(VEX_TEST_ASSET_DIR, kStart);
    ASSERT_TRUE(intro.HasArt()) << "Art/KeldaIntroWolf is painted by tools/keldaintro";
    EXPECT_TRUE(intro.KeldaIntroActive(kStart + 2));
}

}  // namespace
}  // namespace vex
