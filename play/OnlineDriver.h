#pragma once
#include <functional>

#include "online/NetCommand.h"
#include "play/MatchDriver.h"
#include "play/OnlineMirror.h"

namespace vex {

class DefenseLinkView;
class PlanetViews;
struct SessionServices;

// What an online match session needs of the connection (VexNetwork): a way to send a command,
// whether it is up, and a way to leave.
struct OnlineLink {
    std::function<void(const NetCommand&)> send;
    std::function<bool()> connected;
    std::function<void()> leave;
};

// A match the server runs: nothing is simulated here. Each frame the mirror smooths what the
// last snapshot said (fleets slide to their server positions, the clock runs on, shells land on
// screen) and the player's map input is taken only while the connection is up and he is alive.
// The snapshots themselves arrive through Mirror().ReceiveOnline, called by the connection.
class OnlineDriver : public MatchDriver, private MirrorPresenter {
public:
    // links: the session's defence links, dropped with the bodies when the map is rebuilt.
    OnlineDriver(MatchView& view, PlanetViews& planets, const SessionServices& services, OnlineLink link,
                 DefenseLinkView* links = nullptr);
    void Step(float dt, const std::function<void()>& input) override;

    OnlineMirror& Mirror() { return mirror_; }
    const OnlineMirror& Mirror() const { return mirror_; }
    bool Connected() const { return link_.connected ? link_.connected() : false; }

private:
    void AddPlanetBody(Planet& p) override;
    void ClearMap() override;
    void FocusHome(const Planet& p) override;
    void RevealExplored(int32_t viewer, float x, float z, float radius) override;
    void ClearTroopVision() override;
    void RevealTroops(int32_t viewer, float x, float z, float radius) override;
    void RevealScan(int32_t viewer, float x, float z, float radius, float remaining) override;

    MatchView& view_;
    PlanetViews& planets_;
    DefenseLinkView* links_;
    const SessionServices& services_;
    OnlineLink link_;
    OnlineMirror mirror_;
};

}  // namespace vex
