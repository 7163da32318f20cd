/*
 * Measures three loading costs: decoding a WAV from memory, turning the same kind of bytes into a
 * clip on an audio device, and a load, change and save of a settings file. The WAV bytes and the
 * first settings file are made before the timed loops, so their cost is not counted.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecoding.h"
#include "engine/audio/AudioDevice.h"
#include "engine/settings/Settings.h"

namespace {

// One second of 44.1 kHz 16-bit stereo, the size of a long sound effect.
std::vector<uint8_t> StereoWav(int frames) {
    std::vector<uint8_t> b;
    // WAV numbers are little-endian, so the low byte goes first.
    auto put16 = [&](uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xffff);
        put16(v >> 16);
    };
    // Two channels of two bytes make 4 bytes a frame: 44100 frames give 176400.
    uint32_t dataSize = static_cast<uint32_t>(frames) * 4;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header adds 36.
    put32(36 + dataSize);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);
    put16(2);
    put32(44100);
    put32(44100 * 4);
    put16(4);
    put16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(dataSize);
    for (int i = 0; i < frames; ++i) {
        auto v = static_cast<int16_t>(10000 * std::sin(i * 0.03));
        put16(static_cast<uint16_t>(v));
        // The right channel mirrors the left. Values stay within 10000 either way, so negating
        // cannot overflow 16 bits.
        put16(static_cast<uint16_t>(-v));
    }
    return b;
}

void BM_DecodeWavStereoSecond(benchmark::State& state) {
    auto wav = StereoWav(44100);
    for (auto _ : state) {
        auto pcm = vex::DecodeWav(wav);
        benchmark::DoNotOptimize(pcm.value.samples.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(wav.size()));
}
BENCHMARK(BM_DecodeWavStereoSecond);

// Decode plus upload into an OpenAL buffer on the null backend: the per-clip cost of loading
// the effect folder.
void BM_ClipFromWavNullDevice(benchmark::State& state) {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    // Created after the driver variable is set, since OpenAL Soft reads it while starting up.
    vex::AudioDevice device;
    auto wav = StereoWav(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto clip = vex::AudioClip::FromBytes(device, wav, "bench");
        benchmark::DoNotOptimize(clip.value.Frames());
    }
}
BENCHMARK(BM_ClipFromWavNullDevice)->Arg(4410)->Arg(44100);

// The settings file with as many keys as the game keeps: lessons, voice, music, queue.
void BM_SettingsSaveAndLoad(benchmark::State& state) {
    // The process id keeps runs at the same time off each other's file.
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("vex-bench-settings-" + std::to_string(::getpid()) + ".json");
    {
        vex::Settings s(file);
        for (int i = 0; i < state.range(0); ++i) {
            s.SetInt("VexTrainingLesson_" + std::to_string(i), i);
            s.SetFloat("VexLevel" + std::to_string(i), i * 0.01f);
            s.SetString("VexText" + std::to_string(i), "Dowódca floty nr " + std::to_string(i));
        }
        s.Save();
    }
    for (auto _ : state) {
        vex::Settings s(file);
        // Adds a key on the first pass only; later passes load it and set the same value.
        s.SetInt("VexSound", 1);
        auto saved = s.Save();
        benchmark::DoNotOptimize(saved.error.size());
    }
    std::filesystem::remove(file);
}
// Each step of the argument writes three keys, so these are 30 and 600 keys.
BENCHMARK(BM_SettingsSaveAndLoad)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
