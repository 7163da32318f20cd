#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "accounts/CollectionRecords.h"

namespace vex {

// The records of the account service as the game client sends and reads them: every request
// is a RequestBody POSTed to "/account/" + operation, every answer an AccountResponse. Header
// only, so the client's account component and the service share one declaration of each.

struct RequestBody {
    std::string credential;  // "google": the Google ID token
    std::string nonce;       // "google": the nonce "challenge" gave
    std::string nick;        // "nick"
    std::string action;      // "collection"
    std::string id;          // "collection"
    int32_t avatar = 0;      // "avatar"

    template <class V>
    void Fields(V& v) {
        v("credential", credential);
        v("nonce", nonce);
        v("nick", nick);
        v("action", action);
        v("id", id);
        v("avatar", avatar);
    }
};

struct MatchParticipant {
    std::string name;
    int32_t team = 0;
    bool bot = false;
    bool self = false;

    template <class V>
    void Fields(V& v) {
        v("name", name);
        v("team", team);
        v("bot", bot);
        v("self", self);
    }
};

// One online match as the commander who played it sees it.
struct MatchEntry {
    std::string id;
    std::string at;      // when it ended, round-trip ISO 8601 in UTC
    std::string mode;    // "ffa", "2v2", "domination", "invasion"
    std::string result;  // "win", "abandoned" or "loss"
    int64_t seconds = 0;
    int32_t humans = 0;
    int32_t bots = 0;
    int64_t kills = 0;
    int64_t captures = 0;
    int64_t produced = 0;
    int64_t eliminations = 0;
    bool humanOpponent = false;
    bool cooperative = false;
    std::vector<MatchParticipant> roster;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("at", at);
        v("mode", mode);
        v("result", result);
        v("seconds", seconds);
        v("humans", humans);
        v("bots", bots);
        v("kills", kills);
        v("captures", captures);
        v("produced", produced);
        v("eliminations", eliminations);
        v("humanOpponent", humanOpponent);
        v("cooperative", cooperative);
        v("roster", roster);
    }
};

struct ModeStats {
    std::string mode;
    int64_t played = 0;
    int64_t wins = 0;
    int64_t kills = 0;
    int64_t captures = 0;
    int64_t produced = 0;
    int64_t eliminations = 0;
    int64_t seconds = 0;
    int64_t abandoned = 0;

    template <class V>
    void Fields(V& v) {
        v("mode", mode);
        v("played", played);
        v("wins", wins);
        v("kills", kills);
        v("captures", captures);
        v("produced", produced);
        v("eliminations", eliminations);
        v("seconds", seconds);
        v("abandoned", abandoned);
    }
};

struct AccountProfile {
    VexCollectionProfile collection;
    std::string id;  // empty: not signed in
    std::string nick;
    bool needsNick = false;
    int64_t played = 0;
    int64_t wins = 0;
    int32_t avatar = 0;
    int64_t legacyPlayed = 0;
    int64_t kills = 0;
    int64_t captures = 0;
    int64_t produced = 0;
    int64_t seconds = 0;
    int64_t abandoned = 0;
    double winRate = 0;  // percent of played matches won
    std::vector<ModeStats> modes;
    std::vector<MatchEntry> history;  // most recent first

    template <class V>
    void Fields(V& v) {
        v("collection", collection);
        v("id", id);
        v("nick", nick);
        v("needsNick", needsNick);
        v("played", played);
        v("wins", wins);
        v("avatar", avatar);
        v("legacyPlayed", legacyPlayed);
        v("kills", kills);
        v("captures", captures);
        v("produced", produced);
        v("seconds", seconds);
        v("abandoned", abandoned);
        v("winRate", winRate);
        v("modes", modes);
        v("history", history);
    }
};

struct AccountResponse {
    std::optional<AccountProfile> profile;  // left out when the answer carries none
    std::string session;
    std::string nonce;
    std::string ticket;
    std::string error;
    int32_t status = 0;  // the HTTP status, repeated for logs and tools
    int64_t requestId = 0;

    template <class V>
    void Fields(V& v) {
        v("profile", profile);
        v("session", session);
        v("nonce", nonce);
        v("ticket", ticket);
        v("error", error);
        v("status", status);
        v("requestId", requestId);
    }
};

}  // namespace vex
