#pragma once
#include <memory>
#include <optional>
#include <string>

namespace vex {

// What a sign-in attempt reports back, exactly once. Either method may be called on any thread;
// the account component's callback only queues the result for the frame loop.
class GoogleAccountCallback {
public:
    virtual ~GoogleAccountCallback() = default;
    virtual void Success(const std::string& idToken) = 0;
    virtual void Failure(const std::string& message) = 0;  // a Polish text for the player
};

// The platform's side of Google sign-in and of keeping the session on the device: the Android
// package's updates.GoogleAccount (behind the engine's Android bridge) or the desktop browser
// flow (DesktopGoogleAccount).
class GoogleAccount {
public:
    virtual ~GoogleAccount() = default;
    // Starts the sign-in for this OAuth client with the service's nonce; false when it could not
    // even start (then the callback is never called). Otherwise exactly one of its methods runs
    // later. A new sign-in ends the one before it without calling its callback.
    virtual bool SignIn(const std::string& clientId, const std::string& nonce,
                        std::shared_ptr<GoogleAccountCallback> callback) = 0;
    // Keeps the session on the device, readable by this user only; an empty text clears it.
    // False when it could not be kept.
    virtual bool Store(const std::string& session) = 0;
    // The kept session; nothing when there is none or it cannot be read.
    virtual std::optional<std::string> Load() = 0;
    // Forgets the Google account on the device and ends a sign-in still waiting.
    virtual void SignOut() = 0;
};

}  // namespace vex
