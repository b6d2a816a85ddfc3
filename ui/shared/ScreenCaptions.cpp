#include "ui/shared/ScreenCaptions.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/Spoken.h"
#include "engine/TemplateData.h"
#include "engine/TerminalHint.h"
#include "engine/TextLabel.h"
#include "platform/Log.h"
#include "services/LocalizedText.h"

namespace Tarvic::UI {

void ScreenCaptions::Attach(Engine::SceneObject& root) {
    if (const auto* data = root.GetComponent<Engine::TemplateData>()) {
        if (const auto key = data->Get("caption");
            key && root.GetComponent<Memdra::Localization::LocalizedText>() == nullptr) {
            if (root.GetComponent<Engine::TextLabel>() == nullptr) {
                Platform::Log::Error("caption \"" + *key + "\" on \"" + root.Path() +
                                     "\": the element has no text label");
            } else {
                const bool keepCase = data->Get("keepCase").value_or("false") == "true";
                root.AddComponent<Memdra::Localization::LocalizedText>(*key, keepCase);
                // A cross is read as the word.
                Engine::SceneObject* button = *key == "screen_close" ? &root : nullptr;
                if (button != nullptr && button->GetComponent<Engine::Button>() == nullptr)
                    button = button->Parent();
                if (button != nullptr && button->GetComponent<Engine::Button>() != nullptr &&
                    button->GetComponent<Engine::Spoken>() == nullptr)
                    button->AddComponent<Memdra::Localization::LocalizedText>(
                        "spoken_close", true,
                        Memdra::Localization::LocalizedText::Target::spokenName);
            }
        }
    }
    using Memdra::Localization::LocalizedText;
    if (const auto* hint = root.GetComponent<Engine::TerminalHint>();
        hint != nullptr && !hint->Caption().empty()) {
        const auto& components = root.Components();
        const bool bound = std::any_of(components.begin(), components.end(), [](const auto& c) {
            const auto* text = dynamic_cast<const LocalizedText*>(c.get());
            return text != nullptr && text->target == LocalizedText::Target::terminalGlyph;
        });
        if (!bound)
            root.AddComponent<LocalizedText>(hint->Caption(), true,
                                             LocalizedText::Target::terminalGlyph);
    }
    for (const auto& child : root.Children())
        Attach(*child);
}

}  // namespace Tarvic::UI
