#pragma once
#include <string>

#include "releases/PackageFolder.h"
#include "releases/ReleaseSettings.h"
#include "server/HttpEndpoint.h"

namespace vex {

// "/updates/latest.json": the manifest of the newest package in the folder.
// "/updates/<name>.apk": that package, streamed by the transport from the file (HttpReply's
// filePath) with its exact length.
//
// Only GET and HEAD. A package name is plain (letters, digits, '.', '_', '-', ending ".apk"):
// percent-encoding, slashes, backslashes, ".." and symbolic links are refused, so nothing
// outside the folder can ever be named. Range requests are not honoured: the answer is always
// the whole file with "Accept-Ranges: none" (a partial download is thrown away by the client
// and started again, so ranges would buy nothing), which HTTP allows for any Range header.
class UpdatesService {
public:
    explicit UpdatesService(UpdatesSettings settings);

    HttpReply Handle(const ServiceRequest& request);
    // The route to hand the server: every path under "/updates/". The service must outlive it.
    HttpRoute Route();

    // For tests: how often a package's digest was computed.
    int DigestsComputed() const { return folder_.DigestsComputed(); }

private:
    HttpReply Manifest();
    HttpReply Package(const std::string& name);

    UpdatesSettings settings_;
    PackageFolder folder_;
};

}  // namespace vex
