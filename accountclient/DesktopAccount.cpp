/*
 * Builds the sign-in helper and the account component from one server address and one environment,
 * so both agree on the server and the client id.
 */
#include "accountclient/DesktopAccount.h"

#include <cstdlib>

#include "accountclient/AccountServerUrl.h"

namespace vex {
namespace {

const char* ProcessEnvironment(const char* name) { return std::getenv(name); }

}  // namespace

DesktopAccount MakeDesktopAccount(const std::string& builtInServerUrl, const char* (*getenv)(const char*),
                                  const std::function<void(DesktopGoogleAccount::Settings&)>& adjust) {
    if (!getenv) getenv = &ProcessEnvironment;
    const std::string serverUrl = GameServerUrl(builtInServerUrl, getenv);
    DesktopGoogleAccount::Settings settings = DesktopGoogleAccount::FromEnvironment(serverUrl, getenv);
    // Runs before the client id and warn are copied below, so a change to either reaches both
    // objects.
    if (adjust) adjust(settings);
    VexAccount::Options options;
    // An address that is not ws or wss leaves the base URL empty.
    options.baseUrl = AccountBaseUrl(serverUrl).value_or("");
    options.clientId = settings.provider.clientId;
    options.warn = settings.warn;
    DesktopAccount made;
    // Moves settings away, so options must be filled before this.
    made.helper = std::make_unique<DesktopGoogleAccount>(std::move(settings));
    made.account = std::make_unique<VexAccount>(std::move(options), std::make_unique<HttpAccountTransport>(),
                                                made.helper.get());
    return made;
}

}  // namespace vex
