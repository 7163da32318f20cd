/*
 * Owns the nodes, lists their components in creation order and drives the hooks. RefreshLive
 * compares the state a component should have with live_ and sends OnEnable or OnDisable on a
 * change; Dispatch runs the frame hooks on started, active components, so StartPending has to come
 * before Update. Hooks may add nodes and components while a list is being walked, but entries
 * leave the lists only in FlushDestroyed, which belongs after the frame's hooks.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

namespace vex {

Scene::~Scene() { Clear(); }

Node* Scene::CreateNode(std::string name, Node* parent) {
    nodes_.push_back(std::unique_ptr<Node>(new Node(*this, std::move(name))));
    Node* n = nodes_.back().get();
    if (parent && &parent->GetScene() == this) n->SetParent(parent);
    return n;
}

Node* Scene::Find(std::string_view name) const {
    for (const auto& n : nodes_)
        if (!n->destroyPending_ && n->name_ == name) return n.get();
    return nullptr;
}

void Scene::Register(Component* c, std::type_index type) {
    components_.push_back(c);
    byType_[type].push_back(c);
}

void Scene::RefreshLive(Component& c) {
    const bool want = c.ActiveAndEnabled();
    if (want && !c.live_) {
        // live_ changes before the hook runs, so a hook that leads back here does not get the same
        // call twice.
        c.live_ = true;
        c.OnEnable();
    } else if (!want && c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
}

void Scene::RefreshLive(Node& node) {
    // Indexed with the size read anew, as a hook may add components or children and move the
    // vector's storage.
    for (size_t i = 0; i < node.components_.size(); ++i) RefreshLive(*node.components_[i].component);
    for (size_t i = 0; i < node.children_.size(); ++i) RefreshLive(*node.children_[i]);
}

template <class F>
void Scene::Dispatch(F&& hook) {
    // Components added by a hook join from the next frame; destroyed ones stop at once.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->ActiveAndEnabled()) hook(*c);
    }
}

void Scene::StartPending() {
    // The size is read each turn, so a component added by a Start can start in the same pass;
    // inactive ones wait for a later call.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c->started_ && c->ActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    }
}

void Scene::Update() { Dispatch([](Component& c) { c.Update(); }); }
void Scene::LateUpdate() { Dispatch([](Component& c) { c.LateUpdate(); }); }
void Scene::Gui() { Dispatch([](Component& c) { c.OnGui(); }); }

// Unlike Dispatch, this also reaches components that are disabled or not yet started.
void Scene::Pause(bool paused) {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (!components_[i]->DestroyPending()) components_[i]->OnPause(paused);
}

void Scene::Focus(bool focused) {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (!components_[i]->DestroyPending()) components_[i]->OnFocus(focused);
}

void Scene::FlushDestroyed() {
    // OnDestroy may destroy more (a manager releasing its children): repeat until quiet.
    while (flushNeeded_) {
        // Cleared before the hooks so that a Destroy made inside them asks for another pass.
        flushNeeded_ = false;
        std::vector<Component*> doomed;
        for (Component* c : components_)
            if (c->destroyPending_ && !c->finalized_) doomed.push_back(c);
        // doomed is a separate list because hooks may grow components_. Every OnDisable here comes
        // before the first OnDestroy.
        for (Component* c : doomed) {
            if (c->live_) {
                c->live_ = false;
                c->OnDisable();
            }
        }
        for (Component* c : doomed) {
            c->OnDestroy();
            c->finalized_ = true;
        }
        auto gone = [](Component* c) { return c->finalized_; };
        // Both lists drop their raw pointers before the slots below free the components, as gone
        // reads finalized_ from the object.
        components_.erase(std::remove_if(components_.begin(), components_.end(), gone), components_.end());
        for (auto& [type, list] : byType_) list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());

        // A destroyed node is freed once all its components have had OnDestroy.
        auto freeable = [](const Node& n) {
            if (!n.destroyPending_) return false;
            for (const auto& s : n.components_)
                if (!s.component->finalized_) return false;
            return true;
        };
        for (auto& n : nodes_) {
            auto& slots = n->components_;
            slots.erase(std::remove_if(slots.begin(), slots.end(),
                                       [](const Node::Slot& s) { return s.component->finalized_; }),
                        slots.end());
        }
        // Unlinking is a pass of its own: freeing nodes along the way could leave a parent_ that
        // points at a freed node.
        for (auto& n : nodes_) {
            if (!freeable(*n)) continue;
            if (n->parent_) {
                auto& siblings = n->parent_->children_;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), n.get()), siblings.end());
                n->parent_ = nullptr;
            }
            for (Node* child : n->children_) child->parent_ = nullptr;  // only if re-parented late
            n->children_.clear();
        }
        nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(),
                                    [&](const std::unique_ptr<Node>& n) { return freeable(*n); }),
                     nodes_.end());
    }
}

void Scene::Clear() {
    for (auto& n : nodes_) n->Destroy();
    FlushDestroyed();
}

}  // namespace vex
