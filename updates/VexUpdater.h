#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/net/HttpClient.h"
#include "updates/ManifestRules.h"
#include "updates/UpdateDialog.h"
#include "updates/UpdateInstaller.h"
#include "updates/VexUpdateManifest.h"

namespace vex {

struct VexUpdaterConfig {
    // The game server, a setting of the build: "https://host" (a port only for development and
    // tests). The manifest is read from here and its package must lie on the same host and port.
    std::string serverUrl;
    std::string packageName;           // empty: the game's own identifier
    std::filesystem::path cacheDirectory;  // the engine's temporary cache; "updates" is made inside
    std::string versionText;           // the application's version, for the dialog's footer
};

// The self-updater: once per start it reads the release manifest, offers a newer release in a
// dialog, downloads the package, checks its size and SHA-256 and hands it to the installer.
// Every failure clears busy and leaves one status line; the dialog stays usable.
//
// Frame thread only. The web requests go through the game's HttpClient, whose Poll (called by
// the game once a frame) delivers the answers; Frame() watches a running download. Destroying
// the updater aborts its request.
class VexUpdater final : public UpdateDialogSource {
public:
    VexUpdater(VexUpdaterConfig config, HttpClient& http, UpdateInstaller& installer);
    ~VexUpdater() override;
    VexUpdater(const VexUpdater&) = delete;
    VexUpdater& operator=(const VexUpdater&) = delete;

    // Runs on Android, and on desktop only with the touch scheme (--mobile-preview) as a
    // preview of the whole flow.
    static bool Wanted(bool android, bool touchControls) { return android || touchControls; }

    // Once, when the component is created: asks the installer for the version and folder, then Check.
    void Start();
    void Check();
    void Download();
    void Install();
    // "ANULUJ": stops the running check or download.
    void Abort();
    // "PÓŹNIEJ": hides the dialog for the rest of the run.
    void Later() { visible_ = false; }
    // Every frame: a download that grows past the announced size is stopped; progress follows it.
    void Frame();

    // The dialog for a canvas of this width, and what a pressed button does.
    UpdateDialogModel Dialog(float canvasWidth) const override;
    void Press(UpdateAction action) override;

    bool Visible() const override { return visible_ && available_; }
    bool Available() const { return available_; }
    bool Busy() const { return busy_; }
    // The manifest is being asked for (busy, but not downloading).
    bool Checking() const { return busy_ && !downloading_; }
    bool Ready() const { return ready_; }
    double Progress() const { return progress_; }
    const std::string& Status() const { return status_; }
    const std::optional<VexUpdateManifest>& Release() const { return release_; }
    int Installed() const { return installed_; }
    std::filesystem::path Directory() const;
    std::filesystem::path PackagePath() const { return Directory() / "update.apk"; }
    std::filesystem::path PartPath() const { return Directory() / "update.apk.part"; }

private:
    void FinishCheck(HttpResponse&& response, uint64_t generation);
    void FinishDownload(HttpResponse&& response, uint64_t generation);
    void FailDownload(const char* status);
    bool ReleaseValid() const { return release_ && ValidManifest(*release_, origin_); }

    VexUpdaterConfig config_;
    HttpClient& http_;
    UpdateInstaller& installer_;
    UpdateOrigin origin_;
    bool originOk_ = false;

    bool visible_ = false;
    bool available_ = false;
    bool busy_ = false;
    bool ready_ = false;
    bool downloading_ = false;
    double progress_ = 0;
    std::string status_;
    std::optional<VexUpdateManifest> release_;
    HttpRequestHandle request_;
    HttpRequestHandle lastDownload_;  // an aborted download, until its worker has let go of the file
    uint64_t generation_ = 0;         // answers of superseded requests are ignored
    int installed_ = 2;
    int announcedVersion_ = 0;
    std::string androidDirectory_;
};

}  // namespace vex
