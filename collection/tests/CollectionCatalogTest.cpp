/*
 * Checks the catalog rules from both sides: a small sound catalog must read back, and copies of it
 * bent in some way must be refused with a message that names the fault. Item and Sound build the
 * base list, and most cases change its entry at kPilot. Lists go through ToJson and Parse, so the
 * JSON reading is tested together with Validate. The last test takes the catalog compiled into the
 * program and compares its text with the asset file.
 */
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "collection/CollectionCatalog.h"
#include "engine/json/JsonCodec.h"

namespace vex {
namespace {

// Level, cost, goal and achievement keep their defaults, so the item counts as a starting one
// until a test gives it a requirement. Name and description are filled because an empty one is a
// fault of its own.
VexCollectionItem Item(std::string id, std::string kind, int style = 0) {
    VexCollectionItem item;
    item.id = std::move(id);
    item.kind = std::move(kind);
    item.name = "Nazwa";
    item.description = "Opis przedmiotu.";
    item.style = style;
    return item;
}

// The smallest sound catalog: the starting loadout, the four portraits and one item to buy.
std::vector<VexCollectionItem> Sound() {
    // The order matters, as the cases reach items by index: 2 is the mother, 3 the title, 5
    // portrait_1 and 7 portrait_3. frame_pilot must stay last, at kPilot, because the cost below
    // goes to the back of the list.
    std::vector<VexCollectionItem> items = {
        Item("frame_recruit", "frame"),     Item("fleet_standard", "fleet"), Item("mother_standard", "mother"),
        Item("title_cadet", "title"),       Item("portrait_0", "portrait", 0), Item("portrait_1", "portrait", 1),
        Item("portrait_2", "portrait", 2),  Item("portrait_3", "portrait", 3), Item("frame_pilot", "frame", 1)};
    // Without a cost frame_pilot would be free, and StartingIds would list it too.
    items.back().cost = 60;
    return items;
}

constexpr size_t kPilot = 8;  // the index of the item the cases bend

TEST(CollectionCatalog, SoundCatalogReadsBack) {
    VexCollectionCatalogFile file{Sound()};
    // The string starts with text in it to show that a successful Parse clears it.
    std::string error = "stale";
    auto catalog = CollectionCatalog::Parse(ToJson(file), &error);
    ASSERT_TRUE(catalog) << error;
    EXPECT_EQ(error, "");
    ASSERT_NE(catalog->Find("frame_pilot"), nullptr);
    EXPECT_EQ(catalog->Find("frame_pilot")->cost, 60);
    EXPECT_EQ(catalog->Find("frame_nothing"), nullptr);
    // The ids come in the order of Sound, and frame_pilot is absent because it has a cost.
    EXPECT_EQ(catalog->StartingIds(),
              (std::vector<std::string>{"frame_recruit", "fleet_standard", "mother_standard", "title_cadet",
                                        "portrait_0", "portrait_1", "portrait_2", "portrait_3"}));
}

TEST(CollectionCatalog, EveryFaultIsNamedWithItsItem) {
    // The expected text is looked for anywhere in the message, since one change can cause several
    // faults: an empty id is reported as empty and also as not being "frame_" with a name.
    struct Case {
        const char* what;
        std::function<void(std::vector<VexCollectionItem>&)> bend;
        std::string expected;  // a part of the message
    };
    const Case cases[] = {
        {"unknown kind", [](auto& v) { v[kPilot].kind = "hat"; }, "items[8] (frame_pilot): kind \"hat\""},
        {"id not of its kind", [](auto& v) { v[kPilot].id = "fleet_pilot"; }, "id must be \"frame_\""},
        {"bare kind as id", [](auto& v) { v[kPilot].id = "frame_"; }, "id must be \"frame_\""},
        {"capital letters in id", [](auto& v) { v[kPilot].id = "frame_Pilot"; }, "small letters"},
        {"empty id", [](auto& v) { v[kPilot].id = ""; }, "items[8]: id is empty"},
        {"duplicate id", [](auto& v) { v[kPilot].id = "frame_recruit"; }, "(frame_recruit): id appears twice"},
        {"no name", [](auto& v) { v[kPilot].name = ""; }, "name is empty"},
        {"no description", [](auto& v) { v[kPilot].description = ""; }, "description is empty"},
        {"frame style beyond five", [](auto& v) { v[kPilot].style = 6; }, "style 6 is outside 0..5 for a frame"},
        {"negative style", [](auto& v) { v[kPilot].style = -1; }, "style -1 is outside"},
        {"mother style two", [](auto& v) { v[2].style = 2; }, "outside 0..1 for a mother"},
        {"negative cost", [](auto& v) { v[kPilot].cost = -5; }, "cost must not be negative"},
        {"negative level", [](auto& v) { v[kPilot].level = -1; }, "level must not be negative"},
        {"cost and level", [](auto& v) { v[kPilot].level = 3; }, "not several"},
        {"cost and achievement",
         [](auto& v) {
             // The cost of 60 stays in place, so the item now has two ways to be unlocked.
             v[kPilot].achievement = "wins";
             v[kPilot].goal = 3;
         },
         "not several"},
        {"unknown counter",
         [](auto& v) {
             // The cost is taken away so that the achievement is the only requirement and its
             // unknown counter the only fault.
             v[kPilot].cost = 0;
             v[kPilot].achievement = "kills";
             v[kPilot].goal = 3;
         },
         "achievement \"kills\" is not one of"},
        {"achievement without goal",
         [](auto& v) {
             // The goal stays at its default 0, which an achievement may not have. Dropping the
             // cost keeps the "not several" fault out of this case.
             v[kPilot].cost = 0;
             v[kPilot].achievement = "wins";
         },
         "needs a goal above 0"},
        {"goal without achievement", [](auto& v) { v[kPilot].goal = 4; }, "a goal without an achievement"},
        {"portrait style not its commander", [](auto& v) { v[5].style = 2; }, "(portrait_1): a portrait's style"},
        {"portrait id without index", [](auto& v) { v[5].id = "portrait_one"; }, "followed by its commander"},
        {"starting item missing", [](auto& v) { v.erase(v.begin()); }, "\"frame_recruit\" is missing"},
        {"portrait missing", [](auto& v) { v.erase(v.begin() + 7); }, "\"portrait_3\" is missing"},
        {"starting item for sale", [](auto& v) { v[3].cost = 10; }, "\"title_cadet\" must be a title with no cost"},
        {"no items at all", [](auto& v) { v.clear(); }, "the catalog has no items"},
    };
    for (const auto& c : cases) {
        // Each case bends a fresh list, so no change carries over into the next one. The checks
        // are EXPECT, so a failing case does not hide those after it.
        auto items = Sound();
        c.bend(items);
        std::string error;
        EXPECT_FALSE(CollectionCatalog::Parse(ToJson(VexCollectionCatalogFile{items}), &error)) << c.what;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

TEST(CollectionCatalog, BrokenTextIsRefusedWithItsReason) {
    // The first four texts fail in the JSON reader and carry its "catalog: " prefix. The last one
    // reads well as an object without the key, and Validate then refuses the empty list.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"items\": [", "catalog: "},
        {"[]", "catalog: expected object"},
        {"{\"items\": {}}", "catalog: items: expected array"},
        {"{\"items\": [{\"id\": \"frame_x\", \"cost\": \"ten\"}]}", "catalog: items[0].cost: expected integer"},
        {"{}", "the catalog has no items"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(CollectionCatalog::Parse(text, &error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << ": " << error;
    }
}

TEST(CollectionCatalog, EveryFaultOfOneCatalogIsListed) {
    auto items = Sound();
    // Two separate items are bent, so the message has to go on past the first fault. Style 9 lies
    // outside 0..5, but it does not stop frame_recruit from counting as the free starting frame.
    items[kPilot].name = "";
    items[0].style = 9;
    std::string error;
    ASSERT_FALSE(CollectionCatalog::Parse(ToJson(VexCollectionCatalogFile{items}), &error));
    EXPECT_NE(error.find("items[0] (frame_recruit): style 9"), std::string::npos) << error;
    EXPECT_NE(error.find("items[8] (frame_pilot): name is empty"), std::string::npos) << error;
}

// Requirements are added to one item without removing the earlier ones, so each step shows that
// the new one wins over those already set. UnlockOf is called directly because Validate would
// refuse an item with two of them.
TEST(CollectionCatalog, UnlockFollowsTheRequirementOrder) {
    auto item = Item("frame_x", "frame");
    EXPECT_EQ(UnlockOf(item), CollectionUnlock::Starting);
    item.achievement = "wins";
    EXPECT_EQ(UnlockOf(item), CollectionUnlock::Achievement);
    item.level = 2;
    EXPECT_EQ(UnlockOf(item), CollectionUnlock::Level);
    item.cost = 5;
    EXPECT_EQ(UnlockOf(item), CollectionUnlock::Cost);
}

// The shipped catalog: sound, what the hangar's tabs promise, and the same text in the game's
// assets as in the server.
TEST(CollectionCatalog, ShippedCatalogHoldsWhatTheHangarShows) {
    std::string error;
    // BuiltIn drops the message and falls back to an empty catalog, so the text is parsed here
    // first to show the reason of a failure. The equal sizes below then prove that BuiltIn did not
    // take the fallback.
    auto parsed = CollectionCatalog::Parse(BuiltInCollectionCatalogText(), &error);
    ASSERT_TRUE(parsed) << error;
    const auto& catalog = CollectionCatalog::BuiltIn();
    ASSERT_EQ(catalog.Items().size(), parsed->Items().size());

    std::map<std::string, std::set<int>> styles;
    std::set<CollectionUnlock> ways;
    for (const auto& item : catalog.Items()) {
        styles[item.kind].insert(item.style);
        ways.insert(UnlockOf(item));
    }
    EXPECT_EQ(styles["frame"], (std::set<int>{0, 1, 2, 3, 4, 5}));
    // Validate allows fleet styles 0..2, so three different ones can only be 0, 1 and 2.
    EXPECT_GE(styles["fleet"].size(), 3u);
    EXPECT_TRUE(styles["fleet"].count(0));
    EXPECT_EQ(styles["mother"], (std::set<int>{0, 1}));
    EXPECT_EQ(styles["portrait"], (std::set<int>{0, 1, 2, 3}));
    EXPECT_FALSE(styles["title"].empty());
    // CollectionUnlock has four values, so a set of four means that each way occurs at least once.
    EXPECT_EQ(ways.size(), 4u) << "items for medals, for a level, for an achievement and from the start";
    ASSERT_NE(catalog.Find("mother_citadel"), nullptr);
    EXPECT_EQ(catalog.Find("mother_citadel")->style, 1);
    // The training's reward reaches level 2: a new commander gets a fleet skin with it.
    const auto* steel = catalog.Find("fleet_steel");
    // ASSERT leaves the test here on null, before the lines below read through the pointer.
    ASSERT_NE(steel, nullptr);
    EXPECT_EQ(UnlockOf(*steel), CollectionUnlock::Level);
    EXPECT_EQ(steel->level, 2);

    // Binary mode keeps the line ends as they are in the file; a text-mode read could change them
    // on some platforms and upset the comparison.
    std::ifstream asset(VEX_TEST_CATALOG_ASSET, std::ios::binary);
    ASSERT_TRUE(asset) << "the build copies the catalog into the assets";
    std::stringstream text;
    text << asset.rdbuf();
    EXPECT_EQ(text.str(), BuiltInCollectionCatalogText());
}

}  // namespace
}  // namespace vex
