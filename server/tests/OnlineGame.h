#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "online/VexNetwork.h"

namespace vex::test {

inline double Now() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A game component's view of the real client connection: every message it was handed, in
// order, with the frame loop run by the test.
struct OnlineGame {
    explicit OnlineGame(uint16_t port, MatchTickets* account = nullptr) {
        url = "ws://127.0.0.1:" + std::to_string(port) + "/vex-ws";
        VexNetwork::Settings s;
        s.defaultUrl = "wss://unused.invalid/vex-ws";
        s.getenv = [this](const char* name) -> const char* {
            return std::string(name) == "VEX_SERVER_URL" ? url.c_str() : nullptr;
        };
        s.warn = [this](const std::string& w) { warnings.push_back(w); };
        network = std::make_unique<VexNetwork>(s, account);
        network->Received = [this](const NetMessage& m) { received.push_back(m); };
    }
    // Frames of 20 ms until pred holds or the time is up.
    bool RunUntil(const std::function<bool()>& pred, double seconds) {
        const double end = Now() + seconds;
        while (Now() < end) {
            network->Update(Now());
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool Has(const std::string& type) const { return Last(type) != nullptr; }
    size_t Count(const std::string& type) const {
        size_t n = 0;
        for (const NetMessage& m : received) n += m.type == type;
        return n;
    }
    const NetMessage* Last(const std::string& type) const {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->type == type) return &*it;
        return nullptr;
    }
    // Runs frames until a message of the type arrives after the ones already handed over and
    // passes pred; null when none does in time.
    const NetMessage* Await(const std::string& type, double seconds,
                            const std::function<bool(const NetMessage&)>& pred = {}) {
        size_t seen = received.size();
        const NetMessage* found = nullptr;
        RunUntil(
            [&] {
                for (; seen < received.size() && !found; ++seen)
                    if (received[seen].type == type && (!pred || pred(received[seen]))) found = &received[seen];
                return found != nullptr;
            },
            seconds);
        return found;
    }
    void Send(const NetCommand& c) { network->Send(c); }

    std::string url;
    std::unique_ptr<VexNetwork> network;
    std::vector<NetMessage> received;
    std::vector<std::string> warnings;
};

}  // namespace vex::test
