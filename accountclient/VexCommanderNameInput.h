#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "accountclient/CommanderNameEditor.h"

namespace vex {

// The bridge to the platform's native nickname editor: opens and closes it and hands its
// result, which arrives on a platform thread, to the frame loop. Every session has an id;
// Close moves to the next one, so a result of a closed session is dropped. Without an editor
// (the desktop) Open always returns false and the caller edits the name its own way.
//
//   if (!nameInput.Open(playerName)) { ...the on-screen keyboard or the text field... }
//   every frame while editing: if (nameInput.TryTakeResult(text, canceled)) { ...; nameInput.Close(); }
class VexCommanderNameInput {
public:
    // editor may be null: there is no native editor on this platform.
    explicit VexCommanderNameInput(CommanderNameEditor* editor = nullptr,
                                   std::function<void(const std::string&)> warn = {});
    ~VexCommanderNameInput();
    VexCommanderNameInput(const VexCommanderNameInput&) = delete;
    VexCommanderNameInput& operator=(const VexCommanderNameInput&) = delete;

    // True when the native editor was shown; false: use the fallback.
    bool Open(const std::optional<std::string>& text);
    void Close();
    // The first result of the current session, if one has arrived; a missing text reads as "".
    bool TryTakeResult(std::string& text, bool& canceled);

    bool Active() const { return active_; }
    int32_t Request() const { return request_; }

    struct Result {
        int32_t request = 0;
        std::optional<std::string> text;
        bool canceled = false;
    };

private:
    class Callback;
    struct Results {
        std::mutex mutex;
        std::deque<Result> queue;
    };

    void Warn(const std::string& text) const;

    CommanderNameEditor* editor_;
    std::function<void(const std::string&)> warn_;
    std::shared_ptr<Results> results_ = std::make_shared<Results>();
    std::shared_ptr<Callback> callback_;
    bool active_ = false;
    int32_t request_ = 0;
};

}  // namespace vex
