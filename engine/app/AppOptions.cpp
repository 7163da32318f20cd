/*
 * Turns the command line into an AppOptions value and looks things up among the arguments it did
 * not recognise. Parsing walks the list once and fills a local copy, which replaces the caller's
 * options only when everything was accepted; on failure those stay as they were and error holds
 * the reason. Unknown arguments are not errors but collect in rest, where Has and ValueOf search.
 */
#include "engine/app/AppOptions.h"

#include <charconv>
#include <cmath>

namespace vex {
namespace {

// The whole text must be a number: "12" passes, while "12px", "+5", an empty text and an
// overflowing value fail.
bool ParseInt(std::string_view s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseSize(std::string_view s, int& w, int& h) {
    // Splits at the first x, so "16x9x2" fails because "9x2" is not a number.
    const size_t x = s.find('x');
    if (x == std::string_view::npos) return false;
    if (!ParseInt(s.substr(0, x), w) || !ParseInt(s.substr(x + 1), h)) return false;
    return w >= 1 && h >= 1 && w <= 16384 && h <= 16384;
}

}  // namespace

bool AppOptions::Has(std::string_view arg) const {
    for (const auto& a : rest)
        if (a == arg) return true;
    return false;
}

std::string AppOptions::ValueOf(std::string_view name) const {
    // Stops one short of the end so a value can follow. The first match wins, and a name in last
    // place gives the same empty text as a missing one.
    for (size_t i = 0; i + 1 < rest.size(); ++i)
        if (rest[i] == name) return rest[i + 1];
    return {};
}

bool ParseCommandLine(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    AppOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* usage, std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs " + usage;
                return false;
            }
            // Takes the next argument whatever it looks like: "--script --stats" names a file
            // "--stats".
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script-follow") {
            o.scriptFollow = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--mobile-preview") {
            o.mobilePreview = true;
        } else if (a == "--size") {
            if (!value("WxH, e.g. 1600x900", v)) return false;
            if (!ParseSize(v, o.width, o.height)) {
                error = "--size needs WxH with sides from 1 to 16384, got '" + v + "'";
                return false;
            }
            o.sizeGiven = true;
        } else if (a == "--fixed-dt") {
            if (!value("seconds per frame, e.g. 0.0166", v)) return false;
            double d = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
            // Written as !(d > 0) so that "nan", which from_chars accepts, is refused too.
            if (ec != std::errc() || p != v.data() + v.size() || !(d > 0) || d > 1) {
                error = "--fixed-dt needs seconds above 0 and at most 1, got '" + v + "'";
                return false;
            }
            o.fixedDt = d;
        } else if (a == "--script") {
            if (!value("a script file", v)) return false;
            o.script = v;
        } else {
            o.rest.push_back(a);
        }
    }
    // Checked after the loop, so the two options may come in either order.
    if (o.scriptFollow && o.script.empty()) {
        error = "--script-follow needs --script FILE";
        return false;
    }
    out = std::move(o);
    return true;
}

bool ParseCommandLine(int argc, const char* const* argv, AppOptions& out, std::string& error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return ParseCommandLine(args, out, error);
}

}  // namespace vex
