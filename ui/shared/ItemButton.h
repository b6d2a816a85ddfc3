#pragma once

#include <functional>
#include <string_view>

namespace Tarvic::Engine {
class Button;
class SceneObject;
}  // namespace Tarvic::Engine

namespace Tarvic::UI {

// A list item, tab or loot slot is tapped through the button on its own
// element. Bind finds that button and gives it the operation; a template
// whose element carries none is an error naming the view and the element:
//   SelectCategoryButton on "Screen/Tabs/ScienceTab": the item's element is not a button
class ItemButton {
public:
    ItemButton() = delete;

    static Engine::Button& Bind(Engine::SceneObject& item, std::string_view viewName,
                                std::function<void()> onTap);
};

}  // namespace Tarvic::UI
