#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vex {

// What one client address may make the rooms hold: rooms it opened that are still open, and
// "join" commands in the last minute. An address with nothing counted has no entry, so the
// table stays as small as the set of addresses that are doing something right now.
class AddressLimits {
public:
    AddressLimits(int32_t maxRooms, int32_t joinsPerMinute) : maxRooms_(maxRooms), joinsPerMinute_(joinsPerMinute) {}

    // Counts one "join" at now; false (and nothing counted) when the address has used up the
    // last minute's allowance. A limit of 0 means no limit.
    bool TakeJoin(std::string_view address, double now);
    // Whether the address may open one more room.
    bool MayOpenRoom(std::string_view address) const;
    void RoomOpened(std::string_view address);
    void RoomClosed(std::string_view address);
    int32_t RoomsOf(std::string_view address) const;
    // Forgets join times older than a minute and addresses with nothing left counted.
    void Prune(double now);
    size_t Addresses() const { return table_.size(); }

private:
    struct Record {
        int32_t rooms = 0;
        std::deque<double> joins;  // times of the last minute's joins, oldest first
    };
    static void ForgetOld(Record& r, double now);

    int32_t maxRooms_;
    int32_t joinsPerMinute_;
    std::unordered_map<std::string, Record> table_;
};

}  // namespace vex
