#pragma once
#include <functional>
#include <memory>

#include "engine/net/HttpClient.h"

namespace vex {

// How the account component reaches the account service: the engine's web requests in the
// game, a scripted stand-in in tests. Answers arrive only inside Poll, on the frame thread.
class AccountTransport {
public:
    using Callback = std::function<void(HttpResponse&&)>;
    virtual ~AccountTransport() = default;
    // Every request reports exactly once through done at a later Poll, failures too.
    virtual void Send(HttpRequest request, Callback done) = 0;
    virtual void Poll() = 0;
};

// The engine's HttpClient: one worker thread, callbacks on the thread that polls. Destroying
// it drops whatever is still in flight without calling back.
class HttpAccountTransport final : public AccountTransport {
public:
    explicit HttpAccountTransport(HttpClientOptions options = {}) : client_(std::move(options)) {}
    void Send(HttpRequest request, Callback done) override { client_.Send(std::move(request), std::move(done)); }
    void Poll() override { client_.Poll(); }

private:
    HttpClient client_;
};

}  // namespace vex
