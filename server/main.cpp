// vexmora-server: the game server: matches, and on the same port the account service, the
// updates and the analytics.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "server/ServerServices.h"
#include "server/ServerSettings.h"
#include "server/WebSocketServer.h"

namespace {

const char* Env(const char* name) { return std::getenv(name); }

int Fail(const std::string& what) {
    std::fprintf(stderr, "vexmora-server: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(vex::ServerUsage().c_str(), stdout);
            return 0;
        }
    vex::ServerSettings settings;
    std::string error;
    if (!vex::LoadServerSettings(argc, argv, &Env, settings, error)) {
        std::fprintf(stderr, "vexmora-server: %s\n%s", error.c_str(), vex::ServerUsage().c_str());
        return 2;
    }
    // Declared before the server: the rooms and routes use them until it is gone.
    auto services = vex::ServerServices::Open(settings, error);
    if (!services) return Fail(error);
    vex::WebSocketServer server(settings, services->Tickets(), services->Routes());
    if (!server.Start(error)) return Fail(error);
    // SIGTERM (or Ctrl-C) drains: running matches finish, then the process ends; a second
    // one ends it at once.
    server.StopOnSignals();
    const bool v6 = settings.host.find(':') != std::string::npos;
    std::printf("vexmora-server: listening on %s://%s%s%s:%u/vex-ws (data in %s, at most %d connections)\n",
                settings.Tls() ? "wss" : "ws", v6 ? "[" : "", settings.host.c_str(), v6 ? "]" : "",
                static_cast<unsigned>(server.Port()), settings.dataDir.c_str(), server.ConnectionCap());
    std::printf("vexmora-server: %s\n", services->Summary().c_str());
    std::fflush(stdout);
    server.Run();
    std::printf("vexmora-server: stopped\n");
    return 0;
}
