/*
 * Builds the server's settings from a config file, environment variables and command-line flags,
 * and refuses bad ones with a readable reason. All three sources go through ApplySetting, which
 * trims the value, handles the basic names itself and tries the rest as account settings, limits
 * and service settings, in that order. LoadServerSettings applies the file first, then the
 * variables, then the flags. Rules that tie several settings together are checked after the last
 * flag, and the caller's object is written only when they hold.
 */
#include "server/ServerSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

namespace vex {
namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // For blank text b is npos, and substr would throw if asked to start there.
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Takes text only when all of it is one finite number within min..max, both ends included;
// otherwise out keeps its value. from_chars skips no spaces and ignores the locale, and "30s"
// fails because ptr stops before end. The isfinite test catches "nan", which neither range
// comparison would turn away.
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
        // For [::1]:8765 the bracket closes at 4, so the host is the 3 characters from 1 (::1) and
        // the port starts at 6 (8765). The brackets are not kept.
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        // Splitting at the last colon lets an IPv6 address go without brackets: ::1:8765 gives ::1
        // and 8765.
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

// The limits: each a number within its range, named by its setting.
struct Limit {
    const char* name;
    double min, max;
    bool whole;
    // Each row sets one of these two member pointers and leaves the other null; ApplyLimit writes
    // through count if it is set, else through seconds.
    int32_t ServerSettings::*count;
    double ServerSettings::*seconds;
};

// A row here is enough for ApplySetting to know the name and for LoadServerSettings to read its
// variable. Bounds are inclusive. The largest bound of a whole-number row, 64 << 20 or 67108864,
// fits the int32_t that ApplyLimit casts to, and new rows must fit it too.
constexpr Limit kLimits[] = {
    {"max-connections", 0, 1000000, true, &ServerSettings::maxConnections, nullptr},
    {"max-connections-per-address", 0, 1000000, true, &ServerSettings::maxConnectionsPerAddress, nullptr},
    {"max-rooms-per-address", 0, 100000, true, &ServerSettings::maxRoomsPerAddress, nullptr},
    {"joins-per-minute", 0, 100000, true, &ServerSettings::joinsPerMinute, nullptr},
    {"join-deadline", 0.1, 3600, false, nullptr, &ServerSettings::joinDeadline},
    {"lobby-grace", 0, 3600, false, nullptr, &ServerSettings::lobbyGrace},
    {"empty-match-grace", 0, 3600, false, nullptr, &ServerSettings::emptyMatchGrace},
    {"write-deadline", 0.1, 600, false, nullptr, &ServerSettings::writeDeadline},
    {"send-buffer", 0, 64 << 20, true, &ServerSettings::sendBuffer, nullptr},
    {"http-header-limit", 512, 1 << 20, true, &ServerSettings::httpHeaderLimit, nullptr},
    {"http-body-limit", 0, 64 << 20, true, &ServerSettings::httpBodyLimit, nullptr},
    {"http-deadline", 0.1, 3600, false, nullptr, &ServerSettings::httpDeadline},
    {"http-workers", 1, 256, true, &ServerSettings::httpWorkers, nullptr},
    {"drain-limit", 0, 86400, false, nullptr, &ServerSettings::drainLimit},
};

// Prints a bound without padding: 0.100000 becomes 0.1, and 3600.000000 is cut to "3600." and then
// loses its point. The point stops the erase, so the zeros of 3600 itself stay.
std::string Shown(double v) {
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

bool ApplyLimit(ServerSettings& s, const Limit& l, const std::string& value, std::string& error) {
    double number = 0;
    if (!ParseNumber(value, l.min, l.max, number) || (l.whole && number != std::floor(number)))
        return error = std::string(l.name) + ": expected " + (l.whole ? "a whole number " : "") + Shown(l.min) + ".." +
                       Shown(l.max) + ", got '" + value + "'",
               false;
    if (l.count)
        s.*l.count = static_cast<int32_t>(number);
    else
        s.*l.seconds = number;
    return true;
}

// Judges the text alone and looks no name up. ::1 is listed with and without brackets because
// ParseListen strips them and PublicBaseUrl does not.
bool LoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "::1" || host == "[::1]" || host == "localhost" || host.rfind("127.", 0) == 0;
}

// The address phones reach the server at, as the manifest names it: https://HOST[:PORT], or
// http:// for this machine (development). Nothing after the host but an optional "/".
bool PublicBaseUrl(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    std::string host;
    if (url.rfind("https://", 0) == 0)
        host = url.substr(8);
    else if (url.rfind("http://", 0) == 0)
        host = url.substr(7);
    else
        return false;
    if (host.empty() || host.find_first_of("/?#@\\ \t") != std::string::npos) return false;
    if (url.rfind("http://", 0) == 0) {
        // Cuts off the port before the loopback test: in [::1]:8765 the bracket is at 4, so 5
        // characters are kept. With no port, find(':') gives npos and substr keeps the whole host.
        // With no closing bracket, npos + 1 wraps to 0 and the empty host is refused.
        const auto colon = host.front() == '[' ? host.find(']') + 1 : host.find(':');
        if (!LoopbackHost(host.substr(0, colon))) return false;
    }
    return true;
}

// An Android application id: dot-separated words of letters, digits and '_'.
bool PackageId(const std::string& id) {
    if (id.empty() || id.size() > 255 || id.front() == '.' || id.back() == '.' || id.find("..") != std::string::npos)
        return false;
    // isalnum is undefined for negative values, so the characters are taken as unsigned char.
    return std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
}

// Gets the names ApplySetting could not place, so its last branch is where a misspelled setting
// from any source is reported. An empty folder, URL or package is accepted and clears what an
// earlier source set.
bool ApplyServiceSetting(ServerSettings& s, const std::string& name, const std::string& value, std::string& error) {
    if (name == "updates") {
        s.updates.folder = value;
    } else if (name == "updates-url") {
        if (!value.empty() && !PublicBaseUrl(value))
            return error = "updates-url: expected https://HOST[:PORT] (http:// on this machine only), got '" + value +
                           "'",
                   false;
        s.updates.publicUrl = value;
    } else if (name == "updates-package") {
        if (!value.empty() && !PackageId(value))
            return error = "updates-package: expected an application id like com.example.game, got '" + value + "'",
                   false;
        s.updates.packageName = value;
    } else if (name == "analytics-db") {
        // Only the exact word off switches analytics off. Both fields are set each time, so a
        // later source can undo an earlier off. An empty value means on with no database named,
        // and ServerServices::Open then chooses where the records go.
        s.analytics.on = value != "off";
        s.analytics.database = value == "off" ? "" : value;
    } else if (name == "analytics-rate") {
        double number = 0;
        if (!ParseNumber(value, 0, 100000, number) || number != std::floor(number))
            return error = "analytics-rate: expected records a minute per installation, 0..100000 (0: no limit), got '" +
                           value + "'",
                   false;
        s.analytics.perVisitorPerMinute = static_cast<uint32_t>(number);
    } else {
        return error = "unknown setting '" + name + "'", false;
    }
    return true;
}

constexpr const char* kServiceVariables[][2] = {
    {"VEX_SERVER_UPDATES", "updates"},           {"VEX_SERVER_UPDATES_URL", "updates-url"},
    {"VEX_SERVER_UPDATES_PACKAGE", "updates-package"}, {"VEX_SERVER_ANALYTICS_DB", "analytics-db"},
    {"VEX_SERVER_ANALYTICS_RATE", "analytics-rate"}};

// Settings that a flag may switch on without a value.
bool IsSwitch(const std::string& name) { return name == "dev-login"; }

}  // namespace

bool ServerSettings::Loopback() const {
    return LoopbackHost(host);
}

// With no list, a loopback server accepts every origin and any other server refuses them all. With
// a list, the text must match an entry exactly, scheme, port and letter case included.
bool ServerSettings::OriginAllowed(const std::string& origin) const {
    if (allowedOrigins.empty()) return Loopback();
    return std::find(allowedOrigins.begin(), allowedOrigins.end(), origin) != allowedOrigins.end();
}

// Sets one value, whichever source it came from. On false, error holds the reason, and the callers
// for the file and the variables put the place it came from in front.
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
        // Items are added to the list, not put in its place, so origins from the file, the
        // variable and repeated flags add up. Blank items are dropped.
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
        // A double holds every whole number in this range exactly, so the cast below loses
        // nothing.
        if (!ParseNumber(value, 0, 2147483647, number) || number != std::floor(number))
            return error = "match-seed: expected a whole number 0..2147483647", false;
        s.matchSeed = static_cast<uint32_t>(number);
    } else if (IsAccountSetting(name)) {
        return ApplyAccountSetting(s.accounts, name, value, error);
    } else {
        for (const Limit& l : kLimits)
            if (name == l.name) return ApplyLimit(s, l, value, error);
        return ApplyServiceSetting(s, name, value, error);
    }
    return true;
}

// Works on a local s that starts from the defaults and moves it to out at the very end, so a
// failed load leaves out untouched. The getenv parameter hides the standard function of that name.
bool LoadServerSettings(int argc, const char* const* argv, const char* (*getenv)(const char*), ServerSettings& out,
                        std::string& error) {
    ServerSettings s;
    // The config file comes first so everything else can override it.
    std::string config;
    if (const char* c = getenv("VEX_SERVER_CONFIG")) config = c;
    // Looks ahead for the path alone, since the flags are applied last. The flag beats the
    // variable, the last of several wins, and one file is read.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--config") config = argv[i + 1];
    if (!config.empty()) {
        std::ifstream in(config);
        if (!in) return error = "cannot read config file '" + config + "'", false;
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            // Everything from the first '#' is dropped, so a value in the file cannot contain one.
            line = Trim(line.substr(0, line.find('#')));
            if (line.empty()) continue;
            const auto eq = line.find('=');
            std::string why;
            // The first '=' splits, so "x = a=b" gives the name x and the value a=b. When there is
            // none, why stays empty and the general message is used.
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
    // A variable that is present but empty is still applied, so an empty VEX_SERVER_LISTEN is an
    // error and not the default.
    for (const auto& [var, name] : kEnv)
        if (const char* v = getenv(var))
            if (!ApplySetting(s, name, v, error)) return error = std::string(var) + ": " + error, false;
    // Every limit also has a variable: VEX_SERVER_ and its name in capitals ("max-connections"
    // is VEX_SERVER_MAX_CONNECTIONS).
    for (const Limit& l : kLimits) {
        std::string var = "VEX_SERVER_";
        for (const char* c = l.name; *c; ++c) var += *c == '-' ? '_' : static_cast<char>(std::toupper(*c));
        if (const char* v = getenv(var.c_str()))
            if (!ApplySetting(s, l.name, v, error)) return error = var + ": " + error, false;
    }
    for (const auto& [var, name] : AccountSettingVariables())
        if (const char* v = getenv(var))
            if (!ApplySetting(s, name, v, error)) return error = std::string(var) + ": " + error, false;
    for (const auto& [var, name] : kServiceVariables)
        if (const char* v = getenv(var))
            if (!ApplySetting(s, name, v, error)) return error = std::string(var) + ": " + error, false;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag.rfind("--", 0) != 0) return error = "unexpected argument '" + flag + "'", false;
        flag = flag.substr(2);
        // True when no value follows: "--dev-login --data x" switches dev-login on, while
        // "--dev-login off" reads off as its value. Any other flag takes the next argument as its
        // value, even one that starts with dashes.
        const bool bare = i + 1 >= argc || std::string_view(argv[i + 1]).rfind("--", 0) == 0;
        if (bare && IsSwitch(flag)) {
            if (!ApplySetting(s, flag, "on", error)) return false;
            continue;
        }
        if (i + 1 >= argc) return error = "--" + flag + " needs a value", false;
        std::string value = argv[++i];
        // The file was read before the variables, so its path is only stepped over here.
        if (flag == "config") continue;
        if (!ApplySetting(s, flag, value, error)) return false;
    }
    // These checks wait for the final values: the certificate may come from the file and its key
    // from a flag, and the last argument may still change the listen address.
    if (s.tlsCert.empty() != s.tlsKey.empty()) return error = "TLS needs both tls-cert and tls-key", false;
    if (!s.Tls() && !s.Loopback())
        return error = "plain connections are for loopback only: configure tls-cert and tls-key to listen on " + s.host,
               false;
    if (s.accounts.devLogin && !s.Loopback())
        return error = "dev-login is for a server that listens on this machine only (listen on 127.0.0.1), not " + s.host,
               false;
    if (!s.updates.folder.empty() && s.updates.publicUrl.empty())
        return error = "updates needs updates-url: the https:// address phones reach this server at", false;
    out = std::move(s);
    return true;
}

// Kept by hand: a new row in kLimits or a new service setting appears here only once its flag is
// written in too.
std::string ServerUsage() {
    return "usage: vexmora-server [--listen HOST:PORT] [--data DIR] [--tls-cert FILE --tls-key FILE]\n"
           "                      [--allow-origin ORIGIN[,ORIGIN...]] [--snapshot-rate HZ]\n"
           "                      [--resume-window SECONDS] [--config FILE]\n"
           "limits:               [--max-connections N] [--max-connections-per-address N]\n"
           "                      [--max-rooms-per-address N] [--joins-per-minute N] [--join-deadline SECONDS]\n"
           "                      [--lobby-grace SECONDS] [--empty-match-grace SECONDS] [--write-deadline SECONDS]\n"
           "                      [--send-buffer BYTES]\n"
           "                      [--http-header-limit BYTES] [--http-body-limit BYTES] [--http-deadline SECONDS]\n"
           "                      [--http-workers N] [--drain-limit SECONDS]\n"
           "accounts:             [--database sqlite:PATH|postgresql://USER@HOST:PORT/DB] [--database-connections N]\n"
           "                      [--oauth-client-id ID] [--google-keys JWKS-FILE|https://URL]\n"
           "                      [--rate-challenge N] [--rate-google N] [--rate-ticket N]  (a minute per address)\n"
           "updates:              [--updates DIR --updates-url https://HOST[:PORT]] [--updates-package ID]\n"
           "analytics:            [--analytics-db off|sqlite:PATH|postgresql://...] [--analytics-rate N]\n"
           "development only:     [--time-scale X] [--match-seed N] [--dev-login [on|off]] (loopback only)\n"
           "                      [--collection-quest-goal N] (with --dev-login: every weekly quest's goal is N)\n"
           "Settings are also NAME = VALUE lines of the config file and VEX_SERVER_* variables (the name in\n"
           "capitals, dashes as underscores: VEX_SERVER_DEV_LOGIN, VEX_SERVER_DATABASE, VEX_SERVER_UPDATES_URL).\n"
           "The database's password belongs in PGPASSWORD or ~/.pgpass, never in the URL.\n";
}

}  // namespace vex
