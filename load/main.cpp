// vexmora-load: opens many match connections to a game server on this machine, plays them like
// bots and reports how well the server keeps up.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "load/LoadWorker.h"
#include "online/NetProtocol.h"

namespace {

// Holds the command line's settings, with the defaults that stand when an option is absent.
// ParseArgs fills it, main completes the addresses, and each worker is built from the same
// options.
struct Args {
    vex::LoadOptions options;
    int32_t clients = 100;
    int32_t threads = 2;
    double ramp = 100;     // new connections a second
    double warmup = 10;    // after the last connection, before measuring
    double duration = 30;  // measured seconds
    // 0 means no process was named, and the report then leaves the server's CPU lines out.
    int serverPid = 0;
    bool json = false;
    // Tells an explicit "--addresses 0" from a missing option: main picks one address per client
    // only in the second case.
    bool addressesGiven = false;
};

const char* kUsage =
    "usage: vexmora-load [options]\n"
    "  --url ws://127.0.0.1:PORT/vex-ws  the game server (loopback only; default port 8765)\n"
    "  --clients N        connections to open (default 100)\n"
    "  --mode M           game mode of the quick matches: ffa, 2v2, domination, invasion (default ffa)\n"
    "  --threads T        network threads of the generator (default 2)\n"
    "  --ramp R           new connections a second (default 100)\n"
    "  --warmup S         seconds after the last connection before measuring (default 10)\n"
    "  --duration S       seconds measured (default 30)\n"
    "  --order-period S   seconds between one client's orders (default 2)\n"
    "  --origin O         Origin header to send (for a server that checks it)\n"
    "  --addresses N      spread the clients over N loopback source addresses, 127.1.x.y\n"
    "                     (default: one per client, as real players come; 0: all from 127.0.0.1)\n"
    "  --server-pid PID   the server's process, for its CPU time (read from /proc)\n"
    "  --busy-poll        the generator's threads poll instead of sleeping: on loopback a sleeping\n"
    "                     receiver costs the server a wake-up per snapshot that remote players do not\n"
    "  --json             print the figures as one JSON line as well\n";

bool IsLoopback(const std::string& host) { return host == "127.0.0.1" || host == "::1" || host == "localhost"; }

// ws://HOST:PORT/PATH, with [::1] for IPv6.
bool ParseUrl(const std::string& url, vex::LoadOptions& o, std::string& error) {
    // rfind with position 0 can match only at the very start, so it works as a prefix test.
    const std::string scheme = "ws://";
    if (url.rfind(scheme, 0) != 0) return error = "only ws:// URLs (the generator talks plain WebSocket on loopback)", false;
    std::string rest = url.substr(scheme.size());
    const size_t slash = rest.find('/');
    o.path = slash == std::string::npos ? "/vex-ws" : rest.substr(slash);
    std::string authority = rest.substr(0, slash);
    std::string host, port;
    // An IPv6 address holds colons itself, so the brackets have to mark its end before a port is
    // looked for. In "[::1]:9000" the closing bracket is at 4, the host is the three characters
    // from 1, and the port starts at 6.
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return error = "bad address in " + url, false;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':') port = authority.substr(close + 2);
    } else {
        const size_t colon = authority.rfind(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    if (!IsLoopback(host)) return error = "the server must be on this machine (127.0.0.1 or ::1), not " + host, false;
    // The name becomes the IPv4 literal, so what the workers get is always a numeric address.
    o.host = host == "localhost" ? "127.0.0.1" : host;
    // A URL without a port leaves the one already in the options. The range check comes before the
    // cast, so the value fits 16 bits.
    if (!port.empty()) {
        char* end = nullptr;
        const long p = std::strtol(port.c_str(), &end, 10);
        if (*end != 0 || p < 1 || p > 65535) return error = "bad port in " + url, false;
        o.port = static_cast<uint16_t>(p);
    }
    return true;
}

// Accepts the text only when all of it is one number within lo..hi: "12x" stops before the end, an
// empty text leaves end at its start, and NaN fails both comparisons. out is written even when the
// result is false.
bool Number(const char* text, double lo, double hi, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == 0 && out >= lo && out <= hi;
}

// Reads the options from left to right, so a repeated one overwrites the earlier value. The first
// problem ends the parse with its reason in error, and a is then only partly filled.
bool ParseArgs(int argc, char** argv, Args& a, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // The two switches without a value are handled before the check that a value follows;
        // otherwise one standing last on the line would be rejected.
        if (name == "--json") {
            a.json = true;
            continue;
        }
        if (name == "--busy-poll") {
            a.options.busyPoll = true;
            continue;
        }
        if (i + 1 >= argc) return error = name + " needs a value", false;
        const char* value = argv[++i];
        double n = 0;
        // Sets the message and yields false, so that "return bad()" does both in each branch
        // below.
        auto bad = [&] { error = "bad value for " + name + ": " + value; return false; };
        if (name == "--url") {
            if (!ParseUrl(value, a.options, error)) return false;
        } else if (name == "--clients") {
            if (!Number(value, 1, 100000, n)) return bad();
            a.clients = static_cast<int32_t>(n);
        } else if (name == "--threads") {
            if (!Number(value, 1, 64, n)) return bad();
            a.threads = static_cast<int32_t>(n);
        } else if (name == "--mode") {
            if (!vex::NetProtocol::IsGameMode(value)) return bad();
            a.options.gameMode = value;
        } else if (name == "--ramp") {
            if (!Number(value, 1, 100000, a.ramp)) return bad();
        } else if (name == "--warmup") {
            if (!Number(value, 0, 3600, a.warmup)) return bad();
        } else if (name == "--duration") {
            if (!Number(value, 1, 36000, a.duration)) return bad();
        } else if (name == "--order-period") {
            if (!Number(value, 0.1, 600, a.options.orderPeriod)) return bad();
        } else if (name == "--addresses") {
            // A fraction is refused by comparing with its whole part: 2.5 is cast to 2, which
            // differs.
            if (!Number(value, 0, 62500, n) || n != static_cast<int32_t>(n)) return bad();
            a.options.addresses = static_cast<int32_t>(n);
            a.addressesGiven = true;
        } else if (name == "--origin") {
            a.options.origin = value;
        } else if (name == "--server-pid") {
            if (!Number(value, 1, 1 << 22, n)) return bad();
            a.serverPid = static_cast<int>(n);
        } else {
            return error = "unknown option " + name, false;
        }
    }
    return true;
}

// User plus system CPU seconds of a process so far; negative when it cannot be read.
double CpuSeconds(int pid) {
    // Any failure to open or parse the file comes back as −1, which callers tell apart from a real
    // reading by its sign.
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return -1;
    // The command name may hold spaces and brackets; the fields after it are plain.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return -1;
    // Skips the bracket and the space after it, so the first field read is number 3 of the line.
    std::istringstream fields(line.substr(close + 2));
    std::string skip;
    // Eleven fields, 3 to 13, are dropped; numbers 14 and 15 are the two times wanted.
    for (int i = 3; i < 14; ++i) fields >> skip;  // state .. cmajflt
    unsigned long long utime = 0, stime = 0;
    if (!(fields >> utime >> stime)) return -1;
    // The kernel counts in clock ticks: at 100 ticks a second, 250 user and 50 system ticks make 3
    // seconds.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace

// Starts the workers, opens the clients at the set rate, waits out the warm-up, measures, stops
// everything and prints the merged figures. It returns 2 for bad arguments or an unreadable
// process, 1 when no snapshot was counted and 0 otherwise.
int main(int argc, char** argv) {
    // Looked for before any parsing, so help is printed even when other arguments are wrong.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") return std::fputs(kUsage, stdout), 0;
    Args a;
    std::string error;
    if (!ParseArgs(argc, argv, a, error)) {
        std::fprintf(stderr, "vexmora-load: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    // One address per client, capped at the same maximum the option itself accepts.
    if (!a.addressesGiven) a.options.addresses = std::min<int32_t>(a.clients, 62500);
    // Tried once up front, so a wrong PID ends the run before any load is made rather than after
    // the whole measurement.
    if (a.serverPid > 0 && CpuSeconds(a.serverPid) < 0) {
        std::fprintf(stderr, "vexmora-load: cannot read /proc/%d/stat\n", a.serverPid);
        return 2;
    }

    // Shared by main and the network threads. It is declared before the workers, which take it by
    // reference, so it is destroyed after them.
    std::atomic<bool> measuring{false};
    std::vector<std::unique_ptr<vex::LoadWorker>> workers;
    std::vector<std::thread> threads;
    // All workers exist before the first thread starts: each thread keeps a reference to its
    // element of this vector, and a later push_back could move the elements away.
    for (int32_t t = 0; t < a.threads; ++t) workers.push_back(std::make_unique<vex::LoadWorker>(a.options, measuring));
    for (auto& w : workers) threads.emplace_back([&w] { w->Run(); });

    const double start = vex::LoadNow();
    for (int32_t i = 0; i < a.clients; ++i) {
        // Due times count from the common start, not from the previous client, so oversleeping
        // does not add up. At 100 a second, client 50 of the loop is due 0.5 s after the start;
        // when the loop is late, wait is negative and it catches up at once.
        const double due = start + i / a.ramp;
        const double wait = due - vex::LoadNow();
        if (wait > 0) Sleep(wait);
        // Clients are dealt out in turn, which keeps the workers' loads within one client of each
        // other. Client numbers start at 1.
        workers[i % workers.size()]->AddClient(i + 1);
    }
    Sleep(a.warmup);

    const double cpuBefore = a.serverPid > 0 ? CpuSeconds(a.serverPid) : -1;
    const double measureStart = vex::LoadNow();
    measuring = true;
    Sleep(a.duration);
    measuring = false;
    // The sleep may overrun, so the rates are divided by the time that really passed instead of
    // the requested duration.
    const double measured = vex::LoadNow() - measureStart;
    const double cpuAfter = a.serverPid > 0 ? CpuSeconds(a.serverPid) : -1;
    // Asked while the workers still run, since Stop closes the clients this counts.
    int32_t held = 0;
    for (auto& w : workers) held += w->Held();

    // Every worker is told to stop before the first join, so they wind down side by side. The
    // joins also make sure Run has returned, which reading Stats requires.
    for (auto& w : workers) w->Stop();
    for (auto& t : threads) t.join();
    vex::LoadStats s;
    for (auto& w : workers) s.Merge(w->Stats());

    const double statesPerSecond = static_cast<double>(s.states) / measured;
    const double p50 = s.DelayPercentile(0.50), p99 = s.DelayPercentile(0.99);
    const double gap50 = s.GapPercentile(0.50), gap99 = s.GapPercentile(0.99), gapMax = s.GapPercentile(1.0);
    const uint64_t errors = s.connectFailures + s.serverErrors + s.closedByServer + s.badMessages;
    uint64_t matches = 0, fullMatches = 0;
    std::string sizes;
    // With 16 records for size 8 this gives 2 matches. The division rounds down, so 12 records
    // count as one.
    for (const auto& [seats, n] : s.matchSizes) {
        // Every seat of a match counts it once: n clients saw a match of this size.
        const uint64_t m = seats > 0 ? n / static_cast<uint64_t>(seats) : 0;
        matches += m;
        if (seats == 8) fullMatches += m;
        sizes += (sizes.empty() ? "" : ", ") + std::to_string(seats) + " seats: " + std::to_string(m);
    }

    std::printf("vexmora-load: %d clients, %s on ws://%s:%u%s, %d threads, measured %.1f s\n", a.clients,
                a.options.gameMode.c_str(), a.options.host.c_str(), static_cast<unsigned>(a.options.port),
                a.options.path.c_str(), a.threads, measured);
    std::printf("clients held:   %d of %d (a snapshot in the last second)\n", held, a.clients);
    std::printf("matches seen:   %llu (%s)\n", static_cast<unsigned long long>(matches), sizes.c_str());
    // The average size falls back to 0 when no snapshot arrived, which avoids dividing by zero.
    std::printf("snapshots:      %.0f/s, %.2f per client a second, %.1f MB/s, %.0f bytes on average\n", statesPerSecond,
                statesPerSecond / a.clients, static_cast<double>(s.stateBytes) / measured / 1e6,
                s.states ? static_cast<double>(s.stateBytes) / static_cast<double>(s.states) : 0.0);
    std::printf("delay:          p50 %.1f ms, p99 %.1f ms (tick to arrival, above the best case)\n", p50, p99);
    std::printf("gaps:           p50 %.1f ms, p99 %.1f ms, worst %.1f ms (between a client's snapshots)\n", gap50,
                gap99, gapMax);
    std::printf("orders:         %.0f/s\n", static_cast<double>(s.orders) / measured);
    // Stays −1 without two good readings, for instance when the server ended during the run; the
    // JSON line then carries −1 for both CPU figures.
    double cpuPerSecond = -1;
    if (cpuBefore >= 0 && cpuAfter >= 0) {
        // CPU seconds per second of wall time: 12 over a 30 s window is 0.4, printed as 40% of a
        // core. With 100 clients held that is 4 ms per client a second.
        cpuPerSecond = (cpuAfter - cpuBefore) / measured;
        std::printf("server CPU:     %.1f%% of a core, %.3f ms per client a second\n", cpuPerSecond * 100,
                    cpuPerSecond * 1000 / std::max(1, held));
        // Holds even when the server shares its core with other work: what one snapshot costs
        // it, and how many clients a whole core would serve at ten a second.
        if (s.states > 0) {
            // At 0.4 of a core and 1000 snapshots a second, one costs 0.0004 s, or 400 us; ten a
            // second per client then fill a core at 250 clients.
            const double perState = cpuPerSecond / statesPerSecond;
            std::printf("                %.1f us per snapshot delivered: a whole core serves about %.0f clients at 10 a second\n",
                        perState * 1e6, 1.0 / (perState * 10));
        }
    }
    std::printf("errors:         %llu\n", static_cast<unsigned long long>(errors));
    for (const auto& [text, n] : s.errorTexts) std::printf("  %6llu  %s\n", static_cast<unsigned long long>(n), text.c_str());
    // Printed after the readable report, so a script can take the last line of the output.
    if (a.json)
        std::printf("{\"clients\":%d,\"held\":%d,\"matches\":%llu,\"fullMatches\":%llu,\"snapshotsPerSecond\":%.1f,"
                    "\"p50Ms\":%.1f,\"p99Ms\":%.1f,\"p50GapMs\":%.1f,\"p99GapMs\":%.1f,\"worstGapMs\":%.1f,"
                    "\"serverCpu\":%.4f,\"cpuMsPerClient\":%.4f,\"errors\":%llu}\n",
                    a.clients, held, static_cast<unsigned long long>(matches),
                    static_cast<unsigned long long>(fullMatches), statesPerSecond, p50, p99, gap50, gap99, gapMax,
                    cpuPerSecond,
                    cpuPerSecond >= 0 ? cpuPerSecond * 1000 / std::max(1, held) : -1.0,
                    static_cast<unsigned long long>(errors));
    return s.states > 0 ? 0 : 1;
}
