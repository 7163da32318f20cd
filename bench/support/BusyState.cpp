/*
 * Builds one large, repeatable "state" message, section by section: players, planets, fleets,
 * sight areas, events, interceptions. All the random values come from one generator in a fixed
 * order, so adding, removing or moving a draw changes everything drawn after it. `shift` is added
 * only to values already drawn and never decides whether a draw happens, so messages with
 * different shifts keep the same ids, owners and list lengths. The events index the planet list,
 * which therefore has to be filled first.
 */
#include "bench/support/BusyState.h"

#include <random>
#include <string>

namespace vex::bench {

NetMessage BusyState(float shift) {
    // The constant seed makes calls repeatable. The standard fixes the engine's sequence but not
    // the distributions' algorithms, so another standard library may give other values.
    std::mt19937 random(11);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    NetMessage m;
    m.type = "state";
    m.gameMode = "ffa";
    m.self = 3;
    m.winner = 0;
    m.time = 734.48333333 + shift;
    for (int id = 1; id <= 8; ++id) {
        NetPlayer p;
        p.id = id;
        p.commander = id % 4;
        p.total = pick(0, 900);
        p.kills = pick(0, 2000);
        p.captures = pick(0, 40);
        p.produced = pick(0, 5000);
        p.name = id % 3 == 0 ? "Bot " + std::to_string(id) : "Dowódca Żółw " + std::to_string(id);
        p.bot = id % 3 == 0;
        p.alive = id != 5;
        p.connected = !p.bot;
        if (!p.bot) p.cosmetics.emplace();
        m.players.push_back(p);
    }
    for (int id = 1; id <= 320; ++id) {
        NetPlanet p;
        p.id = id;
        p.owner = pick(0, 8);
        p.homeOwner = id <= 8 ? id : 0;
        // The cast truncates: a shift of 0.5 adds 5 ships to every garrison, while one below 0.1
        // adds none.
        p.ships = pick(0, 400) + int(shift * 10);
        // The draw happens only for every eleventh planet. The others get kind 0, and with it a
        // cooldown of 0 and no draw for that either.
        p.kind = id % 11 == 0 ? pick(1, 3) : 0;
        p.defenseBonus = pick(0, 3);
        p.x = uniform(-80, 80);
        p.z = uniform(-50, 50);
        p.size = uniform(0.6f, 2.2f);
        p.cooldown = p.kind ? uniform(0, 20) : 0;
        p.shieldRemaining = id % 17 == 0 ? uniform(0, 5) : 0;
        p.mother = id <= 8;
        p.permanent = id % 4 != 0;
        const int attackers = id % 3 == 0 ? pick(1, 4) : 0;
        // Owners are drawn independently, so one planet may list the same attacker twice, or its
        // own owner.
        for (int a = 0; a < attackers; ++a) p.attackers.push_back({pick(1, 8), pick(1, 90)});
        if (attackers) {
            p.captureActive = true;
            p.captureElapsed = uniform(0, 5);
        }
        m.planets.push_back(p);
    }
    for (int id = 1; id <= 3000; ++id) {
        NetFleet f;
        // Fleet ids run from 10001 to 13000, clear of the planets' 1 to 320 and the events' 5001
        // to 5090.
        f.id = 10000 + id;
        f.owner = pick(1, 8);
        f.source = pick(1, 320);
        f.target = pick(1, 320);
        // About one fleet in five carries 2 to 9 ships; the rest carry one.
        f.ships = pick(1, 5) == 1 ? pick(2, 9) : 1;
        f.intercepting = id % 13 == 0;
        f.x = uniform(-80, 80) + shift;
        f.z = uniform(-50, 50) - shift;
        m.fleets.push_back(f);
    }
    for (int i = 0; i < 60; ++i) m.explored.push_back({0, 0, uniform(-80, 80), uniform(-50, 50), uniform(4, 12), 0});
    m.scans.push_back({91, 3, 12.5f, -4.25f, 9, 3.5f});
    m.troopVision.emplace();
    for (int i = 0; i < 120; ++i) m.troopVision->push_back({0, 0, uniform(-80, 80), uniform(-50, 50), 2.5f, 0});
    // Events happen at planets, where the mirror looks their bodies up.
    m.events.emplace();
    static const char* kinds[] = {"cannon", "emp", "scan", "intercept", "battle"};
    for (int id = 1; id <= 90; ++id) {
        NetEvent e;
        e.id = 5000 + id;
        e.kind = kinds[id % 5];
        e.owner = pick(1, 8);
        e.otherOwner = pick(1, 8);
        // The index ranges here and in the next line rely on the 320 planets made above. A shorter
        // list would be read past its end.
        e.x = m.planets[size_t(pick(0, 319))].x;
        e.z = m.planets[size_t(id % 320)].z;
        e.tx = uniform(-80, 80);
        e.tz = uniform(-50, 50);
        // The range ends below the 734.48 of the message's clock, and both move by `shift`, so no
        // event lies in the future.
        e.at = uniform(700, 734) + shift;
        m.events->push_back(e);
    }
    m.interceptions.emplace();
    for (int id = 1; id <= 40; ++id)
        m.interceptions->push_back({id, pick(1, 8), pick(1, 8), pick(1, 40), pick(1, 40), uniform(-80, 80), uniform(-50, 50)});
    return m;
}

}  // namespace vex::bench
