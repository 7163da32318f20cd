// The catalog as the game reads it: lookups with their fallbacks, the loadout's slots, the
// fleet skins' colours and the requirement texts of every way to unlock an item.
#include <gtest/gtest.h>

#include "accounts/CollectionRecords.h"
#include "cosmetics/VexCollection.h"

namespace vex {
namespace {

// The last two arguments default to no achievement and a goal of 0, so items unlocked by medals or
// by level leave them out. The name and description are filler.
VexCollectionItem Item(std::string id, std::string kind, int style, int level, int cost, std::string achievement = {},
                       int goal = 0) {
    VexCollectionItem i;
    i.id = std::move(id);
    i.kind = std::move(kind);
    i.name = "Nazwa " + i.id;
    i.description = "Opis.";
    i.style = style;
    i.level = level;
    i.cost = cost;
    i.achievement = std::move(achievement);
    i.goal = goal;
    return i;
}

class VexCollectionTest : public testing::Test {
protected:
    // The catalog is reached through static functions and outlives a test, so one installed with
    // Use is dropped here before the next test runs.
    void TearDown() override { VexCollection::Reset(); }
};

TEST_F(VexCollectionTest, TheShippedCatalogIsReadFromTheAssets) {
    // Starts from the assets even if something earlier in the process installed another catalog.
    VexCollection::Reset();
    // This check stops the test: with an empty catalog the lookups below would only repeat the
    // same failure without naming its cause.
    ASSERT_FALSE(VexCollection::Items().empty()) << "Collection/catalog must ship with the game";
    for (const char* id : {"frame_recruit", "fleet_standard", "mother_standard", "title_cadet", "portrait_0", "portrait_3"})
        EXPECT_NE(VexCollection::Find(id), nullptr) << id;
    EXPECT_EQ(VexCollection::Style("mother_standard"), 0);
}

TEST_F(VexCollectionTest, UnknownIdsAndAMissingCatalogFallBack) {
    // An empty catalog stands in for a missing one. Every id is then unknown: Find gives null,
    // Style gives 0 and Name gives the text "Kadet", even for an empty id.
    VexCollection::Use(CollectionCatalog{});
    EXPECT_TRUE(VexCollection::Items().empty());
    EXPECT_EQ(VexCollection::Find("frame_recruit"), nullptr);
    EXPECT_EQ(VexCollection::Style("frame_legend"), 0);
    EXPECT_EQ(VexCollection::Name("title_cadet"), "Kadet");
    EXPECT_EQ(VexCollection::Name(""), "Kadet");
}

TEST_F(VexCollectionTest, TheLoadoutsSlotByKind) {
    VexCosmeticLoadout l;
    l.frame = "frame_pilot";
    l.fleet = "fleet_night";
    l.mother = "mother_citadel";
    l.title = "title_admiral";
    l.portrait = "portrait_2";
    EXPECT_EQ(VexCollection::Equipped(&l, "frame"), "frame_pilot");
    EXPECT_EQ(VexCollection::Equipped(&l, "fleet"), "fleet_night");
    EXPECT_EQ(VexCollection::Equipped(&l, "mother"), "mother_citadel");
    EXPECT_EQ(VexCollection::Equipped(&l, "portrait"), "portrait_2");
    EXPECT_EQ(VexCollection::Equipped(&l, "title"), "title_admiral");
    // A kind that matches no slot is answered with the title, while a null loadout gives an empty
    // string.
    EXPECT_EQ(VexCollection::Equipped(&l, "anything"), "title_admiral");
    EXPECT_EQ(VexCollection::Equipped(nullptr, "frame"), "");
}

TEST_F(VexCollectionTest, FleetSkinsDressTheFighterMaterial) {
    struct Case {
        int style;
        float skin;
        Color hull, trim;
    };
    // Styles 0 and 2 share their colours and differ in _SkinAmount, so the amount has to be
    // checked too; only style 1 changes the hull and trim.
    const Case cases[] = {
        {0, 0, {0.08f, 0.09f, 0.115f, 1}, {0.85f, 0.58f, 0.23f, 1}},
        {1, 1, {0.055f, 0.075f, 0.105f, 1}, {0.62f, 0.70f, 0.80f, 1}},
        {2, 1, {0.08f, 0.09f, 0.115f, 1}, {0.85f, 0.58f, 0.23f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        auto m = Material::Create("Vexmora/Fighter");
        VexCollection::Fighter(*m, c.style);
        EXPECT_FLOAT_EQ(m->GetFloat("_SkinAmount"), c.skin);
        const Color hull = m->GetColor("_HullColor"), trim = m->GetColor("_TrimColor");
        EXPECT_FLOAT_EQ(hull.r, c.hull.r);
        EXPECT_FLOAT_EQ(hull.b, c.hull.b);
        EXPECT_FLOAT_EQ(trim.g, c.trim.g);
        EXPECT_FLOAT_EQ(trim.b, c.trim.b);
    }
}

TEST_F(VexCollectionTest, RequirementTexts) {
    VexCollectionProfile c;
    // Captures lie above the goal of 10 used below and wins below their goal of 25, so the table
    // covers both the capped and the plain count.
    c.progress.captures = 14;
    c.progress.wins = 3;
    c.progress.matches = 7;
    struct Case {
        VexCollectionItem item;
        const VexCollectionProfile* collection;
        std::string text;
    };
    const Case cases[] = {
        {Item("frame_pilot", "frame", 1, 0, 60), &c, "60 medali"},
        // A cost and a level: only the cost is shown.
        {Item("frame_both", "frame", 1, 4, 90), &c, "90 medali"},
        {Item("frame_veteran", "frame", 2, 3, 0), &c, "Poziom 3"},
        // Progress beyond the goal is capped at it.
        {Item("frame_conqueror", "frame", 3, 0, 0, "captures", 10), &c, "10 / 10 · osiągnięcie"},
        {Item("frame_legend", "frame", 5, 0, 0, "wins", 25), &c, "3 / 25 · osiągnięcie"},
        // A counter the game does not know counts matches.
        {Item("title_odd", "title", 0, 0, 0, "somethingElse", 9), &c, "7 / 9 · osiągnięcie"},
        {Item("frame_legend", "frame", 5, 0, 0, "wins", 25), nullptr, "0 / 25 · osiągnięcie"},
        // The starting loadout asks nothing.
        {Item("frame_recruit", "frame", 0, 0, 0), nullptr, "Od początku"},
    };
    // Two rows share the id frame_legend; the text tells them apart, because without a profile the
    // progress counts as 0 and "3 / 25" becomes "0 / 25".
    for (const Case& k : cases) EXPECT_EQ(VexCollection::Requirement(k.item, k.collection), k.text) << k.item.id;
}

TEST_F(VexCollectionTest, ProgressCountersAndOwnership) {
    VexCollectionProfile c;
    // The values fill the counters in declaration order. Six different numbers make a mixed-up
    // name show at once; the empty name falls back to matches and gives 1.
    c.progress = {1, 2, 3, 4, 5, 6};
    const std::pair<const char*, int64_t> counters[] = {{"matches", 1},      {"wins", 2},         {"captures", 3},
                                                        {"motherDefenses", 4}, {"invasionWins", 5}, {"winningModes", 6},
                                                        {"", 1}};
    for (const auto& [name, value] : counters) EXPECT_EQ(ProgressValue(c, name), value) << name;
    // Ownership depends on the id being in this list, so portrait_1 does not bring portrait_2 with
    // it.
    c.owned = {"frame_recruit", "portrait_1"};
    EXPECT_TRUE(Owns(c, "portrait_1"));
    EXPECT_FALSE(Owns(c, "portrait_2"));
}

}  // namespace
}  // namespace vex
