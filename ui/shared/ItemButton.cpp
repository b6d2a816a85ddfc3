#include "ui/shared/ItemButton.h"

#include <string>

#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/TemplateError.h"
#include "ui/shared/ScreenCaptions.h"

namespace Tarvic::UI {

Engine::Button& ItemButton::Bind(Engine::SceneObject& item, std::string_view viewName,
                                 std::function<void()> onTap) {
    auto* button = item.GetComponent<Engine::Button>();
    if (button == nullptr)
        throw Engine::TemplateError(std::string(viewName) + " on \"" + item.Path() +
                                    "\": the item's element is not a button");
    button->SetOnTap(std::move(onTap));
    // Items are made after their screen's captions were bound.
    ScreenCaptions::Attach(item);
    return *button;
}

}  // namespace Tarvic::UI
