/*
 * Counts joins and open rooms per client address in one table. TakeJoin checks and counts in one
 * step, but MayOpenRoom only asks: the caller must report RoomOpened, and later RoomClosed with
 * the same address.
 */
#include "server/AddressLimits.h"

namespace vex {
namespace {
constexpr double kJoinWindow = 60.0;
}  // namespace

void AddressLimits::ForgetOld(Record& r, double now) {
    while (!r.joins.empty() && r.joins.front() <= now - kJoinWindow) r.joins.pop_front();
}

bool AddressLimits::TakeJoin(std::string_view address, double now) {
    if (joinsPerMinute_ <= 0) return true;
    Record& r = table_[std::string(address)];
    ForgetOld(r, now);
    // Old joins are already gone, so the size covers the last 60 seconds: with a limit of 3, joins
    // at 0, 10 and 20 refuse one at 59 and allow one at 60.
    if (static_cast<int32_t>(r.joins.size()) >= joinsPerMinute_) return false;
    r.joins.push_back(now);
    return true;
}

bool AddressLimits::MayOpenRoom(std::string_view address) const {
    return maxRooms_ <= 0 || RoomsOf(address) < maxRooms_;
}

void AddressLimits::RoomOpened(std::string_view address) { ++table_[std::string(address)].rooms; }

void AddressLimits::RoomClosed(std::string_view address) {
    auto it = table_.find(std::string(address));
    if (it == table_.end()) return;
    if (it->second.rooms > 0) --it->second.rooms;
    // Joins still counted keep the entry until Prune.
    if (it->second.rooms == 0 && it->second.joins.empty()) table_.erase(it);
}

int32_t AddressLimits::RoomsOf(std::string_view address) const {
    auto it = table_.find(std::string(address));
    return it == table_.end() ? 0 : it->second.rooms;
}

void AddressLimits::Prune(double now) {
    for (auto it = table_.begin(); it != table_.end();) {
        ForgetOld(it->second, now);
        if (it->second.rooms == 0 && it->second.joins.empty())
            it = table_.erase(it);
        else
            ++it;
    }
}

}  // namespace vex
