#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accountclient/AccountTransport.h"
#include "accountclient/GoogleAccount.h"
#include "accounts/AccountRecords.h"
#include "engine/json/JsonCodec.h"

namespace vex::test {

// The account service as a test scripts it: every request waits in `sent` until the test
// answers it; the answer is delivered at the next Poll, as the engine's client would.
class FakeTransport final : public AccountTransport {
public:
    struct Sent {
        HttpRequest request;
        Callback done;
    };
    struct Shared {
        std::deque<Sent> sent;
        std::vector<std::pair<Callback, HttpResponse>> ready;
        int requests = 0;
    };

    explicit FakeTransport(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    void Send(HttpRequest request, Callback done) override {
        ++shared_->requests;
        shared_->sent.push_back({std::move(request), std::move(done)});
    }
    void Poll() override {
        auto ready = std::move(shared_->ready);
        shared_->ready.clear();
        for (auto& [done, response] : ready) done(std::move(response));
    }

private:
    std::shared_ptr<Shared> shared_;
};

// A sign-in helper that remembers what it was asked and lets the test play the platform.
class FakeGoogle final : public GoogleAccount {
public:
    bool SignIn(const std::string& clientId, const std::string& nonce,
                std::shared_ptr<GoogleAccountCallback> cb) override {
        ++signIns;
        lastClientId = clientId;
        lastNonce = nonce;
        if (!opens) return false;
        callback = std::move(cb);
        return true;
    }
    bool Store(const std::string& session) override {
        stores.push_back(session);
        if (!keeps) return false;
        kept = session;
        return true;
    }
    std::optional<std::string> Load() override { return kept; }
    void SignOut() override { ++signOuts; }

    bool opens = true;
    bool keeps = true;
    int signIns = 0;
    int signOuts = 0;
    std::string lastClientId, lastNonce;
    std::optional<std::string> kept;
    std::vector<std::string> stores;
    std::shared_ptr<GoogleAccountCallback> callback;
};

inline AccountProfile MakeProfile(const std::string& id, const std::string& nick, bool needsNick = false,
                                  int64_t played = 0, int64_t wins = 0) {
    AccountProfile p;
    p.id = id;
    p.nick = nick;
    p.needsNick = needsNick;
    p.played = played;
    p.wins = wins;
    return p;
}

inline std::string ProfileBody(const AccountProfile& p, const std::string& session = "") {
    AccountResponse r;
    r.profile = p;
    r.session = session;
    return ToJson(r);
}

}  // namespace vex::test
