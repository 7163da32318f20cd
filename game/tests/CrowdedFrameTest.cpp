#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "control/VexmoraCamera.h"
#include "engine/app/App.h"
#include "engine/scene/Scene.h"
#include "game/VexmoraGame.h"
#include "game/testing/CrowdedMap.h"
#include "game/testing/HeadlessGame.h"

namespace vex {
namespace {

// The crowded end of a match: eight players on forty planets with five thousand fleets in
// flight, all of it on screen with the HUD. Planets, fighters, lines and the GUI are batched,
// so the frame stays within a fixed budget of draw calls however many bodies there are.
TEST(CrowdedFrame, EightPlayersFortyPlanetsFiveThousandFleetsStayWithinEightyDraws) {
    test::HeadlessGame headless;
    std::string error;
    ASSERT_TRUE(headless.Start({}, error)) << error;
    App& app = *headless.app;
    VexmoraGame* game = headless.game;
    ASSERT_NE(game->navigation, nullptr);
    game->StartCustomMatch([](Match& m) {
        test::LayCrowdedPlanets(m, [&m](int i, Vec3 pos, int owner, bool mother) {
            m.AddPlanet(pos, 1.8f, owner, mother, false, 30 + i);
        });
        test::PlaceCrowdedStreams(m, 5000);
    });
    game->Session()->match.botCount = 7;
    game->navigation->ZoomTouch(3);  // the widest view: everything on screen
    for (int i = 0; i < 3; ++i) app.Frame();
    const RenderCounters& c = app.GetRenderer().LastFrame();
    int fighters = 0;
    for (const Fleet* f : game->Session()->match.fleets) fighters += f->shown;
    EXPECT_EQ(fighters, 5000);
    EXPECT_GE(c.instances, 5000 + 40);
    EXPECT_LE(c.drawCalls, 80) << "gui " << c.guiDrawCalls;
    RecordProperty("drawCalls", c.drawCalls);
    RecordProperty("guiDrawCalls", c.guiDrawCalls);
    std::printf("crowded frame: %d draw calls (%d GUI), %lld instances, %lld triangles\n", c.drawCalls, c.guiDrawCalls,
                (long long)c.instances, (long long)c.triangles);
}

}  // namespace
}  // namespace vex
