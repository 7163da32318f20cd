#pragma once
#include <memory>
#include <string>
#include <vector>

#include "accounts/AccountSystem.h"
#include "releases/AnalyticsService.h"
#include "releases/UpdatesService.h"
#include "server/HttpEndpoint.h"
#include "server/ServerSettings.h"
#include "server/TicketCheck.h"

namespace vex {

// The services vexmora-server mounts on its port beside the matches, opened from its settings:
// the account service always (SQLite in the data directory unless another database is named),
// the updates when a folder is given, the analytics unless switched off.
//
//   auto services = ServerServices::Open(settings, error);
//   WebSocketServer server(settings, services->Tickets(), services->Routes());
class ServerServices {
public:
    // Makes the data directory when it is missing. Nothing (and why) when it cannot be made, a
    // database cannot be opened, a key file read or the updates folder found.
    static std::unique_ptr<ServerServices> Open(const ServerSettings& settings, std::string& error);

    // Every route, for the server; the services must outlive it.
    std::vector<HttpRoute> Routes();
    TicketCheck& Tickets() { return accounts_->Tickets(); }
    AccountSystem& Accounts() { return *accounts_; }
    UpdatesService* Updates() { return updates_.get(); }
    AnalyticsService* Analytics() { return analytics_.get(); }
    // One line for the log: what is on and where it keeps its data (never a password).
    std::string Summary() const { return summary_; }

private:
    ServerServices() = default;

    std::unique_ptr<AccountSystem> accounts_;
    std::unique_ptr<UpdatesService> updates_;
    std::unique_ptr<AnalyticsService> analytics_;
    std::string summary_;
};

}  // namespace vex
