#pragma once
#include <functional>
#include <memory>
#include <string>

#include "accountclient/DesktopGoogleAccount.h"
#include "accountclient/VexAccount.h"

namespace vex {

// The account as the desktop game runs it: the browser sign-in helper and the account
// component, set up from the build and the environment. The account service is on the game
// server's host (VEX_SERVER_URL, else builtInServerUrl); the provider and its client follow
// ResolveOAuthProvider; the session file is in the user data directory.
struct DesktopAccount {
    std::unique_ptr<DesktopGoogleAccount> helper;  // first: outlives the component that uses it
    std::unique_ptr<VexAccount> account;
};

// getenv: the environment to read (tests pass their own); adjust may change the helper's
// settings before it is made.
DesktopAccount MakeDesktopAccount(const std::string& builtInServerUrl, const char* (*getenv)(const char*) = nullptr,
                                  const std::function<void(DesktopGoogleAccount::Settings&)>& adjust = {});

}  // namespace vex
