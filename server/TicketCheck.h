#pragma once
#include <optional>
#include <string>

#include "online/VexCosmeticLoadout.h"

namespace vex {

// Checks a one-use match ticket from the account service. The account service fills this in;
// until it does, only guests (no ticket) can play, and a ticket is never taken on trust.
class TicketCheck {
public:
    virtual ~TicketCheck() = default;
    // True when the ticket is valid; account then names the signed-in commander.
    virtual bool Redeem(const std::string& ticket, std::string& account) = 0;
    // The cosmetics the commander of an account wears, for the room's and match's player
    // lists; none without a collection (and always none without an account service).
    virtual std::optional<VexCosmeticLoadout> Loadout(const std::string& account) { return std::nullopt; }
};

class NoAccountTickets final : public TicketCheck {
public:
    bool Redeem(const std::string&, std::string&) override { return false; }
};

}  // namespace vex
