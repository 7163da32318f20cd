// The hangar's item tabs (frames, fleets, mothers, titles): the detail card with the studio's
// picture or the framed portrait and the action button, and the paged list of three.
#include <algorithm>

#include "accounts/CollectionRecords.h"
#include "art/portraits/CommanderPortraits.h"
#include "cosmetics/CosmeticPortrait.h"
#include "cosmetics/VexCollection.h"
#include "engine/gui/Gui.h"
#include "frontend/CollectionHost.h"
#include "frontend/FrontEnd.h"
#include "frontend/Hangar.h"
#include "frontend/HangarTexts.h"
#include "frontend/UpperCase.h"
#include "ui/VexIcons.h"
#include "ui/VexMenuUi.h"

namespace vex {

namespace H = HangarTexts;

namespace {
constexpr const char* kRowIds[] = {"hangarRow0", "hangarRow1", "hangarRow2"};
constexpr int kPerPage = 3;
}  // namespace

void Hangar::DrawHangarItems(float w) {
    // Only the first four kinds have a list here; the clamp keeps "portrait", the fifth, out of
    // it.
    const char* kind = H::Kinds[size_t(std::clamp(hangarTab, 0, 3))];
    const std::vector<const VexCollectionItem*>& items = ItemsOf(kind);
    const float l = (w - 76) * 0.46f;
    if (items.empty()) {
        // A catalog without this kind (or none at all): say so instead of an empty card.
        front_.NoteCard({28, 151, w - 56, 342});
        front_.NoteText("text", {46, 151, w - 92, 342}, H::EmptyKind, 15, VexMenuUi::Muted, false, TextAnchor::MiddleCenter,
                        true);
        return;
    }
    const int n = int(items.size());
    // The page may be left over from a longer list. Seven items allow pages 0 to (7 - 1) / 3 = 2;
    // the list is known to be non-empty here, so the upper bound is never below 0.
    hangarPage = std::clamp(hangarPage, 0, std::max(0, (n - 1) / kPerPage));
    // An id that is empty or belongs to another kind matches nothing, and the first item stays
    // selected.
    const VexCollectionItem* selected = items.front();
    for (const VexCollectionItem* item : items)
        if (item->id == hangarSelection) selected = item;
    // Written back so that the stored id names an item of this list from here on.
    hangarSelection = selected->id;

    DrawDetail(l, *selected, kind);

    // The list starts 20 to the right of the detail card, which ends at l + 28, and keeps a margin
    // of 28 on the right.
    const float x = l + 48, r = w - x - 28;
    for (int k = 0; k < kPerPage; ++k) {
        const int index = hangarPage * kPerPage + k;
        if (index >= n) break;
        const VexCollectionItem& item = *items[size_t(index)];
        // A press on a row changes hangarSelection but not the local pointer, so the highlight and
        // the detail card move on the next pass.
        DrawItemRow({x, 151 + 99 * float(k), r, 91}, item, &item == selected, size_t(k));
    }
    if (n <= kPerPage) return;
    // Rounds up: 7 items give 9 / 3 = 3 pages, 6 items give 8 / 3 = 2. The 2 is kPerPage - 1 and
    // has to change with it.
    const int pages = (n + 2) / kPerPage;
    // The rows above were drawn for the old page; the counter and the next button below already
    // use the new one.
    if (front_.NoteButton("hangarPrev", {x, 457, 70, 36}, H::PagePrevious, false, hangarPage > 0, 21)) --hangarPage;
    std::string& page = Scratch(2);
    page += std::to_string(hangarPage + 1);
    page += H::PageOf;
    page += std::to_string(pages);
    front_.NoteText("hangarPage", {x + 76, 457, r - 152, 36}, page, 13, VexMenuUi::Muted, false, TextAnchor::MiddleCenter);
    if (front_.NoteButton("hangarNext", {w - 98, 457, 70, 36}, H::PageNext, false, hangarPage + 1 < pages, 21))
        ++hangarPage;
}

void Hangar::DrawDetail(float l, const VexCollectionItem& item, const char* kind) {
    front_.NoteCard({28, 151, l, 342});
    const std::string_view k = kind;
    // Fleets and mothers are shown as studio pictures by style; frames and titles need a portrait
    // to be seen on.
    if (k == "fleet" || k == "mother") {
        DrawPicture({40, 157, l - 24, 215}, kind, item.style);
    } else {
        // Centred on the card: its middle is at 28 + l / 2, less half the width of 136 gives l / 2
        // - 40.
        DrawPortraitOf({l / 2 - 40, 169, 136, 174}, item);
    }
    std::string& name = Scratch(3);
    AppendUpperCase(name, item.name);
    if (k == "title")
        front_.NoteFit("text", {40, 350, l - 24, 25}, name, 17, VexMenuUi::Gold, true, TextAnchor::MiddleCenter);
    front_.NoteFit("hangarName", {46, 376, l - 36, 28}, name, 19, VexMenuUi::Gold, true);
    front_.NoteText("text", {46, 409, l - 36, 41}, item.description, 12, VexMenuUi::Muted, false, TextAnchor::UpperLeft,
                    true);
    std::string& caption = Scratch(4);
    ActionCaption(caption, item);
    // The same item decides the caption, the enabled state and the action, so the three rest on
    // one ownership check each and must be changed together.
    if (front_.NoteButton("hangarAction", {44, 452, l - 32, 36}, caption, true, ActionEnabled(item), 12)) Act(item);
}

void Hangar::DrawItemRow(const Rect& r, const VexCollectionItem& item, bool selected, size_t slot) {
    const VexCollectionProfile* c = Collection();
    // Without a profile nothing counts as owned, and an item that is not owned is never marked as
    // worn, whatever the loadout says.
    const bool owned = c && Owns(*c, item.id);
    const bool worn = owned && VexCollection::Equipped(Own(), item.kind) == item.id;
    front_.NoteCard(r);
    if (selected) VexMenuUi::Fill(*front_.gui_, {r.x + 1, r.y + 13, 3, 65}, VexMenuUi::Cyan);
    DrawCollectionThumb({r.x + 12, r.y + 13, 52, 64}, item);
    front_.NoteFit("hangarRowName", {r.x + 79, r.y + 9, r.width - 94, 28}, item.name, 15,
                   selected ? VexMenuUi::Cyan : VexMenuUi::Ink, true);
    std::string& state = Scratch(5);
    if (owned) state += worn ? H::Equipped : H::Owned;
    else VexCollection::AppendRequirement(state, item, c);
    front_.NoteFit("hangarRowState", {r.x + 79, r.y + 38, r.width - 94, 22}, state, 11,
                   owned ? VexMenuUi::Green : VexMenuUi::Muted);
    front_.NoteText("hangarRowHint", {r.x + 79, r.y + 62, r.width - 94, 23}, selected ? H::Previewing : H::TapToSee, 10,
                    selected ? VexMenuUi::Cyan : VexMenuUi::Gold);
    // The whole card is the touch target. The slot is capped at 2 to stay inside kRowIds.
    if (front_.NoteInvisibleButton(kRowIds[std::min<size_t>(slot, 2)], r)) hangarSelection = item.id;
}

// A title has no picture of its own and gets a shared icon with a small label. The icon's offset
// of 8 centres its 36 in the 52-wide place the item rows pass.
void Hangar::DrawCollectionThumb(const Rect& r, const VexCollectionItem& item) {
    Gui& gui = *front_.gui_;
    if (item.kind == "fleet" || item.kind == "mother") {
        DrawPicture(r, item.kind.c_str(), item.style);
    } else if (item.kind == "title") {
        gui.DrawTexture({r.x + 8, r.y + 13, 36, 36}, VexMenuIcons::Get(gui, 0), ScaleMode::ScaleToFit);
        front_.NoteText("text", {r.x, r.y + r.height - 14, r.width, 14}, H::TitleThumb, 8, VexMenuUi::Gold, false,
                        TextAnchor::MiddleCenter);
    } else {
        DrawPortraitOf({r.x + 7, r.y + 4, r.width - 14, r.height - 8}, item);
    }
}

void Hangar::DrawPortraitOf(const Rect& r, const VexCollectionItem& item) {
    // A portrait item shows its own commander; any other shows the chosen one. A frame shows
    // itself; any other the frame the commander wears.
    const int commander = item.kind == "portrait" ? item.style : front_.commander;
    // The meaning of style depends on the kind: a commander for a portrait, a frame for a frame. A
    // title's style is used for neither.
    const int frame = item.kind == "frame" ? item.style : FrameStyle(Own());
    front_.NotePortrait(r, commander, frame);
}

void Hangar::DrawPicture(const Rect& r, const char* kind, int style) {
    CollectionHost* h = Host();
    const GuiTexture picture = h ? h->HangarPicture(kind, style) : GuiTexture{};
    // Rendering failed: the place stays empty.
    if (picture.Valid()) front_.gui_->DrawTexture(r, picture, ScaleMode::ScaleToFit);
    // Noted even when nothing was drawn, with Valid() telling the two cases apart.
    front_.elements_.Note("picture", "", r, kind, picture.Valid(), style);
}

// Appends to out, so the caller passes an empty string. Ownership is asked first, then price: an
// unowned item costing 40 reads "ODBLOKUJ · 40 MEDALI", while one with a cost below 1 cannot be
// bought and shows its requirement instead.
void Hangar::ActionCaption(std::string& out, const VexCollectionItem& item) const {
    const VexCollectionProfile* c = Collection();
    if (c && Owns(*c, item.id)) {
        out += VexCollection::Equipped(Own(), item.kind) == item.id ? H::Equipped : H::Equip;
    } else if (item.cost >= 1) {
        out += H::UnlockPrefix;
        out += std::to_string(item.cost);
        out += H::MedalsSuffix;
    } else {
        VexCollection::AppendRequirement(out, item, c);
    }
}

// Needs a signed-in account, a loaded profile and no request under way. An owned item can be
// pressed only while it is not worn; an unowned one needs a price and enough medals, so at a cost
// of 40 a balance of 40 passes and 39 does not.
bool Hangar::ActionEnabled(const VexCollectionItem& item) const {
    const VexCollectionProfile* c = Collection();
    if (!SignedIn() || !c || Busy()) return false;
    if (Owns(*c, item.id)) return VexCollection::Equipped(Own(), item.kind) != item.id;
    return item.cost >= 1 && c->medals >= item.cost;
}

// Expects ActionEnabled to have held for the item: only the host and the profile are checked again
// here, not the price or a running request. Nothing is marked as owned or worn locally; later
// passes read that from the host.
void Hangar::Act(const VexCollectionItem& item) {
    CollectionHost* h = Host();
    const VexCollectionProfile* c = Collection();
    if (!h || !c) return;
    if (Owns(*c, item.id)) h->Equip(item);
    else h->Buy(item);
}

}  // namespace vex
