/*
 * Checks a finished match and turns it into one commander's history entry. CheckMatchRecord stops
 * at the first fault and returns it as text. EntryForSeat checks nothing itself: it indexes seats
 * directly, so self must be below seats.size().
 */
#include "accounts/MatchRecord.h"

#include "accounts/IsoTime.h"

namespace vex {
namespace {

bool KnownMode(const std::string& mode) {
    return mode == "ffa" || mode == "2v2" || mode == "domination" || mode == "invasion";
}

bool KnownResult(const std::string& result) { return result == "win" || result == "loss" || result == "abandoned"; }

}  // namespace

std::string CheckMatchRecord(const MatchRecord& match) {
    if (match.id.empty() || match.id.size() > 128) return "match id must be 1 to 128 characters";
    if (!KnownMode(match.mode)) return "unknown mode '" + match.mode + "'";
    if (match.endedMs <= 0) return "no end time";
    for (size_t i = 0; i < match.seats.size(); ++i) {
        const RecordedSeat& s = match.seats[i];
        const std::string where = "seat " + std::to_string(i) + ": ";
        if (!s.account.empty() && s.bot) return where + "a bot has no account";
        if (!s.account.empty() && !KnownResult(s.result)) return where + "unknown result '" + s.result + "'";
        if (s.seconds < 0 || s.kills < 0 || s.captures < 0 || s.produced < 0 || s.eliminations < 0)
            return where + "negative figures";
        // Compares with earlier seats only, so a pair is met once. Guests and bots, with no
        // account, may repeat.
        for (size_t j = 0; j < i; ++j)
            if (!s.account.empty() && match.seats[j].account == s.account) return where + "account seated twice";
    }
    return {};
}

MatchEntry EntryForSeat(const MatchRecord& match, size_t self) {
    const RecordedSeat& me = match.seats[self];
    MatchEntry e;
    e.id = match.id;
    e.at = IsoRoundTrip(match.endedMs);
    e.mode = match.mode;
    e.result = me.result;
    e.seconds = me.seconds;
    e.kills = me.kills;
    e.captures = me.captures;
    e.produced = me.produced;
    e.eliminations = me.eliminations;
    bool teammate = false;
    for (size_t i = 0; i < match.seats.size(); ++i) {
        const RecordedSeat& s = match.seats[i];
        if (s.bot) {
            ++e.bots;
        } else {
            ++e.humans;
        }
        e.roster.push_back({s.name, s.team, s.bot, i == self});
        // The seat itself and bots are in the roster and counts, but are neither teammate nor
        // opponent.
        if (i == self || s.bot) continue;
        // In an invasion every human defends against the invaders together.
        const bool sameSide = match.mode == "invasion" || (me.team > 0 && s.team == me.team);
        // Team 0 never matches: outside an invasion, two humans without a team are opponents.
        if (sameSide) {
            teammate = true;
        } else {
            e.humanOpponent = true;
        }
    }
    // Four humans on teams 1, 1, 2, 2 give seat 0 a teammate and an opponent, so false; with bots
    // on team 2 it is true. One human among bots gets false unless the mode is invasion.
    e.cooperative = match.mode == "invasion" || (teammate && !e.humanOpponent);
    return e;
}

}  // namespace vex
