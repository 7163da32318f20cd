#pragma once
#include <cstdint>
#include <string>

namespace vex {

// The application's package identifier: the manifest must name it, so a manifest meant for
// another application (or a test build) is never offered. A setting of the build.
#ifndef VEX_PACKAGE_NAME
#define VEX_PACKAGE_NAME "pl.kelda.vexmora"
#endif
inline constexpr const char* kVexPackageName = VEX_PACKAGE_NAME;

// The release the server announces at "/updates/latest.json". The server writes it and the
// client checks it, from this one declaration.
struct VexUpdateManifest {
    std::string packageName;
    std::string versionName;
    std::string apkUrl;
    std::string sha256;
    std::string notes;
    std::string publishedAt;
    int32_t versionCode = 0;
    int64_t size = 0;

    template <class V>
    void Fields(V& v) {
        v("packageName", packageName);
        v("versionName", versionName);
        v("apkUrl", apkUrl);
        v("sha256", sha256);
        v("notes", notes);
        v("publishedAt", publishedAt);
        v("versionCode", versionCode);
        v("size", size);
    }
};

// What the client accepts as a package size: a real package is never smaller, and a phone
// should never be asked to store more.
inline constexpr int64_t kMinPackageBytes = 1024;
inline constexpr int64_t kMaxPackageBytes = 157286400;  // 150 MiB
// A manifest is a few hundred bytes; anything far larger is not one.
inline constexpr uint64_t kMaxManifestBytes = 32768;

}  // namespace vex
