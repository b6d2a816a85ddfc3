#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace Tarvic::Engine {

class Scene;
class Layout;
class LayoutGroup;
class Image;
class TextLabel;
class Button;
class TerminalHint;
class Plot;
class Spoken;
class Tip;

namespace Detail {

// The built-in widget a component type is (or derives from), or void: the
// slot it fills on its object.
template <typename T, typename... Slots>
struct SlotOf {
    using Type = void;
};
template <typename T, typename First, typename... Rest>
struct SlotOf<T, First, Rest...> {
    using Type =
        std::conditional_t<std::is_base_of_v<First, T>, First, typename SlotOf<T, Rest...>::Type>;
};

}  // namespace Detail

// A node of the scene tree: a name, a tag, an active flag, children and
// components, all owned by it. Hiding an object hides its subtree; each
// child keeps its own flag.
class SceneObject {
public:
    SceneObject(Scene& scene, SceneObject* parent, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& Name() const { return name_; }
    void SetName(std::string name);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    bool IsActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const {
        return activeGeneration_ == *sceneGeneration_ ? activeInHierarchy_ : RefreshActive();
    }
    void SetActive(bool active);
    // Shown: active and not destroyed. Only what is shown with all its
    // ancestors (IsShown) is laid out, drawn and tapped; a walk down from a
    // shown object asks each child IsShownSelf (SceneWalker).
    bool IsShownSelf() const { return activeSelf_ && !destroyed_; }
    bool IsShown() const { return !destroyed_ && IsActiveInHierarchy(); }

    Scene& GetScene() const { return *scene_; }
    SceneObject* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }

    SceneObject& CreateChild(std::string name);
    // A direct child by name, or a descendant by a "A/B/C" path; nullptr if none.
    // Objects already marked for destruction are not found.
    SceneObject* FindChild(std::string_view nameOrPath) const;
    // The first descendant (depth first, tree order) with that name.
    SceneObject* FindDescendant(std::string_view name) const;

    // Adds a component and runs its OnCreate at once.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        using Slot = SlotFor<T>;
        if constexpr (!std::is_void_v<Slot>) {
            Slot*& slot = std::get<Slot*>(builtIns_);
            if (slot == nullptr)
                slot = &ref;
        }
        Attach(std::move(component));
        return ref;
    }

    // The first component of type T (or derived from it), or nullptr. The
    // built-in widgets (and what the drawing walk asks of every element) are
    // read from their slot; renderers and the layout pass ask for them
    // several times per element and frame. Other types
    // (game views) are looked for among all the components.
    template <typename T>
    T* GetComponent() const {
        using Slot = SlotFor<T>;
        if constexpr (std::is_same_v<Slot, std::remove_const_t<T>>) {
            return std::get<Slot*>(builtIns_);
        } else if constexpr (!std::is_void_v<Slot>) {
            // A kind of built-in (a VerticalList is a LayoutGroup): only the slot can be one.
            return dynamic_cast<T*>(std::get<Slot*>(builtIns_));
        } else {
            for (const auto& component : components_) {
                if (auto* typed = dynamic_cast<T*>(component.get()))
                    return typed;
            }
            return nullptr;
        }
    }

    template <typename T>
    T* GetComponentInChildren() const {
        if (T* own = GetComponent<T>())
            return own;
        for (const auto& child : children_) {
            if (T* found = child->GetComponentInChildren<T>())
                return found;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Marks the object and its subtree for destruction at the end of the frame.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }

    // "Parent/Child/Name" from the root; for log lines and error messages.
    std::string Path() const;

    // Kept when the scene loads another one.
    void KeepAcrossSceneLoads() { keepAcrossLoads_ = true; }
    bool IsKeptAcrossSceneLoads() const { return keepAcrossLoads_; }

private:
    friend class Scene;
    template <typename T>
    using SlotFor =
        typename Detail::SlotOf<std::remove_const_t<T>, Layout, LayoutGroup, Image, TextLabel,
                                Button, TerminalHint, Plot, Spoken, Tip>::Type;

    void Attach(std::unique_ptr<Component> component);
    bool RefreshActive() const;
    void MarkDestroyed();

    Scene* scene_;
    const std::uint64_t* sceneGeneration_;
    SceneObject* parent_;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    // IsActiveInHierarchy as of the scene's activity generation: every
    // SetActive anywhere starts a new one, so a moved parent is never missed.
    mutable bool activeInHierarchy_ = true;
    mutable std::uint64_t activeGeneration_ = 0;
    bool keepAcrossLoads_ = false;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // The first component of each built-in widget type, owned by components_.
    std::tuple<Layout*, LayoutGroup*, Image*, TextLabel*, Button*, TerminalHint*, Plot*, Spoken*,
               Tip*>
        builtIns_{};
};

}  // namespace Tarvic::Engine
