#pragma once
#include <functional>
#include <optional>
#include <string>

namespace vex {

// What the match connection needs of the account: whether a commander is signed in, a one-use
// match ticket for him, and the account's status line when no ticket could be had. The account
// component implements it; results arrive on the frame thread.
class MatchTickets {
public:
    virtual ~MatchTickets() = default;
    virtual bool SignedIn() const = 0;
    // Calls done once with the ticket, or with nothing when none could be obtained.
    virtual void Ticket(std::function<void(std::optional<std::string>)> done) = 0;
    virtual std::string Status() const = 0;
};

}  // namespace vex
