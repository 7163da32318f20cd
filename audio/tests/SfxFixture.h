#pragma once
// A throwaway asset folder with effect clips the test chooses, a hand-driven clock and a
// camera, so every effect test decides exactly what is loaded, when "now" is and where the
// screen is.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/VexSfx.h"
#include "engine/audio/AudioDevice.h"
#include "engine/files/Files.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "tools/sfxgen/WavFile.h"

namespace vex::test {

inline std::filesystem::path FreshFolder(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("vex-audio-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Audio" / "Sfx");
    return dir;
}

// A quiet tone `seconds` long; voices stay busy with it for the whole test.
inline void WriteClip(const std::filesystem::path& root, const std::string& name, float seconds, float hz) {
    const int rate = 4000;
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.2f * std::sin(6.2831853f * hz * float(i) / rate);
    const auto bytes = sfx::EncodeWav16(s, rate, 1);
    std::ofstream out(root / "Audio" / "Sfx" / (name + ".wav"), std::ios::binary);  // no fsync: a scratch folder
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
}

class SfxFixture : public ::testing::Test {
protected:
    // Two variants of every cue unless a test lays out its own folder first.
    void SetUp() override {
        root = FreshFolder("sfx");
        ASSERT_FALSE(device.IsSilent()) << device.Description();
    }
    void TearDown() override {
        sfx.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void WriteAllCues(int variants = 2, float seconds = 20.0f) {
        for (const CueInfo& c : kCues)
            for (int v = 1; v <= variants; ++v) WriteClip(root, std::string(c.prefix) + std::to_string(v), seconds, 200.0f + 50.0f * v);
    }
    VexSfx& Make() {
        resources = std::make_unique<Resources>(root);
        sfx = std::make_unique<VexSfx>(device, *resources, [this] { return now; });
        return *sfx;
    }
    // An orthographic camera 30 units above the map looking straight down, 1600x900 pixels.
    Camera& MakeCamera() {
        Node* n = scene.CreateNode("Main Camera");
        n->SetPosition({0, 30, 0});
        n->SetRotation(LookRotation({0, -1, 0}, {0, 0, 1}));
        Camera* cam = n->AddComponent<Camera>();
        cam->orthographicSize = 20;
        cam->farClip = 200;
        cam->SetPixelSize(1600, 900);
        return *cam;
    }
    int BusyVoices() const {
        int n = 0;
        for (int i = 0; i < VexSfx::kVoiceCount; ++i) n += sfx->Voice(i).IsPlaying() ? 1 : 0;
        return n;
    }

    AudioDevice device;
    std::filesystem::path root;
    std::unique_ptr<Resources> resources;
    std::unique_ptr<VexSfx> sfx;
    Scene scene;
    double now = 0;
};

}  // namespace vex::test
