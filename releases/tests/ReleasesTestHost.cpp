// Test support: the updates and analytics services behind an HTTPS listener in a process of
// their own, so the client's tests can talk to the real services in the way the game meets them
// (over HTTPS, from another process).
//
//   releases-test-host --cert F --key F --updates DIR --analytics-db sqlite:PATH [--lose-answers N]
//
// Prints "port N" once listening; serves until killed. --lose-answers N replaces the first N
// answers of the analytics service (after it has acted) with a 503: a reply lost on the way.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "releases/AnalyticsService.h"
#include "releases/UpdatesService.h"
#include "releases/tests/support/ScriptedHttpsServer.h"

using namespace vex;

namespace {

ServiceRequest ToServer(const test::ScriptedRequest& in) {
    ServiceRequest out;
    out.method = in.method;
    out.target = in.target;
    out.headers = in.headers;
    out.body = in.body;
    out.clientAddress = in.peer;
    out.loopback = true;
    return out;
}

test::ScriptedReply FromServer(const HttpReply& in) {
    test::ScriptedReply out;
    out.status = in.status;
    out.headers = in.headers;
    if (!in.contentType.empty()) out.headers.emplace_back("Content-Type", in.contentType);
    out.body = in.body;
    out.filePath = in.filePath;
    out.fileOffset = in.fileOffset;
    out.fileLength = in.fileLength;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> flags;
    for (int i = 1; i + 1 < argc; i += 2) flags[argv[i]] = argv[i + 1];
    std::atomic<int> loseAnswers = flags.count("--lose-answers") ? std::stoi(flags["--lose-answers"]) : 0;

    std::unique_ptr<UpdatesService> updates;
    std::unique_ptr<AnalyticsService> analytics;
    std::atomic<bool> ready{false};
    test::ScriptedHttpsServer server(flags["--cert"], flags["--key"], [&](const test::ScriptedRequest& request) {
        if (!ready) return test::ScriptedReply{503};
        const ServiceRequest in = ToServer(request);
        if (in.Path().rfind("/updates/", 0) == 0) return FromServer(updates->Handle(in));
        if (in.Path().rfind("/analytics/", 0) == 0) {
            test::ScriptedReply reply = FromServer(analytics->Handle(in));
            if (loseAnswers > 0) {
                --loseAnswers;
                return test::ScriptedReply{503, {}, "lost"};
            }
            return reply;
        }
        return test::ScriptedReply{404, {}, "not found"};
    });
    UpdatesSettings u;
    u.folder = flags["--updates"];
    u.publicUrl = server.BaseUrl();
    updates = std::make_unique<UpdatesService>(u);
    AnalyticsSettings a;
    a.database = flags["--analytics-db"];
    std::string error;
    analytics = AnalyticsService::Open(a, {}, error);
    if (!analytics) {
        std::printf("error %s\n", error.c_str());
        return 1;
    }
    ready = true;
    std::printf("port %u\n", static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    for (;;) ::pause();
}
