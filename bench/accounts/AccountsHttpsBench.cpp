// What "me" costs the game server over the wire, side by side with a bare 200 of the same server
// over the same connection: one keep-alive HTTPS connection on loopback, the server in this
// process (the network thread, its HTTP workers and the account service over SQLite, as
// vexmora-server runs them), a commander with a full history signed in on one session.
//
// Per case: requests a second on the one connection (one request at a time), the p99 of single
// requests, and the server's CPU time per request (the process's CPU time less the client's
// thread), whose inverse is what one core of the server serves. At the end, the ratio of "me" to
// the bare reply for both, which should stay at 3 or below. A full history (fifty matches of
// eight seats: a 33 KB answer) is the costly case; a commander who has not played is the cheap one.
// Pinned to one core, client and server share it and no request waits for a thread to wake:
//
//   taskset -c 2 build/release/bin/bench-accounts-https [--benchmark_min_time=2]
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "bench/accounts/BenchMatches.h"
#include "accounts/AccountSystem.h"
#include "accounts/SecretToken.h"
#include "engine/files/tests/TempDir.h"
#include "engine/net/tests/support/TestCertificates.h"
#include "server/WebSocketServer.h"

namespace vex {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The server with the account service and a bare route, and one signed-in commander.
struct Rig {
    test::TestCertificates certs;
    test::TempDir dir{"vex-bench-accounts-https"};
    std::unique_ptr<AccountSystem> accounts;
    std::unique_ptr<WebSocketServer> server;
    std::thread serving;
    std::string session;       // a commander with fifty matches in his history
    std::string freshSession;  // one who has not played yet
    std::string error;

    Rig() {
        if (!certs.Ok()) {
            error = certs.Error();
            return;
        }
        ServerSettings settings;
        settings.host = "127.0.0.1";
        settings.port = 0;
        settings.dataDir = dir.Path().string();
        settings.tlsCert = certs.LocalCert();
        settings.tlsKey = certs.LocalKey();
        accounts = AccountSystem::Open(settings.accounts, settings.dataDir, true, error);
        if (!accounts) return;
        AccountStore& store = accounts->Store();
        std::string account;
        const int64_t now = SystemMilliseconds();
        store.AccountForSubject("google:bench", now, account);
        store.SetNick(account, "Komandor");
        for (int i = 0; i < 50; ++i) {
            store.RecordEntry(account, bench::BenchMatch(i));
        }
        session = NewSecretToken();
        store.PutSession(TokenHash(session), account, "android", now, now + 30LL * 24 * 3600 * 1000);
        std::string fresh;
        store.AccountForSubject("google:bench-fresh", now, fresh);
        store.SetNick(fresh, "Rekrut");
        freshSession = NewSecretToken();
        store.PutSession(TokenHash(freshSession), fresh, "android", now, now + 30LL * 24 * 3600 * 1000);
        std::vector<HttpRoute> routes = accounts->Routes();
        routes.push_back({"/bare/", [](const ServiceRequest&) {
                              HttpReply reply;
                              reply.body = "{}";
                              return reply;
                          }});
        server = std::make_unique<WebSocketServer>(settings, accounts->Tickets(), std::move(routes));
        if (!server->Start(error)) {
            server.reset();
            return;
        }
        serving = std::thread([this] { server->Run(); });
    }
    ~Rig() {
        if (server) server->Stop();
        if (serving.joinable()) serving.join();
        server.reset();
    }
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

// One keep-alive HTTPS connection, shared by every case so they compare alike.
struct Connection {
    net::io_context ioc;
    ssl::context tls{ssl::context::tls_client};
    std::unique_ptr<beast::ssl_stream<beast::tcp_stream>> stream;
    beast::flat_buffer buffer;
    std::string error;

    Connection(uint16_t port, const std::string& caFile) {
        beast::error_code ec;
        tls.load_verify_file(caFile, ec);
        if (ec) {
            error = "CA: " + ec.message();
            return;
        }
        tls.set_verify_mode(ssl::verify_peer);
        stream = std::make_unique<beast::ssl_stream<beast::tcp_stream>>(ioc, tls);
        SSL_set_tlsext_host_name(stream->native_handle(), "localhost");
        stream->set_verify_callback(ssl::host_name_verification("localhost"));
        beast::get_lowest_layer(*stream).connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
        if (!ec) beast::get_lowest_layer(*stream).socket().set_option(tcp::no_delay(true), ec);
        if (!ec) stream->handshake(ssl::stream_base::client, ec);
        if (ec) error = "connect: " + ec.message();
    }
    int Send(const http::request<http::string_body>& request) {
        beast::error_code ec;
        http::write(*stream, request, ec);
        if (ec) return -1;
        http::response<http::string_body> response;
        http::read(*stream, buffer, response, ec);
        if (ec || !response.keep_alive()) return -1;
        return response.result_int();
    }
};

Connection& TheConnection() {
    static Connection c(TheRig().server ? TheRig().server->Port() : 0, TheRig().certs.CaFile());
    return c;
}

struct Figures {
    double perSecond = 0, p99us = 0, serverCpuUs = 0;
};
std::map<std::string, Figures> gFigures;

http::request<http::string_body> Post(const std::string& target, const std::string& session) {
    http::request<http::string_body> r{http::verb::post, target, 11};
    r.set(http::field::host, "localhost");
    r.set(http::field::content_type, "application/json");
    r.set("X-Vex-Platform", "android");
    if (!session.empty()) r.set(http::field::authorization, "Bearer " + session);
    r.keep_alive(true);
    r.body() = R"({"credential":"","nonce":"","nick":"","action":"","id":"","avatar":0})";
    r.prepare_payload();
    return r;
}

void Measure(benchmark::State& state, const std::string& name, const http::request<http::string_body>& request) {
    Rig& rig = TheRig();
    if (!rig.server) return state.SkipWithError(("server: " + rig.error).c_str());
    Connection& c = TheConnection();
    if (!c.error.empty()) return state.SkipWithError(c.error.c_str());
    std::vector<int64_t> ns;
    ns.reserve(1 << 20);
    int failures = 0;
    const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), client0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto wall0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (c.Send(request) != 200) ++failures;
        const auto end = std::chrono::steady_clock::now();
        if (ns.size() < ns.capacity()) ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double serverCpu = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0) - (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - client0);
    if (failures) return state.SkipWithError("a request failed or closed the connection");
    std::sort(ns.begin(), ns.end());
    Figures f;
    const double n = static_cast<double>(state.iterations());
    f.perSecond = n / wall;
    f.p99us = ns.empty() ? 0 : static_cast<double>(ns[ns.size() * 99 / 100]) / 1000.0;
    f.serverCpuUs = serverCpu / n * 1e6;
    gFigures[name] = f;
    state.counters["p99_us"] = f.p99us;
    state.counters["server_cpu_us"] = f.serverCpuUs;
    state.counters["one_core_rps"] = f.serverCpuUs > 0 ? 1e6 / f.serverCpuUs : 0;
    state.SetItemsProcessed(state.iterations());
}

void BM_HttpsBareOk(benchmark::State& state) { Measure(state, "bare", Post("/bare/ok", "")); }
void BM_HttpsMeSignedIn(benchmark::State& state) {
    Measure(state, "me", Post("/account/me", TheRig().session));
    state.SetLabel("50 matches in the history, SQLite");
}
void BM_HttpsMeNoHistory(benchmark::State& state) {
    Measure(state, "me, no history", Post("/account/me", TheRig().freshSession));
    state.SetLabel("no matches yet, SQLite");
}
BENCHMARK(BM_HttpsBareOk)->UseRealTime();
BENCHMARK(BM_HttpsMeSignedIn)->UseRealTime();
BENCHMARK(BM_HttpsMeNoHistory)->UseRealTime();

}  // namespace
}  // namespace vex

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto& f = vex::gFigures;
    if (!f.count("bare")) return 0;
    const auto& bare = f.at("bare");
    std::printf("\n\"me\" against a bare 200 over one keep-alive HTTPS connection (goal: at most 3x):\n");
    for (const char* name : {"me", "me, no history"}) {
        if (!f.count(name)) continue;
        const auto& me = f.at(name);
        std::printf("  %-15s wall time per request  %.2fx  (%.0f vs %.0f requests a second, p99 %.0f vs %.0f us)\n"
                    "  %-15s server CPU per request %.2fx  (%.1f vs %.1f us: one core serves %.0f vs %.0f a second)\n",
                    name, bare.perSecond / me.perSecond, me.perSecond, bare.perSecond, me.p99us, bare.p99us, "",
                    me.serverCpuUs / bare.serverCpuUs, me.serverCpuUs, bare.serverCpuUs, 1e6 / me.serverCpuUs,
                    1e6 / bare.serverCpuUs);
    }
    return 0;
}
