/*
 * Turns a frame's keys, touches and mouse into camera moves, selections and orders. HandleMapInput
 * feeds the press to touchGesture, which yields a pan for the camera or a tap; a tap goes to
 * MobileSkillTap while a skill is armed, otherwise to the planet under it. Both kinds of action
 * take two taps: the first on a target sends half and opens a short window for the rest, and a
 * skill is placed before it is confirmed. Both keep raw planet pointers across frames, and their
 * sources are looked up in the rules' planet list before use.
 */
#include "control/MapControls.h"

#include <algorithm>
#include <cmath>

#include "control/VexmoraCamera.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "play/MatchTexts.h"

namespace vex {
namespace {

glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }
// Seconds in which a second tap sends the rest. The limit is inclusive: after a first tap at 10.0,
// one at 12.0 still counts.
constexpr double kSecondOrderWindow = 2.0;

}  // namespace

// For a point behind the camera out is still written although the result is false; without a
// camera it is left alone. Callers must test the result before using out.
bool MapControls::ScreenOf(const glm::vec3& world, glm::vec2& out) const {
    if (!camera_.view) return false;
    const glm::vec3 s = camera_.view->WorldToScreenPoint(world);
    out = {s.x, s.y};
    return s.z > 0;
}

// The orthographic size is half the visible height in world units. With 1080 pixels and a size of
// 30 a unit is 18 pixels, so a planet of size 4 has a radius of 36 pixels.
float MapControls::PlanetRadiusPixels(const Planet& p) const {
    if (!camera_.view) return 0;
    // Orthographic: pixels per world unit are the same everywhere on screen.
    const float pixelsPerUnit = float(camera_.view->PixelHeight()) / (2 * camera_.view->orthographicSize);
    return p.size * 0.5f * pixelsPerUnit;
}

// Compares addresses without reading through p, so it can also be asked about a planet that has
// left the list.
bool MapControls::Alive(const Planet* p) const {
    if (!p) return false;
    for (const auto& q : Rules().planets)
        if (q.get() == p) return true;
    return false;
}

// Tests the sources in the same order as MobileArmedSkillSource. If the two orders differed, kind
// and source could describe different skills. The value -1 means nothing is armed.
int MapControls::MobileArmedSkillKind() const {
    if (view_.scanSource) return kSkillScan;
    if (view_.shieldSource) return kSkillShield;
    if (view_.empSource) return kSkillEmp;
    if (view_.cannonSource) return kSkillCannon;
    return -1;
}

Planet* MapControls::MobileArmedSkillSource() const {
    if (view_.scanSource) return view_.scanSource;
    if (view_.shieldSource) return view_.shieldSource;
    if (view_.empSource) return view_.empSource;
    return view_.cannonSource;
}

void MapControls::HandleMapInput(const Input& input, double now) {
    // Escape undoes one layer per press: first the menu, then a selection or armed skill, and only
    // with neither open does it bring up the menu. The reset forgets the finger, so releasing a
    // press already under way cannot become a tap.
    if (input.KeyPressed(Key::Escape)) {
        if (mobileMenu)
            mobileMenu = false;
        else if (view_.selected || MobileArmedSkillSource())
            CancelMobileOrder();
        else
            mobileMenu = true;
        touchGesture.Reset();
        return;
    }
    // This comes before any gesture call, since it clears the last frame's tap and pan, which
    // could otherwise be acted on twice.
    touchGesture.BeginFrame();
    RefreshMobileSkillPreview();
    if (mobileMenu) {
        // A press held while the menu is open is spoiled for good, so it neither pans nor taps
        // once the menu closes.
        touchGesture.Block();
        return;
    }
    if (!mobileControls) {
        const Key digits[4] = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4};
        for (int k = 0; k < 4; ++k)
            if (input.KeyPressed(digits[k])) ArmSkill(view_.SkillSource(k), k);
        if (input.KeyPressed(Key::Home)) FocusMobileMother();
    }
    // At scale 1 a finger may wander 18 pixels and still tap, while the mouse's 10 is raised to
    // the floor of 12. At scale 2 the limits are 36 and 20.
    touchGesture.threshold = std::max(12.0f, mobileScale * (mobileControls ? 18.0f : 10.0f));

    const auto& touches = input.Touches();
    if (touches.size() > 1) {
        ClearMobileFollowUp();
        // Blocking outlasts the pinch: when one finger lifts, the one that stays down does not
        // start to pan or end as a tap.
        touchGesture.Block();
        PinchStep(touches[0].position, touches[1].position);
        return;
    }
    if (touches.size() == 1) {
        const Touch& t = touches[0];
        switch (t.phase) {
            case TouchPhase::Began:
                // pinchActive stays set until no finger is left, so a finger that lands in the
                // tail of a pinch is blocked too.
                touchGesture.Begin(t.id, t.position, UiAt(t.position) || pinchActive);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                touchGesture.Move(t.id, t.position);
                // A resting finger, or one still under the threshold, has zero pan and must not
                // cancel the pending second order; only real movement does.
                if (glm::dot(touchGesture.pan, touchGesture.pan) >= 1e-10f) {
                    ClearMobileFollowUp();
                    camera_.PanTouch(touchGesture.pan, t.position);
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                touchGesture.End(t.id, t.position, t.phase == TouchPhase::Canceled);
                // The interface is tested again at release, because a press can start on the map
                // and end over a button.
                if (touchGesture.tap && !UiAt(t.position)) MobileTap(t.position, now);
                break;
        }
    } else if (!platformMobile) {
        // The mouse is finger 0. (Touches also drive the simulated mouse; with a finger down
        // the branch above took the frame.)
        const glm::vec2 pos = input.MousePosition();
        if (input.MousePressed(MouseButton::Left)) touchGesture.Begin(0, pos, UiAt(pos));
        if (input.MouseHeld(MouseButton::Left)) {
            touchGesture.Move(0, pos);
            if (glm::dot(touchGesture.pan, touchGesture.pan) >= 1e-10f) {
                ClearMobileFollowUp();
                camera_.PanTouch(touchGesture.pan, pos);
            }
        }
        if (input.MouseReleased(MouseButton::Left)) {
            touchGesture.End(0, pos, false);
            if (touchGesture.tap && !UiAt(pos)) MobileTap(pos, now);
        }
        const float wheel = input.WheelDelta();
        // The exponential makes opposite notches cancel: a wheel value of 1 scales the view by
        // about 0.905 and -1 by about 1.105, whose product is 1.
        if (std::abs(wheel) > 0.01f && !UiAt(pos)) camera_.ZoomTouch(std::exp(-0.1f * wheel));
    }
    if (touches.empty()) pinchActive = false;
    // Refreshed a second time because the input above may have placed, moved or cancelled a skill,
    // and the ring should show that in the same frame.
    RefreshMobileSkillPreview();
}

// The first call only records the distance, and only when neither finger is over the interface.
// Later calls pass old over new distance: spreading from 200 to 250 pixels gives 0.8, a smaller
// view and so a closer look. Distances of a pixel or less are skipped to keep the ratio sane.
void MapControls::PinchStep(glm::vec2 a, glm::vec2 b) {
    const float d = glm::distance(a, b);
    if (!pinchActive) {
        if (!UiAt(a) && !UiAt(b)) {
            pinchDistance = d;
            pinchActive = true;
        }
        return;
    }
    if (d > 1 && pinchDistance > 1) {
        camera_.ZoomTouch(pinchDistance / d);
        pinchDistance = d;
    }
}

// An armed skill takes the tap before any planet can. A tap on empty map drops the pending second
// order in both schemes, but clears the selection only outside the touch scheme, so a finger that
// just misses keeps its source.
void MapControls::MobileTap(glm::vec2 p, double now) {
    if (UiAt(p)) return;
    if (MobileArmedSkillSource()) {
        MobileSkillTap(p);
        return;
    }
    if (Planet* planet = MobilePlanetAt(p)) {
        MobilePlanetTap(planet, now);
        return;
    }
    ClearMobileFollowUp();
    if (!mobileControls) view_.selected = nullptr;
}

Planet* MapControls::PlanetAtScreen(glm::vec2 p) const {
    if (!camera_.view) return nullptr;
    const Ray ray = camera_.view->ScreenPointToRay(p);
    Planet* best = nullptr;
    float bestT = 0;
    for (const auto& planet : Rules().planets) {
        const float t = RaySphere(ray, ToGlm(planet->pos), planet->size * 0.5f);
        if (t >= 0 && (!best || t < bestT)) {
            best = planet.get();
            bestT = t;
        }
    }
    // Visibility is tested only on the nearest hit. A hidden planet in front therefore gives null
    // here instead of handing the tap to one behind it.
    return best && Rules().VisibleTo(*best, view_.localPlayer) ? best : nullptr;
}

// With a height of 1080 and a scale of 2, the screen point (200, 980) becomes (100, 50). A scale
// that is not positive is taken as 1.
glm::vec2 MapControls::GuiPoint(glm::vec2 screen) const {
    const float scale = mobileScale > 0 ? mobileScale : 1;
    const float height = camera_.view ? float(camera_.view->PixelHeight()) : 0;
    return {screen.x / scale, (height - screen.y) / scale};
}

// The break makes several fleets of one owner share a column, and fleets without ships do not
// count. Two fleets of player 2 and one of player 3 give three columns with the planet's own.
int MapControls::BadgeColumns(const Planet& p) const {
    int count = 1;
    for (int o = 1; o <= kMaxPlayers; ++o)
        for (const Fleet* a : p.attackers)
            if (a->owner == o && a->ships > 0) {
                ++count;
                break;
            }
    return count;
}

Planet* MapControls::TouchPlanetAt(glm::vec2 p) const {
    const glm::vec2 g = GuiPoint(p);
    auto candidate = [&](const Planet& planet, glm::vec2& label) {
        glm::vec2 s;
        if (!Rules().VisibleTo(planet, view_.localPlayer) || !ScreenOf(ToGlm(planet.pos), s)) return false;
        label = GuiPoint(s);
        return true;
    };
    // Badge pass: the counts above a planet are what a player aims at on a phone, even far
    // outside the planet's disc; overlapping badges go to the nearer badge centre.
    if (planetBadge) {
        Planet* best = nullptr;
        float bestSq = 0;
        for (const auto& planet : Rules().planets) {
            glm::vec2 label;
            if (!candidate(*planet, label)) continue;
            const int columns = BadgeColumns(*planet);
            for (int column = 0; column < columns; ++column) {
                const Rect r = planetBadge(*planet, column);
                if (!r.Contains({g.x, g.y})) continue;
                const glm::vec2 d = g - glm::vec2(r.x + r.width / 2, r.y + r.height / 2);
                const float sq = glm::dot(d, d);
                if (!best || sq < bestSq) {
                    best = planet.get();
                    bestSq = sq;
                }
            }
        }
        if (best) return best;
    }
    // Radius pass: planets are small under a finger, so a generous ring around each counts,
    // and between two candidates the one whose rim is nearer wins.
    Planet* best = nullptr;
    float bestGap = 0;
    const float scale = mobileScale > 0 ? mobileScale : 1;
    for (const auto& planet : Rules().planets) {
        glm::vec2 c;
        if (!candidate(*planet, c)) continue;
        const float r = PlanetRingPixels(*planet) / scale;
        const float dist = glm::distance(g, c);
        const float gap = std::max(0.0f, dist - r);
        // The reach is at least 44 units: a ring of 20 is reachable to 44, a ring of 40 to 54.
        // Inside a ring the gap is 0, and between equal gaps the planet earlier in the list stays.
        if (dist <= std::max(44.0f, r + 14) && (!best || gap < bestGap)) {
            best = planet.get();
            bestGap = gap;
        }
    }
    return best;
}

// A direct hit on a disc is settled before any tolerance, so a neighbour's badge or ring cannot
// take that tap. Without the touch scheme the fallback is the nearest visible centre within 32
// scaled pixels.
Planet* MapControls::MobilePlanetAt(glm::vec2 p) const {
    if (Planet* hit = PlanetAtScreen(p)) return hit;
    if (mobileControls) return TouchPlanetAt(p);
    Planet* best = nullptr;
    float bestSq = 0;
    const float limit = 32 * mobileScale;
    for (const auto& planet : Rules().planets) {
        if (!Rules().VisibleTo(*planet, view_.localPlayer)) continue;
        glm::vec2 c;
        if (!ScreenOf(ToGlm(planet->pos), c)) continue;
        const glm::vec2 d = c - p;
        const float sq = glm::dot(d, d);
        if (sq < limit * limit && (!best || sq < bestSq)) {
            best = planet.get();
            bestSq = sq;
        }
    }
    return best;
}

void MapControls::MobilePlanetTap(Planet* planet, double now) {
    if (!Rules().VisibleTo(*planet, view_.localPlayer)) {
        ClearMobileFollowUp();
        return;
    }
    const int me = view_.localPlayer;
    // This branch needs an empty selection, which the first tap leaves behind. The source is
    // copied out because clearing the follow-up nulls the field, and it is looked up again since
    // it may have gone during the window.
    if (!view_.selected && mobileOrderSource && mobileOrderTarget == planet && now <= mobileOrderUntil) {
        Planet* source = mobileOrderSource;
        ClearMobileFollowUp();
        if (Alive(source) && Rules().AvailableTroops(*source, me) > 0) orders_.Send(source, planet, false);
        return;
    }
    ClearMobileFollowUp();
    // Tapping the selected planet again keeps it selected; it is not an order to itself.
    if (planet == view_.selected) return;
    if (!view_.selected) {
        HandlePlanetClick(planet, true);
        return;
    }
    Planet* source = view_.selected;
    if (Rules().AvailableTroops(*source, me) > 0) {
        if (!orders_.Send(source, planet, true)) {
            // Half of a single ship is none: the window still opens so the second tap sends it,
            // unless an EMP keeps the planet from sending at all.
            const bool single = Rules().AvailableTroops(*source, me) == 1;
            const bool blocked = source->empBlockedUntil[me] > Rules().time;
            // Any other refusal keeps the selection, so the player can try another target from the
            // same planet.
            if (!single || blocked) return;
        }
        mobileOrderSource = source;
        mobileOrderTarget = planet;
        mobileOrderUntil = now + kSecondOrderWindow;
    }
    // Clearing the selection lets the next tap reach the second-order branch. It also happens when
    // the source had no ships to send, and then no window is open.
    view_.selected = nullptr;
}

void MapControls::HandlePlanetClick(Planet* planet, bool) {
    if (!planet || !Rules().VisibleTo(*planet, view_.localPlayer)) return;
    // A planet of another owner can be selected as well, as long as the local player has ships
    // available there.
    if (planet->owner == view_.localPlayer || Rules().AvailableTroops(*planet, view_.localPlayer) > 0)
        view_.selected = planet;
}

// A lesson that does not allow the skill stops this with nothing changed. Past that, the pending
// order and any placed area are dropped even if the source then proves unusable through its owner
// or cooldown.
void MapControls::ArmSkill(Planet* source, int kind) {
    if (Rules().training && !Rules().training->AllowsSkill(kind)) return;
    ClearMobileFollowUp();
    ClearMobileSkillPreview();
    if (source) {
        if (source->owner != view_.localPlayer || source->cooldown > 0) return;
        view_.ClearSelection();
        if (kind >= kSkillScan && kind <= kSkillCannon) view_.ArmedSource(kind) = source;
        blast_ = {};
        return;
    }
    if (kind == kSkillCannon) view_.status.Set(MatchTexts::PickCannonFirst);
}

void MapControls::MobileSkillTap(glm::vec2 p) {
    Planet* source = MobileArmedSkillSource();
    const int kind = MobileArmedSkillKind();
    if (!MobileSkillSourceValid(source, kind)) {
        CancelMobileOrder();
        return;
    }
    glm::vec3 centre;
    if (!camera_.view || !MapPointAt(*camera_.view, p, centre)) return;
    Planet* target = kind == kSkillCannon ? MobilePlanetAt(p) : nullptr;
    bool near = false;
    glm::vec2 marker;
    // Before a first placement mobileSkillCenter says nothing useful, so near counts only together
    // with the mobileSkillPlaced test below.
    if (ScreenOf(mobileSkillCenter, marker))
        near = glm::distance(marker, p) <= MobileSkillConfirmRadius() * mobileScale;
    // For the cannon the planet decides: tapping the placed target confirms, as does empty space
    // near the marker, but a different planet is taken as a new target however close it is.
    if (kind == kSkillCannon) near = (target && target == mobileSkillTarget) || (near && !target);
    if (mobileSkillPlaced && source == mobileSkillSource && kind == mobileSkillKind && near) {
        ConfirmMobileSkill();
        return;
    }
    if (kind == kSkillCannon) {
        // The target is null when the tap missed every planet, and the next line relies on the
        // rules having refused that. A refusal leaves an earlier placement as it was.
        if (!Rules().CanCannonTarget(source, target)) return;
        centre = ToGlm(target->pos);
    }
    mobileSkillPlaced = true;
    mobileSkillSource = source;
    mobileSkillKind = kind;
    mobileSkillTarget = target;
    mobileSkillCenter = centre;
    RefreshMobileSkillPreview();
}

void MapControls::RefreshMobileSkillPreview() {
    Planet* source = MobileArmedSkillSource();
    const int kind = MobileArmedSkillKind();
    if (!source) {
        ClearMobileSkillPreview();
        return;
    }
    if (!MobileSkillSourceValid(source, kind)) {
        CancelMobileOrder();
        return;
    }
    // A placed area belongs to the source and kind it was placed with; arming another skill
    // discards it.
    if (!mobileSkillPlaced || source != mobileSkillSource || kind != mobileSkillKind) {
        ClearMobileSkillPreview();
        return;
    }
    // The cannon's ring shows its reach around the firing planet, whereas the other skills show
    // their area of effect around the tapped point.
    if (kind == kSkillCannon) {
        if (!Rules().CanCannonTarget(source, mobileSkillTarget)) {
            ClearMobileSkillPreview();
            return;
        }
        blast_ = {true, ToGlm(source->pos), MatchRules::CannonRange, true};
    } else {
        blast_ = {true, mobileSkillCenter, MatchRules::SkillRadius, true};
    }
    blast_.valid = MobileSkillAreaValid();
}

// Everything is checked anew because owner, cooldown or target may have changed between placing
// and confirming.
bool MapControls::ConfirmMobileSkill() {
    Planet* source = MobileArmedSkillSource();
    const int kind = MobileArmedSkillKind();
    if (!MobileSkillSourceValid(source, kind)) {
        CancelMobileOrder();
        return false;
    }
    if (!mobileSkillPlaced || source != mobileSkillSource || kind != mobileSkillKind) return false;
    if (kind == kSkillCannon && !Rules().CanCannonTarget(source, mobileSkillTarget)) {
        ClearMobileSkillPreview();
        return false;
    }
    if (!MobileSkillAreaValid()) return false;
    const Vec3 centre{mobileSkillCenter.x, 0, mobileSkillCenter.z};
    const SkillResult used = orders_.UseSkill(kind, source, centre, kind == kSkillCannon ? mobileSkillTarget : nullptr);
    // A refused shield or cannon keeps the placed area, so the player can move it and try again.
    if (!used && (kind == kSkillShield || kind == kSkillCannon)) {
        RefreshMobileSkillPreview();
        return false;
    }
    // A scan or EMP ends here whatever the sink answered, so true means the order was handed over,
    // not that it was accepted.
    CancelMobileOrder();
    touchGesture.Reset();
    return true;
}

void MapControls::ClearMobileSkillPreview() {
    mobileSkillPlaced = false;
    mobileSkillTarget = mobileSkillSource = nullptr;
    mobileSkillKind = -1;
    blast_ = {};
}

void MapControls::CancelMobileOrder() {
    ClearMobileFollowUp();
    ClearMobileSkillPreview();
    view_.ClearSelection();
}

void MapControls::ClearMobileFollowUp() {
    mobileOrderSource = mobileOrderTarget = nullptr;
    mobileOrderUntil = 0;
}

bool MapControls::MobileSkillSourceValid(const Planet* source, int kind) const {
    // The fields below may be read only once the pointer is known to be in the planet list.
    if (!source || !Alive(source)) return false;
    if (source->owner != view_.localPlayer || source->cooldown > 0) return false;
    if (Match::SkillKind(source) != kind) return false;
    return !Rules().training || Rules().training->AllowsSkill(kind);
}

// Only a shield depends on its area: the centre of at least one allied planet must lie within the
// skill radius, the planet's size not counted. Owners of 0 or below never qualify.
bool MapControls::MobileSkillAreaValid() const {
    if (mobileSkillKind != kSkillShield) return true;
    const Vec3 c{mobileSkillCenter.x, mobileSkillCenter.y, mobileSkillCenter.z};
    for (const auto& p : Rules().planets)
        if (p->owner > 0 && Rules().AreAllies(p->owner, view_.localPlayer) && Within(p->pos, c, MatchRules::SkillRadius))
            return true;
    return false;
}

// The result is in HUD units and the caller multiplies it by the scale. At scale 2 a ring of 60
// pixels gives 44, raised to 52, while one of 100 pixels gives 64.
float MapControls::MobileSkillConfirmRadius() const {
    if (!mobileControls) return 32;
    if (mobileSkillKind == kSkillCannon && mobileSkillTarget) {
        const float scale = mobileScale > 0 ? mobileScale : 1;
        return std::max(52.0f, PlanetRingPixels(*mobileSkillTarget) / scale + 14);
    }
    return 52;
}

// An expired follow-up keeps its pointers until something clears it, so the time has to be
// compared here too.
bool MapControls::HasMobileOrder(double now) const {
    return view_.selected || MobileArmedSkillSource() || (mobileOrderSource && now <= mobileOrderUntil);
}

// The callback runs first, even if no planet matches. The search goes by homeOwner, not by the
// current owner.
void MapControls::FocusMobileMother() {
    if (motherFocused) motherFocused();
    for (const auto& p : Rules().planets)
        if (p->mother && p->homeOwner == view_.localPlayer) {
            camera_.FocusHome(ToGlm(p->pos));
            break;
        }
    ClearMobileFollowUp();
}

}  // namespace vex
