#pragma once

namespace vex {

class Node;
class Scene;

// Behaviour attached to a node. The scene calls the hooks in this rhythm every frame: Start once
// (the frame after creation, before its first Update), Update, LateUpdate, then OnGui in the GUI
// pass. OnPause/OnFocus follow the application; OnEnable/OnDisable follow the enabled flag and
// the node's activity; OnDestroy runs at the end of the frame the component or node was destroyed.
class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& GetNode() const { return *node_; }
    Scene& GetScene() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its node active in the hierarchy, and not being destroyed.
    bool ActiveAndEnabled() const;
    // Deferred to the end of the frame; hooks stop being called at once.
    void Destroy();
    bool DestroyPending() const { return destroyPending_; }

    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGui() {}
    virtual void OnPause(bool paused) {}
    virtual void OnFocus(bool focused) {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    Component() = default;

private:
    friend class Node;
    friend class Scene;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool destroyPending_ = false;
    bool live_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool finalized_ = false;  // OnDestroy delivered; freed by the scene's flush
};

}  // namespace vex
