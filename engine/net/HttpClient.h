#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/net/HttpHeaders.h"

namespace vex {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST" (any request-method token is accepted)
    std::string url;             // http:// or https://
    HttpHeaders headers;         // Host, Content-Length, Transfer-Encoding and Connection are the client's
    std::string body;            // sent as is, with a Content-Length, when not empty or when POSTing
    // Whole request, redirects and body included; 0 = no limit.
    double timeoutSeconds = 30;
    // Redirects (301, 302, 303, 307, 308) followed before the request fails; 0 = none.
    int redirectLimit = 5;
    // When set, a 2xx body is written to this file instead of `body`: first to downloadPath +
    // ".tmp", renamed over downloadPath once complete, removed on any failure or abort.
    std::string downloadPath;
    // Refuse bodies larger than this (in memory; with downloadPath: the file, 0 = no limit).
    uint64_t maxBodyBytes = 32u << 20;
    uint64_t maxDownloadBytes = 0;
};

enum class HttpError {
    None,
    InvalidRequest,    // malformed address, header or method; nothing was sent
    Connect,           // name lookup failed or the connection was refused or lost
    Tls,               // handshake failed or the certificate was not trusted for this host
    Timeout,           // timeoutSeconds passed
    Redirect,          // more redirects than redirectLimit, a bad Location, or https redirecting to http
    TooLarge,          // body or download above its limit
    File,              // download file could not be written or renamed
    Protocol,          // the answer was not valid HTTP
    Aborted,           // only seen by handles; aborted requests deliver no callback
};

struct HttpResponse {
    // A complete answer arrived. Any status counts: 404 and 500 are answers, not failures.
    bool ok = false;
    int status = 0;
    std::string body;  // the body, or with downloadPath: empty for 2xx, the error page otherwise
    HttpHeaders headers;
    std::string url;   // the address that finally answered, after redirects
    HttpError error = HttpError::None;
    std::string errorText;  // English diagnostic for the log when !ok
    uint64_t bytesReceived = 0;

    bool Succeeded() const { return ok && status >= 200 && status < 300; }
};

struct HttpClientOptions {
    // Added to the system's certificate authorities, for a private server's own CA. A file that
    // cannot be read fails every https request with that reason; verification is never skipped.
    std::string caFile;
};

namespace detail {
struct HttpClientCore;
struct HttpRequestState;
}  // namespace detail

// What the owner keeps of a running request: progress for a bar, and Abort. Copyable; safe to
// keep and call after the client is gone (then it does nothing).
class HttpRequestHandle {
public:
    HttpRequestHandle() = default;
    bool Valid() const { return state_ != nullptr; }
    // Stops the request; its callback will not run. A download's temporary file is removed by
    // the worker shortly after; Finished() turns true once that is done.
    void Abort();
    // The worker is done with the request (answered, failed or aborted, files settled).
    bool Finished() const;
    uint64_t BytesReceived() const;
    // The announced body length, or -1 while unknown (chunked bodies, before the headers).
    int64_t TotalBytes() const;
    // 0..1 when the total is known, else 0.
    double Progress() const;

private:
    friend class HttpClient;
    std::shared_ptr<detail::HttpRequestState> state_;
    std::weak_ptr<detail::HttpClientCore> core_;
};

// Web requests on one worker thread owned by the client. Callbacks run only inside Poll(), on
// the thread that calls it (the frame thread): the worker hands finished requests over through
// a locked queue and never calls into the game. Destroying the client aborts everything still
// running (downloads remove their temporary files) and runs no more callbacks.
class HttpClient {
public:
    using Callback = std::function<void(HttpResponse&&)>;

    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request. Every request reports exactly once through its callback at a later
    // Poll (a malformed request too), unless it is aborted first. The callback may be empty.
    HttpRequestHandle Send(HttpRequest request, Callback onDone);

    // Runs the callbacks of requests finished since the last call; returns how many ran.
    int Poll();

    // Requests started whose callbacks have not run yet (aborted ones until the worker lets go).
    int Pending() const { return static_cast<int>(callbacks_.size()); }

private:
    std::shared_ptr<detail::HttpClientCore> core_;
    std::thread worker_;
    std::unordered_map<uint64_t, Callback> callbacks_;
    uint64_t nextId_ = 1;
};

}  // namespace vex
