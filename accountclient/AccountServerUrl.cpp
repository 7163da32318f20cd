#include "accountclient/AccountServerUrl.h"

#include "engine/net/Url.h"

namespace vex {

std::optional<std::string> AccountBaseUrl(std::string_view serverUrl) {
    std::optional<Url> url = ParseUrl(serverUrl);
    if (!url || (url->scheme != "ws" && url->scheme != "wss")) return std::nullopt;
    Url http = *url;
    http.scheme = url->Secure() ? "https" : "http";
    http.target = "/account/";
    // ToString leaves the port out when it is the scheme's default; ws and http share 80,
    // wss and https share 443, so a default stays a default.
    return http.ToString();
}

std::string GameServerUrl(const std::string& builtIn, const char* (*getenv)(const char*)) {
    const char* env = getenv ? getenv("VEX_SERVER_URL") : nullptr;
    return env && *env ? std::string(env) : builtIn;
}

bool IsLoopbackServer(std::string_view serverUrl) {
    std::optional<Url> url = ParseUrl(serverUrl);
    if (!url) return false;
    return url->host == "localhost" || url->host == "::1" || url->host.rfind("127.", 0) == 0;
}

}  // namespace vex
