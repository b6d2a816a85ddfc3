#pragma once

#include <memory>
#include <string_view>

#include "engine/SceneObject.h"

namespace Tarvic::Engine {

// The retained scene: one tree of objects under an unnamed root.
//
// One frame (Step):
//   1. OnFirstFrame of every active component that has not had it, in tree order
//      (depth first, parents before children, components in the order added);
//   2. OnFrame of every active component, in the same order; objects created
//      during this pass get their first frame in the next Step;
//   3. objects destroyed during the frame are torn down, children with them
//      (OnDestroy children first).
class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    SceneObject& Root() { return *root_; }
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // The first active-or-not object with that tag, in tree order.
    SceneObject* FindWithTag(std::string_view tag) const;

    void Step();
    std::uint64_t FrameCount() const { return frameCount_; }

    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

    // Runs OnQuit of every component (tree order), once.
    void Quit();
    // Destroys every object that is not kept across scene loads.
    void Unload();

private:
    std::unique_ptr<SceneObject> root_;
    std::uint64_t frameCount_ = 0;
    int targetFrameRate_ = 60;
    bool quit_ = false;
};

}  // namespace Tarvic::Engine
