#include "engine/SceneObject.h"

#include "engine/Scene.h"

namespace Tarvic::Engine {

SceneObject::SceneObject(Scene& scene, SceneObject* parent, std::string name)
    : scene_(&scene),
      sceneGeneration_(&scene.activeGeneration_),
      parent_(parent),
      name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetName(std::string name) {
    if (name_ == name)
        return;
    name_ = std::move(name);
    scene_->MarkChanged();
}

bool SceneObject::RefreshActive() const {
    activeInHierarchy_ = activeSelf_ && (parent_ == nullptr || parent_->IsActiveInHierarchy());
    activeGeneration_ = *sceneGeneration_;
    return activeInHierarchy_;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    ++scene_->activeGeneration_;
    scene_->MarkLayoutChanged();
}

SceneObject& SceneObject::CreateChild(std::string name) {
    auto child = std::make_unique<SceneObject>(*scene_, this, std::move(name));
    SceneObject& ref = *child;
    children_.push_back(std::move(child));
    scene_->componentsChanged_ = true;
    // A child born under a dying parent dies with it, and must still get its
    // OnDestroy calls.
    if (destroyed_)
        ref.MarkDestroyed();
    scene_->MarkLayoutChanged();
    return ref;
}

SceneObject* SceneObject::FindChild(std::string_view nameOrPath) const {
    const SceneObject* node = this;
    while (node != nullptr) {
        // For "A/B" the first turn looks for "A" and leaves "B"; the second finds no slash, so
        // substr takes all the rest and that child is the answer. An empty part, as in "A//B",
        // looks for a child with an empty name.
        const auto slash = nameOrPath.find('/');
        const std::string_view head = nameOrPath.substr(0, slash);
        SceneObject* next = nullptr;
        for (const auto& child : node->children_) {
            if (!child->destroyed_ && child->name_ == head) {
                next = child.get();
                break;
            }
        }
        if (next == nullptr || slash == std::string_view::npos)
            return next;
        node = next;
        nameOrPath.remove_prefix(slash + 1);
    }
    return nullptr;
}

SceneObject* SceneObject::FindDescendant(std::string_view name) const {
    for (const auto& child : children_) {
        // Skipping a destroyed child skips its whole subtree, which was marked along with it.
        if (child->destroyed_)
            continue;
        if (child->name_ == name)
            return child.get();
        if (SceneObject* found = child->FindDescendant(name))
            return found;
    }
    return nullptr;
}

void SceneObject::Destroy() {
    if (parent_ == nullptr || destroyed_)
        return;  // the root lives as long as the scene
    MarkDestroyed();
    scene_->MarkLayoutChanged();
}

void SceneObject::MarkDestroyed() {
    // Only the top of a dying subtree is queued; the rest goes with it.
    if (parent_ != nullptr && !parent_->destroyed_ && !destroyed_)
        scene_->destroyed_.push_back(this);
    destroyed_ = true;
    scene_->destroyPending_ = true;
    for (const auto& child : children_)
        child->MarkDestroyed();
}

std::string SceneObject::Path() const {
    if (parent_ == nullptr)
        return name_;
    const std::string parentPath = parent_->Path();
    // The scene's root has an empty name, so paths start at its children: "A/B", with no leading
    // slash.
    return parentPath.empty() ? name_ : parentPath + "/" + name_;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& ref = *component;
    components_.push_back(std::move(component));
    scene_->componentsChanged_ = true;
    scene_->MarkLayoutChanged();
    ref.OnCreate();
    if (destroyed_)
        scene_->destroyPending_ = true;  // its OnDestroy is still owed
}

}  // namespace Tarvic::Engine
