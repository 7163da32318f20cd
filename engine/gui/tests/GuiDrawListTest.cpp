/*
 * Feeds hand-made quads to a GuiDrawList and checks how it groups them into draw commands. Quads
 * go in through Add in call order; Finish must run before the commands are read. Quads with the
 * same texture and clip may merge across others they do not overlap, while overlapping ones keep
 * their drawing order. Clear empties the list for the next round.
 */
#include "engine/gui/GuiDrawList.h"

#include <gtest/gtest.h>

#include "engine/gui/GuiTexture.h"

namespace vex {
namespace {

const Rect kScreen{0, 0, 1000, 1000};

// Corners run clockwise from the top left. Texture coordinates are zero and the colour opaque
// white, so quads differ only in texture, place and clip.
void Add(GuiDrawList& list, unsigned texture, const Rect& r, const Rect& clip = kScreen) {
    const Vec2 pos[4] = {{r.x, r.y}, {r.Right(), r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}};
    const Vec2 uv[4] = {};
    list.AddQuad(texture, clip, pos, uv, 0xFFFFFFFFu);
}

TEST(GuiDrawList, InterleavedTexturesThatDoNotOverlapShareBatches) {
    GuiDrawList list;
    // A grid of buttons: panel texture 7, caption from the atlas, in call order.
    for (int i = 0; i < 50; ++i) {
        // Cells of 90 x 40 on a 100 x 50 pitch leave gaps, so no caption touches a neighbour's
        // panel and batching cannot change the picture.
        const Rect cell{float(i % 10) * 100, float(i / 10) * 50, 90, 40};
        Add(list, 7, cell);
        Add(list, kGuiAtlasTexture, {cell.x + 10, cell.y + 10, 30, 20});
    }
    list.Finish();
    ASSERT_EQ(list.Commands().size(), 2u);
    EXPECT_EQ(list.Commands()[0].texture, 7u);
    EXPECT_EQ(list.Commands()[1].texture, kGuiAtlasTexture);
    EXPECT_EQ(list.Commands()[0].indexCount + list.Commands()[1].indexCount, list.Indices().size());
    EXPECT_EQ(list.Indices().size(), 100u * 6);
}

TEST(GuiDrawList, OverlapKeepsDrawingOrder) {
    GuiDrawList list;
    Add(list, 7, {0, 0, 100, 100});                // panel
    Add(list, kGuiAtlasTexture, {10, 10, 20, 20}); // text on it
    Add(list, 8, {0, 0, 100, 100});                // a second panel over the text
    Add(list, 7, {20, 20, 10, 10});                // must not slide under panel 8
    list.Finish();
    ASSERT_EQ(list.Commands().size(), 4u);
    EXPECT_EQ(list.Commands()[2].texture, 8u);
    EXPECT_EQ(list.Commands()[3].texture, 7u);
}

TEST(GuiDrawList, ClipRectanglesSplitBatchesAndClippedQuadsVanish) {
    GuiDrawList list;
    Add(list, 7, {0, 0, 10, 10});
    Add(list, 7, {0, 0, 10, 10}, {0, 0, 5, 5});
    Add(list, 7, {50, 50, 10, 10}, {0, 0, 5, 5});  // wholly outside its clip
    list.Finish();
    // The first two quads are equal but for their clip, which alone keeps them in separate
    // commands.
    EXPECT_EQ(list.Commands().size(), 2u);
    EXPECT_EQ(list.QuadCount(), 2u);
    list.Clear();
    list.Finish();
    EXPECT_TRUE(list.Commands().empty());
    EXPECT_TRUE(list.Vertices().empty());
}

TEST(GuiDrawList, PacksColoursRgbaInMemoryOrder) {
    const uint32_t c = PackColor({1, 0.5f, 0, 0.25f});
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&c);
    EXPECT_EQ(bytes[0], 255);
    // Channels round to nearest: 0.5 * 255 = 127.5 gives 128.
    EXPECT_EQ(bytes[1], 128);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 64);
    EXPECT_EQ(PackColor({2, -1, 0, 1}), PackColor({1, 0, 0, 1}));
}

}  // namespace
}  // namespace vex
