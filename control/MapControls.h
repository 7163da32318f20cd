#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "control/VexTouchGesture.h"
#include "engine/gui/GuiTypes.h"
#include "match/Match.h"
#include "play/MatchView.h"
#include "play/OrderSink.h"

namespace vex {

class Camera;
class Input;
class VexmoraCamera;

// The local player's map input: one pipeline for the mouse and the touch scheme. Presses
// become taps or drags; drags pan the camera, taps select planets, send half and then the rest
// of a planet's ships, and arm, place and confirm skills. The selection and the armed skill
// sources are the local player's and live in his view; every order and skill goes out through
// the order sink. The rings are drawn by the game from the state kept here and in the view.
class MapControls {
public:
    MapControls(MatchView& view, OrderSink& orders, VexmoraCamera& camera) : view_(view), orders_(orders), camera_(camera) {}

    // The pending second order: a tap on the same target before `mobileOrderUntil` (real time)
    // sends the rest.
    Planet* mobileOrderSource = nullptr;
    Planet* mobileOrderTarget = nullptr;
    double mobileOrderUntil = 0;
    // A placed skill awaiting confirmation.
    bool mobileSkillPlaced = false;
    Planet* mobileSkillSource = nullptr;
    Planet* mobileSkillTarget = nullptr;
    int mobileSkillKind = -1;
    glm::vec3 mobileSkillCenter{0.0f};
    VexTouchGesture touchGesture;
    bool mobileMenu = false;
    bool pinchActive = false;
    float pinchDistance = 0;

    // Set by the host.
    bool mobileControls = false;  // the touch scheme
    // A phone or tablet: the mouse is only ever the platform's echo of a finger, so the map
    // reads the touches alone. (--mobile-preview keeps the mouse driving the touch scheme.)
    bool platformMobile = false;
    float mobileScale = 1;        // HUD pixels per unit
    bool mobileVibrate = true;    // the stored vibration setting, read by InitializeMobile
    // The HUD's hit test: a press over the interface never reaches the map.
    std::function<bool(glm::vec2)> uiAt;
    // The HUD's fleet-count badge of a planet, column 0 its own count and then the attackers',
    // in HUD units (origin top-left). Fingers hit a badge before they hit a planet.
    std::function<Rect(const Planet&, int)> planetBadge;
    // The player asked for his mother (the mother button, the Home key): a lesson waits for it.
    std::function<void()> motherFocused;

    // The frame's map input (after the view's upkeep). now: unscaled real time, seconds.
    void HandleMapInput(const Input& input, double now);

    void MobileTap(glm::vec2 p, double now);
    Planet* MobilePlanetAt(glm::vec2 p) const;
    Planet* PlanetAtScreen(glm::vec2 p) const;
    void MobilePlanetTap(Planet* planet, double now);
    void HandlePlanetClick(Planet* planet, bool half);
    void ArmSkill(Planet* source, int kind);
    void MobileSkillTap(glm::vec2 p);
    void RefreshMobileSkillPreview();
    bool ConfirmMobileSkill();
    void ClearMobileSkillPreview();
    void CancelMobileOrder();
    void ClearMobileFollowUp();
    bool MobileSkillSourceValid(const Planet* source, int kind) const;
    bool MobileSkillAreaValid() const;
    float MobileSkillConfirmRadius() const;
    bool HasMobileOrder(double now) const;
    void FocusMobileMother();
    int MobileArmedSkillKind() const;
    Planet* MobileArmedSkillSource() const;

    // The skill ring as the preview wants it: shown, centre, radius and whether it is valid.
    struct RingState {
        bool shown = false;
        glm::vec3 center{0.0f};
        float radius = 0;
        bool valid = true;
    };
    RingState BlastRing() const { return blast_; }
    // Screen position of a world point; false when behind the camera.
    bool ScreenOf(const glm::vec3& world, glm::vec2& out) const;
    float PlanetRadiusPixels(const Planet& p) const;
    // The radius of the ring the HUD draws round a planet (0.55 of the body's scale, a little
    // outside the disc): touch picking and the cannon's confirm circle measure against it.
    float PlanetRingPixels(const Planet& p) const { return PlanetRadiusPixels(p) * 1.1f; }
    // A screen point (pixels, origin bottom-left) in HUD units (origin top-left).
    glm::vec2 GuiPoint(glm::vec2 screen) const;
    // The planet under a finger: its badges first, then a generous ring around each planet.
    Planet* TouchPlanetAt(glm::vec2 p) const;
    // The HUD badge columns a planet shows: its own count and one per attacking player.
    int BadgeColumns(const Planet& p) const;

private:
    bool UiAt(glm::vec2 p) const { return uiAt && uiAt(p); }
    bool Alive(const Planet* p) const;
    void PinchStep(glm::vec2 a, glm::vec2 b);

    Match& Rules() const { return view_.match; }

    MatchView& view_;
    OrderSink& orders_;
    VexmoraCamera& camera_;
    RingState blast_;
};

}  // namespace vex
