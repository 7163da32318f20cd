#pragma once
#include <optional>
#include <string>

#include "accounts/AccountService.h"
#include "server/TicketCheck.h"

namespace vex {

// The match server's link to the accounts: a ticket names its account, works once and only
// within its minute; ended matches and departures go into the histories.
class AccountTickets final : public TicketCheck {
public:
    explicit AccountTickets(AccountService& service) : service_(service) {}

    // With the nickname the match must show for him (not the one the join claims).
    std::optional<TicketHolder> RedeemCommander(const std::string& ticket) override {
        return service_.RedeemTicket(ticket);
    }
    void RecordMatch(const MatchRecord& match) override { service_.RecordMatch(match); }
    void RecordDeparture(const MatchRecord& match, const std::string& account) override {
        service_.RecordDeparture(match, account);
    }

private:
    AccountService& service_;
};

}  // namespace vex
