/*
 * Shows each cannon shot as three shells, placed purely from the age Update copies out of the
 * matching rule shot. Fire builds the lines hidden, Draw reveals a shell once its delay has
 * passed, and Land ends it. Landings reach Land from Impact, from the shot's hit mask or from the
 * shot's disappearance. When all three shells have hit, Update destroys the node and drops the
 * salvo.
 */
#include "art/effects/CannonSalvo.h"

#include <algorithm>
#include <string>

#include "art/effects/EffectLine.h"
#include "art/effects/SkillVfx.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "match/Match.h"

namespace vex {
namespace {
constexpr glm::vec3 kRaise{0, 0.6f, 0};
glm::vec3 ToGlm(Vec3 v) { return {v.x, v.y, v.z}; }
}  // namespace

CannonSalvos::CannonSalvos(Scene& scene, MaterialPtr material, SkillVfx& skills)
    : scene_(scene), material_(std::move(material)), skills_(skills) {}

glm::vec3 CannonSalvos::ArtImpact(const Planet& target, const glm::vec3& source) {
    const glm::vec3 centre = ToGlm(target.pos);
    glm::vec3 d = source - centre;
    const float len = glm::length(d);
    // A source on the planet's centre has no direction, so the result is then just the raised
    // centre instead of a division by zero.
    d = len > 0.00001f ? d / len : glm::vec3(0.0f);
    return centre + d * (target.size * 0.67f) + kRaise;
}

CannonSalvos::Salvo* CannonSalvos::Find(uint32_t serial) {
    for (auto& s : salvos_)
        if (s.serial == serial) return &s;
    return nullptr;
}

CannonSalvos::Salvo& CannonSalvos::Fire(uint32_t serial, const glm::vec3& from, const glm::vec3& to, const Color& tint,
                                        bool visible, std::optional<glm::vec3> muzzle, std::optional<glm::vec3> impact) {
    Salvo s;
    s.serial = serial;
    s.from = from + kRaise;
    s.to = to + kRaise;
    // Distance and direction come from the raised centres even when muzzle or impact move the
    // drawn ends. Flight time therefore stays tied to the centres, and the shells cover the drawn
    // stretch in that same time.
    s.distance = glm::length(s.to - s.from);
    s.direction = s.distance > 0.00001f ? (s.to - s.from) / s.distance : glm::vec3(0.0f);
    s.visualFrom = muzzle ? *muzzle : s.from;
    s.visualTo = impact ? *impact : s.to;
    s.tint = tint;
    s.visible = visible;
    s.node = scene_.CreateNode("Cannon salvo");
    for (int i = 0; i < 3; ++i) {
        LineRenderer* trail = EffectLine::Make(scene_, "Cannon projectile " + std::to_string(i + 1), s.node, material_, true);
        trail->startWidth = 0.06f;
        trail->endWidth = 0.16f;
        trail->startColor = {1, 0.22f, 0.035f, 0.4f};
        trail->endColor = {1, 0.9f, 0.28f, 1};
        // Both lines stay off until Draw finds the shell launched, since they have no points yet.
        trail->SetEnabled(false);
        LineRenderer* core = EffectLine::Make(scene_, "Hot projectile core", s.node, material_, true);
        core->startWidth = 0.055f;
        core->endWidth = 0.075f;
        core->startColor = {1, 0.65f, 0.2f, 1};
        core->endColor = {1, 1, 0.8f, 1};
        core->SetEnabled(false);
        s.trails[size_t(i)] = trail;
        s.cores[size_t(i)] = core;
    }
    salvos_.push_back(std::move(s));
    // Refers into salvos_, so use it before the next Fire, Update or Clear.
    return salvos_.back();
}

void CannonSalvos::Land(Salvo& s, int shell, float now) {
    // The same landing may be reported by an event and again by the hit mask on later frames; the
    // hit flag lets only the first one through. Shell numbers outside 0 to 2 are ignored.
    if (shell < 0 || shell > 2 || s.hit[size_t(shell)]) return;
    s.hit[size_t(shell)] = true;
    s.trails[size_t(shell)]->SetEnabled(false);
    s.cores[size_t(shell)]->SetEnabled(false);
    // Runs for hidden salvos too. The salvo is still used afterwards, so the callback must not
    // call Fire or Clear, which can move or drop it.
    if (s.onImpact) s.onImpact(shell);
    if (s.visible) skills_.Play(SkillVfx::Kind::Impact, s.visualTo, 0.65f, s.tint, now);
}

void CannonSalvos::Impact(uint32_t serial, int shell, float now) {
    if (Salvo* s = Find(serial)) Land(*s, shell, now);
}

void CannonSalvos::Draw(Salvo& s, float now) {
    // Keeps the divisions below finite when both ends coincide.
    const float span = std::max(s.distance, 0.01f);
    for (int i = 0; i < 3; ++i) {
        if (s.hit[size_t(i)]) continue;
        // Units flown so far: at age 0.64 the third shell has 7 * (0.64 - 0.44) = 1.4.
        const float c = 7.0f * (s.age - 0.22f * float(i));
        if (c < 0) continue;  // still waiting in the barrel
        LineRenderer& trail = *s.trails[size_t(i)];
        LineRenderer& core = *s.cores[size_t(i)];
        trail.SetEnabled(s.visible);
        core.SetEnabled(s.visible);
        // The flag makes the muzzle flash play once, on the first frame the shell is drawn in
        // flight.
        if (!s.launched[size_t(i)]) {
            s.launched[size_t(i)] = true;
            if (s.visible) skills_.Play(SkillVfx::Kind::Impact, s.visualFrom, 0.22f, s.tint, now);  // muzzle flash
        }
        const glm::vec3 head = s.visualFrom + (s.visualTo - s.visualFrom) * EffectLine::Clamp01(c / span);
        // The trail is 0.8 units of flight long and grows out of the muzzle. With a distance of 14
        // and c = 7, the head is at 0.5 and the tail at 6.2 / 14, about 0.44.
        const glm::vec3 tail = s.visualFrom + (s.visualTo - s.visualFrom) * EffectLine::Clamp01(std::max(c - 0.8f, 0.0f) / span);
        trail.points = {tail, head};
        core.points = {head - s.direction * 0.15f, head};
    }
}

void CannonSalvos::Update(const std::vector<CannonShot>& shots, float now) {
    // Backwards, because finished salvos are erased on the way.
    for (size_t k = salvos_.size(); k-- > 0;) {
        Salvo& s = salvos_[k];
        const CannonShot* shot = nullptr;
        for (const auto& r : shots)
            if (r.serial == s.serial) shot = &r;
        if (shot) {
            s.age = shot->age;
            // A landing the events did not bring (a host that fed us only its state) still shows.
            for (int i = 0; i < 3; ++i)
                if (shot->hitMask & (1u << i)) Land(s, i, now);
        } else {
            // Shells that have already hit are skipped by Land, so only the remaining ones flash
            // here.
            for (int i = 0; i < 3; ++i) Land(s, i, now);
        }
        if (s.hit[0] && s.hit[1] && s.hit[2]) {
            if (!s.node->DestroyPending()) s.node->Destroy();
            salvos_.erase(salvos_.begin() + long(k));
            continue;
        }
        Draw(s, now);
    }
}

void CannonSalvos::Clear() {
    for (auto& s : salvos_) {
        if (s.node->DestroyPending()) continue;
        s.node->SetActive(false);
        s.node->Destroy();
    }
    // Dropped shells do not go through Land, so there is no flash and no onImpact call.
    salvos_.clear();
}

}  // namespace vex
