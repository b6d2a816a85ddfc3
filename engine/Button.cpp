#include "engine/Button.h"

#include "engine/SceneObject.h"
#include "engine/SceneWalker.h"
#include "engine/TextLabel.h"

namespace Tarvic::Engine {

// Out of line: inlined into callers holding a looked-up pointer, the
// std::function move trips GCC's -Wnull-dereference in optimised builds.
void Button::SetOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
}

bool Button::CanTap() const {
    return tappable_ && interactable_ && onTap_ && Owner().IsShown();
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
    SceneWalker::Walk(Owner(), [&out](const SceneWalker::Element& element) {
        if (const auto* label = element.object.GetComponent<TextLabel>();
            label && !label->Text().empty()) {
            if (!out.empty())
                out += ' ';
            out += label->Text();
        }
    });
    return out.empty() ? Owner().Name() : out;
}

}  // namespace Tarvic::Engine
