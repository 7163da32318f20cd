/*
 * Drives an account service in process: requests go straight to Handle, with no socket between.
 * SetUp first lets the base fixture open the store, then writes a key file with the test key,
 * builds the key source and verifier on it, and last the service. Post wraps a body in a request,
 * Challenge uses it to fetch a nonce, and SignIn puts that nonce into a minted token and returns
 * the session that later calls hand back to Post.
 */
#pragma once
#include <memory>
#include <string>

#include "accounts/AccountService.h"
#include "accounts/AccountSystem.h"
#include "accounts/JwkSet.h"
#include "accounts/KeySource.h"
#include "accounts/tests/AccountTestSupport.h"
#include "engine/json/JsonCodec.h"

namespace vex::test {

// The service over a store of the test's backend, trusting a JWKS file with the test key, on
// a clock of its own.
class ServiceFixture : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        // A skip or a failed ASSERT returns from the base SetUp alone, not from this one. Without
        // this check the code below would go on and dereference a store that was not opened.
        if (IsSkipped() || HasFatalFailure()) return;
        jwksPath_ = dir_->Path() + "/google-keys.json";
        WriteFile(jwksPath_, JwksText(kTestKid, TestKey()));
        keys_ = std::make_unique<JwksFileSource>(jwksPath_, nullptr);
        verifier_ = std::make_unique<IdTokenVerifier>();
        verifier_->Trust(*keys_, GoogleIssuers(), kClientId);
        MakeService(Options());
    }
    virtual AccountServiceOptions Options() const { return {}; }
    // A second call swaps in a service with other options over the same store, verifier and clock.
    void MakeService(AccountServiceOptions options) {
        service_ = std::make_unique<AccountService>(*store_, verifier_.get(), -1, options, clock_.Fn(), nullptr);
    }

    static std::string Body(const RequestBody& b) { return ToJson(b); }

    HttpReply Post(const std::string& op, const std::string& body, const std::string& session = "",
                   const std::string& address = "203.0.113.5") {
        ServiceRequest r;
        r.method = "POST";
        r.target = "/account/" + op;
        r.headers.emplace_back("content-type", "application/json");
        r.headers.emplace_back("x-vex-platform", "android");
        // An empty session sends no authorization header at all, not an empty bearer token.
        if (!session.empty()) r.headers.emplace_back("authorization", "Bearer " + session);
        r.body = body;
        r.clientAddress = address;
        return service_->Handle(r);
    }

    std::string Challenge(const std::string& address = "203.0.113.5") {
        const HttpReply reply = Post("challenge", Body({}), "", address);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return ParseResponse(reply).nonce;
    }

    struct Commander {
        std::string session;
        std::string account;
    };
    // Signs in as Google account `sub`, with a nickname saved unless it is empty.
    Commander SignIn(const std::string& sub = "1000001", const std::string& nick = "Ala") {
        const std::string nonce = Challenge();
        RequestBody b;
        // The token's times come from the same clock the service reads, so advancing that clock
        // ages both together.
        b.credential = Mint(GoogleClaims(nonce, clock_.Seconds(), sub));
        b.nonce = nonce;
        const AccountResponse r = ParseResponse(Post("google", Body(b)));
        EXPECT_EQ(r.status, 200) << r.error;
        Commander c{r.session, r.profile ? r.profile->id : ""};
        if (!nick.empty()) {
            RequestBody n;
            n.nick = nick;
            EXPECT_EQ(Post("nick", Body(n), c.session).status, 200);
        }
        return c;
    }

    TestClock clock_;
    std::string jwksPath_;
    std::unique_ptr<JwksFileSource> keys_;
    std::unique_ptr<IdTokenVerifier> verifier_;
    std::unique_ptr<AccountService> service_;
};

}  // namespace vex::test
