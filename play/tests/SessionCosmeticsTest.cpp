// What players wear in a match: online each one's loadout from the server's player list dresses
// his fighters, his mother's station and his HUD portrait; offline only the commander's own.
#include <gtest/gtest.h>

#include "art/stations/PlanetStructure.h"
#include "art/stations/StationSet.h"
#include "control/VexmoraCamera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "online/NetMessage.h"
#include "play/MatchSession.h"
#include "play/OnlineMirror.h"
#include "play/PlanetViews.h"
#include "play/SessionServices.h"

namespace vex {
namespace {

// The frame is the same in each loadout built here. Only the fleet and the mother differ between
// players, and those two are what the checks below tell apart.
VexCosmeticLoadout Worn(const char* fleet, const char* mother) {
    VexCosmeticLoadout l;
    l.fleet = fleet;
    l.mother = mother;
    l.frame = "frame_legend";
    return l;
}

// The mother station a session built on one of its planets.
const PlanetStructure* StationOn(Scene& scene, const Planet& p) {
    // A station belongs to the planet when its parent node stands at exactly the planet's x and z;
    // y is ignored. The comparison has no tolerance, so a node moved even slightly off p.pos gives
    // null, and if two stations matched, the last one visited would be returned.
    const PlanetStructure* found = nullptr;
    scene.ForEach<PlanetStructure>([&](PlanetStructure& s) {
        if (s.Type() == StationType::Mother && s.GetNode().Parent() &&
            s.GetNode().Parent()->Position().x == p.pos.x && s.GetNode().Parent()->Position().z == p.pos.z)
            found = &s;
    });
    return found;
}

// Services keep plain pointers into the scene, so the scene has to outlive whatever uses them. A
// session is a local of the test body and is therefore destroyed before TearDown clears the scene.
class SessionCosmetics : public ::testing::Test {
protected:
    Scene scene;
    SessionServices services;

    void SetUp() override {
        services.scene = &scene;
        services.gameNode = scene.CreateNode("Game");
        auto* nav = scene.CreateNode("Main Camera")->AddComponent<VexmoraCamera>();
        nav->Initialize();
        services.navigation = nav;
    }
    void TearDown() override { scene.Clear(); }
};

TEST_F(SessionCosmetics, OnlineEveryPlayerWearsWhatTheServerLists) {
    auto session = MatchSession::Online(services, OnlineLink{});
    NetMessage state;
    state.type = "state";
    state.self = 1;
    NetPlayer me, rival, bot;
    me.id = 1, me.alive = true, me.cosmetics = Worn("fleet_steel", "mother_citadel");
    rival.id = 2, rival.alive = true, rival.cosmetics = Worn("fleet_standard", "mother_standard");
    bot.id = 3, bot.alive = true, bot.bot = true;  // bots wear nothing
    state.players = {me, rival, bot};
    // Planet id, owner and home owner are all the same number, and x is 6, 12 and 18, so the
    // planets can be told apart by position alone.
    for (int32_t id = 1; id <= 3; ++id) {
        NetPlanet p;
        p.id = id;
        p.x = float(id) * 6;
        p.size = 1.6f;
        p.owner = id;
        p.homeOwner = id;
        p.mother = true;
        p.ships = 20;
        state.planets.push_back(p);
    }
    session->Mirror()->ReceiveOnline(state);
    // An assertion rather than an expectation, because the next line dereferences the pointer.
    ASSERT_NE(session->CosmeticsForOwner(1), nullptr);
    EXPECT_EQ(session->CosmeticsForOwner(1)->fleet, "fleet_steel");
    EXPECT_EQ(session->CosmeticsForOwner(3), nullptr);
    EXPECT_EQ(session->CosmeticsForOwner(7), nullptr);  // nobody of that number

    PlanetViews& views = session->Planets();
    // The -1 differs from both 0 and 1, so a material lacking the property cannot pass for a plain
    // one.
    EXPECT_FLOAT_EQ(views.FighterMaterial(1)->GetFloat("_SkinAmount", -1), 1);
    EXPECT_FLOAT_EQ(views.FighterMaterial(2)->GetFloat("_SkinAmount", -1), 0);
    EXPECT_FLOAT_EQ(views.FighterMaterial(3)->GetFloat("_SkinAmount", -1), 0);
    // Style 1 is expected for "mother_citadel"; "mother_standard" and a bot's absent loadout must
    // both give 0.
    const struct {
        int32_t owner;
        int style;
    } mothers[] = {{1, 1}, {2, 0}, {3, 0}};
    for (const auto& m : mothers) {
        // Looking a planet up by its owner's number works only because the loop above gave both
        // the same value.
        const Planet* p = session->Mirror()->PlanetByNetId(m.owner);
        ASSERT_NE(p, nullptr);
        const PlanetStructure* station = StationOn(scene, *p);
        ASSERT_NE(station, nullptr) << m.owner;
        EXPECT_EQ(station->CosmeticStyle(), m.style) << m.owner;
    }

    // A loadout changed between snapshots reaches the fighters already flying.
    state.players[1].cosmetics = Worn("fleet_ember", "mother_standard");
    // Index 1 is the rival, player 2, whose skin amount was 0 above. The same session and the same
    // views are kept, so the 1 below must come from the update and not from a rebuild.
    session->Mirror()->ReceiveOnline(state);
    session->Planets().Sync();
    EXPECT_FLOAT_EQ(views.FighterMaterial(2)->GetFloat("_SkinAmount", -1), 1);
}

TEST_F(SessionCosmetics, OfflineOnlyTheCommanderWearsHisOwn) {
    VexCosmeticLoadout own = Worn("fleet_steel", "mother_citadel");
    services.ownCosmetics = [&own] { return &own; };
    auto session = MatchSession::Practice(services, 2, 11);
    const int me = session->view.localPlayer;
    // Pointers are compared, so the session must hand out the commander's own loadout and not a
    // copy of it.
    ASSERT_EQ(session->CosmeticsForOwner(me), &own);
    EXPECT_EQ(session->CosmeticsForOwner(me + 1), nullptr);
    EXPECT_FLOAT_EQ(session->Planets().FighterMaterial(me)->GetFloat("_SkinAmount", -1), 1);
    EXPECT_FLOAT_EQ(session->Planets().FighterMaterial(me + 1)->GetFloat("_SkinAmount", -1), 0);
    int citadels = 0, plain = 0;
    // Three mother stations are expected in all. A style other than 1 counts as plain, so the two
    // totals together also show that no station is missing or extra.
    scene.ForEach<PlanetStructure>([&](PlanetStructure& s) {
        if (s.Type() != StationType::Mother) return;
        (s.CosmeticStyle() == 1 ? citadels : plain) += 1;
    });
    EXPECT_EQ(citadels, 1);
    EXPECT_EQ(plain, 2);

    // Without a collection nobody wears anything.
    services.ownCosmetics = [] { return static_cast<const VexCosmeticLoadout*>(nullptr); };
    // The provider was replaced after the session was created, so this passes only if the session
    // asks for the loadout again through the same services.
    EXPECT_EQ(session->CosmeticsForOwner(me), nullptr);
}

}  // namespace
}  // namespace vex
