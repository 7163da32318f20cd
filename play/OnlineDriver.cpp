/*
 * Drives an online match by handing frame time to the mirror and the mirror's presenter calls to
 * the planet bodies, defence links, camera and fog. Step advances the mirror first and runs the
 * input callback after it. The fog, camera and links may be null, and the calls meant for them are
 * then dropped.
 */
#include "play/OnlineDriver.h"

#include "art/fog/VexFog.h"
#include "control/VexmoraCamera.h"
#include "play/DefenseLinkView.h"
#include "play/PlanetViews.h"
#include "play/SessionServices.h"

namespace vex {

OnlineDriver::OnlineDriver(MatchView& view, PlanetViews& planets, const SessionServices& services, OnlineLink link,
                           DefenseLinkView* links)
    : view_(view), planets_(planets), links_(links), services_(services), link_(std::move(link)), mirror_(view, this) {
    // Read from link_, because the link parameter has already been moved from here.
    mirror_.leave = link_.leave;
}

void OnlineDriver::Step(float dt, const std::function<void()>& input) {
    // Asked once, so the alarm muting and the input gate of one frame agree.
    const bool connected = Connected();
    mirror_.UpdateOnlineFrame(dt, connected);
    const int32_t me = view_.localPlayer;
    // The range test comes first because localPlayer indexes the alive array.
    const bool alive = me >= 1 && me <= kMaxPlayers && view_.match.alive[me];
    if (connected && alive && input) input();
}

void OnlineDriver::AddPlanetBody(Planet& p) { planets_.AddBody(p); }

void OnlineDriver::ClearMap() {
    if (links_) links_->ClearDefenseLinks();  // the routes name the old planets
    planets_.Clear();
    if (services_.fog) services_.fog->ResetMap();
}

void OnlineDriver::FocusHome(const Planet& p) {
    if (services_.navigation) services_.navigation->FocusHome({p.pos.x, p.pos.y, p.pos.z});
}

void OnlineDriver::RevealExplored(int32_t viewer, float x, float z, float radius) {
    if (services_.fog) services_.fog->Reveal(viewer, {x, 0, z}, radius);
}

void OnlineDriver::ClearTroopVision() {
    if (services_.fog) services_.fog->ClearTroopVision();
}

void OnlineDriver::RevealTroops(int32_t viewer, float x, float z, float radius) {
    if (services_.fog) services_.fog->RevealTroops(viewer, {x, 0, z}, radius);
}

void OnlineDriver::RevealScan(int32_t viewer, float x, float z, float radius, float remaining) {
    if (services_.fog) services_.fog->RevealScan(viewer, {x, 0, z}, radius, remaining);
}

}  // namespace vex
