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
    void SetEnabled(bool enabled) { enabled_ = enabled; }

protected:
    virtual void OnCreate() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnDestroy() {}
    virtual void OnQuit() {}

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool destroyed_ = false;
};

}  // namespace Tarvic::Engine
