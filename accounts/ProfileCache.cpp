#include "accounts/ProfileCache.h"

#include <algorithm>
#include <vector>

namespace vex {

std::shared_ptr<const std::string> ProfileCache::Find(const std::string& account, int64_t version) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(account);
    if (it == entries_.end() || it->second.version != version) return nullptr;
    it->second.used = ++clock_;
    return it->second.json;
}

void ProfileCache::Put(const std::string& account, int64_t version, std::shared_ptr<const std::string> json) {
    if (capacity_ == 0) return;
    std::lock_guard lock(mutex_);
    auto it = entries_.find(account);
    if (it != entries_.end()) {
        // A slower request must not put back an older copy over a newer one.
        if (it->second.version <= version) it->second = {version, ++clock_, std::move(json)};
        return;
    }
    if (entries_.size() >= capacity_) {
        // Drop the least recently used half: one pass now and then instead of upkeep per call.
        std::vector<uint64_t> uses;
        uses.reserve(entries_.size());
        for (const auto& [_, e] : entries_) uses.push_back(e.used);
        const auto middle = uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2);
        std::nth_element(uses.begin(), middle, uses.end());
        const uint64_t cut = *middle;
        std::erase_if(entries_, [cut](const auto& e) { return e.second.used <= cut; });
    }
    entries_.emplace(account, Entry{version, ++clock_, std::move(json)});
}

}  // namespace vex
