#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "control/VexmoraCamera.h"
#include "engine/gui/Gui.h"
#include "engine/scene/Scene.h"
#include "hud/HudWidgets.h"
#include "hud/MatchHud.h"
#include "play/MatchView.h"
#include "play/OrderSink.h"
#include "ui/VexMenuUi.h"

namespace vex::test {

// A small local match under the HUD without a running app, seen by player 1: the screen is
// 800 x 450 (one pixel per HUD unit unless a test says otherwise), the camera centred on our
// mother. Frames are
// drawn into a CPU-only GUI, so tests read both the HUD's noted elements and the quads it drew.
class HudFixture : public ::testing::Test {
protected:
    Scene scene;
    Match match;
    MatchView view{match};
    LocalOrderSink orders{view};
    VexmoraCamera* nav = nullptr;
    std::unique_ptr<MapControls> controls;
    std::unique_ptr<MatchHud> hud;
    Gui gui;
    Planet* mother = nullptr;   // ours, with the scanner
    Planet* enemy = nullptr;    // player 2's mother
    Planet* neutral = nullptr;
    Planet* shield = nullptr;   // ours, with a shield generator
    Planet* cannon = nullptr;   // ours, with a cannon, linked to the mother

    void SetUp() override {
        gui.LoadFonts(std::string(VEX_FONT_DIR) + "/VexSans.ttf", std::string(VEX_FONT_DIR) + "/VexSans-Bold.ttf");
        nav = scene.CreateNode("Main Camera")->AddComponent<VexmoraCamera>();
        nav->Initialize();
        nav->view->SetPixelSize(800, 450);
        match.botCount = 1;
        match.StartCustomMatch([&](Match& m) {
            mother = m.AddMapPlanet({0, 0, 0}, 2.8f, 1, true, 0, 20);
            enemy = m.AddMapPlanet({12, 0, 8}, 2.8f, 2, true, 0, 20);
            neutral = m.AddMapPlanet({6, 0, 0}, 2.0f, 0, false, 0, 12);
            shield = m.AddMapPlanet({-24, 0, 0}, 2.0f, 1, false, 3, 8);
            cannon = m.AddMapPlanet({6, 0, 6}, 2.0f, 1, false, 2, 8);
            m.alive[1] = m.alive[2] = true;
        });
        nav->FocusHome({0, 0, 0});
        controls = std::make_unique<MapControls>(view, orders, *nav);
        hud = std::make_unique<MatchHud>(view, *controls);
        for (const MatchEvent& e : match.events) view.status.Event(e, match);
        match.events.clear();
        view.Upkeep();
    }

    void TearDown() override {
        VexMenuUi::Release(gui);
        HudWidgets::Forget(gui);
    }

    // One GUI pass with the given pointer input (GUI pixels, y down).
    static GuiInput NoPointer() {
        GuiInput in;
        in.pointerPresent = false;
        return in;
    }
    void Frame(const GuiInput& input = NoPointer()) {
        gui.BeginFrame(input, 800, 450);
        hud->Draw(gui);
        gui.EndFrame();
    }
    // A click at HUD point (x, y) on the 800 x 450 screen: press in one pass, release in the next.
    void Click(float x, float y) {
        GuiInput down;
        down.pointer = {x, y};
        down.pointerDown = down.pointerHeld = true;
        Frame(down);
        GuiInput up;
        up.pointer = {x, y};
        up.pointerUp = true;
        Frame(up);
    }

    std::vector<MatchHud::Element> All(const std::string& kind) const {
        std::vector<MatchHud::Element> out;
        for (const auto& e : hud->Elements())
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    const MatchHud::Element* Find(const std::string& kind) const {
        for (const auto& e : hud->Elements())
            if (e.kind == kind) return &e;
        return nullptr;
    }

    // The colour of the last quad drawn exactly over rect (GUI pixels); alpha -1 when none.
    Color QuadColor(const Rect& r) const {
        const auto& v = gui.DrawData().Vertices();
        Color found{0, 0, 0, -1};
        for (size_t q = 0; q + 3 < v.size(); q += 4) {
            float x0 = v[q].x, y0 = v[q].y, x1 = v[q].x, y1 = v[q].y;
            for (size_t i = 1; i < 4; ++i) {
                x0 = std::min(x0, v[q + i].x);
                y0 = std::min(y0, v[q + i].y);
                x1 = std::max(x1, v[q + i].x);
                y1 = std::max(y1, v[q + i].y);
            }
            if (std::abs(x0 - r.x) < 0.01f && std::abs(y0 - r.y) < 0.01f && std::abs(x1 - r.Right()) < 0.01f &&
                std::abs(y1 - r.Bottom()) < 0.01f) {
                const uint32_t c = v[q].color;
                const uint8_t* b = reinterpret_cast<const uint8_t*>(&c);
                found = {b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, b[3] / 255.0f};
            }
        }
        return found;
    }
};

inline bool Near(const Color& a, const Color& b, float tolerance = 0.01f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

}  // namespace vex::test
