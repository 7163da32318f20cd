// A 150 MiB package verified the way the updater does it (size, then the streaming SHA-256),
// side by side with the system's sha256sum over the same file. The page cache is warm for both
// after the first pass, so the two compare digesting, not the disk.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/crypto/Sha256.h"
#include "updates/ManifestRules.h"

namespace {

constexpr int64_t kSize = 157286400;

struct PackageFile {
    std::filesystem::path path;
    vex::VexUpdateManifest manifest;
    vex::UpdateOrigin origin;
    PackageFile() {
        path = std::filesystem::temp_directory_path() / ("vex-bench-package-" + std::to_string(::getpid()) + ".apk");
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
        std::ofstream out(path, std::ios::binary);
        for (int64_t written = 0; written < kSize; written += static_cast<int64_t>(block.size())) {
            block[0] = static_cast<char>(written >> 20);  // no two blocks alike
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        out.close();
        origin.host = "vexmora.example";
        manifest.packageName = origin.packageName;
        manifest.versionName = "1";
        manifest.versionCode = 1;
        manifest.apkUrl = "https://vexmora.example/updates/vexmora-1.apk";
        manifest.size = kSize;
        manifest.sha256 = vex::Sha256FileHex(path.string()).value_or("");
    }
    ~PackageFile() { std::filesystem::remove(path); }
};

PackageFile& Package() {
    static PackageFile file;
    return file;
}

void VerifyFile(benchmark::State& state) {
    PackageFile& p = Package();
    for (auto _ : state) {
        const bool ok = vex::VerifyFile(p.path, p.manifest, p.origin);
        if (!ok) state.SkipWithError("the package did not verify");
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void Sha256sum(benchmark::State& state) {
    PackageFile& p = Package();
    const std::string command = "sha256sum '" + p.path.string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("sha256sum failed");
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

BENCHMARK(VerifyFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(Sha256sum)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
