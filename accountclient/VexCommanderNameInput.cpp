/*
 * Carries a nickname typed in a platform editor back to the frame loop through a mutex-guarded
 * queue that the callback and the bridge hold jointly. Opening first closes what came before,
 * which moves the session id on, and stamps a new callback with that id. The callback may complete
 * on another thread, even after the bridge is gone, because it keeps the queue alive itself.
 * Taking a result skips entries whose id is no longer current.
 */
#include "accountclient/VexCommanderNameInput.h"

#include <cstdio>

namespace vex {

// Made for one session: it remembers that session's id, so whatever it reports can be told
// apart from the results of later sessions.
class VexCommanderNameInput::Callback final : public CommanderNameCallback {
public:
    Callback(std::shared_ptr<Results> results, int32_t request) : results_(std::move(results)), request_(request) {}
    void Complete(std::optional<std::string> text, bool canceled) override {
        std::lock_guard lock(results_->mutex);
        results_->queue.push_back({request_, std::move(text), canceled});
    }

private:
    std::shared_ptr<Results> results_;
    int32_t request_;
};

VexCommanderNameInput::VexCommanderNameInput(CommanderNameEditor* editor, std::function<void(const std::string&)> warn)
    : editor_(editor), warn_(std::move(warn)) {}

VexCommanderNameInput::~VexCommanderNameInput() { Close(); }

void VexCommanderNameInput::Warn(const std::string& text) const {
    if (warn_)
        warn_(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

bool VexCommanderNameInput::Open(const std::optional<std::string>& text) {
    Close();
    active_ = true;
    callback_ = std::make_shared<Callback>(results_, request_);
    // The queue's mutex is not held here, so an editor that completes inside Show can queue its
    // result without a deadlock.
    if (!editor_ || !editor_->Show(text.value_or(std::string()), request_, callback_)) {
        Close();
        Warn("Native nickname editor unavailable; using keyboard fallback.");
        return false;
    }
    return true;
}

void VexCommanderNameInput::Close() {
    const int32_t closing = request_;
    const bool wasOpen = active_;
    active_ = false;
    // Moves on even when nothing was open: the first Open of a new object therefore runs as
    // session 1.
    ++request_;
    callback_.reset();
    // A session that never reached the editor has nothing to close there.
    if (wasOpen && editor_ && !editor_->Close(closing)) Warn("Could not close native nickname editor.");
}

bool VexCommanderNameInput::TryTakeResult(std::string& text, bool& canceled) {
    text.clear();
    canceled = false;
    std::lock_guard lock(results_->mutex);
    while (!results_->queue.empty()) {
        Result r = std::move(results_->queue.front());
        results_->queue.pop_front();
        // With results of sessions 1 and 2 queued and 2 open, the first is popped and skipped and
        // the second returned.
        if (!active_ || r.request != request_) continue;
        text = r.text.value_or(std::string());
        canceled = r.canceled;
        return true;
    }
    return false;
}

}  // namespace vex
