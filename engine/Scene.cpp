#include "engine/Scene.h"

#include <algorithm>
#include <utility>

namespace Tarvic::Engine {

namespace {

// Every component of the live part of the tree, in tree order; taken before a
// pass so that handlers may add or destroy objects while it runs. With
// onlyFramed, those known to have no OnFrame are left out.
void CollectComponents(const SceneObject& object, std::vector<Component*>& out,
                       bool onlyFramed = false) {
    if (object.IsDestroyed())
        return;
    for (const auto& component : object.Components()) {
        if (!onlyFramed || component->WantsFrames())
            out.push_back(component.get());
    }
    for (const auto& child : object.Children())
        CollectComponents(*child, out, onlyFramed);
}

void CollectPostOrder(SceneObject& object, std::vector<SceneObject*>& out) {
    for (const auto& child : object.Children())
        CollectPostOrder(*child, out);
    out.push_back(&object);
}

// Where an object stands in tree order: the child indices from the root.
std::vector<std::size_t> TreePosition(const SceneObject& object) {
    std::vector<std::size_t> position;
    for (const SceneObject* at = &object; at->Parent() != nullptr; at = at->Parent()) {
        const auto& siblings = at->Parent()->Children();
        for (std::size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == at) {
                position.push_back(i);
                break;
            }
        }
    }
    std::reverse(position.begin(), position.end());
    return position;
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
    bool recollected = false;
    if (componentsChanged_) {
        components_.clear();
        CollectComponents(*root_, components_, true);
        componentsChanged_ = false;
        recollected = true;
    }

    // A component may lose its object, be hidden or disabled by an earlier
    // handler of this frame; those checks are made at the moment of the call.
    const auto live = [](const Component* component) {
        const SceneObject& owner = *component->owner_;
        return component->enabled_ && !owner.IsDestroyed() && owner.IsActiveInHierarchy();
    };
    // A component left unstarted can only become live through a new object,
    // component, SetActive or SetEnabled: without one there is nothing to look for.
    const std::uint64_t generation = activeGeneration_;
    bool started = false;
    if (recollected || generation != startsCheckedAt_) {
        for (Component* component : components_) {
            if (!component->started_ && live(component)) {
                component->started_ = true;
                started = true;
                component->OnFirstFrame();
            }
        }
        startsCheckedAt_ = generation;
    }
    if (recollected || started) {
        framed_.clear();
        for (Component* component : components_) {
            if (component->started_)
                framed_.push_back(component);
        }
    }

    bool unframed = false;
    for (Component* component : framed_) {
        if (live(component)) {
            component->OnFrame();
            unframed = unframed || !component->wantsFrames_;
        }
    }
    if (unframed) {
        const auto noFrames = [](const Component* component) { return !component->wantsFrames_; };
        std::erase_if(components_, noFrames);
        std::erase_if(framed_, noFrames);
    }

    CallOnDestroyPending();
    TearDownDestroyed();
    ++frameCount_;
    inFrame_ = false;
    if (afterStep_)
        afterStep_();
}

std::vector<SceneObject*> Scene::DyingSubtrees() {
    // Those inside another dying subtree go with it.
    std::erase_if(destroyed_, [](const SceneObject* top) { return top->Parent()->IsDestroyed(); });
    if (destroyed_.size() > 1) {
        // OnDestroy runs in tree order, whatever order they were destroyed in.
        std::vector<std::pair<std::vector<std::size_t>, SceneObject*>> placed;
        placed.reserve(destroyed_.size());
        for (SceneObject* top : destroyed_)
            placed.emplace_back(TreePosition(*top), top);
        std::sort(placed.begin(), placed.end());
        for (std::size_t i = 0; i < placed.size(); ++i)
            destroyed_[i] = placed[i].second;
    }
    return destroyed_;
}

void Scene::CallOnDestroyPending() {
    // OnDestroy handlers may destroy more objects (or build under dying ones);
    // go round until nothing new is owed a call.
    while (destroyPending_) {
        destroyPending_ = false;
        std::vector<SceneObject*> dying;
        for (SceneObject* top : DyingSubtrees())
            CollectPostOrder(*top, dying);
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
    if (destroyed_.empty())
        return;
    for (SceneObject* top : DyingSubtrees()) {
        auto& siblings = top->parent_->children_;
        std::erase_if(siblings, [top](const auto& child) { return child.get() == top; });
    }
    destroyed_.clear();
    componentsChanged_ = true;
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
