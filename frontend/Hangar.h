#pragma once
#include <string>
#include <vector>

#include "collection/CollectionCatalog.h"
#include "engine/gui/GuiTypes.h"
#include "online/VexCosmeticLoadout.h"

namespace vex {

class CollectionHost;
class FrontEnd;
class JsonWriter;
struct VexCollectionProfile;

// The commander's hangar: the full-screen collection browser opened from the home screen. Seven
// tabs — frames, fleets, mothers, titles (a detail card with the studio's picture or the framed
// portrait, and a paged list of three), the commander choice, the level path and the weekly
// operation. A signed-in commander unlocks, wears and claims; a guest looks: every action
// button stays disabled and the footer asks him to sign in. Drawn by the front end in place of
// its pages, in menu space; the studio's pictures live while it is open.
class Hangar {
public:
    explicit Hangar(FrontEnd& front) : front_(front) {}

    bool hangarOpen = false;
    int hangarTab = 0;   // 0 frames, 1 fleets, 2 mothers, 3 titles, 4 commander, 5 path, 6 weekly operation
    int hangarPage = 0;  // of the current list, 3 entries a page
    std::string hangarSelection = "frame_recruit";

    // Opens on the frames with the worn frame selected; a signed-in commander's profile is
    // fetched again. OpenHangar(4) opens on the commander choice.
    void OpenHangar(int tab = 0);
    void CloseHangar();
    // Every frame while open: Escape closes; a signed-in commander whose collection is not kept
    // loses it, unless he is choosing his commander.
    void TickHangar(bool escape);
    // A tab (clamped to 0..6) from its first page, with the worn item of its kind selected.
    void SelectTab(int tab);

    void DrawHangar(float w);
    void DrawHangarItems(float w);
    void DrawCollectionPath(float w);
    void DrawCollectionQuests(float w);
    void DrawUnifiedCommander(float w);
    void DrawCollectionThumb(const Rect& r, const VexCollectionItem& item);
    // The reward line of an online match's results.
    void DrawCollectionResult(float w);

    // "hangar": open, tab, page, selection.
    void Dump(JsonWriter& w) const;

private:
    CollectionHost* Host() const;
    const VexCollectionProfile* Collection() const;
    const VexCosmeticLoadout* Own() const;
    bool SignedIn() const;
    bool Busy() const;
    // The catalog's items of a kind, in catalog order (into a list kept from pass to pass).
    const std::vector<const VexCollectionItem*>& ItemsOf(const char* kind);
    void DrawDetail(float l, const VexCollectionItem& item, const char* kind);
    void DrawItemRow(const Rect& r, const VexCollectionItem& item, bool selected, size_t slot);
    void DrawPortraitOf(const Rect& r, const VexCollectionItem& item);
    void DrawPicture(const Rect& r, const char* kind, int style);
    void DrawFooter(float w);
    // The action button's caption, written into `out`.
    void ActionCaption(std::string& out, const VexCollectionItem& item) const;
    bool ActionEnabled(const VexCollectionItem& item) const;
    void Act(const VexCollectionItem& item);
    std::string& Scratch(size_t slot);

    FrontEnd& front_;
    std::string scratch_[6];
    std::vector<const VexCollectionItem*> items_;
};

}  // namespace vex
