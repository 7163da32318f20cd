#pragma once
#include <string>

namespace vex {

// Checks a one-use match ticket from the account service. The account service fills this in;
// until it does, only guests (no ticket) can play, and a ticket is never taken on trust.
class TicketCheck {
public:
    virtual ~TicketCheck() = default;
    // True when the ticket is valid; account then names the signed-in commander.
    virtual bool Redeem(const std::string& ticket, std::string& account) = 0;
};

class NoAccountTickets final : public TicketCheck {
public:
    bool Redeem(const std::string&, std::string&) override { return false; }
};

}  // namespace vex
