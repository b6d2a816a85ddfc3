#include "engine/TapRouter.h"

#include <algorithm>
#include <cmath>

#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/SceneObject.h"
#include "engine/SceneWalker.h"

namespace Tarvic::Engine {

namespace {

// How far the point lies outside the rectangle (0 inside).
float Distance(const Rect& rect, Vec2 point) {
    const float dx = std::max({rect.x - point.x, 0.0f, point.x - rect.Right()});
    const float dy = std::max({rect.y - point.y, 0.0f, point.y - rect.Bottom()});
    return std::sqrt(dx * dx + dy * dy);
}

// The topmost tappable button under the point; with `reach`, of the buttons
// whose tap area holds it the nearest one (the topmost of equals). An element
// that blocks taps drawn later stops the search there (nullptr).
Button* Probe(const SceneObject& root, Vec2 point, bool reach) {
    Button* hit = nullptr;
    float nearest = 0.0f;
    SceneWalker::Walk(root, [&](const SceneWalker::Element& element) {
        const bool inside = element.placed != nullptr && element.placed->Contains(point);
        Button* button =
            element.placed != nullptr ? element.object.GetComponent<Button>() : nullptr;
        if (button != nullptr && button->IsTappable() &&
            (inside || (reach && TapRouter::TapArea(*element.placed).Contains(point)))) {
            const float distance = Distance(*element.placed, point);
            if (hit == nullptr || distance <= nearest) {
                hit = button;
                nearest = distance;
            }
        } else if (inside && element.layout->BlocksTaps()) {
            hit = nullptr;
        }
        // A clipping element hides its children outside it.
        return inside || element.layout == nullptr || !element.layout->ClipsChildren();
    });
    return hit;
}

std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            return parts;
        path.remove_prefix(slash + 1);
    }
}

bool Matches(const SceneObject& object, const std::vector<std::string_view>& parts,
             const SceneObject& root) {
    const SceneObject* node = &object;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (node == nullptr || node->Name() != *part)
            return false;
        node = node == &root ? nullptr : node->Parent();
    }
    return true;
}

// The shown tappable buttons and the elements that block taps, numbered in
// the order they are drawn; a button also knows where its subtree ends.
struct Drawn {
    struct Tappable {
        Button* button;
        std::size_t subtreeEnd;
    };
    struct Blocker {
        std::size_t order;
        const Layout* layout;
    };
    std::vector<Tappable> tappables;
    std::vector<Blocker> blockers;  // few: screens, pop-ups, the guide
    std::size_t count = 0;
};

Drawn CollectDrawn(const SceneObject& root) {
    Drawn drawn;
    std::vector<std::size_t> open;  // the tappables whose subtree is being walked
    const auto tappable = [](const SceneWalker::Element& element) -> Button* {
        Button* button = element.object.GetComponent<Button>();
        return button != nullptr && button->IsTappable() ? button : nullptr;
    };
    SceneWalker::Walk(
        root,
        [&](const SceneWalker::Element& element) {
            const std::size_t order = drawn.count++;
            if (element.placed != nullptr && element.layout->BlocksTaps())
                drawn.blockers.push_back({order, element.layout});
            if (Button* button = tappable(element)) {
                open.push_back(drawn.tappables.size());
                drawn.tappables.push_back({button, 0});
            }
        },
        [&](const SceneWalker::Element& element) {
            if (tappable(element) != nullptr) {
                drawn.tappables[open.back()].subtreeEnd = drawn.count;
                open.pop_back();
            }
        });
    return drawn;
}

// Under a pop-up, a screen or a guide drawn later that blocks taps: a touch
// at the button's centre cannot reach it, so no key or name may either.
// Without a layout pass nothing is known to cover anything.
bool IsCovered(const Drawn& drawn, const Drawn::Tappable& tappable) {
    const Layout* layout = tappable.button->Owner().GetComponent<Layout>();
    if (layout == nullptr || !layout->HasRect())
        return false;
    const Rect& rect = layout->ComputedRect();
    const Vec2 centre{rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f};
    return std::any_of(drawn.blockers.begin(), drawn.blockers.end(), [&](const auto& blocker) {
        return blocker.order >= tappable.subtreeEnd &&
               blocker.layout->ComputedRect().Contains(centre);
    });
}

std::string ListPaths(const std::vector<Button*>& buttons) {
    constexpr std::size_t MaxListed = 12;
    std::string out;
    for (std::size_t i = 0; i < buttons.size() && i < MaxListed; ++i) {
        if (i > 0)
            out += ", ";
        out += buttons[i]->Owner().Path();
    }
    if (buttons.size() > MaxListed)
        out += ", ...";
    return out;
}

}  // namespace

Rect TapRouter::TapArea(const Rect& rect) {
    const float width = std::max(rect.width, LeastTapSize);
    const float height = std::max(rect.height, LeastTapSize);
    return {rect.x - (width - rect.width) / 2.0f, rect.y - (height - rect.height) / 2.0f, width,
            height};
}

Button* TapRouter::HitTest(const SceneObject& root, Vec2 point) {
    // A button drawn under the point wins over one that only reaches it.
    if (Button* drawn = Probe(root, point, false))
        return drawn;
    return Probe(root, point, true);
}

bool TapRouter::TapAt(const SceneObject& root, Vec2 point) {
    Button* button = HitTest(root, point);
    return button != nullptr && button->Tap();
}

std::vector<Button*> TapRouter::Tappables(const SceneObject& root) {
    std::vector<Button*> out;
    const Drawn drawn = CollectDrawn(root);
    for (const Drawn::Tappable& tappable : drawn.tappables) {
        if (!IsCovered(drawn, tappable))
            out.push_back(tappable.button);
    }
    return out;
}

TapLookup TapRouter::FindTappable(const SceneObject& root, std::string_view path) {
    const std::vector<Button*> all = Tappables(root);
    const std::vector<std::string_view> parts = Split(path);
    std::vector<Button*> matches;
    for (Button* button : all) {
        if (Matches(button->Owner(), parts, root))
            matches.push_back(button);
    }
    // Appended rather than "\"" + std::string(path): GCC 12 warns falsely (-Wrestrict) on that.
    std::string quoted = "\"";
    quoted.append(path).append("\"");
    if (matches.empty()) {
        std::string error = "no shown tappable element matches " + quoted;
        error += all.empty() ? "; nothing can be tapped now" : "; tappable now: " + ListPaths(all);
        return {nullptr, error};
    }
    if (matches.size() > 1) {
        return {nullptr, quoted + " matches " + std::to_string(matches.size()) +
                             " shown tappable elements: " + ListPaths(matches)};
    }
    return {matches.front(), {}};
}

TapLookup TapRouter::TapByName(const SceneObject& root, std::string_view path) {
    TapLookup found = FindTappable(root, path);
    if (!found)
        return found;
    Button& button = *found.button;
    const std::string where = button.Owner().Path();
    if (!button.IsInteractable())
        return {nullptr, "\"" + where + "\" is not interactable now"};
    if (!button.HasOnTap())
        return {nullptr, "\"" + where + "\" has no operation bound"};
    button.Tap();
    return found;
}

}  // namespace Tarvic::Engine
