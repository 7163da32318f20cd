/*
 * Measures the CPU side of the menu: a complete pass over a page of 24 cards, and the making of
 * the pictures such pages use. MenuPage keeps its Gui and titles between passes, while Pass lays
 * out the whole page again between BeginFrame and EndFrame. The page benchmark runs unmeasured
 * passes first, then counts allocations over the timed ones.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/gui/Gui.h"
#include "ui/IconPainter.h"
#include "ui/UiTextures.h"
#include "ui/VexIcons.h"
#include "ui/VexMenuUi.h"
#include "ui/VexmoraUi.h"

namespace vex {
namespace {

// A hangar-like page: cards, fitted titles that must shrink, buttons with long captions,
// icon buttons, cooldown dials, navigation tiles and a footer, 1280 x 720.
struct MenuPage {
    Gui gui;
    std::vector<std::string> titles;

    MenuPage() {
        gui.LoadFonts(std::string(VEX_FONT_DIR) + "/VexSans.ttf", std::string(VEX_FONT_DIR) + "/VexSans-Bold.ttf");
        for (int i = 0; i < 24; ++i)
            titles.push_back("Eskadra " + std::to_string(i) + " · zwiadowcy pogranicza galaktyki");
    }

    void Pass() {
        GuiInput input;
        // The pointer rests at the same spot in every pass, so each pass handles the same input.
        input.pointer = {400, 300};
        gui.BeginFrame(input, 1280, 720);
        const float w = VexMenuUi::Begin(gui, false);
        for (int i = 0; i < 24; ++i) {
            // Six columns share the width left by two margins of 20, in rows 115 apart. Card 13
            // falls in column 1, row 2, so its y is 20 + 2 * 115 = 250. The row needs the integer
            // division i / 6; a fractional one would stagger the cards.
            const float x = 20 + float(i % 6) * (w - 40) / 6, y = 20 + float(i / 6) * 115;
            const Rect card{x, y, (w - 40) / 6 - 8, 108};
            VexMenuUi::Card(gui, card);
            VexMenuUi::Fit(gui, {x + 8, y + 6, card.width - 16, 24}, titles[size_t(i)], 18, VexMenuUi::Gold, true);
            VexMenuUi::IconButton(gui, {x + 8, y + 36, 40, 40}, SkillIcons::Get(gui, i % 4), VexMenuUi::Cyan);
            // The dials show different stages at once: card 5 passes 5 of 20, and cards 20 to 23
            // repeat the values of cards 0 to 3.
            VexMenuUi::Cooldown(gui, {x + 56, y + 36, 30, 30}, float(i % 20), 20);
            VexMenuUi::Button(gui, {x + 8, y + 80, card.width - 16, 24}, "WYŚLIJ FLOTĘ NA FRONT", i % 5 == 0, true, 14);
        }
        VexMenuUi::Footer(gui, w, "Vexmora · hangar");
        VexMenuUi::End(gui);
        gui.EndFrame();
    }
};

void BM_MenuPagePass(benchmark::State& state) {
    MenuPage page;
    page.Pass();  // pictures, styles and glyphs settle in the first pass
    page.Pass();
    // Read after the warm-up passes, so their allocations stay out of the figure.
    const size_t before = bench::AllocationCount();
    size_t passes = 0;
    for (auto _ : state) {
        page.Pass();
        benchmark::DoNotOptimize(page.gui.DrawData().QuadCount());
        ++passes;
    }
    state.counters["quads"] = double(page.gui.DrawData().QuadCount());
    // The lower bound of 1 avoids a division by zero if the loop never ran.
    state.counters["allocs/pass"] = double(bench::AllocationCount() - before) / double(std::max<size_t>(passes, 1));
}
BENCHMARK(BM_MenuPagePass)->Unit(benchmark::kMicrosecond);

// One-time costs: what the first use of each picture pays on the CPU.
void BM_GeneratePictures(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(UiTextures::Tile({0.05f, 0.1f, 0.14f, 1}, {0.7f, 0.6f, 0.3f, 1}).rgba.data());
        benchmark::DoNotOptimize(UiTextures::Halo().rgba.data());
        benchmark::DoNotOptimize(UiTextures::FleetBadge().rgba.data());
        // With the three pictures above, an iteration asks for 38 in all: 20 arcs, 9 menu icons, 4
        // skill icons and 2 navigation icons. The reported time is for the whole set, not for one
        // picture.
        for (int k = 1; k <= 20; ++k) benchmark::DoNotOptimize(UiTextures::CooldownArc(k).rgba.data());
        for (int k = 0; k <= 8; ++k) benchmark::DoNotOptimize(IconPainter::MenuIcon(k).rgba.data());
        for (int k = 0; k < 4; ++k) benchmark::DoNotOptimize(IconPainter::SkillIcon(k).rgba.data());
        for (int k = 0; k < 2; ++k) benchmark::DoNotOptimize(IconPainter::NavigationIcon(k).rgba.data());
    }
}
BENCHMARK(BM_GeneratePictures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vex

// The macro defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
