#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/app/App.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveNode.h"
#include "engine/scene/Transform.h"

namespace vex {
namespace {

// Unique per process: other checkouts may run the same tests on this machine at the same time.
std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "/" + std::to_string(getpid()) + "-" + name;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Watches the frame from inside a component: hooks, clocks and input as components see them.
struct Watcher : Component {
    std::vector<std::string> log;
    int updates = 0, guis = 0;
    double lastTime = 0, lastReal = 0;
    void Start() override { log.push_back("Start@" + std::to_string(GetScene().Clock().frameCount)); }
    void Update() override {
        ++updates;
        Input& in = App::Current()->GetInput();
        const auto frame = std::to_string(GetScene().Clock().frameCount);
        if (in.KeyPressed(Key::Space)) log.push_back("space@" + frame);
        if (in.MousePressed(MouseButton::Left))
            log.push_back("click@" + frame + "(" + std::to_string(int(in.MousePosition().x)) + "," +
                          std::to_string(int(in.MousePosition().y)) + ")");
        if (!in.TypedText().empty()) log.push_back("text@" + frame + ":" + in.TypedText());
        lastTime = GetScene().Clock().time;
        lastReal = GetScene().Clock().realTime;
    }
    void OnGui() override { ++guis; }
    void OnPause(bool p) override { log.push_back(std::string(p ? "pause@" : "resume@") + std::to_string(GetScene().Clock().frameCount)); }
};

AppOptions Headless(const std::string& script) {
    AppOptions o;
    o.headless = true;
    o.width = 160;
    o.height = 120;
    o.fixedDt = 0.05;
    o.script = script;
    return o;
}

TEST(AppLoop, ScriptDrivesInputPauseShotDumpAndQuit) {
    const std::string shot = TempPath("app-shot.png"), dump = TempPath("app-dump.json");
    const std::string script = TempPath("app-script.txt");
    std::ofstream(script) << "frame 2 key press Space\n"
                             "at 0.2 pointer down 40 30\n"
                             "text \"gęślą\"\n"
                             "frame 6 pause on\n"
                             "frame 7 pause off\n"
                             "shot " << shot << "\n"
                             "dump " << dump << "\n"
                             "quit\n";
    AppConfig cfg;
    cfg.assetDir = VEX_TEST_ASSET_DIR;
    App app(Headless(script), cfg);
    std::string err;
    ASSERT_TRUE(app.Init(err)) << err;
    app.SetTimeScale(0.5);
    Watcher* w = app.GetScene().CreateNode("watcher")->AddComponent<Watcher>();
    // Something red in the middle of the picture for the screenshot.
    Node* camNode = app.GetScene().CreateNode("camera");
    camNode->SetPosition({0, 0, -10});
    camNode->AddComponent<Camera>()->clearColor = Color(0, 0, 0, 1);
    auto red = Material::Create("Vex/Unlit");
    red->SetMainColor(Color(1, 0, 0));
    CreatePrimitive(app.GetScene(), PrimitiveShape::Quad, "quad", nullptr, red)->GetNode().SetLocalScale(4);
    app.SetDumpProvider([] { return std::string("{\"planets\":3}"); });

    EXPECT_EQ(app.Run(), 0);
    const std::vector<std::string> expected = {"Start@1", "space@2", "click@4(40,30)", "text@4:gęślą", "pause@6",
                                               "resume@7"};
    EXPECT_EQ(w->log, expected);
    EXPECT_EQ(w->updates, 7);
    EXPECT_EQ(w->guis, 7);
    EXPECT_NEAR(w->lastReal, 0.35, 1e-9);  // 7 fixed steps
    EXPECT_NEAR(w->lastTime, 0.175, 1e-9);  // scaled by one half

    Image img;
    ASSERT_TRUE(LoadImageFile(shot, img, &err)) << err;
    EXPECT_EQ(img.width, 160);
    EXPECT_EQ(img.height, 120);
    EXPECT_EQ(img.At(80, 60), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(img.At(5, 5), (Color32{0, 0, 0, 255}));

    const std::string json = ReadAll(dump);
    EXPECT_NE(json.find("\"frame\":7"), std::string::npos) << json;
    EXPECT_NE(json.find("\"drawCalls\":1"), std::string::npos) << json;
    EXPECT_NE(json.find("\"app\":{\"planets\":3}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"screen\":{\"width\":160,\"height\":120}"), std::string::npos) << json;
}

// Looks at what drawing leaves behind from inside the frame: which frames were drawn (asked in
// the GUI pass, after the decision), and at frame 2, before anything was ever drawn, the
// camera's pixel size, the visibility marks and the renderer's last counted frame.
struct DrawProbe : Component {
    Camera* camera = nullptr;
    MeshRenderer* onScreen = nullptr;
    MeshRenderer* offScreen = nullptr;
    std::vector<int64_t> drawn;
    int cameraWidth = 0, countedCameras = -1;
    bool onScreenSeen = false, offScreenSeen = true;
    void Update() override {
        if (GetScene().Clock().frameCount != 2) return;
        cameraWidth = camera->PixelWidth();
        onScreenSeen = onScreen->WasVisible();
        offScreenSeen = offScreen->WasVisible();
        countedCameras = App::Current()->GetRenderer().LastFrame().cameras;
    }
    void OnGui() override {
        if (App::Current()->FrameDrawn()) drawn.push_back(GetScene().Clock().frameCount);
    }
};

TEST(AppLoop, SkippedFramesRunEverythingButTheDrawingUnlessAShotOrDumpIsDue) {
    const std::string shot = TempPath("app-skip-shot.png"), dump = TempPath("app-skip-dump.json");
    const std::string script = TempPath("app-skip.txt");
    std::ofstream(script) << "skip 10\n"               // frames 1-10
                             "frame 4 pointer down 40 30\n"
                             "frame 6 shot " << shot << "\n"  // drawn inside the stretch
                             "frame 8 skip 5\n"        // reaches further: now up to frame 12
                             "frame 9 skip 1\n"        // shorter: cuts nothing
                             "frame 14 dump " << dump << "\n"
                             "quit\n";
    AppConfig cfg;
    cfg.assetDir = VEX_TEST_ASSET_DIR;
    App app(Headless(script), cfg);
    std::string err;
    ASSERT_TRUE(app.Init(err)) << err;
    Watcher* w = app.GetScene().CreateNode("watcher")->AddComponent<Watcher>();
    DrawProbe* probe = app.GetScene().CreateNode("probe")->AddComponent<DrawProbe>();
    Node* camNode = app.GetScene().CreateNode("camera");
    camNode->SetPosition({0, 0, -10});
    probe->camera = camNode->AddComponent<Camera>();
    probe->camera->clearColor = Color(0, 0, 0, 1);
    auto red = Material::Create("Vex/Unlit");
    red->SetMainColor(Color(1, 0, 0));
    probe->onScreen = CreatePrimitive(app.GetScene(), PrimitiveShape::Quad, "quad", nullptr, red);
    probe->onScreen->GetNode().SetLocalScale(4);
    probe->offScreen = CreatePrimitive(app.GetScene(), PrimitiveShape::Quad, "far", nullptr, red);
    probe->offScreen->GetNode().SetPosition({40, 0, 0});

    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(probe->drawn, (std::vector<int64_t>{6, 13, 14}));
    // Updates, input and the GUI pass run in every frame, on the same clock.
    EXPECT_EQ(w->updates, 14);
    EXPECT_EQ(w->guis, 14);
    EXPECT_EQ(w->log, (std::vector<std::string>{"Start@1", "click@4(40,30)"}));
    EXPECT_NEAR(w->lastReal, 0.7, 1e-9);
    // Frame 1 was not drawn, yet frame 2's updates see a sized camera and fresh visibility marks
    // (picking and effects read them) while nothing has been counted as drawn.
    EXPECT_EQ(probe->cameraWidth, 160);
    EXPECT_TRUE(probe->onScreenSeen);
    EXPECT_FALSE(probe->offScreenSeen);
    EXPECT_EQ(probe->countedCameras, 0);

    Image img;
    ASSERT_TRUE(LoadImageFile(shot, img, &err)) << err;
    EXPECT_EQ(img.At(80, 60), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(img.At(5, 5), (Color32{0, 0, 0, 255}));
    // The dump's figures are its own frame's: one camera, the visible quad drawn, the far one culled.
    const std::string json = ReadAll(dump);
    EXPECT_NE(json.find("\"frame\":14"), std::string::npos) << json;
    EXPECT_NE(json.find("\"drawCalls\":1,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"cameras\":1"), std::string::npos) << json;
}

TEST(AppLoop, FailedWritesAndBadProvidersMakeTheRunFail) {
    const std::string script = TempPath("app-bad.txt");
    const std::string dump = TempPath("app-bad-dump.json");
    std::ofstream(script) << "shot /nonexistent-dir/x.png\ndump " << dump << "\nquit\n";
    AppConfig cfg;
    cfg.assetDir = VEX_TEST_ASSET_DIR;
    App app(Headless(script), cfg);
    std::string err;
    ASSERT_TRUE(app.Init(err)) << err;
    app.SetDumpProvider([] { return std::string("{not json"); });
    EXPECT_EQ(app.Run(), 1);
    // The dump is still written and readable, with the broken part left out.
    EXPECT_NE(ReadAll(dump).find("\"app\":null"), std::string::npos);
}

// Appends lines to the running program's script at given frames, as a test driving a live
// program from outside would.
struct ScriptWriter : Component {
    std::string path;
    std::vector<std::pair<int64_t, std::string>> lines;
    void Update() override {
        const int64_t f = GetScene().Clock().frameCount;
        for (const auto& [at, text] : lines)
            if (at == f) std::ofstream(path, std::ios::app) << text;
    }
};

TEST(AppLoop, AFollowedScriptRunsTheLinesAppendedWhileItRunsAndKeepsToRealTimeWhileWaiting) {
    const std::string script = TempPath("app-follow.txt");
    const std::string dump = TempPath("app-follow-dump.json");
    std::remove(dump.c_str());
    std::ofstream(script, std::ios::trunc) << "frame 2 key press Space\n";
    AppConfig cfg;
    cfg.assetDir = VEX_TEST_ASSET_DIR;
    AppOptions options = Headless(script);
    options.scriptFollow = true;
    App app(options, cfg);
    std::string err;
    ASSERT_TRUE(app.Init(err)) << err;
    Watcher* w = app.GetScene().CreateNode("watcher")->AddComponent<Watcher>();
    ScriptWriter* writer = app.GetScene().CreateNode("writer")->AddComponent<ScriptWriter>();
    writer->path = script;
    // Written in frame 6 (half a line first), read at the start of frame 7: "next" is frame 7.
    writer->lines = {{6, "next pointer down 40 30\nafter 2 tex"},
                     {6, "t \"ab\"\nnext dump " + dump + "\n"},
                     {12, "after 3 quit\n"}};
    app.SetDumpProvider([] { return std::string("{\"live\":true}"); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(app.Run(), 0);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(w->log, (std::vector<std::string>{"Start@1", "space@2", "click@7(40,30)", "text@9:ab"}));
    EXPECT_EQ(w->updates, 15) << "quit three frames after frame 12, the last that waited";
    const std::string json = ReadAll(dump);
    EXPECT_NE(json.find("\"frame\":10"), std::string::npos) << json;
    EXPECT_NE(json.find("\"app\":{\"live\":true}"), std::string::npos) << json;
    EXPECT_FALSE(std::ifstream(dump + ".part").good()) << "the temporary dump is renamed, not left behind";
    // Frames 2-6 and 10-12 waited for lines: each lasted at least the fixed step of 0.05 s.
    EXPECT_GE(wall, 8 * 0.05 * 0.9);
}

TEST(AppLoop, AFollowedScriptsRefusedLineEndsTheRunAsAFailure) {
    const std::string script = TempPath("app-follow-bad.txt");
    std::ofstream(script, std::ios::trunc) << "frame 2 key press Space\n";
    AppConfig cfg;
    cfg.assetDir = VEX_TEST_ASSET_DIR;
    AppOptions options = Headless(script);
    options.scriptFollow = true;
    App app(options, cfg);
    std::string err;
    ASSERT_TRUE(app.Init(err)) << err;
    Watcher* w = app.GetScene().CreateNode("watcher")->AddComponent<Watcher>();
    ScriptWriter* writer = app.GetScene().CreateNode("writer")->AddComponent<ScriptWriter>();
    writer->path = script;
    writer->lines = {{4, "next jump\n"}};
    EXPECT_EQ(app.Run(), 1);
    EXPECT_EQ(w->updates, 5) << "the line is read at frame 5 and the run ends with it";
}

TEST(AppLoop, InitRefusesABadScriptNamingItsLine) {
    const std::string script = TempPath("app-typo.txt");
    std::ofstream(script) << "frame 2\nshoot x.png\n";
    AppConfig cfg;
    cfg.assetDir = VEX_TEST_ASSET_DIR;
    App app(Headless(script), cfg);
    std::string err;
    EXPECT_FALSE(app.Init(err));
    EXPECT_EQ(err, script + ":2: unknown command 'shoot'");
}

}  // namespace
}  // namespace vex
