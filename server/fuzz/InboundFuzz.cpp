// Feeds the server's inbound handling whatever a hostile client could send: the input is a
// script of messages (one a line) from three connections, with the clock moving between them,
// so joins, readiness, commands, resumes and disconnects meet in any order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "online/NetProtocol.h"
#include "server/GameServer.h"

namespace {

class NullOutput final : public vex::ServerOutput {
public:
    void Send(vex::ConnectionId, std::string text) override {
        // Whatever the server says must still be one of its own messages, within the limit.
        vex::NetMessage m;
        if (text.size() > vex::NetProtocol::MaxMessageChars || !vex::NetProtocol::Decode(text, m)) __builtin_trap();
        if (m.type == "state" && !vex::NetProtocol::IsStateText(text)) __builtin_trap();
        if (m.type == "welcome") lastToken = m.token;
    }
    void Close(vex::ConnectionId, vex::CloseWhy why) override {
        // Every reason has a close frame a client can be sent.
        if (std::string_view(vex::CloseText(why)).size() > 123) __builtin_trap();
    }
    std::string lastToken;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vex::ServerSettings settings;
    settings.resumeWindow = 2;
    settings.timeScale = 20;  // countdowns and matches are reached within a short input
    // Small limits, so an input reaches them: rooms and joins per address, the join deadline,
    // the graces of dropped seats and of matches nobody watches, the drain's end.
    settings.maxRoomsPerAddress = 2;
    settings.joinsPerMinute = 12;
    settings.joinDeadline = 3;
    settings.lobbyGrace = 1;
    settings.emptyMatchGrace = 1.5;
    settings.drainLimit = 4;
    NullOutput out;
    vex::NoAccountTickets tickets;
    vex::GameServer server(settings, out, tickets);
    double now = 0;
    // Two of the three share an address.
    const char* const addresses[] = {"", "10.0.0.1", "10.0.0.1", "10.0.0.2"};
    for (vex::ConnectionId id = 1; id <= 3; ++id) server.Connected(id, now, addresses[id]);
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty()) continue;
        // The first byte picks the connection and what happens besides the message.
        const auto control = static_cast<unsigned char>(line[0]);
        line.remove_prefix(1);
        const vex::ConnectionId id = control % 3 + 1;
        if (control & 0x08) {
            server.Disconnected(id, now);
            server.Connected(id, now, addresses[id]);
        }
        if (line == "drain") server.Drain(now);
        if ((control & 0x30) == 0x30 && !out.lastToken.empty()) {
            server.Received(id, "{\"type\":\"join\",\"token\":\"" + out.lastToken + "\"}", now);
        }
        server.Received(id, line, now);
        now += static_cast<double>(control >> 6) * 0.4;
        server.Advance(now);
    }
    return 0;
}
