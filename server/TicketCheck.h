#pragma once
#include <optional>
#include <string>

#include "accounts/MatchRecord.h"
#include "online/VexCosmeticLoadout.h"

namespace vex {

// The commander a match ticket was issued to: his account, the nickname the match shows and
// the cosmetics he wears (none when his collection cannot be read).
struct TicketHolder {
    std::string account;
    std::string nick;
    std::optional<VexCosmeticLoadout> cosmetics = std::nullopt;
};

// What the rooms need of the account service: one-use match tickets redeemed, and the matches
// of signed-in players written into their histories. Every call may wait on a database, so the
// rooms never make one on their own thread (ServerOutput::RunAside); implementations are safe to
// call from any thread. Until the account service fills this in, only guests (no ticket) can
// play, and a ticket is never taken on trust.
class TicketCheck {
public:
    virtual ~TicketCheck() = default;
    // The ticket's commander when it is valid, unused and fresh; it is spent either way.
    virtual std::optional<TicketHolder> RedeemCommander(const std::string& ticket) = 0;
    // An online match has ended: every seat with an account gets its entry.
    virtual void RecordMatch(const MatchRecord&) {}
    // A signed-in player left a running match, or his place in it expired: his seat alone is
    // recorded, as abandoned.
    virtual void RecordDeparture(const MatchRecord&, const std::string& /*account*/) {}

    // True when the ticket is valid; account then names the signed-in commander.
    bool Redeem(const std::string& ticket, std::string& account) {
        const std::optional<TicketHolder> holder = RedeemCommander(ticket);
        if (holder) account = holder->account;
        return holder.has_value();
    }
};

class NoAccountTickets final : public TicketCheck {
public:
    std::optional<TicketHolder> RedeemCommander(const std::string&) override { return std::nullopt; }
};

}  // namespace vex
