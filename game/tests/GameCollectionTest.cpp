// The game's collection over an account component that a scripted service answers: a guest's
// preview until there is a signed-in commander, his loadout for the matches, the training reward
// claimed by the frame, the hangar closed when he signs out, and no reward line off the results
// of a finished online match.
#include <gtest/gtest.h>

#include "accountclient/VexAccount.h"
#include "accountclient/tests/AccountFakes.h"
#include "accounts/CollectionRecords.h"
#include "engine/scene/Scene.h"
#include "game/GameCollection.h"

namespace vex::test {
namespace {

constexpr const char* kBase = "https://game.example/account/";

TEST(GameCollection, FollowsTheAccountFromGuestToCommanderAndBack) {
    Scene scene;
    bool pending = true;
    int signedOut = 0;
    GameCollection::Hooks hooks;
    hooks.now = [] { return 100.0; };
    hooks.lessonPending = [&] { return pending; };
    hooks.signedOut = [&] { ++signedOut; };
    GameCollection collection(scene, nullptr, hooks);

    // No account component: a guest's preview.
    collection.TickCollectionSync();
    EXPECT_TRUE(collection.CollectionVisible());
    EXPECT_EQ(collection.Collection(), nullptr);
    EXPECT_EQ(collection.OwnCosmetics(), nullptr);
    EXPECT_EQ(collection.CollectionResult(), "");

    auto net = std::make_shared<FakeTransport::Shared>();
    FakeGoogle google;
    google.kept = "sess-1";
    VexAccount::Options options;
    options.baseUrl = kBase;
    options.warn = [](const std::string&) {};
    VexAccount account(options, std::make_unique<FakeTransport>(net), &google);
    account.Start();
    AccountProfile p = MakeProfile("acc-1", "Kelda");
    p.collection.enabled = true;
    p.collection.equipped.fleet = "fleet_steel";
    auto answer = [&](int status, const std::string& body) {
        ASSERT_FALSE(net->sent.empty());
        HttpResponse r;
        r.ok = true;
        r.status = status;
        r.body = body;
        net->ready.emplace_back(std::move(net->sent.front().done), std::move(r));
        net->sent.pop_front();
        account.Update();
    };
    answer(200, ProfileBody(p));  // "me": signed in

    collection.TickCollectionSync();
    ASSERT_NE(collection.Collection(), nullptr);
    ASSERT_NE(collection.OwnCosmetics(), nullptr);
    EXPECT_EQ(collection.OwnCosmetics()->fleet, "fleet_steel");
    EXPECT_TRUE(net->sent.empty()) << "no training claim while a lesson is pending";

    pending = false;
    collection.TickCollectionSync();
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_NE(net->sent.front().request.body.find("\"action\":\"training\""), std::string::npos);
    p.collection.tutorialClaimed = true;
    answer(200, ProfileBody(p));
    EXPECT_EQ(collection.CollectionResult(), "") << "no finished online match";

    // The session expires: the commander is a guest again and his hangar closes.
    account.Refresh();
    answer(401, "");
    collection.TickCollectionSync();
    EXPECT_EQ(signedOut, 1);
    EXPECT_EQ(collection.Collection(), nullptr);
    collection.TickCollectionSync();
    EXPECT_EQ(signedOut, 1);
}

}  // namespace
}  // namespace vex::test
