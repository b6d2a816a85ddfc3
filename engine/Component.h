#pragma once

namespace Tarvic::Engine {

class SceneObject;
class Scene;

// Behaviour attached to a scene object, owned by it. The scene calls the hooks:
//   OnCreate        right after the component is added (the object may not be
//                   fully built yet: add components in dependency order);
//   OnFirstFrame    once, at the start of the first frame the component is
//                   active in, before its first OnFrame;
//   OnFrame         every frame while its object is active in the hierarchy;
//   OnDestroy       when its object is destroyed (end of frame), or the scene ends;
//   OnQuit          when the app quits, before the scene is torn down.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    SceneObject& Owner() const { return *owner_; }
    Scene& GetScene() const;
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // False once the scene found it has no OnFrame of its own.
    bool WantsFrames() const { return wantsFrames_; }

protected:
    virtual void OnCreate() {}
    virtual void OnFirstFrame() {}
    // Only reached when a type has no OnFrame of its own: the scene then
    // stops calling it (most components are widgets that never need one).
    virtual void OnFrame() { wantsFrames_ = false; }
    virtual void OnDestroy() {}
    virtual void OnQuit() {}

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool destroyed_ = false;
    bool wantsFrames_ = true;
};

}  // namespace Tarvic::Engine
