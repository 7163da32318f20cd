#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"

namespace vex {

class Scene;

// A named object of the scene: a local transform (position, rotation, uniform scale) under an
// optional parent, an active flag that children inherit, a layer for camera culling, and the
// components it carries. Nodes are created and owned by their Scene.
class Node {
public:
    static constexpr int kLayerCount = 32;

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& GetScene() const { return *scene_; }

    // Hierarchy. SetParent refuses (returns false) a parent from another scene, the node itself
    // or one of its descendants. keepWorld keeps the world transform instead of the local one.
    Node* Parent() const { return parent_; }
    const std::vector<Node*>& Children() const { return children_; }
    bool SetParent(Node* parent, bool keepWorld = false);
    Node* FindChild(std::string_view name) const;  // direct children, creation order
    bool IsDescendantOf(const Node* other) const;

    // Local transform (relative to the parent).
    const glm::vec3& LocalPosition() const { return localPosition_; }
    const glm::quat& LocalRotation() const { return localRotation_; }
    float LocalScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(float s);

    // World transform.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    float WorldScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;  // rotation only
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    // Turns the node so that its forward axis points at the world point.
    void LookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));

    // Activity: a node is active in the hierarchy when it and all its ancestors are active.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    int Layer() const { return layer_; }
    // Layers are 0..31; others are refused.
    bool SetLayer(int layer);

    // Components, in the order they were added.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned), std::type_index(typeid(T)));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c.component->DestroyPending())
                if (auto* t = dynamic_cast<T*>(c.component.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (Node* child : children_)
            if (T* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    size_t ComponentCount() const { return components_.size(); }

    // Deferred to the end of the frame, children included.
    void Destroy();
    bool DestroyPending() const { return destroyPending_; }

private:
    friend class Scene;
    struct Slot {
        std::unique_ptr<Component> component;
        std::type_index type;
    };

    Node(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component, std::type_index type);
    void MarkDirty();

    Scene* scene_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<Slot> components_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1, 0, 0, 0};
    float localScale_ = 1.0f;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    int layer_ = 0;
    mutable bool worldDirty_ = true;
    mutable glm::mat4 world_{1.0f};
};

}  // namespace vex
