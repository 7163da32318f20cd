// A hash over every field the rules read, so a test can prove two runs stayed identical.
#include <cstring>

#include "match/Match.h"

namespace vex {
namespace {

// FNV-1a over 64 bits: each byte is xored in before the multiply, so the order of the Add calls
// matters as much as the values.
class Hasher {
public:
    // Hashes the raw bytes, so T must have no padding, whose content could differ between equal
    // values. Also, 0.0 and -0.0 hash differently.
    template <class T>
    void Add(const T& v) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        for (unsigned char b : bytes) h_ = (h_ ^ b) * 0x100000001B3ull;
    }
    void Add(Vec3 v) { Add(v.x), Add(v.y), Add(v.z); }
    // The length follows the characters, so "ab" then "c" doesn't hash like "a" then "bc".
    void Add(const std::string& s) {
        for (char c : s) Add(c);
        Add(s.size());
    }
    template <class T>
    void Add(const PerPlayer<T>& a) {
        for (const T& v : a) Add(v);
    }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 0xCBF29CE484222325ull;
};

// Addresses change from run to run, so a pointer is hashed as its planet's id, with 0 for null.
int32_t IdOf(const Planet* p) { return p ? p->localId : 0; }

void AddFleet(Hasher& h, const Fleet& f) {
    h.Add(f.pos);
    h.Add(IdOf(f.source));
    h.Add(IdOf(f.target));
    h.Add(f.owner);
    h.Add(f.ships);
    h.Add(f.delay);
    h.Add(f.intercepting);
}

}  // namespace

// Lists are hashed in their stored order, so two runs holding the same fleets in a different order
// give different values.
uint64_t Match::StateHash() const {
    Hasher h;
    h.Add(time);
    h.Add(running);
    h.Add(botTimer);
    h.Add(alive);
    h.Add(kills);
    h.Add(captures);
    h.Add(produced);
    h.Add(homeworlds);
    h.Add(eliminations);
    h.Add(matchCommanders);
    for (const auto& p : planets) {
        h.Add(p->localId);
        h.Add(p->pos);
        h.Add(p->size);
        h.Add(p->owner);
        h.Add(p->ships);
        h.Add(p->rate);
        h.Add(p->reserve);
        h.Add(p->cooldown);
        h.Add(p->mother);
        h.Add(p->emp);
        h.Add(p->cannon);
        h.Add(p->protector);
        h.Add(p->shieldUntil);
        h.Add(p->scannedUntil);
        h.Add(p->empBlockedUntil);
        h.Add(p->discovered);
        h.Add(p->battleClock);
        h.Add(p->homeOwner);
        h.Add(p->defenseDamage);
        h.Add(p->captureElapsed);
        h.Add(p->captureActive);
        h.Add(p->captureReturnOwner);
        // The count goes in first to mark where this planet's attackers end and the next planet's
        // fields begin.
        h.Add(p->attackers.size());
        for (const Fleet* a : p->attackers) AddFleet(h, *a);
    }
    h.Add(fleets.size());
    for (const Fleet* f : fleets) AddFleet(h, *f);
    for (const SpaceSkirmish& s : spaceSkirmishes) {
        h.Add(IdOf(s.source));
        h.Add(IdOf(s.target));
        h.Add(s.a), h.Add(s.b), h.Add(s.damage), h.Add(s.shipsA), h.Add(s.shipsB);
        h.Add(s.pos);
        h.Add(s.clock);
    }
    for (const CannonShot& s : cannonShots) {
        h.Add(IdOf(s.source));
        h.Add(IdOf(s.target));
        h.Add(s.shooter), h.Add(s.damage), h.Add(s.defensive), h.Add(s.age), h.Add(s.hitMask);
    }
    return h.Value();
}

}  // namespace vex
