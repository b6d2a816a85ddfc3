#include "engine/ScreenStack.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace Tarvic::Engine {

namespace {

// Child indices from the root down: comparing them gives the drawing order.
std::vector<std::size_t> TreePosition(const SceneObject& object) {
    std::vector<std::size_t> position;
    for (const SceneObject* at = &object; at->Parent() != nullptr; at = at->Parent()) {
        const auto& siblings = at->Parent()->Children();
        const auto found = std::find_if(siblings.begin(), siblings.end(),
                                        [at](const auto& child) { return child.get() == at; });
        position.push_back(static_cast<std::size_t>(found - siblings.begin()));
    }
    std::reverse(position.begin(), position.end());
    return position;
}

}  // namespace

void ScreenStack::Push(SceneObject& opened, Kind kind) {
    Pop(opened);
    // Above every entry drawn before it; an entry that contains it (a pop-up
    // opened inside a screen) counts as drawn before.
    const auto position = TreePosition(opened);
    auto at = entries_.end();
    while (at != entries_.begin() && TreePosition(*std::prev(at)->object) > position)
        --at;
    entries_.insert(at, Entry{&opened, kind});
}

void ScreenStack::Pop(const SceneObject& closed) {
    std::erase_if(entries_, [&closed](const Entry& entry) { return entry.object == &closed; });
}

SceneObject* ScreenStack::Top() const {
    for (auto at = entries_.rbegin(); at != entries_.rend(); ++at) {
        if (at->object->IsShown())
            return at->object;
    }
    return nullptr;
}

bool ScreenStack::HasPopup() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const Entry& entry) {
        return entry.kind == Kind::Popup && entry.object->IsShown();
    });
}

std::vector<SceneObject*> ScreenStack::Shown() const {
    std::vector<SceneObject*> shown;
    for (const Entry& entry : entries_) {
        if (entry.object->IsShown())
            shown.push_back(entry.object);
    }
    return shown;
}

std::optional<ScreenStack::Kind> ScreenStack::KindOf(const SceneObject& object) const {
    for (const Entry& entry : entries_) {
        if (entry.object == &object)
            return entry.kind;
    }
    return std::nullopt;
}

}  // namespace Tarvic::Engine
