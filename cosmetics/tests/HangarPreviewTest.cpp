// The hangar's photo studio on the offscreen GL context: a fleet and a mother are photographed
// once each into a 512 x 384 picture that shows the model on a transparent ground, the game
// camera never sees the studio's layer, and disposing lets everything go.
#include <gtest/gtest.h>

#include "cosmetics/VexHangarPreview.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/testing/HeadlessApp.h"

namespace vex {
namespace {

// Opaque pixels of a picture, and the share of them.
double Covered(const Image& image) {
    size_t solid = 0;
    for (const Color32& p : image.pixels) solid += p.a > 200;
    return double(solid) / double(image.pixels.size());
}

TEST(HangarPreview, EachLookIsPhotographedOnceAndKept) {
    std::string error;
    auto app = test::StartHeadlessApp(320, 240, error);
    ASSERT_NE(app, nullptr) << error;
    Camera* game = app->GetScene().CreateNode("Main Camera")->AddComponent<Camera>();
    VexHangarPreview studio(app->GetScene(), game);
    EXPECT_FALSE(game->SeesLayer(VexHangarPreview::kLayer));

    struct Case {
        const char* kind;
        int style;
    };
    for (const Case c : {Case{"fleet", 0}, Case{"fleet", 2}, Case{"mother", 0}, Case{"mother", 1}}) {
        SCOPED_TRACE(std::string(c.kind) + std::to_string(c.style));
        const VexHangarPreview::Picture* p = studio.Get(c.kind, c.style);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->image.width, 512);
        EXPECT_EQ(p->image.height, 384);
        EXPECT_TRUE(p->gui.Valid());
        // The model fills part of the picture; the rest stays see-through.
        const double covered = Covered(p->image);
        EXPECT_GT(covered, 0.02);
        EXPECT_LT(covered, 0.9);
        EXPECT_EQ(p->image.At(2, 2).a, 0);
    }
    EXPECT_EQ(studio.Rendered(), 4);
    // Asked again, the pictures come from the cache.
    studio.Get("fleet", 0);
    studio.Get("mother", 1);
    EXPECT_EQ(studio.Rendered(), 4);
    EXPECT_EQ(studio.Cached(), 4u);

    // The citadel's towers make the style-1 mother a different picture from the standard one.
    const Image& plain = studio.Get("mother", 0)->image;
    const Image& citadel = studio.Get("mother", 1)->image;
    size_t differ = 0;
    for (size_t i = 0; i < plain.pixels.size(); ++i) differ += plain.pixels[i].a != citadel.pixels[i].a;
    EXPECT_GT(differ, 200u);

    studio.Dispose();
    EXPECT_EQ(studio.Cached(), 0u);
    EXPECT_EQ(studio.Get("fleet", 0), nullptr);
    app->Frame();  // the studio's nodes go at the end of the frame
    EXPECT_EQ(app->GetScene().Find("Cosmetic preview studio"), nullptr);
}

}  // namespace
}  // namespace vex
