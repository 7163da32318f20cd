#include "game/ServiceAddress.h"

#include "engine/app/Platform.h"
#include "engine/net/Url.h"
#include "online/VexNetwork.h"

namespace vex {

std::string GameServerAddress() {
    const std::optional<std::string> env = Platform::Env("VEX_SERVER_URL");
    return env && !env->empty() ? *env : VexNetwork::Settings().defaultUrl;
}

std::string ServiceOrigin(std::string_view serverUrl) {
    std::optional<Url> url = ParseUrl(serverUrl);
    if (!url || (url->scheme != "ws" && url->scheme != "wss")) return {};
    // Records and manifests travel in the clear only to a development server on this machine.
    const bool loopback = url->host == "localhost" || url->host == "::1" || url->host.rfind("127.", 0) == 0;
    if (!url->Secure() && !loopback) return {};
    Url http = *url;
    http.scheme = url->Secure() ? "https" : "http";
    http.target = "/";
    // The default port stays out of the text (wss and https share 443), so the host of the
    // manifest's package address compares equal.
    std::string text = http.ToString();
    if (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace vex
