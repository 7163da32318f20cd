/*
 * Keeps a tree of transforms and activity flags and the components hung on it. The transform
 * setters store local values and mark the cached world matrices stale; LocalToWorld rebuilds them
 * on demand, parents first, while world rotation and scale are multiplied up the parent chain on
 * each call. Changes of activity or parent are passed to the scene, which sends OnEnable or
 * OnDisable through the subtree. Destroy only sets flags; the scene's flush frees the objects.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace vex {

Node::Node(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Node::~Node() = default;

void Node::Attach(std::unique_ptr<Component> component, std::type_index type) {
    Component* raw = component.get();
    // node_ is set first because RefreshLive reads the node's activity through it. OnEnable may
    // run in here, before AddComponent returns the pointer.
    raw->node_ = this;
    components_.push_back(Slot{std::move(component), type});
    scene_->Register(raw, type);
    scene_->RefreshLive(*raw);
}

bool Node::IsDescendantOf(const Node* other) const {
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == other) return true;
    return false;
}

bool Node::SetParent(Node* parent, bool keepWorld) {
    if (parent == parent_) return true;
    if (parent && (parent == this || &parent->GetScene() != scene_ || parent->IsDescendantOf(this)))
        return false;
    // World values are read before the links change, since they are computed through the old
    // parent.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const float worldScale = WorldScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        const float ps = parent_ ? parent_->WorldScale() : 1.0f;
        // World scale 1 under a parent of scale 2 becomes local 0.5. A zero parent scale cannot be
        // divided out, so the world scale is stored as it is.
        localScale_ = ps != 0 ? worldScale / ps : worldScale;
        localRotation_ = parent_ ? glm::inverse(parent_->Rotation()) * worldRot : worldRot;
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    }
    MarkDirty();
    // The new ancestors can switch the whole subtree on or off.
    scene_->RefreshLive(*this);
    return true;
}

Node* Node::FindChild(std::string_view name) const {
    for (Node* c : children_)
        if (!c->destroyPending_ && c->name_ == name) return c;
    return nullptr;
}

void Node::MarkDirty() {
    // A dirty node's descendants are always dirty too, so the walk can stop early.
    if (worldDirty_) return;
    worldDirty_ = true;
    for (Node* c : children_) c->MarkDirty();
}

void Node::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Node::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Node::SetLocalScale(float s) {
    localScale_ = s;
    MarkDirty();
}

const glm::mat4& Node::LocalToWorld() const {
    if (worldDirty_) {
        const glm::mat4 local = ComposeTrs(localPosition_, localRotation_, localScale_);
        // The recursive call cleans the ancestors first, so a clean node has no dirty ancestor,
        // which the early exit in MarkDirty relies on.
        world_ = parent_ ? parent_->LocalToWorld() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

glm::mat4 Node::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

glm::vec3 Node::Position() const { return glm::vec3(LocalToWorld()[3]); }

glm::quat Node::Rotation() const {
    // Built from the quaternions, as the matrix columns also carry the scale.
    return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

float Node::WorldScale() const { return parent_ ? parent_->WorldScale() * localScale_ : localScale_; }

void Node::SetPosition(const glm::vec3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void Node::SetRotation(const glm::quat& world) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
}

glm::vec3 Node::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Node::InverseTransformPoint(const glm::vec3& world) const {
    // Undo the parts separately: cheaper and steadier than a full matrix inverse.
    const float s = WorldScale();
    // For a node at (5, 0, 0), unrotated with scale 2, world (1, 1, 1) gives rel (-4, 1, 1) and
    // the result (-2, 0.5, 0.5).
    const glm::vec3 rel = glm::inverse(Rotation()) * (world - Position());
    return s != 0 ? rel / s : rel;
}

glm::vec3 Node::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
glm::vec3 Node::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(Rotation()) * world;
}
glm::vec3 Node::Forward() const { return Rotation() * kForward; }
glm::vec3 Node::Right() const { return Rotation() * kRight; }
glm::vec3 Node::Up() const { return Rotation() * kUp; }

void Node::LookAt(const glm::vec3& target, const glm::vec3& up) {
    const glm::vec3 d = target - Position();
    // The squared length is compared, so a target nearer than about 1e-6 leaves the rotation
    // alone.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(LookRotation(d, up));
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_) return false;
    return !destroyPending_;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->RefreshLive(*this);
}

bool Node::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) return false;
    layer_ = layer;
    return true;
}

void Node::Destroy() {
    if (destroyPending_) return;
    destroyPending_ = true;
    // live_ is left as it is, so the flush can still deliver OnDisable before OnDestroy.
    for (auto& slot : components_) slot.component->destroyPending_ = true;
    for (Node* c : children_) c->Destroy();
    scene_->RequestFlush();
}

}  // namespace vex
