#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace vex {

// Sent texts keep their memory for the next snapshot: a snapshot is several kilobytes, and a
// fresh allocation and free of one per player ten times a second was a good part of a busy
// server's time in malloc. Bounded in bytes, so one burst of huge snapshots is not kept, and
// trimmed to what is in use, so memory a burst took goes back once it is over. One thread
// (the network thread) uses it.
class TextPool {
public:
    std::string Take() {
        if (spare_.empty()) {
            lowWater_ = 0;
            return {};
        }
        std::string text = std::move(spare_.back());
        spare_.pop_back();
        bytes_ -= text.capacity();
        text.clear();
        if (spare_.size() < lowWater_) lowWater_ = spare_.size();
        return text;
    }
    void Give(std::string&& text) {
        const size_t size = text.capacity();
        if (size < kSmallest || bytes_ + size > kMaxBytes) {
            std::string().swap(text);
            return;
        }
        bytes_ += size;
        spare_.push_back(std::move(text));
    }
    // Frees the spares no one took since the last call (the fewest that were left over at any
    // moment): a steady load keeps its texts, a load that has gone gives them back. Returns
    // the bytes freed.
    size_t Trim() {
        size_t freed = 0;
        for (size_t i = 0; i < lowWater_ && !spare_.empty(); ++i) {
            freed += spare_.back().capacity();
            spare_.pop_back();
        }
        bytes_ -= freed;
        spare_.shrink_to_fit();
        lowWater_ = spare_.size();
        return freed;
    }
    size_t Bytes() const { return bytes_; }
    size_t Count() const { return spare_.size(); }

private:
    static constexpr size_t kSmallest = 1024;  // smaller texts cost little to allocate
    static constexpr size_t kMaxBytes = size_t(32) << 20;
    std::vector<std::string> spare_;
    size_t bytes_ = 0;
    size_t lowWater_ = 0;
};

}  // namespace vex
