/*
 * Keeps a total and a count per address; each Taken verdict must be matched by one Release with
 * the same address.
 */
#include "server/ConnectionCounter.h"

namespace vex {

ConnectionCounter::Verdict ConnectionCounter::Take(const std::string& address) {
    if (maxTotal_ > 0 && total_ >= maxTotal_) return Verdict::ServerFull;
    // An entry created here does not stay at zero: a new address is under its cap, so it is
    // counted below.
    int32_t& mine = perAddress_[address];
    if (maxPerAddress_ > 0 && mine >= maxPerAddress_) return Verdict::AddressFull;
    ++mine;
    ++total_;
    return Verdict::Taken;
}

void ConnectionCounter::Release(const std::string& address) {
    auto it = perAddress_.find(address);
    if (it == perAddress_.end()) return;
    --total_;
    if (--it->second <= 0) perAddress_.erase(it);
}

int32_t ConnectionCounter::Of(const std::string& address) const {
    auto it = perAddress_.find(address);
    return it == perAddress_.end() ? 0 : it->second;
}

}  // namespace vex
