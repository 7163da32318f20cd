/*
 * Keeps in memory what a GameServer would send over the network and builds encoded commands to
 * feed it. Sent texts are stored encoded per connection, and Last and Count decode them anew on
 * each call, so a test reads messages rather than raw text. Work handed to RunAside either goes to
 * the base class or waits in held until the test calls RunHeld. No lock guards the containers, so
 * the test must keep the server's calls and its own reads from overlapping.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "online/NetProtocol.h"
#include "server/GameServer.h"

namespace vex::test {

// A transport that keeps what the server sent, per connection.
class RecordingOutput final : public ServerOutput {
public:
    void Send(ConnectionId id, std::string text) override { sent[id].push_back(std::move(text)); }
    void Close(ConnectionId id, CloseWhy why) override { closed[id] = why; }

    // The last message of a type to id, decoded; type empty when none.
    NetMessage Last(ConnectionId id, const std::string& type) const {
        NetMessage m;
        auto it = sent.find(id);
        if (it == sent.end()) return m;
        // Going from newest to oldest makes the first match the latest: after lobby, state, lobby,
        // asking for "lobby" returns the third text.
        for (auto t = it->second.rbegin(); t != it->second.rend(); ++t) {
            NetMessage candidate;
            if (NetProtocol::Decode(*t, candidate) && candidate.type == type) return candidate;
        }
        return m;
    }
    size_t Count(ConnectionId id, const std::string& type) const {
        size_t n = 0;
        auto it = sent.find(id);
        if (it == sent.end()) return 0;
        for (const std::string& t : it->second) {
            NetMessage m;
            if (NetProtocol::Decode(t, m) && m.type == type) ++n;
        }
        return n;
    }
    // Forgets the sent texts alone; closed and held keep what they had.
    void Clear() { sent.clear(); }

    // With holdAside set, work meant for another thread (a ticket's redemption, a match record)
    // waits here until RunHeld: a database that takes its time.
    bool RunAside(Aside work) override {
        if (!holdAside) return ServerOutput::RunAside(std::move(work));
        held.push_back(std::move(work));
        return true;
    }
    void RunHeld() {
        std::vector<Aside> work;
        // The swap empties held before any work runs, so work that queues more waits for the next
        // RunHeld instead of growing the vector being walked.
        work.swap(held);
        for (Aside& w : work)
            if (std::function<void()> then = w()) then();
    }

    bool holdAside = false;
    std::vector<Aside> held;
    std::map<ConnectionId, std::vector<std::string>> sent;
    std::map<ConnectionId, CloseWhy> closed;  // and why
};

inline std::string JoinText(const std::string& mode, const std::string& gameMode, const std::string& name = "Gracz",
                            const std::string& code = "") {
    NetCommand c;
    c.type = "join";
    c.mode = mode;
    c.gameMode = gameMode;
    c.name = name;
    c.code = code;
    return NetProtocol::Encode(c);
}

inline std::string TicketJoinText(const std::string& mode, const std::string& gameMode, const std::string& name,
                                  const std::string& ticket, const std::string& code = "") {
    NetCommand c;
    c.type = "join";
    c.mode = mode;
    c.gameMode = gameMode;
    c.name = name;
    c.code = code;
    c.authTicket = ticket;
    return NetProtocol::Encode(c);
}

// All four fields are set whatever the type, so a plain "leave" carries ready false, an empty
// action and target 0.
inline std::string CommandText(const std::string& type, bool ready = false, const std::string& action = "",
                               int32_t target = 0) {
    NetCommand c;
    c.type = type;
    c.ready = ready;
    c.action = action;
    c.target = target;
    return NetProtocol::Encode(c);
}

}  // namespace vex::test
