#include "server/ServerSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace vex {
namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool ParseNumber(const std::string& text, double min, double max, double& out) {
    double v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v) || v < min || v > max) return false;
    out = v;
    return true;
}

bool ParseListen(const std::string& text, ServerSettings& s) {
    std::string host, port;
    if (!text.empty() && text.front() == '[') {  // [::1]:8765
        const auto close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        if (colon == std::string::npos) return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    double p = 0;
    if (host.empty() || !ParseNumber(port, 0, 65535, p) || p != std::floor(p)) return false;
    s.host = host;
    s.port = static_cast<uint16_t>(p);
    return true;
}

}  // namespace

bool ServerSettings::Loopback() const {
    return host == "127.0.0.1" || host == "::1" || host == "localhost" || host.rfind("127.", 0) == 0;
}

bool ServerSettings::OriginAllowed(const std::string& origin) const {
    if (allowedOrigins.empty()) return Loopback();
    return std::find(allowedOrigins.begin(), allowedOrigins.end(), origin) != allowedOrigins.end();
}

bool ApplySetting(ServerSettings& s, const std::string& name, const std::string& raw, std::string& error) {
    const std::string value = Trim(raw);
    double number = 0;
    if (name == "listen") {
        if (!ParseListen(value, s)) return error = "listen: expected HOST:PORT, got '" + value + "'", false;
    } else if (name == "data") {
        if (value.empty()) return error = "data: empty directory", false;
        s.dataDir = value;
    } else if (name == "tls-cert") {
        s.tlsCert = value;
    } else if (name == "tls-key") {
        s.tlsKey = value;
    } else if (name == "allow-origin") {
        std::stringstream list(value);
        std::string item;
        while (std::getline(list, item, ',')) {
            item = Trim(item);
            if (!item.empty()) s.allowedOrigins.push_back(item);
        }
    } else if (name == "snapshot-rate") {
        if (!ParseNumber(value, 1, 30, number)) return error = "snapshot-rate: expected 1..30", false;
        s.snapshotRate = number;
    } else if (name == "resume-window") {
        if (!ParseNumber(value, 0, 3600, number)) return error = "resume-window: expected 0..3600 seconds", false;
        s.resumeWindow = number;
    } else if (name == "time-scale") {
        if (!ParseNumber(value, 0.1, 1000, number)) return error = "time-scale: expected 0.1..1000", false;
        s.timeScale = number;
    } else if (name == "match-seed") {
        if (!ParseNumber(value, 0, 2147483647, number) || number != std::floor(number))
            return error = "match-seed: expected a whole number 0..2147483647", false;
        s.matchSeed = static_cast<uint32_t>(number);
    } else {
        return error = "unknown setting '" + name + "'", false;
    }
    return true;
}

bool LoadServerSettings(int argc, const char* const* argv, const char* (*getenv)(const char*), ServerSettings& out,
                        std::string& error) {
    ServerSettings s;
    // The config file comes first so everything else can override it.
    std::string config;
    if (const char* c = getenv("VEX_SERVER_CONFIG")) config = c;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--config") config = argv[i + 1];
    if (!config.empty()) {
        std::ifstream in(config);
        if (!in) return error = "cannot read config file '" + config + "'", false;
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            line = Trim(line.substr(0, line.find('#')));
            if (line.empty()) continue;
            const auto eq = line.find('=');
            std::string why;
            if (eq == std::string::npos || !ApplySetting(s, Trim(line.substr(0, eq)), line.substr(eq + 1), why))
                return error = config + ":" + std::to_string(n) + ": " + (why.empty() ? "expected name = value" : why),
                       false;
        }
    }
    static const char* const kEnv[][2] = {
        {"VEX_SERVER_LISTEN", "listen"},         {"VEX_SERVER_DATA", "data"},
        {"VEX_SERVER_TLS_CERT", "tls-cert"},     {"VEX_SERVER_TLS_KEY", "tls-key"},
        {"VEX_SERVER_ORIGINS", "allow-origin"},  {"VEX_SERVER_SNAPSHOT_RATE", "snapshot-rate"},
        {"VEX_SERVER_RESUME_WINDOW", "resume-window"}};
    for (const auto& [var, name] : kEnv)
        if (const char* v = getenv(var))
            if (!ApplySetting(s, name, v, error)) return error = std::string(var) + ": " + error, false;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag.rfind("--", 0) != 0) return error = "unexpected argument '" + flag + "'", false;
        flag = flag.substr(2);
        if (i + 1 >= argc) return error = "--" + flag + " needs a value", false;
        std::string value = argv[++i];
        if (flag == "config") continue;
        if (!ApplySetting(s, flag, value, error)) return false;
    }
    if (s.tlsCert.empty() != s.tlsKey.empty()) return error = "TLS needs both tls-cert and tls-key", false;
    if (!s.Tls() && !s.Loopback())
        return error = "plain connections are for loopback only: configure tls-cert and tls-key to listen on " + s.host,
               false;
    out = std::move(s);
    return true;
}

std::string ServerUsage() {
    return "usage: vexmora-server [--listen HOST:PORT] [--data DIR] [--tls-cert FILE --tls-key FILE]\n"
           "                      [--allow-origin ORIGIN[,ORIGIN...]] [--snapshot-rate HZ]\n"
           "                      [--resume-window SECONDS] [--config FILE]\n"
           "development only:     [--time-scale X] [--match-seed N]\n";
}

}  // namespace vex
