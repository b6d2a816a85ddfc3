#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/ScreenStack.h"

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
// A component whose object is destroyed, hidden or disabled gets no further
// calls in that frame. Objects destroyed between frames (a tap handler) go at
// the end of the next Step; they get no calls before that.
class Scene {
public:
    Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    SceneObject& Root() { return *root_; }
    // The screens and pop-ups open, bottom to top.
    ScreenStack& Screens() { return screens_; }
    const ScreenStack& Screens() const { return screens_; }
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // The first active-or-not object with that tag, in tree order.
    SceneObject* FindWithTag(std::string_view tag) const;

    void Step();
    // Runs at the start of every Step, before any component is called and
    // outside the frame: where the owner may Clear the scene and build it
    // anew (a game launched again) whoever drives the frames.
    void SetBeforeStep(std::function<void()> hook) { beforeStep_ = std::move(hook); }
    // Runs at the end of every Step, after every component, outside the frame.
    void SetAfterStep(std::function<void()> hook) { afterStep_ = std::move(hook); }
    std::uint64_t FrameCount() const { return frameCount_; }
    bool IsInFrame() const { return inFrame_; }

    // Seconds between the start of the previous frame and this one; the frame
    // loop sets it before each Step (0 before the first).
    double DeltaTime() const { return deltaTime_; }
    void SetDeltaTime(double seconds) { deltaTime_ = seconds; }

    // Changes whenever anything a renderer draws changes (texts, visibility,
    // pictures, fills, layout, objects coming and going); a renderer redraws
    // only when it differs from the one it drew.
    std::uint64_t Revision() const { return revision_; }
    void MarkChanged() { ++revision_; }
    // Changes only with what moves an element: objects coming and going,
    // shown or hidden, their layouts and containers. A new text or fill leaves
    // it alone, so the layout pass is not redone for a bar that fills.
    std::uint64_t LayoutRevision() const { return layoutRevision_; }
    void MarkLayoutChanged() {
        ++revision_;
        ++layoutRevision_;
    }

    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

    // Runs OnQuit of every component (tree order), once.
    void Quit();
    // Destroys every object at once (OnDestroy, children first) and makes the
    // scene as good as new, so that a game can be launched in it again: the
    // front ends that hold the scene keep holding the same one. Not during a frame.
    void Clear();
    // Destroys every object that is not kept across scene loads.
    // Between frames they go at once; during a frame, at its end.
    void Unload();

private:
    friend class SceneObject;
    friend class Component;
    void TearDownDestroyed();
    void DestroyEverything(bool withRoot);
    void CallOnDestroyPending();
    std::vector<SceneObject*> DyingSubtrees();

    // Before the root: the objects pop themselves as they go.
    ScreenStack screens_;
    std::unique_ptr<SceneObject> root_;
    std::function<void()> beforeStep_;
    std::function<void()> afterStep_;
    std::uint64_t frameCount_ = 0;
    std::uint64_t revision_ = 0;
    std::uint64_t layoutRevision_ = 0;
    double deltaTime_ = 0.0;
    int targetFrameRate_ = 60;
    bool quit_ = false;
    bool inFrame_ = false;
    bool destroyPending_ = false;
    // Every component in tree order, collected again only after objects or
    // components came or went; a pass runs over this copy, so handlers may
    // add and destroy while it runs.
    std::vector<Component*> components_;
    // Those of components_ that had their first frame, for the OnFrame pass.
    std::vector<Component*> framed_;
    bool componentsChanged_ = true;
    // The activity generation the last look for components to start saw.
    std::uint64_t startsCheckedAt_ = 0;
    // The tops of the subtrees destroyed since the last tear-down.
    std::vector<SceneObject*> destroyed_;
    std::uint64_t activeGeneration_ = 1;
};

}  // namespace Tarvic::Engine
