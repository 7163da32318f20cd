// Every front-end page drawn as the game draws it: one GUI pass and its GL draw, 1280 x 720.
// Per page: the GUI draw calls of a frame and the heap allocations per frame once the page has
// settled (its first frames lay out glyphs, styles and pictures).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "art/portraits/CommanderPortraits.h"
#include "bench/support/AllocationCounter.h"
#include "engine/gl/tests/GlTestContext.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiRendererGL.h"
#include "engine/settings/Settings.h"
#include "frontend/FrontEnd.h"
#include "online/NetMessage.h"
#include "ui/VexMenuUi.h"

namespace vex::frontend_bench {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSettleFrames = 5;

// Answers the front end's questions with fixed values, so a page draws the same on each run.
// Requests that would leave the pages, such as starting practice or cycling the music, do nothing;
// the sound switch is remembered.
class BenchHost : public FrontEndHost {
public:
    explicit BenchHost(const std::filesystem::path& file) : settings(file) {}
    Settings settings;
    AccountView account;
    bool sound = true, touch = false;
    // Not owned. The FrontEnd takes its host in the constructor, so this can be set only
    // afterwards, by PageRun; until then it is null, which is why ReturnToMobileMainMenu checks
    // it.
    FrontEnd* front = nullptr;

    void StartPractice(int) override {}
    void ReturnToMobileMainMenu() override {
        if (front) front->ResetToHome();
    }
    Settings* StoredSettings() override { return &settings; }
    const AccountView& Account() const override { return account; }
    bool SoundOn() const override { return sound; }
    void SetSoundOn(bool on) override { sound = on; }
    std::string MusicCaption() const override { return "Muzyka: 70%"; }
    void CycleMusic() override {}
    bool TouchScheme() const override { return touch; }
    bool MobilePlatform() const override { return false; }
    std::string Version() const override { return "0.1.0"; }
    ScreenKeyboard* NameKeyboard() override { return nullptr; }
    // Reports success without opening a connection, and NetworkConnected agrees with it, so online
    // pages can be shown with no server.
    bool MenuConnect(const OnlineJoin&) override { return true; }
    bool NetworkConnected() const override { return true; }
};

// A full private 2v2 room as its host (player 1) or a guest sees it: two players and two bots.
NetMessage SampleRoom(int32_t self) {
    NetMessage m;
    m.type = "lobby";
    m.room = "QX7K2M";
    m.gameMode = "2v2";
    m.self = self;
    m.host = 1;
    m.privateRoom = true;
    m.countdown = 5;
    m.autoFillCountdown = -1;
    const char* names[] = {"Zwiadowczyni Łucja", "Borys", "Bot Alfa", "Bot Beta"};
    for (int32_t id = 1; id <= 4; ++id) {
        NetPlayer p;
        p.id = id;
        p.name = names[id - 1];
        // Odd ids go to team 1 and even ids to team 2. As ids 3 and 4 are the bots, each team gets
        // one person and one bot.
        p.team = id % 2 == 1 ? 1 : 2;
        p.bot = id > 2;
        p.ready = id == 2;
        p.commander = id - 1;
        m.players.push_back(p);
    }
    return m;
}

// The online lobby: the lobby open, online, no room yet.
void OpenOnlineLobby(FrontEnd& f) {
    f.OpenPracticeSetup();
    // Both flags are written after OpenPracticeSetup, so they replace whatever that call left in
    // them.
    f.onlineMode = true;
    f.menuLocalSetup = false;
}

// A fixed victory with four rows, the local player first. The summary figures are set on their own
// and are not derived from the rows; the row figures mostly scale with the id, so row 3 has 3300
// kills, 9 planets and a total of 720.
MatchResults SampleResults() {
    MatchResults r;
    r.title = "ZWYCIĘSTWO";
    r.victory = true;
    r.localCommander = 2;
    r.kills = 12345;
    r.captures = 48;
    r.produced = 1234567;
    r.eliminations = 3;
    const Color colours[] = {{0.3f, 0.8f, 1, 1}, {1, 0.4f, 0.3f, 1}, {0.5f, 1, 0.4f, 1}, {1, 0.85f, 0.3f, 1}};
    for (int id = 1; id <= 4; ++id) {
        ResultsRow row;
        row.id = id;
        // The id is one ahead of the bot number: ids 2 to 4 become Bot 1 to Bot 3.
        row.name = id == 1 ? "Zwiadowczyni Łucja" : "Bot " + std::to_string(id - 1);
        row.color = colours[id - 1];
        row.commander = id - 1;
        row.local = id == 1;
        row.kills = 1100 * id;
        row.eliminations = id % 2;
        row.homeworlds = 1;
        row.planets = 3 * id;
        row.total = 240 * id;
        row.captures = 9 * id;
        row.produced = 4321 * id;
        r.rows.push_back(row);
    }
    return r;
}

// One page to measure: its name, the touch setting given to the host, and the steps that take a
// fresh FrontEnd to that page. The name is part of the benchmark's name and is also the key in
// Figures(), so two pages must not share one.
struct Page {
    const char* name;
    bool touch;
    std::function<void(FrontEnd&)> open;
};

const std::vector<Page>& Pages() {
    // Built on the first call, which comes from the registration below before main starts. A
    // function-local static is ready whenever it is first asked for; main later walks the same
    // list, so the table prints in this order.
    static const std::vector<Page> pages = {
        {"home", false, [](FrontEnd&) {}},
        {"account", false, [](FrontEnd& f) { f.OpenOverlay(1); }},
        {"accountTouch", true, [](FrontEnd& f) { f.OpenOverlay(1); }},
        {"modes", false, [](FrontEnd& f) { f.OpenOverlay(2); }},
        {"training", false, [](FrontEnd& f) { f.OpenOverlay(3); }},
        {"settings", false, [](FrontEnd& f) { f.OpenOverlay(4); }},
        {"settingsTouch", true, [](FrontEnd& f) { f.OpenOverlay(4); }},
        {"commanderChoice", false, [](FrontEnd& f) { f.OpenCommanderChoice(); }},
        {"hangarFrames", false, [](FrontEnd& f) { f.TheHangar().OpenHangar(); }},
        {"hangarPath", false, [](FrontEnd& f) { f.TheHangar().OpenHangar(5); }},
        {"hangarWeek", false, [](FrontEnd& f) { f.TheHangar().OpenHangar(6); }},
        {"practice", false, [](FrontEnd& f) { f.OpenPracticeSetup(); }},
        {"nameEditor", true, [](FrontEnd& f) { f.BeginMobileNameEdit(); }},
        {"lobbyModes", false, [](FrontEnd& f) { OpenOnlineLobby(f); }},
        {"lobbyModesTouch", true, [](FrontEnd& f) { OpenOnlineLobby(f); }},
        {"codeEditor", true,
         [](FrontEnd& f) {
             OpenOnlineLobby(f);
             f.BeginMenuCodeEdit();
         }},
        {"roomHost", false,
         [](FrontEnd& f) {
             // The lobby is opened before the room message arrives. SampleRoom names player 1 as
             // host, so passing 1 here gives the host's view and passing 2 in the next page gives
             // a guest's.
             OpenOnlineLobby(f);
             f.ReceiveLobby(SampleRoom(1));
         }},
        {"roomGuest", false,
         [](FrontEnd& f) {
             OpenOnlineLobby(f);
             f.ReceiveLobby(SampleRoom(2));
         }},
        {"results", false,
         [](FrontEnd& f) {
             f.MatchStarted();
             f.ShowResults(SampleResults());
         }},
        {"onlineResults", false,
         [](FrontEnd& f) {
             f.MatchStarted();
             MatchResults r = SampleResults();
             r.online = true;
             r.finished = true;
             r.modeName = "DRUŻYNY 2v2";
             f.ShowResults(r);
         }},
        {"scoreboard", false,
         [](FrontEnd& f) {
             f.MatchStarted();
             f.ShowResults(SampleResults());
             // Set after ShowResults, so the table stays chosen whatever that call does to the
             // flag.
             f.menuResultsTable = true;
         }},
    };
    return pages;
}

// One page on a GUI of its own, drawn by the GL renderer.
struct PageRun {
    std::filesystem::path dir;
    // Declared before front, so it is destroyed after it: the FrontEnd was built on this host and
    // must not outlive it.
    std::unique_ptr<BenchHost> host;
    std::unique_ptr<FrontEnd> front;
    Gui gui;
    double time = 1;

    explicit PageRun(const Page& page) {
        // The process id keeps runs started side by side out of each other's settings. Within one
        // process each PageRun uses the same path, creating it here and removing it in the
        // destructor, so two must not be alive at once.
        dir = std::filesystem::temp_directory_path() / ("vex-bench-frontend-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        host = std::make_unique<BenchHost>(dir / "settings.json");
        // Set before the FrontEnd is made, so its constructor already finds the right control
        // scheme.
        host->touch = page.touch;
        front = std::make_unique<FrontEnd>(*host);
        host->front = front.get();
        front->playerName = "Kelda";
        const std::string fonts = std::string(VEX_ASSET_DIR) + "/Fonts/";
        gui.LoadFonts(fonts + "VexSans.ttf", fonts + "VexSans-Bold.ttf");
        // Opened last, when the host link, the player name and the fonts are all in place.
        page.open(*front);
    }
    // The menu styles and the shared portrait atlas are told to let go of this Gui here, in the
    // destructor's body, because the members, gui among them, are destroyed only after it ends.
    ~PageRun() {
        VexMenuUi::Release(gui);
        CommanderPortraitAtlas::Shared().Forget(gui);
        std::filesystem::remove_all(dir);
    }
    // Builds one GUI frame without drawing it. The input has no pointer and the clock moves
    // exactly 1/60 s per pass, so what is drawn does not depend on how long the passes really
    // take.
    void Pass() {
        GuiInput in;
        in.pointerPresent = false;
        in.time = time += 1.0 / 60;
        gui.BeginFrame(in, kWidth, kHeight);
        front->DrawFrontEnd(gui);
        gui.EndFrame();
    }
};

struct PageFigures {
    int drawCalls = 0;
    size_t allocations = 0;
};
// The last run's figures per page, printed once after all runs.
std::map<std::string, PageFigures>& Figures() {
    static std::map<std::string, PageFigures> figures;
    return figures;
}

// Measures one page. The GL context is declared first and therefore destroyed last, after the
// renderer and the page that were set up under it.
void BM_FrontEndPage(benchmark::State& state, const Page& page) {
    test::GlTestContext gl(kWidth, kHeight);
    if (!gl.Ok()) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    GuiRendererGL renderer;
    if (!renderer.Init()) {
        state.SkipWithError(renderer.Error().c_str());
        return;
    }
    CommanderPortraitAtlas::Shared().Load(VEX_ASSET_DIR);
    PageRun run(page);
    auto frame = [&] {
        run.Pass();
        renderer.Render(run.gui.DrawData(), run.gui.Atlas(), kWidth, kHeight, kWidth, kHeight);
    };
    for (int i = 0; i < kSettleFrames; ++i) frame();
    size_t passAllocations = 0, frames = 0;
    for (auto _ : state) {
        // The count is read around the pass alone, so allocs/pass leaves out what the renderer
        // allocates, while the measured time covers both.
        const size_t before = bench::AllocationCount();
        run.Pass();
        passAllocations += bench::AllocationCount() - before;
        renderer.Render(run.gui.DrawData(), run.gui.Atlas(), kWidth, kHeight, kWidth, kHeight);
        ++frames;
    }
    // A frame that is not measured for time: the whole frame's allocations, pass and GL draw.
    const size_t before = bench::AllocationCount();
    frame();
    const size_t frameAllocations = bench::AllocationCount() - before;
    // The floor of 1 avoids a division by zero when the loop has run no iteration.
    const double perPass = double(passAllocations) / double(std::max<size_t>(frames, 1));
    state.counters["drawCalls"] = renderer.LastDrawCalls();
    state.counters["allocs/frame"] = double(frameAllocations);
    state.counters["allocs/pass"] = perPass;
    state.counters["elements"] = double(run.front->Elements().Count());
    // The library may call this function several times for a page while it looks for an iteration
    // count; each call overwrites the entry, so the last one stands.
    Figures()[page.name] = {renderer.LastDrawCalls(), frameAllocations};
}

// The constant exists for its initialiser, which registers the pages before main runs them. Each
// gets a name such as BM_FrontEndPage/home, so a filter can pick a single page.
const bool registered = [] {
    for (const Page& page : Pages())
        benchmark::RegisterBenchmark((std::string("BM_FrontEndPage/") + page.name).c_str(), BM_FrontEndPage, page)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace vex::frontend_bench

// Written out instead of BENCHMARK_MAIN so that the table can follow the runs.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The budget: at most 2 GUI draw calls per page; allocations per settled frame are shown
    // as measured (the goal is 0).
    std::printf("\n%-16s %10s %13s\n", "page", "drawCalls", "allocs/frame");
    for (const vex::frontend_bench::Page& page : vex::frontend_bench::Pages()) {
        const auto it = vex::frontend_bench::Figures().find(page.name);
        // Pages that were filtered out or skipped with an error left no figures and get no row.
        if (it == vex::frontend_bench::Figures().end()) continue;
        std::printf("%-16s %10d %13zu%s\n", page.name, it->second.drawCalls, it->second.allocations,
                    it->second.drawCalls > 2 ? "   over the 2 draw-call budget" : "");
    }
    // Going over the budget only adds a note to the row; the exit code stays 0.
    return 0;
}
