#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "accountclient/FormCoding.h"

namespace vex::oauth {

// The loopback redirect of a native app's sign-in (RFC 8252 §7.3): a listening socket on
// 127.0.0.1 only, on a port the system picks, that takes exactly one redirect to its callback
// path, answers the browser with a small page and closes. Anything else that knocks (a favicon,
// a stray request) gets a 404 and does not count. Open and Receive belong to one thread;
// Cancel may come from any thread while the object lives.
class LoopbackRedirect {
public:
    enum class Outcome { Arrived, TimedOut, Cancelled, Failed };
    // The page the browser shows for the redirect, made from its query.
    using Page = std::function<std::string(const FormFields& query)>;

    static constexpr const char* kPath = "/callback";

    LoopbackRedirect();
    ~LoopbackRedirect();
    LoopbackRedirect(const LoopbackRedirect&) = delete;
    LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;

    bool Open(std::string& error);
    uint16_t Port() const { return port_; }
    // "http://127.0.0.1:PORT/callback"
    std::string RedirectUri() const;

    // Waits for the redirect until the deadline. Arrived: query holds its parameters and the
    // browser has been answered with page(query); the socket is closed either way.
    Outcome Receive(std::chrono::steady_clock::time_point deadline, const Page& page, FormFields& query,
                    std::string& error);
    void Cancel();

private:
    enum class Wait { Ready, TimedOut, Cancelled, Failed };
    Wait WaitReadable(int fd, std::chrono::steady_clock::time_point deadline);
    // One connection: true when it was the redirect.
    bool Serve(int client, std::chrono::steady_clock::time_point deadline, const Page& page, FormFields& query,
               Wait& wait);
    // The listener closes after the one redirect; the wake-up pipe lives as long as the object,
    // so a Cancel from another thread never writes to a descriptor that was let go.
    void CloseListener();
    void CloseAll();

    int listen_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> cancelled_{false};
};

}  // namespace vex::oauth
