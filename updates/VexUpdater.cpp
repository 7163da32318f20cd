/*
 * Carries an update from manifest to installer: Start reads the platform's answers and calls
 * Check, Download fetches the release to a temporary file, verifies it and moves it into place,
 * and Install verifies it again before handing it over. busy_ admits one request at a time, and
 * generation_ tells its reply from an abandoned one. release_ supplies the address, size and
 * digest for the later steps. Dialog only reads this state, and Press leads back into the methods
 * that change it.
 */
#include "updates/VexUpdater.h"

#include <cmath>
#include <system_error>

#include "engine/json/JsonCodec.h"
#include "updates/UpdateTexts.h"

namespace vex {

namespace texts = update_texts;

namespace {

constexpr double kManifestTimeout = 15;
constexpr double kDownloadTimeout = 180;

void RemoveQuietly(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

}  // namespace

VexUpdater::VexUpdater(VexUpdaterConfig config, HttpClient& http, UpdateInstaller& installer)
    : config_(std::move(config)), http_(http), installer_(installer), status_(texts::kInitial) {
    // A bad address does not stop construction; the result is kept and Check reports it.
    originOk_ = ParseUpdateOrigin(config_.serverUrl, config_.packageName, origin_);
}

// The reply callbacks capture this, so a pending request is aborted before the members they use
// are gone.
VexUpdater::~VexUpdater() { request_.Abort(); }

std::filesystem::path VexUpdater::Directory() const {
    if (!androidDirectory_.empty()) return androidDirectory_;
    return config_.cacheDirectory / "updates";
}

void VexUpdater::Start() {
    int version = 0;
    // Both answers are needed before Check: FinishCheck compares installed_ with the manifest and
    // looks for a saved package under Directory(). When a call returns false, the earlier value
    // stays.
    if (installer_.Version(version)) installed_ = version;
    std::string directory;
    if (installer_.Directory(directory) && !directory.empty()) androidDirectory_ = directory;
    Check();
}

void VexUpdater::Check() {
    if (busy_) return;
    status_ = texts::kChecking;
    busy_ = true;
    if (!originOk_) {
        // A build without a valid https server address cannot be updated.
        status_ = texts::kCheckFailed;
        busy_ = false;
        return;
    }
    HttpRequest request;
    // Trailing slashes are dropped so that the appended path does not start with two.
    request.url = config_.serverUrl;
    while (!request.url.empty() && request.url.back() == '/') request.url.pop_back();
    request.url += "/updates/latest.json";
    request.timeoutSeconds = kManifestTimeout;
    // A redirect could lead away from the origin the manifest is checked against.
    request.redirectLimit = 0;
    request.maxBodyBytes = kMaxManifestBytes;
    const uint64_t generation = ++generation_;
    request_ = http_.Send(std::move(request), [this, generation](HttpResponse&& response) {
        FinishCheck(std::move(response), generation);
    });
}

void VexUpdater::FinishCheck(HttpResponse&& response, uint64_t generation) {
    // Abort and every new request raise the counter, so if request 3 was aborted the counter is at
    // 4 and its late reply returns here, before it can change any state.
    if (generation != generation_) return;
    request_ = {};
    busy_ = false;
    // A body above the limit is the server's answer, just not a manifest.
    if (!response.ok && response.error != HttpError::TooLarge) {
        status_ = texts::kCheckFailed;
        return;
    }
    if (response.ok && !response.Succeeded()) {
        status_ = texts::kCheckFailed;
        return;
    }
    VexUpdateManifest manifest;
    if (!response.ok || !FromJson(response.body, manifest) || !ValidManifest(manifest, origin_)) {
        status_ = texts::kBadManifest;
        return;
    }
    if (!release_ || release_->versionCode != manifest.versionCode) {
        ready_ = false;
        release_ = manifest;
    }
    // Strictly less: with 12 installed, a manifest for 12 is up to date and one for 13 is offered.
    available_ = installed_ < manifest.versionCode;
    if (!available_) {
        visible_ = false;
        ready_ = false;
        status_ = texts::kUpToDate;
        return;
    }
    // The dialog opens by itself once per version code; a repeated check that finds the same
    // version leaves visible_ as it was.
    if (announcedVersion_ != manifest.versionCode) {
        announcedVersion_ = manifest.versionCode;
        visible_ = true;
    }
    // A package saved earlier, even in a previous run, can be installed without another download
    // if it still verifies.
    ready_ = VerifyFile(PackagePath(), *release_, origin_);
    status_ = std::string(texts::kAvailablePrefix) + release_->versionName;
}

void VexUpdater::Download() {
    if (busy_ || !available_ || !ReleaseValid()) return;
    // The worker of an aborted download removes its temporary file; a new one waits for that.
    if (lastDownload_.Valid() && !lastDownload_.Finished()) return;
    lastDownload_ = {};
    status_ = texts::kDownloading;
    busy_ = true;
    ready_ = false;
    progress_ = 0;
    std::error_code ec;
    std::filesystem::create_directories(Directory(), ec);
    // Removing a file that does not exist is no error, so ec means that the folder or a leftover
    // file cannot be handled.
    if (!ec) std::filesystem::remove(PartPath(), ec);
    if (ec) {
        status_ = texts::kNoStorage;
        busy_ = false;
        return;
    }
    HttpRequest request;
    request.url = release_->apkUrl;
    request.timeoutSeconds = kDownloadTimeout;
    request.redirectLimit = 0;
    // The body goes to the temporary path, and PackagePath() receives it only after verification.
    request.downloadPath = PartPath().string();
    // The client refuses a body beyond the announced size itself; Frame() watches it too.
    request.maxDownloadBytes = static_cast<uint64_t>(release_->size);
    request.maxBodyBytes = 64 * 1024;  // an error page
    const uint64_t generation = ++generation_;
    downloading_ = true;
    request_ = http_.Send(std::move(request), [this, generation](HttpResponse&& response) {
        FinishDownload(std::move(response), generation);
    });
}

void VexUpdater::Frame() {
    if (!busy_ || !downloading_ || !request_.Valid() || !release_) return;
    if (request_.BytesReceived() > static_cast<uint64_t>(release_->size)) {
        Abort();
        return;
    }
    progress_ = request_.Progress();
}

void VexUpdater::Abort() {
    if (!busy_ || !request_.Valid()) return;
    request_.Abort();
    // The abort settles the state itself, so a reply that still arrives must count as outdated.
    ++generation_;
    // Read now, because FailDownload clears downloading_.
    const bool wasDownload = downloading_;
    // This handle lets Download see whether the aborted worker has finished.
    if (wasDownload) lastDownload_ = request_;
    request_ = {};
    if (wasDownload) {
        FailDownload(texts::kDownloadBroken);
    } else {
        busy_ = false;
        status_ = texts::kCheckFailed;
    }
}

void VexUpdater::FailDownload(const char* status) {
    status_ = status;
    // A failed removal is ignored here, since Download removes the temporary file again before it
    // sends a request.
    RemoveQuietly(PartPath());
    busy_ = false;
    downloading_ = false;
}

void VexUpdater::FinishDownload(HttpResponse&& response, uint64_t generation) {
    if (generation != generation_) return;
    request_ = {};
    if (!response.Succeeded()) {
        FailDownload(texts::kDownloadBroken);
        return;
    }
    progress_ = 1;
    // Verified before the old package is touched, so a bad download does not cost a good one.
    if (!VerifyFile(PartPath(), *release_, origin_)) {
        FailDownload(texts::kMismatch);
        return;
    }
    std::error_code ec;
    std::filesystem::remove(PackagePath(), ec);
    // Skipped if the old package could not be removed; either failure ends as kMoveFailed, with
    // ready_ still false from Download.
    if (!ec) std::filesystem::rename(PartPath(), PackagePath(), ec);
    if (ec) {
        FailDownload(texts::kMoveFailed);
        return;
    }
    status_ = texts::kDownloaded;
    ready_ = true;
    busy_ = false;
    downloading_ = false;
}

void VexUpdater::Install() {
    if (busy_ || !release_) return;
    // The file may have changed or vanished since ready_ was set, so it is hashed again on every
    // press.
    if (!VerifyFile(PackagePath(), *release_, origin_)) {
        status_ = texts::kRedownload;
        ready_ = false;
        return;
    }
    // The outcome changes only the status. ready_ stays set, so the player can press the button
    // again after granting permission.
    switch (installer_.Install(PackagePath().string())) {
        case InstallOutcome::NeedsPermission:
            status_ = texts::kPermission;
            break;
        case InstallOutcome::Started:
            status_ = texts::kInstallerStarted;
            break;
        case InstallOutcome::Failed:
            status_ = texts::kInstallFailed;
            break;
        case InstallOutcome::Unsupported:
            status_ = texts::kInstallUnsupported;
            break;
    }
}

void VexUpdater::Press(UpdateAction action) {
    switch (action) {
        // Also cancels a check, because the button reads kCancel whenever busy_ is set.
        case UpdateAction::Cancel:
            Abort();
            break;
        case UpdateAction::Download:
            Download();
            break;
        case UpdateAction::Install:
            Install();
            break;
        case UpdateAction::Later:
            Later();
            break;
        case UpdateAction::None:
            break;
    }
}

UpdateDialogModel VexUpdater::Dialog(float canvasWidth) const {
    UpdateDialogModel m;
    m.shown = Visible();
    LayOutUpdateDialog(m, canvasWidth);
    m.titleText = texts::kTitle;
    if (release_) {
        // Rounds up to whole MiB: 1048576 bytes show as 1, one byte more as 2.
        const int64_t mib = (release_->size + (1 << 20) - 1) >> 20;
        m.releaseText = "Vexmora " + release_->versionName + " · " + std::to_string(mib) + " MB";
        m.notesText = release_->notes.empty() ? texts::kDefaultNotes : release_->notes;
    } else {
        m.releaseText = texts::kNoRelease;
        m.notesText = texts::kDefaultNotes;
    }
    m.statusText = status_;
    m.showProgress = busy_;
    m.progress = static_cast<float>(progress_ < 0 ? 0 : progress_ > 1 ? 1 : progress_);
    // Tested before ready_, which can still be true from an earlier check while a new one runs.
    if (busy_) {
        m.primaryText = texts::kCancel;
        m.primaryAction = UpdateAction::Cancel;
    } else if (ready_) {
        m.primaryText = texts::kInstall;
        m.primaryAction = UpdateAction::Install;
    } else {
        m.primaryText = texts::kUpdate;
        m.primaryAction = UpdateAction::Download;
    }
    m.laterText = texts::kLater;
    m.footerText = std::string(texts::kFooterPrefix) + config_.versionText + texts::kFooterSuffix;
    return m;
}

}  // namespace vex
