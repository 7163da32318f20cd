// account-test-server DATA_DIR: the game server's HTTP side with the account service and the
// development sign-in, on a free loopback port, SQLite in DATA_DIR. Prints "port N" once it
// listens; SIGTERM ends it. The client's tests run it as a process of its own, the way the game
// meets a real server.
#include <cstdio>
#include <string>

#include "accounts/AccountSystem.h"
#include "server/ServerSettings.h"
#include "server/WebSocketServer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: account-test-server DATA_DIR\n");
        return 2;
    }
    vex::AccountSettings accounts;
    accounts.devLogin = true;
    std::string error;
    auto system = vex::AccountSystem::Open(accounts, argv[1], true, error);
    if (!system) {
        std::fprintf(stderr, "account-test-server: %s\n", error.c_str());
        return 1;
    }
    vex::ServerSettings settings;
    settings.host = "127.0.0.1";
    settings.port = 0;
    settings.dataDir = argv[1];
    vex::WebSocketServer server(settings, system->Tickets(), system->Routes());
    if (!server.Start(error)) {
        std::fprintf(stderr, "account-test-server: %s\n", error.c_str());
        return 1;
    }
    server.StopOnSignals();
    std::printf("port %u\n", static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    server.Run();
    return 0;
}
