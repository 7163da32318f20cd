#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

namespace vex {

// Open sockets, in all and per client address, against their caps. The acceptor asks before a
// socket gets a session; the session gives its place back when it ends (a Place does that on
// destruction, so no path can forget it).
class ConnectionCounter {
public:
    // 0: no cap.
    ConnectionCounter(int32_t maxTotal, int32_t maxPerAddress) : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {}

    enum class Verdict : uint8_t { Taken, ServerFull, AddressFull };
    Verdict Take(const std::string& address);
    void Release(const std::string& address);

    int32_t Total() const { return total_; }
    int32_t Of(const std::string& address) const;
    size_t Addresses() const { return perAddress_.size(); }
    void SetMaxTotal(int32_t maxTotal) { maxTotal_ = maxTotal; }
    int32_t MaxTotal() const { return maxTotal_; }

    // A place taken: released when it goes.
    class Place {
    public:
        Place() = default;
        Place(ConnectionCounter* counter, std::string address) : counter_(counter), address_(std::move(address)) {}
        ~Place() {
            if (counter_) counter_->Release(address_);
        }
        Place(Place&& o) noexcept : counter_(o.counter_), address_(std::move(o.address_)) { o.counter_ = nullptr; }
        Place& operator=(Place&&) = delete;
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        const std::string& Address() const { return address_; }

    private:
        ConnectionCounter* counter_ = nullptr;
        std::string address_;
    };

private:
    int32_t maxTotal_;
    int32_t maxPerAddress_;
    int32_t total_ = 0;
    std::unordered_map<std::string, int32_t> perAddress_;
};

}  // namespace vex
