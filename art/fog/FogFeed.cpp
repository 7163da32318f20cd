#include "art/fog/FogFeed.h"

#include "art/fog/VexFog.h"
#include "match/Match.h"
#include "play/MatchView.h"

namespace vex {
namespace {

glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }

bool KnownScan(const FogMask& map, const ScanCircle& s) {
    for (const FogMask::Area& a : map.Scans())
        if (a.owner == s.owner && a.until == s.until && a.centre == ToGlm(s.center) && a.radius == s.radius) return true;
    return false;
}

}  // namespace

void FeedFog(VexFog& fog, const MatchView& view) {
    const Match& m = view.match;
    fog.SetGameTime(m.time);
    fog.Viewer = view.localPlayer;
    fog.matchVisible = true;
    const int local = view.localPlayer;

    if (!view.online) {
        fog.ClearTroopVision();
        for (const auto& p : m.planets)
            for (const Fleet* a : p->attackers)
                if (a->owner == local && a->ships > 0) {
                    fog.RevealTroops(local, ToGlm(p->pos), 6);
                    break;
                }
        for (const Fleet* f : m.fleets)
            if (f->owner == local && f->ships > 0) fog.RevealTroops(local, ToGlm(f->pos), 3);

        // Explored circles are drawn once each; the fog drops repeats by owner and centre.
        for (int32_t player = 1; player <= m.botCount + 1 && player <= kMaxPlayers; ++player) {
            if (!m.alive[player]) continue;
            for (const auto& q : m.planets)
                if (q->owner == player) fog.Reveal(player, ToGlm(q->pos), 10);
        }
    }

    // The rules keep every open scan with its end; the fog takes each one once, ending at the
    // same moment.
    for (const ScanCircle& s : m.scanCircles)
        if (s.until > m.time && !KnownScan(fog.map, s))
            fog.map.RevealScanUntil(s.owner, ToGlm(s.center), s.radius, s.until);
}

}  // namespace vex
