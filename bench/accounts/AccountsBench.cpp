// What an account request costs the server, side by side with a bare 200 answer: "me" on a
// signed-in session (the session check, the profile with its statistics and fifty matches from
// SQLite, the JSON answer), against a handler that answers 200 with nothing behind it. Both
// run on this thread, so requests a second here are what one core serves at the handler; the
// transport's own cost comes on top of both alike. p99 is of single requests.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/accounts/BenchMatches.h"
#include "accounts/AccountService.h"
#include "accounts/OpenAccountStore.h"
#include "accounts/SecretToken.h"
#include "engine/crypto/RandomId.h"

namespace vex {
namespace {

constexpr int64_t kNow = 1750000000000;

// A commander with a full history, signed in on one session.
struct SignedIn {
    std::string dir;
    std::unique_ptr<AccountStore> store;
    std::unique_ptr<AccountService> service;
    ServiceRequest me;

    SignedIn(int matches, bool keepProfiles) {
        dir = (std::filesystem::temp_directory_path() / ("vex-bench-accounts-" + RandomHex(6))).string();
        std::filesystem::create_directories(dir);
        std::string error;
        store = OpenAccountStore("", dir, 4, nullptr, error);
        std::string account;
        store->AccountForSubject("google:bench", kNow, account);
        store->SetNick(account, "Komandor");
        for (int i = 0; i < matches; ++i) {
            store->RecordEntry(account, bench::BenchMatch(i));
        }
        const std::string session = NewSecretToken();
        store->PutSession(TokenHash(session), account, "android", kNow, kNow + 30LL * 24 * 3600 * 1000);
        AccountServiceOptions options;
        options.cachedProfiles = keepProfiles ? 1024 : 0;
        service = std::make_unique<AccountService>(*store, nullptr, -1, options, [] { return kNow; }, nullptr);
        me.method = "POST";
        me.target = "/account/me";
        me.headers = {{"content-type", "application/json"},
                      {"x-vex-platform", "android"},
                      {"authorization", "Bearer " + session}};
        me.body = R"({"credential":"","nonce":"","nick":"","action":"","id":"","avatar":0})";
        me.clientAddress = "203.0.113.5";
    }
    ~SignedIn() {
        service.reset();
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Times every call, for the p99 beside Google Benchmark's mean.
template <class Handler>
void Measure(benchmark::State& state, const ServiceRequest& request, Handler&& handle) {
    std::vector<int64_t> ns;
    ns.reserve(1 << 20);
    int failures = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        HttpReply reply = handle(request);
        const auto end = std::chrono::steady_clock::now();
        if (reply.status != 200) ++failures;
        benchmark::DoNotOptimize(reply);
        if (ns.size() < ns.capacity()) ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
    }
    if (failures) state.SkipWithError("a request was refused");
    std::sort(ns.begin(), ns.end());
    if (!ns.empty()) state.counters["p99_us"] = static_cast<double>(ns[ns.size() * 99 / 100]) / 1000.0;
    state.SetItemsProcessed(state.iterations());
}

// range(0): matches in the history; range(1): 1 = the profile kept between requests (how the
// service runs), 0 = read and encoded for every request (the first "me" after a change).
void BM_MeSignedIn(benchmark::State& state) {
    SignedIn s(static_cast<int>(state.range(0)), state.range(1) != 0);
    Measure(state, s.me, [&](const ServiceRequest& r) { return s.service->Handle(r); });
    state.SetLabel(std::to_string(state.range(0)) + " matches, " + (state.range(1) ? "kept profile" : "read each time"));
}
BENCHMARK(BM_MeSignedIn)->Args({0, 1})->Args({50, 1})->Args({50, 0})->UseRealTime();

void BM_BareOk(benchmark::State& state) {
    ServiceRequest r;
    r.method = "POST";
    r.target = "/account/me";
    const HttpHandler bare = [](const ServiceRequest&) {
        HttpReply reply;
        reply.body = "{}";
        return reply;
    };
    Measure(state, r, bare);
}
BENCHMARK(BM_BareOk)->UseRealTime();

}  // namespace
}  // namespace vex

BENCHMARK_MAIN();
