/*
 * Plays short skill effects on pooled instances, each a root node with eight lines, a radar sector
 * and, once it has played an EMP, a wave quad. Play picks or makes an instance, stamps its start
 * time and draws it at once; Update then redraws it from its age until its duration has passed.
 * Shapes are computed from that age alone, so Play and Update must be given the same clock. An
 * instance may come back as another kind, so drawing has to reset whatever the previous kind left
 * behind.
 */
#include "art/effects/SkillVfx.h"

#include <cmath>

#include "art/effects/EffectLine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace vex {
namespace {
constexpr float kPi = 3.14159265358979f;
using EffectLine::Clamp01;

// A flat fan of unit radius, covering the 65 degrees up to angle 0. Rim alpha climbs from 0 at the
// trailing edge to 0.17 at angle 0, where DrawScan lays the sweep line; DrawScan also scales the
// fan to the scan's radius.
MeshPtr BuildSector() {
    auto mesh = std::make_shared<Mesh>("Radar sector");
    std::vector<glm::vec3> pos{{0, 0, 0}};
    std::vector<Color> col{{0.15f, 0.75f, 1, 0.2f}};
    std::vector<uint32_t> idx;
    for (int i = 0; i <= 32; ++i) {
        const float a = (-65.0f + 65.0f * float(i) / 32.0f) * kPi / 180.0f;
        pos.push_back({std::cos(a), 0, std::sin(a)});
        col.push_back({0.15f, 0.75f, 1, 0.17f * float(i) / 32.0f});
    }
    // Vertex 0 is the centre and rim point i is vertex i + 1, so the last triangle ends on vertex
    // 33, the last of the 34.
    for (uint32_t i = 0; i < 32; ++i) idx.insert(idx.end(), {0, i + 2, i + 1});
    mesh->SetPositions(std::move(pos));
    mesh->SetColors(std::move(col));
    mesh->SetIndices(std::move(idx));
    mesh->RecalculateBounds();
    return mesh;
}

// The quad reaches from -1 to 1, so scaling its node by the effect's radius makes it just enclose
// the wave's circle.
MeshPtr BuildWaveQuad() {
    auto mesh = std::make_shared<Mesh>("EMP wave quad");
    mesh->SetPositions({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}});
    mesh->SetUvs({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}});
    mesh->SetIndices({0, 2, 1, 0, 3, 2});
    mesh->RecalculateBounds();
    return mesh;
}
}  // namespace

SkillVfx::SkillVfx(Scene& scene, MaterialPtr lineMaterial) : scene_(scene), lineMaterial_(std::move(lineMaterial)) {}

SkillVfx::~SkillVfx() = default;

size_t SkillVfx::ActiveCount() const {
    size_t n = 0;
    for (const auto& v : pool_) n += v.active;
    return n;
}

// The meshes and the sector material are made with the first instance and shared by all later
// ones. The returned reference points into pool_, so it goes stale once the vector grows or an
// entry is erased.
SkillVfx::Instance& SkillVfx::Create() {
    if (!sectorMesh_) {
        sectorMesh_ = BuildSector();
        waveMesh_ = BuildWaveQuad();
        sectorMaterial_ = Material::Create("Vex/Unlit");
        sectorMaterial_->name = "Radar sector";
        sectorMaterial_->MakeTransparent();
        sectorMaterial_->cull = CullMode::Off;
    }
    Instance v;
    v.root = scene_.CreateNode("Skill effect");
    for (auto& line : v.lines) line = EffectLine::Make(scene_, "Energy trace", v.root, lineMaterial_, false);
    v.sector = scene_.CreateNode("Radar sweep", v.root);
    v.sector->AddComponent<MeshRenderer>(sectorMesh_, sectorMaterial_);
    pool_.push_back(std::move(v));
    return pool_.back();
}

// Each instance has its own wave material, because DrawEmp writes progress and colour into it and
// several EMPs can run at different ages.
void SkillVfx::EnsureWave(Instance& v) {
    if (v.wave) return;
    v.waveMaterial = Material::Create("Shaders/EmpWave");
    v.waveMaterial->name = "EMP wave";
    v.waveMaterial->MakeTransparent(BlendMode::Additive);
    v.waveMaterial->cull = CullMode::Off;
    v.wave = scene_.CreateNode("EMP energy wave", v.root);
    v.wave->SetLocalPosition({0, 0.08f, 0});
    v.wave->AddComponent<MeshRenderer>(waveMesh_, v.waveMaterial);
}

SkillVfx::Instance& SkillVfx::Play(Kind kind, const glm::vec3& centre, float radius, const Color& color, float now) {
    // Instances whose node is being destroyed must go before the search below could pick one.
    // Walking backwards keeps the indices still to be visited valid after an erase.
    for (size_t i = pool_.size(); i-- > 0;)
        if (pool_[i].root->DestroyPending()) pool_.erase(pool_.begin() + long(i));
    Instance* pick = nullptr;
    for (auto& v : pool_)
        if (!v.active) {
            pick = &v;
            break;
        }
    if (!pick && pool_.size() >= kPoolLimit) {
        // All busy: the effect started first gives way (first in list order on a tie).
        pick = &pool_.front();
        for (auto& v : pool_)
            if (v.started < pick->started) pick = &v;
    }
    if (!pick) pick = &Create();
    Instance& v = *pick;
    v.kind = kind;
    v.color = color;
    v.radius = radius;
    v.started = now;
    v.duration = kind == Kind::Scan ? kScanDuration : kind == Kind::Emp ? kEmpDuration : kImpactDuration;
    v.serial = ++plays_;
    v.root->SetPosition(centre + glm::vec3(0, 0.15f, 0));
    v.root->SetRotation(glm::quat(1, 0, 0, 0));
    // Must come before Draw, since DrawEmp uses the wave node and its material without checking
    // them.
    if (kind == Kind::Emp) EnsureWave(v);
    v.active = true;
    v.root->SetActive(true);
    // Drawn right away, so the reused lines do not show the shape of their previous play until the
    // next Update.
    Draw(v, now);
    return v;
}

void SkillVfx::Update(float now) {
    for (auto& v : pool_) {
        if (!v.active || v.root->DestroyPending()) continue;
        if (now - v.started >= v.duration) {
            v.active = false;
            v.root->SetActive(false);
            continue;
        }
        Draw(v, now);
    }
}

void SkillVfx::Clear() {
    for (auto& v : pool_) {
        v.active = false;
        if (!v.root->DestroyPending()) v.root->SetActive(false);
    }
}

void SkillVfx::Draw(Instance& v, float now) {
    const float e = now - v.started;
    const float a = Clamp01(e / v.duration);
    v.sector->SetActive(v.kind == Kind::Scan);
    if (v.wave) v.wave->SetActive(v.kind == Kind::Emp);
    for (auto* line : v.lines) line->SetEnabled(true);
    switch (v.kind) {
        case Kind::Scan: DrawScan(v, e, a); break;
        case Kind::Emp: DrawEmp(v, e, a); break;
        case Kind::Impact: DrawImpact(v, a); break;
    }
}

void SkillVfx::DrawScan(Instance& v, float e, float a) {
    // The radius opens fully in the first half second. The fade factor f stays at 1 until a passes
    // 5/6, then drops to 0: a = 0.9 gives 0.6.
    const float r = v.radius * Clamp01(2 * e);
    const float f = std::min(6 * (1 - a), 1.0f);
    EffectLine::Circle(*v.lines[0], r, false, 0, {0.117f, 0.533f, 0.65f, 0.65f * f}, 0.025f);
    // The fractional part restarts the inner ring at the centre about every 2.2 seconds; at e = 3
    // it is 0.35 of the way out.
    const float pulse = 0.45f * e - std::floor(0.45f * e);
    EffectLine::Circle(*v.lines[1], r * Clamp01(pulse), false, 0, {0.18f, 0.82f, 1, 0.32f * f}, 0.025f);
    LineRenderer& sweep = *v.lines[2];
    sweep.points = {{0, 0, 0}, {std::cos(1.6f * e) * r, 0, std::sin(1.6f * e) * r}};
    sweep.SetColor({0.18f, 0.82f, 1, f});
    sweep.SetWidth(0.04f);
    for (size_t i = 3; i < v.lines.size(); ++i) v.lines[i]->SetEnabled(false);
    // On the first draw r is 0, and the floor keeps the node's scale from collapsing to zero.
    v.sector->SetLocalScale(std::max(r, 0.0001f));
    // A positive turn about Y carries +X towards -Z, so the angle is negated to keep the sector's
    // bright edge on the sweep line.
    v.sector->SetLocalRotation(glm::angleAxis(-1.6f * e, glm::vec3(0, 1, 0)));
}

void SkillVfx::DrawEmp(Instance& v, float e, float a) {
    v.wave->SetLocalScale(v.radius);
    v.waveMaterial->SetFloat("_Progress", a);
    v.waveMaterial->SetColor("_Color", EffectLine::Lerp(v.color, {0.68f, 0.32f, 1, 1}, 0.65f));
    // c dims the lines, while 1 - g drives the front, fast at first and slowing down: 0.5 s in, a
    // is 0.28 and the front is already at about 0.57 of the radius.
    const float c = std::pow(1 - a, 0.7f), g = std::pow(1 - a, 2.6f);
    const Color q{v.color.r + (0.78f - v.color.r) * 0.65f, v.color.g + (0.47f - v.color.g) * 0.65f,
                  v.color.b + (1 - v.color.b) * 0.65f, 1};
    EffectLine::Circle(*v.lines[0], (1 - g) * v.radius, true, e, WithAlpha(q, 0.95f * c), 0.14f * (1 - 0.5f * a));
    // The second ring stays at the centre until a reaches 0.15, then grows linearly, reaching half
    // the radius at a = 0.575.
    EffectLine::Circle(*v.lines[1], v.radius * Clamp01((a - 0.15f) / 0.85f), true, e, WithAlpha(q, 0.95f * c * 0.65f),
                       0.065f);
    const Color hot = EffectLine::Lerp(q, kWhite, 0.5f);
    // Six bolts, 60 degrees apart, run from 0.48 to 0.96 of the front's radius. Odd and even
    // points lean to opposite sides, and u swings that lean quickly back and forth, which makes
    // the zigzag flicker.
    for (int j = 2; j < 8; ++j) {
        LineRenderer& bolt = *v.lines[size_t(j)];
        const float u = std::sin(22 * e + float(j));
        bolt.points.resize(7);
        for (int k = 0; k < 7; ++k) {
            const float angle = 0.24f * e + float(j) * kPi / 3 + u * (k % 2 == 0 ? 0.055f : -0.055f);
            const float d = (0.48f + 0.08f * float(k)) * (1 - g) * v.radius;
            bolt.points[size_t(k)] = {std::cos(angle) * d, 0.05f, std::sin(angle) * d};
        }
        bolt.loop = false;
        bolt.startWidth = 0.08f;
        bolt.endWidth = 0.025f;
        bolt.startColor = WithAlpha(hot, 0.95f * c);
        bolt.endColor = WithAlpha(q, 0.95f * c * 0.55f);
    }
}

void SkillVfx::DrawImpact(Instance& v, float a) {
    const Color orange{1, 0.56f, 0.13f, 1 - a};
    EffectLine::Circle(*v.lines[0], (a + 0.1f) * v.radius, false, 0, orange, 0.085f * (1 - a));
    for (int k = 0; k < 7; ++k) {
        const float angle = 2 * kPi * float(k) / 7;
        // The spokes fly outwards and slightly up while alpha and width fall to 0. With a radius
        // of 2 and a = 0.5, p is 1 out and 0.3 up, so the spoke runs from 0.7 to 1.5 out.
        const glm::vec3 p{std::cos(angle) * v.radius * a, 0.3f * v.radius * a, std::sin(angle) * v.radius * a};
        LineRenderer& spoke = *v.lines[size_t(k + 1)];
        spoke.points = {0.7f * p, 1.5f * p};
        spoke.loop = false;
        spoke.SetColor(orange);
        spoke.SetWidth(0.035f * (1 - a));
    }
}

}  // namespace vex
