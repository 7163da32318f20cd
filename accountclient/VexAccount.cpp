/*
 * Runs the player's account: restoring a session, signing in through Google, changing the profile,
 * fetching tickets and signing out. Requests go through Post, whose answers update profile_,
 * session_ and the status line. Sign-in is a chain: the challenge supplies a nonce, the helper
 * obtains a Google token for it, and the service trades both for a session and profile. busy_
 * keeps the player's operations from overlapping, while generation_ marks late results of a
 * dropped attempt as stale. The owner has to call Update regularly, because it polls the transport
 * and runs the queued sign-in results.
 */
#include "accountclient/VexAccount.h"

#include <cstdio>

#include "accountclient/AccountTexts.h"
#include "engine/json/JsonCodec.h"

namespace vex {
namespace {

namespace T = AccountTexts;

// The first component constructed holds this until it is destroyed; later ones neither replace it
// nor clear it.
VexAccount* gInstance = nullptr;

bool IsSuccess(int status) { return status >= 200 && status < 300; }

// A missing nick takes precedence over the match counts, since Ticket refuses until one is set.
std::string ProfileStatus(const AccountProfile& p) {
    if (p.needsNick) return std::string(T::SetNick);
    std::string s(T::ProfileLead);
    s += std::to_string(p.played);
    s += T::ProfileMatches;
    s += std::to_string(p.wins);
    s += T::ProfileWins;
    return s;
}

std::string_view CollectionDoneText(const std::string& action) {
    if (action == "quest") return T::QuestClaimed;
    if (action == "training") return T::TrainingClaimed;
    return T::CollectionSaved;
}

}  // namespace

// Handed to the helper for one attempt: results only go into the queue, tagged with the
// attempt, and are judged on the frame thread. The queue outlives the component if need be.
class VexAccount::SignInCallback final : public GoogleAccountCallback {
public:
    SignInCallback(VexAccount* owner, std::shared_ptr<CallbackQueue> queue, uint64_t attempt)
        : owner_(owner), queue_(std::move(queue)), attempt_(attempt) {}

    void Success(const std::string& idToken) override {
        // The owner pointer is copied here, not followed; it is used when the owner's Update runs
        // the queue. The token is copied because the caller's string may be gone by then.
        queue_->Push([owner = owner_, attempt = attempt_, idToken] { owner->OnGoogleSuccess(attempt, idToken); });
    }
    void Failure(const std::string& message) override {
        queue_->Push([owner = owner_, attempt = attempt_, message] { owner->OnGoogleFailure(attempt, message); });
    }

private:
    VexAccount* owner_;
    std::shared_ptr<CallbackQueue> queue_;
    uint64_t attempt_;
};

VexAccount::VexAccount(Options options, std::unique_ptr<AccountTransport> transport, GoogleAccount* helper)
    : options_(std::move(options)), transport_(std::move(transport)), helper_(helper) {
    if (!gInstance) gInstance = this;
    if (options_.baseUrl.empty()) Warn("Account: no account service address; every request will fail");
}

VexAccount::~VexAccount() {
    if (gInstance == this) gInstance = nullptr;
    // The transport goes first: nothing it still holds may call back into a half-destroyed
    // component.
    transport_.reset();
}

VexAccount* VexAccount::Instance() { return gInstance; }

std::string VexAccount::DefaultPlatform() {
#if defined(__ANDROID__)
    return "android";
#elif defined(__EMSCRIPTEN__)
    return "web";
#else
    return "desktop";
#endif
}

bool VexAccount::SignedIn() const { return profile_ && !profile_->id.empty(); }

const std::string& VexAccount::ProfileNick() const {
    static const std::string none;
    return profile_ ? profile_->nick : none;
}

void VexAccount::Warn(const std::string& text) const {
    if (options_.warn)
        options_.warn(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

// ---- requests ------------------------------------------------------------------------------

void VexAccount::Post(std::string_view operation, const RequestBody& body, Answer onAnswer) {
    HttpRequest request;
    request.method = "POST";
    request.url = options_.baseUrl + std::string(operation);
    request.headers.emplace_back("Content-Type", "application/json");
    request.headers.emplace_back("X-Vex-Platform", options_.platform);
    if (!session_.empty()) request.headers.emplace_back("Authorization", "Bearer " + session_);
    request.body = ToJson(body);
    request.timeoutSeconds = options_.timeoutSeconds;
    // The bearer session is for the account service alone; it answers in place, never elsewhere.
    request.redirectLimit = 0;
    // The generation is captured at sending and compared on arrival. A request sent at generation
    // 4 and answered at 5 reports -1, even if HTTP said 200, and the handler must leave the
    // account alone. A transport failure in the current generation reports 0, so it takes the
    // handler's ordinary failure path.
    transport_->Send(std::move(request), [this, generation = generation_, onAnswer = std::move(onAnswer)](
                                             HttpResponse&& http) {
        AccountResponse response;
        const int status = http.ok ? http.status : 0;
        // A body that does not parse counts as an empty answer; FromJson leaves it untouched.
        if (http.ok && !http.body.empty()) FromJson(http.body, response);
        if (!http.ok) Warn("Account request failed: " + http.errorText);
        onAnswer(response, generation == generation_ ? status : -1);
    });
}

// Null unless the status is 2xx and the profile has an id, so a 200 with an empty or unreadable
// body counts as failure. The pointer leads into response; copy the profile before the handler
// returns.
const AccountProfile* VexAccount::ProfileOf(const AccountResponse& response, int status) {
    if (!IsSuccess(status) || !response.profile || response.profile->id.empty()) return nullptr;
    return &*response.profile;
}

void VexAccount::RaiseChanged() {
    if (Changed) Changed(profile_);
}

void VexAccount::ApplyProfile(const AccountProfile& profile) {
    profile_ = profile;
    status_ = ProfileStatus(profile);
    RaiseChanged();
}

// Clears the session before passing it on, so the helper is told to store an empty one. It neither
// sets the status line nor raises Changed; callers do both.
void VexAccount::LocalSignOut() {
    profile_.reset();
    session_.clear();
    if (helper_ && !helper_->Store(session_)) Warn("Account: the stored session could not be cleared");
}

// Having no helper counts as not kept. The player stays signed in for this run, with session_
// still in memory.
void VexAccount::StoreSession() {
    if (!helper_ || !helper_->Store(session_)) SetStatus(T::SessionNotKept);
}

// ---- restore and profile -------------------------------------------------------------------

void VexAccount::Start() {
    if (!helper_) return;
    const std::optional<std::string> stored = helper_->Load();
    if (!stored || stored->empty()) return;
    // Set before the fetch so that Post sends it as the bearer. SignedIn stays false until the
    // service answers with a profile.
    session_ = *stored;
    ProfileFetch();
}

void VexAccount::Update() {
    transport_->Poll();
    callbacks_->Run();
}

void VexAccount::ProfileFetch() {
    busy_ = true;
    SetStatus(T::LoadingProfile);
    // Only a 401 discards the session. Other failures, such as 0 for no connection or a 500, keep
    // it along with the profile already held, so a brief outage does not sign the player out.
    Post("me", {}, [this](const AccountResponse& response, int status) {
        if (status < 0) return;  // a newer attempt owns the account now
        if (const AccountProfile* p = ProfileOf(response, status)) {
            ApplyProfile(*p);
        } else if (status == 401) {
            LocalSignOut();
            SetStatus(T::SignInAgain);
            RaiseChanged();
        } else {
            SetStatus(T::RefreshFailed);
        }
        busy_ = false;
    });
}

void VexAccount::Refresh() {
    if (busy_ || !SignedIn()) return;
    ProfileFetch();
}

// ---- sign-in -------------------------------------------------------------------------------

void VexAccount::SignIn() {
    if (busy_) return;
    busy_ = true;
    SetStatus(T::ConnectingGoogle);
    // Raised before Post, so the challenge request already belongs to the new attempt and results
    // of earlier ones become stale.
    const uint64_t attempt = ++generation_;
    Post("challenge", {}, [this, attempt](const AccountResponse& response, int status) {
        if (status < 0) return;
        OnChallenge(attempt, response);
    });
}

void VexAccount::OnChallenge(uint64_t attempt, const AccountResponse& response) {
    if (attempt != generation_) return;
    // The nonce alone decides: an unreachable service or an unparsed body leaves it empty too.
    if (response.nonce.empty()) {
        SetStatus(T::NoAccountConnection);
        busy_ = false;
        return;
    }
    nonce_ = response.nonce;
    auto callback = std::make_shared<SignInCallback>(this, callbacks_, attempt);
    if (!helper_ || !helper_->SignIn(options_.clientId, nonce_, std::move(callback))) {
        busy_ = false;
        SetStatus(T::CannotOpenGoogle);
        return;
    }
    // Set after the helper has accepted. A result cannot overtake it, because the callback merely
    // queues and Update delivers later. While it is set, SignOut may abandon the attempt.
    awaitingGoogle_ = true;
}

void VexAccount::OnGoogleFailure(uint64_t attempt, const std::string& message) {
    if (attempt != generation_) return;
    awaitingGoogle_ = false;
    SetStatus(message.empty() ? T::GoogleNotConfirmed : std::string_view(message));
    busy_ = false;
}

void VexAccount::OnGoogleSuccess(uint64_t attempt, const std::string& token) {
    // The busy_ test also drops a success reported again after the attempt has ended.
    if (attempt != generation_ || !busy_) return;
    // From here the token is on its way to the service, so SignOut no longer abandons the attempt;
    // it returns at its busy_ check until the answer is in.
    awaitingGoogle_ = false;
    SetStatus(T::LoadingProfile);
    RequestBody body;
    body.credential = token;
    // The same nonce the helper was given, so the service can match the token to its challenge.
    body.nonce = nonce_;
    Post("google", body, [this, attempt](const AccountResponse& response, int status) {
        if (status < 0 || attempt != generation_) return;
        if (const AccountProfile* p = ProfileOf(response, status)) {
            session_ = response.session;
            profile_ = *p;
            status_ = ProfileStatus(*p);
            // Stored after the profile's line is set, so a session that could not be kept is
            // what the player reads.
            StoreSession();
            RaiseChanged();
        } else {
            SetStatus(T::GoogleNotConfirmed);
        }
        busy_ = false;
    });
}

// ---- changes -------------------------------------------------------------------------------

void VexAccount::SaveNick(const std::string& nick) {
    if (busy_ || !SignedIn()) return;
    busy_ = true;
    SetStatus(T::SavingNick);
    RequestBody body;
    body.nick = nick;
    Post("nick", body, [this](const AccountResponse& response, int status) {
        if (status < 0) return;
        if (const AccountProfile* p = ProfileOf(response, status))
            ApplyProfile(*p);
        else
            SetStatus(T::NickFailed);
        busy_ = false;
    });
}

void VexAccount::SaveAvatar(int32_t avatar) {
    if (busy_ || !SignedIn()) return;
    // Unlike SaveNick this sets no progress text; the status line changes when the answer arrives.
    busy_ = true;
    RequestBody body;
    body.avatar = avatar;
    Post("avatar", body, [this](const AccountResponse& response, int status) {
        if (status < 0) return;
        if (const AccountProfile* p = ProfileOf(response, status))
            ApplyProfile(*p);
        else
            SetStatus(T::AvatarFailed);
        busy_ = false;
    });
}

void VexAccount::CollectionAction(const std::string& action, const std::string& id) {
    if (busy_ || !SignedIn()) return;
    busy_ = true;
    SetStatus(T::SavingCollection);
    RequestBody body;
    body.action = action;
    body.id = id;
    Post("collection", body, [this, action](const AccountResponse& response, int status) {
        if (status < 0) return;
        if (const AccountProfile* p = ProfileOf(response, status)) {
            // Assigned directly instead of through ApplyProfile, which would put the match counts
            // on the status line where the confirmation belongs.
            profile_ = *p;
            SetStatus(CollectionDoneText(action));
            RaiseChanged();
        } else {
            SetStatus(T::CollectionFailed);
        }
        busy_ = false;
    });
}

// ---- tickets -------------------------------------------------------------------------------

void VexAccount::Ticket(std::function<void(std::optional<std::string>)> done) {
    // The callback gets one of three answers: a ticket, an empty string for a guest, or nullopt
    // when a signed-in player cannot join now.
    if (!done) return;
    if (!SignedIn()) return done(std::string());  // a guest joins without a ticket
    if (profile_->needsNick || busy_) {
        SetStatus(T::NickFirst);
        return done(std::nullopt);
    }
    busy_ = true;
    Post("ticket", {}, [this, done = std::move(done)](const AccountResponse& response, int status) {
        // Other handlers just return when stale, but here a caller is waiting and must still be
        // told. busy_ is left alone because it may belong to a newer operation.
        if (status < 0) return done(std::nullopt);
        // Released before done runs, so the callback can start another account operation at once.
        busy_ = false;
        if (IsSuccess(status) && !response.ticket.empty()) return done(response.ticket);
        SetStatus(T::TicketFailed);
        if (status == 401) {
            LocalSignOut();
            RaiseChanged();
        }
        done(std::nullopt);
    });
}

// ---- sign-out ------------------------------------------------------------------------------

void VexAccount::SignOut() {
    if (awaitingGoogle_) {
        // Nothing was granted yet: the attempt is dropped here and whatever it still delivers
        // belongs to an old generation.
        ++generation_;
        awaitingGoogle_ = false;
        nonce_.clear();
        if (helper_) helper_->SignOut();
        SetStatus(T::SignedOut);
        busy_ = false;
        return;
    }
    // Any other operation under way, including the token exchange, has to finish before a sign-out
    // is accepted.
    if (busy_) return;
    busy_ = true;
    Post("logout", {}, [this](const AccountResponse&, int status) {
        if (status < 0) return;
        OnSignedOut(status);
    });
}

void VexAccount::OnSignedOut(int status) {
    // Stricter than IsSuccess: just 200, or 401 for a session the service no longer accepts, ends
    // the session here. With no connection (status 0) or a 500 the player stays signed in and can
    // try again.
    if (status != 200 && status != 401) {
        SetStatus(T::SignOutNeedsServer);
        busy_ = false;
        return;
    }
    // Raised before the local state is cleared, so answers and Google results from before the
    // sign-out count as stale.
    ++generation_;
    nonce_.clear();
    LocalSignOut();
    SetStatus(T::SignedOut);
    RaiseChanged();
    if (helper_) helper_->SignOut();
    // Released last: a Changed handler that calls SignIn during RaiseChanged above is turned away.
    busy_ = false;
}

}  // namespace vex
