/*
 * Answers HTTP requests for the release manifest and for package files. Handle checks the method,
 * then the prefix, then the name, and passes on to Manifest or Package; each refusal is a small
 * JSON error. Manifest maps the folder's status to an HTTP status and builds the JSON, while
 * Package only names the file and its length and leaves the sending to the transport.
 */
#include "releases/UpdatesService.h"

#include <cstdio>

#include "engine/json/JsonCodec.h"
#include "updates/VexUpdateManifest.h"

namespace vex {

namespace {

constexpr std::string_view kPrefix = "/updates/";

// text goes into the JSON unescaped, so callers pass fixed phrases without quotes or backslashes.
HttpReply JsonError(int status, const std::string& text) {
    HttpReply reply;
    reply.status = status;
    reply.body = "{\"error\":\"" + text + "\"}";
    return reply;
}

std::string TrimSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

// folder_ is built from settings_, which works because settings_ is declared first in the class.
UpdatesService::UpdatesService(UpdatesSettings settings) : settings_(std::move(settings)), folder_(settings_.folder) {
    settings_.publicUrl = TrimSlash(settings_.publicUrl);
    if (settings_.packageName.empty()) settings_.packageName = kVexPackageName;
}

HttpRoute UpdatesService::Route() {
    return HttpRoute{std::string(kPrefix), [this](const ServiceRequest& request) { return Handle(request); }};
}

HttpReply UpdatesService::Handle(const ServiceRequest& request) {
    if (request.method != "GET" && request.method != "HEAD") {
        HttpReply reply = JsonError(405, "method not allowed");
        reply.headers.emplace_back("Allow", "GET, HEAD");
        return reply;
    }
    const std::string path = request.Path();
    if (path.rfind(kPrefix, 0) != 0) return JsonError(404, "not found");
    const std::string name = path.substr(kPrefix.size());
    // Must come before the name check, which would turn it away for not ending in ".apk".
    if (name == "latest.json") return Manifest();
    // Checked on the raw text: an encoded slash or dot never gets the chance to be decoded.
    if (!PlainPackageName(name))
        return name.ends_with(".apk") ? JsonError(400, "bad package name") : JsonError(404, "not found");
    return Package(name);
}

HttpReply UpdatesService::Manifest() {
    if (settings_.publicUrl.empty() || settings_.folder.empty()) return JsonError(503, "updates are not configured");
    ReleasePackage package;
    std::string error;
    switch (folder_.Newest(package, error)) {
        case FolderStatus::Ok:
            break;
        case FolderStatus::Empty:
            return JsonError(404, "no release");
        case FolderStatus::Changing: {
            HttpReply reply = JsonError(503, "release is being replaced");
            reply.headers.emplace_back("Retry-After", "5");
            return reply;
        }
        case FolderStatus::Unreadable:
            // The detail goes to the server's log only; the client gets a fixed phrase.
            std::fprintf(stderr, "vexmora-server: updates: %s\n", error.c_str());
            return JsonError(500, "updates folder unreadable");
    }
    VexUpdateManifest manifest;
    manifest.packageName = settings_.packageName;
    manifest.versionName = package.versionName;
    manifest.apkUrl = settings_.publicUrl + std::string(kPrefix) + package.fileName;
    manifest.sha256 = package.sha256;
    manifest.notes = package.notes;
    manifest.publishedAt = package.publishedAt;
    manifest.versionCode = package.versionCode;
    manifest.size = package.size;
    HttpReply reply;
    reply.body = ToJson(manifest);
    // A phone must see a new release as soon as it is dropped in.
    reply.headers.emplace_back("Cache-Control", "no-cache");
    return reply;
}

HttpReply UpdatesService::Package(const std::string& name) {
    std::filesystem::path path;
    uint64_t size = 0;
    // Without the test for an empty folder, the name would be looked up relative to the process's
    // working directory.
    if (settings_.folder.empty() || !folder_.FindFile(name, path, size)) return JsonError(404, "no such package");
    HttpReply reply;
    reply.contentType = "application/vnd.android.package-archive";
    reply.filePath = path.string();
    reply.fileOffset = 0;
    reply.fileLength = size;
    reply.headers.emplace_back("Accept-Ranges", "none");
    reply.headers.emplace_back("Cache-Control", "no-cache");
    return reply;
}

}  // namespace vex
