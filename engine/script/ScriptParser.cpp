/*
 * Turns script text into commands line by line: a line is split into tokens, a leading timing
 * updates the parse state, and the remaining words fill one command stamped with that timing.
 * ParseScriptMore does this on a copy of the caller's state and a local command list, handing both
 * over once the whole piece has parsed. ParseScript is the same run from a fresh state, and
 * LoadScriptFile feeds it a file's bytes. A failure travels up as false, with the reason in a
 * string the steps share and the line number added by ParseScriptMore.
 */
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/script/Script.h"

namespace vex {
namespace {

struct Token {
    std::string text;
    // The quotes themselves are stripped, so this flag is what lets numbers refuse a quoted word
    // and the text command demand one.
    bool quoted = false;
};

// Splits a line into words; a double-quoted word may hold spaces and the escapes \" \\ \n.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& why) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A # opens a comment only where a word could start: a#b stays one word, and quoted text
        // may hold a #.
        if (c == '#') break;
        if (c == '"') {
            Token t{{}, true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // As the very last character of the line a backslash has nothing to escape; it is
                // kept as it is and the text then fails as unterminated.
                if (d == '\\' && i < line.size()) {
                    const char e = line[i++];
                    t.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                } else {
                    t.text += d;
                }
            }
            if (!closed) {
                why = "unterminated text (missing closing \")";
                return false;
            }
            out.push_back(std::move(t));
            continue;
        }
        // Inside a bare word quotes are ordinary characters, so a"b is one word. After a closing
        // quote no space is needed: "a"b gives two.
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        out.push_back(Token{std::string(line.substr(i, j - i)), false});
        i = j;
    }
    return true;
}

// The whole token must be a finite number. from_chars stops at the first character it cannot use,
// so 2e leaves p short of the end and fails; inf and nan do parse, which is why isfinite is
// checked too.
bool Number(const Token& t, double& v) {
    if (t.quoted || t.text.empty()) return false;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    return ec == std::errc() && p == e && std::isfinite(v);
}

// Same whole-token rule: 2.5 fails because parsing stops at the dot, and a value too big for
// int64_t fails through ec.
bool Integer(const Token& t, int64_t& v) {
    if (t.quoted || t.text.empty()) return false;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    return ec == std::errc() && p == e;
}

// A cursor over one line's tokens. Next and Peek give null at the end, so callers test the pointer
// instead of counting words. The pointers stay good while the parser lives, since the list is not
// changed after construction; the string behind why_ must outlive the parser.
class LineParser {
public:
    LineParser(std::vector<Token> tokens, std::string& why) : t_(std::move(tokens)), why_(why) {}

    bool Done() const { return i_ >= t_.size(); }
    const Token* Peek() const { return Done() ? nullptr : &t_[i_]; }
    const Token* Next() { return Done() ? nullptr : &t_[i_++]; }
    bool Fail(std::string why) {
        why_ = std::move(why);
        return false;
    }
    bool NoMore() {
        if (Done()) return true;
        return Fail("unexpected '" + t_[i_].text + "'");
    }
    // p is written only when both numbers parse, and the values are narrowed to float.
    bool Point(glm::vec2& p, const std::string& usage) {
        double x, y;
        const Token* a = Next();
        const Token* b = Next();
        if (!a || !b || !Number(*a, x) || !Number(*b, y)) return Fail(usage);
        p = glm::vec2(float(x), float(y));
        return true;
    }

private:
    std::vector<Token> t_;
    size_t i_ = 0;
    std::string& why_;
};

// Fills c from the words after the command name; the caller has already set line and timing. A
// branch that succeeds ends in NoMore, so left-over words are an error: "quit now" is refused
// rather than run as quit.
bool ParseCommand(LineParser& p, const std::string& word, ScriptCommand& c) {
    using T = ScriptCommand::Type;
    using A = ScriptCommand::Action;
    if (word == "pointer") {
        c.type = T::Pointer;
        const std::string usage = "'pointer' needs down|move|up X Y [left|right|middle]";
        const Token* a = p.Next();
        if (!a) return p.Fail(usage);
        if (a->text == "down") c.action = A::Down;
        else if (a->text == "move") c.action = A::Move;
        else if (a->text == "up") c.action = A::Up;
        else return p.Fail(usage);
        if (!p.Point(c.position, usage)) return false;
        // The button is optional and stays Left when absent. A move does not look for one, so in
        // "pointer move 1 2 left" the last word reaches NoMore and is refused.
        if (const Token* b = p.Peek(); b && c.action != A::Move) {
            if (b->text == "left") c.button = MouseButton::Left;
            else if (b->text == "right") c.button = MouseButton::Right;
            else if (b->text == "middle") c.button = MouseButton::Middle;
            else return p.Fail("unknown mouse button '" + b->text + "' (left, right, middle)");
            p.Next();
        }
        return p.NoMore();
    }
    if (word == "touch") {
        c.type = T::Touch;
        const std::string usage = "'touch' needs ID began|moved|stationary|ended|cancelled X Y";
        int64_t id;
        const Token* a = p.Next();
        // The range is checked while the id is still 64 bits wide, so the narrowing to int below
        // cannot change it.
        if (!a || !Integer(*a, id) || id < 0 || id > 1000000) return p.Fail(usage);
        c.touchId = int(id);
        const Token* ph = p.Next();
        if (!ph) return p.Fail(usage);
        if (ph->text == "began") c.phase = TouchPhase::Began;
        else if (ph->text == "moved") c.phase = TouchPhase::Moved;
        else if (ph->text == "stationary") c.phase = TouchPhase::Stationary;
        else if (ph->text == "ended") c.phase = TouchPhase::Ended;
        else if (ph->text == "cancelled" || ph->text == "canceled") c.phase = TouchPhase::Canceled;
        else return p.Fail("unknown touch phase '" + ph->text + "'");
        if (!p.Point(c.position, usage)) return false;
        return p.NoMore();
    }
    if (word == "key") {
        c.type = T::Key;
        const std::string usage = "'key' needs down|up|press NAME";
        const Token* a = p.Next();
        const Token* k = p.Next();
        if (!a || !k) return p.Fail(usage);
        if (a->text == "down") c.action = A::Down;
        else if (a->text == "up") c.action = A::Up;
        else if (a->text == "press") c.action = A::Press;
        else return p.Fail(usage);
        c.key = KeyFromName(k->text);
        if (c.key == Key::None) return p.Fail("unknown key '" + k->text + "'");
        return p.NoMore();
    }
    if (word == "text") {
        c.type = T::Text;
        const Token* a = p.Next();
        // An empty quoted string passes: the test is on the quotes, not on the length.
        if (!a || !a->quoted) return p.Fail("'text' needs a quoted string, e.g. text \"abc\"");
        c.text = a->text;
        return p.NoMore();
    }
    if (word == "wheel") {
        c.type = T::Wheel;
        double dy;
        const Token* a = p.Next();
        if (!a || !Number(*a, dy)) return p.Fail("'wheel' needs a number of steps");
        c.wheel = float(dy);
        return p.NoMore();
    }
    if (word == "pause") {
        c.type = T::Pause;
        const Token* a = p.Next();
        if (!a || (a->text != "on" && a->text != "off")) return p.Fail("'pause' needs on or off");
        c.pause = a->text == "on";
        return p.NoMore();
    }
    if (word == "skip") {
        c.type = T::Skip;
        int64_t n;
        const Token* a = p.Next();
        if (!a || !Integer(*a, n) || n < 1) return p.Fail("'skip' needs a number of frames (1 or more)");
        c.frames = n;
        return p.NoMore();
    }
    if (word == "shot" || word == "dump") {
        c.type = word == "shot" ? T::Shot : T::Dump;
        const std::string ext = word == "shot" ? ".png" : ".json";
        const Token* a = p.Next();
        // The name must be longer than the extension, so ".json" alone is refused; this test also
        // has to come first, as it keeps the unsigned subtraction after it from wrapping.
        if (!a || a->text.size() <= ext.size() || a->text.compare(a->text.size() - ext.size(), ext.size(), ext) != 0)
            return p.Fail("'" + word + "' needs a file name ending in " + ext);
        c.text = a->text;
        return p.NoMore();
    }
    if (word == "quit") {
        c.type = T::Quit;
        return p.NoMore();
    }
    return p.Fail("unknown command '" + word + "'");
}

}  // namespace

bool ParseScriptMore(std::string_view text, ScriptParseState& state, Script& out, std::string& error) {
    ScriptParseState st = state;
    std::vector<ScriptCommand> added;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty() && end == text.size()) break;  // nothing after the last newline
        const int lineNo = ++st.lineNo;
        std::string why;
        auto fail = [&](const std::string& w) {
            error = "line " + std::to_string(lineNo) + ": " + w;
            return false;
        };
        std::vector<Token> tokens;
        if (!Tokenize(line, tokens, why)) return fail(why);
        if (tokens.empty()) {
            if (end == text.size()) break;
            continue;
        }
        LineParser p(std::move(tokens), why);
        const Token* first = p.Next();
        if (first->text == "at" || first->text == "frame") {
            const Token* v = p.Next();
            if (first->text == "at") {
                double t;
                if (!v || !Number(*v, t) || t < 0) return fail("'at' needs a time in seconds (0 or more)");
                // Compared only with earlier "at" times; frames have their own latest value, so
                // the two kinds may be mixed freely. An equal time passes.
                if (t < st.lastAt) return fail("time goes backwards (" + v->text + " after an earlier, later time)");
                st.byFrame = false;
                st.at = st.lastAt = t;
            } else {
                int64_t f;
                if (!v || !Integer(*v, f) || f < 1) return fail("'frame' needs a frame number (1 or more)");
                if (f < st.lastFrame) return fail("frame goes backwards (" + v->text + " after a later frame)");
                st.byFrame = true;
                st.frame = st.lastFrame = f;
            }
            st.relative = false;
            // On a last line without a newline pos is already past the end, so this also ends the
            // loop.
            if (p.Done()) continue;  // a bare timing line
            first = p.Next();
        } else if (first->text == "next" || first->text == "after") {
            int64_t n = 1;
            if (first->text == "after") {
                const Token* v = p.Next();
                if (!v || !Integer(*v, n) || n < 0) return fail("'after' needs a number of frames (0 or more)");
            }
            st.relative = true;
            // A second bare timing replaces the first: "after 10" and then "after 3" waits 3
            // frames.
            st.pendingAfter = n;
            if (p.Done()) continue;  // a bare timing line
            first = p.Next();
        }
        if (first->quoted) return fail("a command cannot be quoted text");
        ScriptCommand c;
        c.line = lineNo;
        // Relative delays count frames, so byFrame is set even if an "at" was in force before.
        c.byFrame = st.relative || st.byFrame;
        c.frame = st.frame;
        c.at = st.at;
        c.relative = st.relative;
        c.after = st.relative ? st.pendingAfter : 0;
        // The first command uses the delay up. After a bare "after 10" the next command gets 10
        // and the one below it 0, which puts both in the same frame.
        st.pendingAfter = 0;
        // ParseCommand has left its reason in why, through the reference p holds.
        if (!ParseCommand(p, first->text, c)) return fail(why);
        added.push_back(std::move(c));
        if (end == text.size()) break;
    }
    // No check is left that could refuse the piece, so commands and state are handed over
    // together.
    for (auto& c : added) out.commands.push_back(std::move(c));
    state = st;
    return true;
}

bool ParseScript(std::string_view text, Script& out, std::string& error) {
    out.commands.clear();
    Script result;
    ScriptParseState state;
    if (!ParseScriptMore(text, state, result, error)) return false;
    out = std::move(result);
    return true;
}

bool LoadScriptFile(const std::string& path, Script& out, std::string& error) {
    // Binary mode keeps the bytes as written; the \r of a Windows line ending is then skipped as a
    // blank by Tokenize.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the script";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string why;
    if (!ParseScript(ss.str(), out, why)) {
        error = path + ":" + why.substr(5);  // "line 3: x" -> "path:3: x"
        return false;
    }
    return true;
}

}  // namespace vex
