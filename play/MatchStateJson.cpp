/*
 * Writes the players, planets, fleets and skirmishes of a match as JSON, reading the records
 * without changing them. WriteMatchBody produces the fields and WriteMatchState puts braces around
 * them, so the same content can stand alone or join an object the caller has open.
 */
#include "play/MatchStateJson.h"

#include "engine/json/JsonWriter.h"
#include "match/Match.h"

namespace vex {

// Must be called inside an open object, and leaves it open so the caller can add fields of its
// own. Nothing is filtered by what a player can see; hidden planets and fleets are written too.
void WriteMatchBody(JsonWriter& w, const Match& m, const std::string& status) {
    w.Field("time", m.time);
    w.Field("running", m.running);
    w.Field("status", status);
    w.Key("players");
    w.BeginArray();
    // Player ids start at 1, so slot 0 of the per-player arrays is skipped. The second bound keeps
    // the index within kMaxPlayers should the count ever be higher.
    for (int32_t id = 1; id <= m.PlayerCount() && id <= kMaxPlayers; ++id) {
        w.BeginObject();
        w.Field("id", id);
        w.Field("alive", m.alive[id]);
        w.Field("kills", m.kills[id]);
        w.Field("captures", m.captures[id]);
        w.Field("produced", m.produced[id]);
        w.Field("homeworlds", m.homeworlds[id]);
        w.Field("eliminations", m.eliminations[id]);
        w.Field("commander", m.CommanderFor(id));
        w.Field("total", m.TotalShips(id));
        w.EndObject();
    }
    w.EndArray();
    w.Key("planets");
    w.BeginArray();
    for (const auto& p : m.planets) {
        w.BeginObject();
        w.Field("id", p->localId);
        w.Field("x", p->pos.x);
        // Positions are written as x and z, the height being left out.
        w.Field("z", p->pos.z);
        w.Field("size", p->size);
        w.Field("owner", p->owner);
        w.Field("ships", p->ships);
        w.Field("rate", p->rate);
        w.Field("reserve", p->reserve);
        w.Field("cooldown", p->cooldown);
        w.Field("mother", p->mother);
        w.Field("emp", p->emp);
        w.Field("cannon", p->cannon);
        w.Field("protector", p->protector);
        w.Field("homeOwner", p->homeOwner);
        w.Field("shieldUntil", p->shieldUntil);
        w.Field("captureActive", p->captureActive);
        w.Field("captureElapsed", p->captureElapsed);
        w.Field("captureReturnOwner", p->captureReturnOwner);
        // Worked out by the rules at the time of writing, not read from a stored field like its
        // neighbours.
        w.Field("defenseBonus", m.DefenseBonus(*p));
        w.Field("defenseDamage", p->defenseDamage);
        w.Key("attackers");
        w.BeginArray();
        for (const Fleet* a : p->attackers) {
            w.BeginObject();
            w.Field("owner", a->owner);
            w.Field("ships", a->ships);
            w.EndObject();
        }
        w.EndArray();
        w.Key("empBlockedUntil");
        w.BeginArray();
        // These three arrays carry bare values in storage order, so a reader identifies an entry
        // by its position alone.
        for (double v : p->empBlockedUntil) w.Value(v);
        w.EndArray();
        w.Key("scannedUntil");
        w.BeginArray();
        for (double v : p->scannedUntil) w.Value(v);
        w.EndArray();
        w.Key("discovered");
        w.BeginArray();
        for (bool v : p->discovered) w.Value(v);
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.Key("fleets");
    w.BeginArray();
    for (const Fleet* f : m.fleets) {
        w.BeginObject();
        w.Field("owner", f->owner);
        w.Field("ships", f->ships);
        w.Field("x", f->pos.x);
        w.Field("z", f->pos.z);
        // A fleet may lack a source or a target; 0 then stands in for the planet id.
        w.Field("source", f->source ? f->source->localId : 0);
        w.Field("target", f->target ? f->target->localId : 0);
        w.Field("delay", f->delay);
        w.Field("intercepting", f->intercepting);
        w.EndObject();
    }
    w.EndArray();
    w.Key("skirmishes");
    w.BeginArray();
    for (const SpaceSkirmish& s : m.spaceSkirmishes) {
        w.BeginObject();
        w.Field("source", s.source->localId);
        w.Field("target", s.target->localId);
        w.Field("a", s.a);
        w.Field("b", s.b);
        w.Field("damage", s.damage);
        w.Field("shipsA", s.shipsA);
        w.Field("shipsB", s.shipsB);
        w.Field("x", s.pos.x);
        w.Field("z", s.pos.z);
        w.EndObject();
    }
    w.EndArray();
}

// Writes a complete value, so inside another object the caller must write a key first, as the
// session's dump does with "match".
void WriteMatchState(JsonWriter& w, const Match& match, const std::string& status) {
    w.BeginObject();
    WriteMatchBody(w, match, status);
    w.EndObject();
}

}  // namespace vex
