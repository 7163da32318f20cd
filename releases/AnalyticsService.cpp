/*
 * Receives analytics records over HTTP and turns each outcome into a status code with a JSON body.
 * A request passes the path and method checks, then the address limit, the size limit, parsing,
 * the field rules and the visitor limit before it reaches the store. Cheap checks come first, so a
 * flood from one address is turned away before its bodies are parsed. One clock reading per
 * request serves both limiters and the stored time of receipt.
 */
#include "releases/AnalyticsService.h"

#include <chrono>
#include <cstdio>

#include "engine/json/JsonCodec.h"
#include "releases/AnalyticsRules.h"

namespace vex {

namespace {

HttpReply Answer(int status, const std::string& json) {
    HttpReply reply;
    reply.status = status;
    reply.body = json;
    return reply;
}

HttpReply Refusal(int status, const std::string& why) {
    std::string body;
    JsonWriter writer(body);
    writer.BeginObject();
    writer.Key("error");
    writer.Value(std::string_view(why));
    writer.EndObject();
    return Answer(status, body);
}

// The wait is raised to at least one second: a limiter answer of 0 is sent as 1, so the client is
// not told to retry at once.
HttpReply TooFast(int retryAfterSeconds) {
    HttpReply reply = Refusal(429, "too many records");
    reply.headers.emplace_back("Retry-After", std::to_string(retryAfterSeconds < 1 ? 1 : retryAfterSeconds));
    return reply;
}

// The platform the client names, kept only when it is a short token.
std::string PlatformOf(const ServiceRequest& request) {
    // An unusable name never costs the record: "Windows" has a capital letter and becomes
    // "unknown", while "web-2" is kept.
    const std::string& value = request.Header("x-vex-platform");
    if (value.empty() || value.size() > 16) return "unknown";
    for (const char c : value)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) return "unknown";
    return value;
}

int64_t SystemMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Gives null, with the reason in error, when the store cannot be opened, so a service that exists
// has a store.
std::unique_ptr<AnalyticsService> AnalyticsService::Open(const AnalyticsSettings& settings, Clock clock,
                                                         std::string& error) {
    auto store = AnalyticsStore::Open(settings.database, settings.dataDir, settings.connections, error);
    if (!store) return nullptr;
    return std::unique_ptr<AnalyticsService>(new AnalyticsService(settings, std::move(clock), std::move(store)));
}

// An empty clock is replaced by the system clock here, so Collect can call it without a test.
AnalyticsService::AnalyticsService(const AnalyticsSettings& settings, Clock clock,
                                   std::unique_ptr<AnalyticsStore> store)
    : settings_(settings),
      clock_(clock ? std::move(clock) : Clock(SystemMs)),
      store_(std::move(store)),
      perVisitor_(settings.perVisitorPerMinute),
      perAddress_(settings.perAddressPerMinute) {}

HttpRoute AnalyticsService::Route() {
    // The handler holds a bare this pointer, which is why the route depends on the service's
    // lifetime.
    return HttpRoute{"/analytics/", [this](const ServiceRequest& request) { return Handle(request); }};
}

HttpReply AnalyticsService::Handle(const ServiceRequest& request) {
    if (request.Path() != "/analytics/collect") return Refusal(404, "not found");
    if (request.method != "POST") {
        HttpReply reply = Refusal(405, "method not allowed");
        reply.headers.emplace_back("Allow", "POST");
        return reply;
    }
    return Collect(request);
}

HttpReply AnalyticsService::Collect(const ServiceRequest& request) {
    const int64_t now = clock_();
    int retryAfter = 0;
    if (!perAddress_.Allow(request.clientAddress, now, retryAfter)) return TooFast(retryAfter);
    // A body of exactly maxBodyBytes is still accepted.
    if (request.body.size() > settings_.maxBodyBytes) return Refusal(413, "record too large");
    MetricsRecord record;
    std::string why;
    if (!FromJson(request.body, record, &why)) return Refusal(400, "malformed record: " + why);
    // Has to come before the visitor limit: it proves the visitor id valid and puts it in lower
    // case, so changing letter case does not open a second allowance.
    if (!CheckAnalyticsRecord(record, why)) return Refusal(400, why);
    // Keyed apart from addresses, so a visitor id can never share an address's allowance.
    if (!perVisitor_.Allow("visitor:" + record.visitor, now, retryAfter)) return TooFast(retryAfter);
    std::string error;
    switch (store_->Store(record, PlatformOf(request), now, error)) {
        case StoreOutcome::Stored:
            return Answer(200, "{\"stored\":true}");
        case StoreOutcome::Duplicate:
            return Answer(200, "{\"stored\":true,\"duplicate\":true}");
        case StoreOutcome::Failed:
            break;
    }
    // The database's own message goes to the server log, and the client gets only a general text.
    std::fprintf(stderr, "vexmora-server: analytics: %s\n", error.c_str());
    return Refusal(503, "storage unavailable");
}

}  // namespace vex
