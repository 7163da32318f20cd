#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/FrameClock.h"
#include "engine/scene/Node.h"

namespace vex {

// Owns the nodes and runs the component hooks. Lists keep creation order, so hooks run in the
// order components were added and Find returns the first node created with a name.
class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    Node* CreateNode(std::string name, Node* parent = nullptr);
    // First node in creation order with that name (nodes being destroyed are skipped).
    Node* Find(std::string_view name) const;
    size_t NodeCount() const { return nodes_.size(); }
    const std::vector<std::unique_ptr<Node>>& Nodes() const { return nodes_; }

    // Every live component of exactly type T, in creation order (for renderers, cameras...).
    template <class T, class F>
    void ForEach(F&& fn) const {
        auto it = byType_.find(std::type_index(typeid(T)));
        if (it == byType_.end()) return;
        for (Component* c : it->second)
            if (!c->DestroyPending()) fn(*static_cast<T*>(c));
    }

    // The frame's clocks; the app advances them, components read them.
    FrameClock& Clock() { return clock_; }
    const FrameClock& Clock() const { return clock_; }

    // Frame hooks, called by the app in this order.
    void StartPending();
    void Update();
    void LateUpdate();
    void Gui();
    void Pause(bool paused);
    void Focus(bool focused);
    // Runs OnDisable/OnDestroy for everything destroyed this frame and frees it.
    void FlushDestroyed();
    // Destroys everything now (used when the program ends).
    void Clear();

private:
    friend class Node;
    friend class Component;
    void Register(Component* c, std::type_index type);
    void RefreshLive(Node& node);          // OnEnable/OnDisable after activity changes
    void RefreshLive(Component& c);
    void RequestFlush() { flushNeeded_ = true; }
    template <class F>
    void Dispatch(F&& hook);

    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<Component*> components_;
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
    FrameClock clock_;
    bool flushNeeded_ = false;
};

}  // namespace vex
