#include "engine/Scene.h"

#include <algorithm>

namespace Tarvic::Engine {

namespace {

// Every component of the live part of the tree, in tree order; taken before a
// pass so that handlers may add or destroy objects while it runs.
void CollectComponents(const SceneObject& object, std::vector<Component*>& out) {
    if (object.IsDestroyed())
        return;
    for (const auto& component : object.Components())
        out.push_back(component.get());
    for (const auto& child : object.Children())
        CollectComponents(*child, out);
}

void CollectPostOrder(SceneObject& object, std::vector<SceneObject*>& out) {
    for (const auto& child : object.Children())
        CollectPostOrder(*child, out);
    out.push_back(&object);
}

// Destroyed subtrees, children before their parents.
void CollectDestroyed(SceneObject& object, std::vector<SceneObject*>& out) {
    for (const auto& child : object.Children()) {
        if (child->IsDestroyed())
            CollectPostOrder(*child, out);
        else
            CollectDestroyed(*child, out);
    }
}

SceneObject* FindTagged(const SceneObject& object, std::string_view tag) {
    for (const auto& child : object.Children()) {
        if (child->IsDestroyed())
            continue;
        if (child->Tag() == tag)
            return child.get();
        if (SceneObject* found = FindTagged(*child, tag))
            return found;
    }
    return nullptr;
}

}  // namespace

Scene::Scene() : root_(std::make_unique<SceneObject>(*this, nullptr, std::string())) {}

Scene::~Scene() {
    DestroyEverything(true);
    root_.reset();
}

void Scene::Clear() {
    DestroyEverything(false);
    quit_ = false;
    destroyPending_ = false;
    MarkChanged();
}

void Scene::DestroyEverything(bool withRoot) {
    // Everything goes, and every component still hears OnDestroy once, even
    // when a handler builds further objects on the way out.
    constexpr int MaxRounds = 16;
    for (int round = 0; round < MaxRounds; ++round) {
        for (const auto& child : root_->children_)
            child->MarkDestroyed();
        CallOnDestroyPending();
        TearDownDestroyed();
        if (!withRoot) {
            if (root_->children_.empty())
                break;
            continue;
        }
        for (std::size_t i = 0; i < root_->components_.size(); ++i) {
            Component& component = *root_->components_[i];
            if (!component.destroyed_) {
                component.destroyed_ = true;
                component.OnDestroy();
            }
        }
        if (root_->children_.empty())
            break;
    }
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    return (parent != nullptr ? *parent : *root_).CreateChild(std::move(name));
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    if (root_->Tag() == tag)
        return root_.get();
    return FindTagged(*root_, tag);
}

void Scene::Step() {
    if (beforeStep_)
        beforeStep_();
    inFrame_ = true;
    std::vector<Component*> components;
    CollectComponents(*root_, components);

    // A component may lose its object, be hidden or disabled by an earlier
    // handler of this frame; those checks are made at the moment of the call.
    const auto live = [](const Component* component) {
        const SceneObject& owner = *component->owner_;
        return component->enabled_ && !owner.IsDestroyed() && owner.IsActiveInHierarchy();
    };
    for (Component* component : components) {
        if (!component->started_ && live(component)) {
            component->started_ = true;
            component->OnFirstFrame();
        }
    }
    for (Component* component : components) {
        if (component->started_ && live(component))
            component->OnFrame();
    }

    CallOnDestroyPending();
    TearDownDestroyed();
    ++frameCount_;
    inFrame_ = false;
}

void Scene::CallOnDestroyPending() {
    // OnDestroy handlers may destroy more objects (or build under dying ones);
    // go round until nothing new is owed a call.
    while (destroyPending_) {
        destroyPending_ = false;
        std::vector<SceneObject*> dying;
        CollectDestroyed(*root_, dying);
        for (SceneObject* object : dying) {
            for (std::size_t i = 0; i < object->components_.size(); ++i) {
                Component& component = *object->components_[i];
                if (component.destroyed_)
                    continue;
                component.destroyed_ = true;
                component.OnDestroy();
            }
        }
    }
}

void Scene::TearDownDestroyed() {
    std::vector<SceneObject*> stack{root_.get()};
    bool removed = false;
    while (!stack.empty()) {
        SceneObject* object = stack.back();
        stack.pop_back();
        const auto count =
            std::erase_if(object->children_, [](const auto& child) { return child->destroyed_; });
        removed = removed || count > 0;
        for (const auto& child : object->children_)
            stack.push_back(child.get());
    }
    if (removed)
        MarkLayoutChanged();
}

void Scene::Quit() {
    if (quit_)
        return;
    quit_ = true;
    std::vector<Component*> components;
    CollectComponents(*root_, components);
    for (Component* component : components) {
        if (!component->destroyed_)
            component->OnQuit();
    }
}

void Scene::Unload() {
    for (const auto& child : root_->Children()) {
        if (!child->IsKeptAcrossSceneLoads())
            child->Destroy();
    }
    if (!inFrame_) {
        CallOnDestroyPending();
        TearDownDestroyed();
    }
}

}  // namespace Tarvic::Engine
