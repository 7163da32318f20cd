/*
 * Redeems a ticket at the account service and hands out the holder's account.
 */
#include "accounts/AccountTickets.h"

namespace vex {

// A refused ticket leaves `account` as the caller passed it.
bool AccountTickets::Redeem(const std::string& ticket, std::string& account) {
    const auto holder = service_.RedeemTicket(ticket);
    if (!holder) return false;
    account = holder->account;
    return true;
}

}  // namespace vex
