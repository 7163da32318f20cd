// vexmora-server: the game server's match service.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "server/ServerSettings.h"
#include "server/WebSocketServer.h"

namespace {

const char* Env(const char* name) { return std::getenv(name); }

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
    std::error_code fsError;
    std::filesystem::create_directories(settings.dataDir, fsError);
    if (fsError) {
        std::fprintf(stderr, "vexmora-server: data directory %s: %s\n", settings.dataDir.c_str(), fsError.message().c_str());
        return 1;
    }
    vex::NoAccountTickets tickets;
    vex::WebSocketServer server(settings, tickets);
    if (!server.Start(error)) {
        std::fprintf(stderr, "vexmora-server: %s\n", error.c_str());
        return 1;
    }
    // SIGTERM (or Ctrl-C) drains: running matches finish, then the process ends; a second
    // one ends it at once.
    server.StopOnSignals();
    const bool v6 = settings.host.find(':') != std::string::npos;
    std::printf("vexmora-server: listening on %s://%s%s%s:%u/vex-ws (data in %s, at most %d connections)\n",
                settings.Tls() ? "wss" : "ws", v6 ? "[" : "", settings.host.c_str(), v6 ? "]" : "",
                static_cast<unsigned>(server.Port()), settings.dataDir.c_str(), server.ConnectionCap());
    std::fflush(stdout);
    server.Run();
    std::printf("vexmora-server: stopped\n");
    return 0;
}
