// vex-chromium-sign-in URL: the player's browser for the end-to-end sign-in tests, run by the
// game as VEX_BROWSER. It starts headless Chromium (Debian's "chromium"; VEX_CHROMIUM names
// another), opens the authorization address the game gave, types the name VEX_SIGN_IN_NAME
// (else "Tester") into the development sign-in page's form, submits it the way the page's
// button does, and waits until the browser has followed the redirect back to the game's
// loopback listener. Chromium is driven over its DevTools protocol on loopback.
#include <fcntl.h>
#include <signal.h>
#include <simdjson.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/net/WebSocketClient.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int Fail(const std::string& why) {
    std::fprintf(stderr, "vex-chromium-sign-in: %s\n", why.c_str());
    return 1;
}

std::string Env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\u%04x", c);
                    out += hex;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// The headless browser: started in a profile folder of its own, killed and cleaned up at the end.
class Chromium {
public:
    ~Chromium() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            for (int i = 0; i < 100 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        if (!profile_.empty()) std::filesystem::remove_all(profile_, ignored);
    }

    bool Start(std::string& error) {
        char folder[] = "/tmp/vex-chromium-XXXXXX";
        if (!::mkdtemp(folder)) return (error = "no profile folder"), false;
        profile_ = folder;
        std::vector<std::string> args{Env("VEX_CHROMIUM", "chromium"), "--headless=new", "--disable-gpu",
                                      "--disable-dev-shm-usage", "--no-first-run", "--no-default-browser-check",
                                      "--disable-extensions", "--remote-debugging-address=127.0.0.1",
                                      "--remote-debugging-port=0", "--remote-allow-origins=*",
                                      "--user-data-dir=" + profile_, "about:blank"};
        // Chromium refuses to run as root inside its own sandbox (CI containers run as root).
        if (::geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The browser's own chatter (no D-Bus in a container, ...) stays out of the game's log.
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        const int rc = ::posix_spawnp(&pid_, argv[0], &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (rc != 0) {
            pid_ = -1;
            return (error = "cannot start " + args[0] + ": " + std::strerror(rc)), false;
        }
        return true;
    }

    // The DevTools port, once Chromium has written it.
    std::optional<int> Port(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            std::ifstream in(profile_ + "/DevToolsActivePort");
            int port = 0;
            if (in >> port && port > 0) return port;
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    std::string profile_;
};

std::optional<vex::HttpResponse> Fetch(const std::string& url) {
    vex::HttpClient client;
    vex::HttpRequest get;
    get.url = url;
    get.timeoutSeconds = 10;
    std::optional<vex::HttpResponse> answer;
    client.Send(std::move(get), [&answer](vex::HttpResponse&& r) { answer = std::move(r); });
    while (!answer) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return answer;
}

// One page of the browser over its DevTools socket: commands go out with an id and the
// answer with that id comes back.
class Page {
public:
    bool Open(const std::string& url, std::string& error) {
        if (!socket_.Connect(url)) return (error = socket_.LastError()), false;
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end) {
            for (vex::WebSocketEvent& e : socket_.Poll()) {
                if (e.kind == vex::WebSocketEvent::Kind::Opened) return true;
                if (e.kind == vex::WebSocketEvent::Kind::Error) return (error = e.text), false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return (error = "the DevTools socket did not open"), false;
    }

    // The command's "result" as JSON text, or nothing.
    std::optional<std::string> Call(const std::string& method, const std::string& params) {
        const int id = ++last_;
        socket_.Send("{\"id\":" + std::to_string(id) + ",\"method\":\"" + method + "\",\"params\":" + params + "}");
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end) {
            for (vex::WebSocketEvent& e : socket_.Poll()) {
                if (e.kind != vex::WebSocketEvent::Kind::Message) {
                    if (e.kind != vex::WebSocketEvent::Kind::Opened) return std::nullopt;
                    continue;
                }
                simdjson::dom::element root;
                int64_t answered = 0;
                if (parser_.parse(e.text).get(root) || root["id"].get_int64().get(answered) || answered != id) continue;
                simdjson::dom::element result;
                if (root["result"].get(result)) return std::nullopt;
                return simdjson::minify(result);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

    // Evaluates a script in the page; its string value ("" when it is not one).
    std::string Evaluate(const std::string& script) {
        const auto result = Call("Runtime.evaluate", "{\"expression\":" + JsonString(script) + ",\"returnByValue\":true}");
        if (!result) return {};
        simdjson::dom::element root;
        std::string_view value;
        if (parser_.parse(*result).get(root) || root["result"]["value"].get_string().get(value)) return {};
        return std::string(value);
    }

private:
    vex::WebSocketClient socket_;
    simdjson::dom::parser parser_;
    int last_ = 0;
};

// Asks the page `script` again and again until it answers `want`, at most `seconds`.
bool Until(Page& page, const std::string& script, const std::string& want, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (page.Evaluate(script) == want) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Fail("expected exactly one argument, the address");
    const std::string url = argv[1];
    const std::string name = Env("VEX_SIGN_IN_NAME", "Tester");
    std::smatch found;
    const std::regex redirectField("[?&]redirect_uri=([^&]*)");
    if (!std::regex_search(url, found, redirectField)) return Fail("no redirect_uri in " + url);
    // The listener's origin, percent-decoded just enough ("http%3A%2F%2F127.0.0.1%3A5000%2F...").
    std::string redirect = found[1];
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"%3A", ":"}, {"%2F", "/"}, {"%3a", ":"}, {"%2f", "/"}})
        for (size_t at = redirect.find(from); at != std::string::npos; at = redirect.find(from))
            redirect.replace(at, 3, to);
    const std::string back = redirect.substr(0, redirect.find('/', redirect.find("//") + 2) + 1);

    Chromium browser;
    std::string error;
    if (!browser.Start(error)) return Fail(error);
    const std::optional<int> port = browser.Port(30);
    if (!port) return Fail("Chromium did not open its DevTools port");
    const auto list = Fetch("http://127.0.0.1:" + std::to_string(*port) + "/json/list");
    if (!list || !list->ok || list->status != 200) return Fail("no DevTools page list");
    const std::regex socketField("\"webSocketDebuggerUrl\"\\s*:\\s*\"(ws://[^\"]+/page/[^\"]+)\"");
    std::smatch pageSocket;
    if (!std::regex_search(list->body, pageSocket, socketField)) return Fail("no page in " + list->body);
    Page page;
    if (!page.Open(pageSocket[1], error)) return Fail("DevTools: " + error);

    if (!page.Call("Page.navigate", "{\"url\":" + JsonString(url) + "}")) return Fail("cannot open " + url);
    if (!Until(page, "String(!!document.querySelector('form input[name=name]') && document.readyState === 'complete')",
               "true", 20))
        return Fail("no sign-in form at " + page.Evaluate("location.href"));
    // Typed into the field and sent with the page's own button, as a player does.
    const std::string submit = "(() => { const field = document.querySelector('form input[name=name]');"
                               " field.focus(); field.value = " + JsonString(name) + ";"
                               " field.form.querySelector('button[type=submit]').click(); return 'sent'; })()";
    if (page.Evaluate(submit) != "sent") return Fail("the form could not be sent");
    if (!Until(page, "String(location.href.startsWith(" + JsonString(back) + ") && document.readyState === 'complete')",
               "true", 20))
        return Fail("the browser did not come back to " + back + " but stands at " + page.Evaluate("location.href"));
    std::fprintf(stderr, "vex-chromium-sign-in: signed in as %s\n", name.c_str());
    return 0;
}
