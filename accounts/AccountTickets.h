#pragma once
#include <optional>
#include <string>

#include "accounts/AccountService.h"
#include "server/TicketCheck.h"

namespace vex {

// The match server's ticket check, against the account store: a ticket names its account,
// works once and only within its minute.
class AccountTickets final : public TicketCheck {
public:
    explicit AccountTickets(AccountService& service) : service_(service) {}

    // account receives the account id of the ticket's commander.
    bool Redeem(const std::string& ticket, std::string& account) override;
    // The same, with the nickname the match must show for him (not the one the join claims).
    std::optional<TicketHolder> RedeemCommander(const std::string& ticket) { return service_.RedeemTicket(ticket); }
    std::optional<VexCosmeticLoadout> Loadout(const std::string& account) override { return service_.Loadout(account); }

private:
    AccountService& service_;
};

}  // namespace vex
