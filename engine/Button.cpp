#include "engine/Button.h"

#include "engine/SceneObject.h"
#include "engine/TextLabel.h"

namespace Tarvic::Engine {

namespace {

void CollectTexts(const SceneObject& object, std::string& out) {
    if (!object.IsActiveSelf() || object.IsDestroyed())
        return;
    if (const auto* label = object.GetComponent<TextLabel>(); label && !label->Text().empty()) {
        if (!out.empty())
            out += ' ';
        out += label->Text();
    }
    for (const auto& child : object.Children())
        CollectTexts(*child, out);
}

}  // namespace

// Out of line: inlined into callers holding a looked-up pointer, the
// std::function move trips GCC's -Wnull-dereference in optimised builds.
void Button::SetOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
}

bool Button::CanTap() const {
    const SceneObject& owner = Owner();
    return tappable_ && interactable_ && onTap_ && !owner.IsDestroyed() &&
           owner.IsActiveInHierarchy();
}

bool Button::Tap() {
    if (!CanTap())
        return false;
    // A handler may rebind or close its own button: run a copy.
    const std::function<void()> handler = onTap_;
    handler();
    return true;
}

std::string Button::Label() const {
    std::string out;
    CollectTexts(Owner(), out);
    return out.empty() ? Owner().Name() : out;
}

}  // namespace Tarvic::Engine
