// The native nickname editor's bridge: the desktop's "no native editor" fallback, sessions
// that make late results harmless, and results handed over from another thread.
#include <gtest/gtest.h>

#include <thread>

#include "accountclient/VexCommanderNameInput.h"

namespace vex::test {
namespace {

class FakeEditor final : public CommanderNameEditor {
public:
    // Keeps the callback of each session, so a test can complete an old one after a newer one has
    // opened.
    bool Show(const std::string& text, int32_t request, std::shared_ptr<CommanderNameCallback> cb) override {
        shown.push_back({text, request});
        callbacks.push_back(std::move(cb));
        return shows;
    }
    // The request is recorded even when closes is false, so a refused close still shows up as an
    // attempt.
    bool Close(int32_t request) override {
        closed.push_back(request);
        return closes;
    }
    bool shows = true;
    bool closes = true;
    std::vector<std::pair<std::string, int32_t>> shown;
    std::vector<int32_t> closed;
    std::vector<std::shared_ptr<CommanderNameCallback>> callbacks;
};

// Fn captures this, so a Logged has to outlive the input that holds the function; the tests
// declare it first for that reason.
struct Logged {
    std::vector<std::string> lines;
    std::function<void(const std::string&)> Fn() {
        return [this](const std::string& s) { lines.push_back(s); };
    }
};

TEST(VexCommanderNameInput, WithoutANativeEditorEveryOpenFallsBackAndSaysSo) {
    Logged log;
    VexCommanderNameInput input(nullptr, log.Fn());
    // Two rounds show that the message comes with each failed Open and not just the first.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_FALSE(input.Open(std::string("Kelda")));
        EXPECT_FALSE(input.Active());
        ASSERT_EQ(log.lines.size(), static_cast<size_t>(attempt));
        EXPECT_EQ(log.lines.back(), "Native nickname editor unavailable; using keyboard fallback.");
    }
    // Both outputs start with values the call must overwrite, which proves that TryTakeResult
    // resets them even when it returns false.
    std::string text = "x";
    bool canceled = true;
    EXPECT_FALSE(input.TryTakeResult(text, canceled));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(canceled);
}

TEST(VexCommanderNameInput, AnEditorThatWillNotShowFallsBackToo) {
    Logged log;
    FakeEditor editor;
    // Here an editor exists but refuses to show, and the caller must see the same false and the
    // same log line as with no editor.
    editor.shows = false;
    VexCommanderNameInput input(&editor, log.Fn());
    EXPECT_FALSE(input.Open(std::nullopt));
    ASSERT_EQ(editor.shown.size(), 1u);
    EXPECT_EQ(editor.shown[0].first, "") << "no text is shown as an empty one";
    EXPECT_FALSE(input.Active());
    EXPECT_EQ(log.lines.back(), "Native nickname editor unavailable; using keyboard fallback.");
}

TEST(VexCommanderNameInput, OnlyTheCurrentSessionsResultIsTaken) {
    Logged log;
    FakeEditor editor;
    VexCommanderNameInput input(&editor, log.Fn());
    ASSERT_TRUE(input.Open(std::string("Ala")));
    ASSERT_TRUE(input.Open(std::string("Ola")));  // the first session is closed by the second
    ASSERT_EQ(editor.shown.size(), 2u);
    EXPECT_NE(editor.shown[0].second, editor.shown[1].second);
    // Exactly one close, carrying the first request's number: the second Open must not close its
    // own session.
    EXPECT_EQ(editor.closed, std::vector<int32_t>{editor.shown[0].second});

    // The stale result is delivered first, so an input that ignored session numbers could hand out
    // "stara" here.
    std::thread platform([&] {
        editor.callbacks[0]->Complete(std::string("stara"), false);
        editor.callbacks[1]->Complete(std::nullopt, true);
    });
    // Joining first guarantees that both results were delivered before this thread looks for one.
    platform.join();
    std::string text;
    bool canceled = false;
    ASSERT_TRUE(input.TryTakeResult(text, canceled));
    EXPECT_EQ(text, "") << "a missing text reads as empty";
    EXPECT_TRUE(canceled);
    // A result can be taken once; the second call finds nothing.
    EXPECT_FALSE(input.TryTakeResult(text, canceled));

    // A result after the editor was closed is dropped.
    input.Close();
    editor.callbacks[1]->Complete(std::string("spóźniona"), false);
    EXPECT_FALSE(input.TryTakeResult(text, canceled));
    EXPECT_TRUE(log.lines.empty());
}

TEST(VexCommanderNameInput, AFailedCloseIsLoggedAndTheSessionStillEnds) {
    Logged log;
    FakeEditor editor;
    editor.closes = false;
    VexCommanderNameInput input(&editor, log.Fn());
    ASSERT_TRUE(input.Open(std::string("Ala")));
    // Remembered so that the test can show Close moves the request number on even though the
    // editor refused.
    const int32_t session = input.Request();
    input.Close();
    EXPECT_FALSE(input.Active());
    EXPECT_NE(input.Request(), session);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Could not close native nickname editor.");
    input.Close();  // nothing open: nothing to close, nothing logged
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace vex::test
