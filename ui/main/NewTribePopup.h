#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/SaveTransfer.h"
#include "engine/Event.h"
#include "ui/shared/Popup.h"

namespace Tarvic::Engine {
class Button;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI {

// Asks before the tribe is left for a new one ("Start a new tribe", from the
// settings or the end of the age): says where the current tribe is kept as
// a file, and on confirmation keeps it and starts the new world
// (Core::NewTribe). When it cannot be kept, the red strip says why and the
// tribe plays on.
//
// Template (assets/ui/main/NewTribePopup.json): "Text" (the question, set by
// the code), "Trouble" (the strip, with a text label "Text"),
// "ConfirmButton", "CloseButton".
class NewTribePopup : public Tarvic::UI::Popup {
public:
    static constexpr const char* Template = "main/NewTribePopup";

    // Opens the question over the pop-ups in `place`; `currentGame` gives the
    // game as an export carries it.
    static NewTribePopup* Open(Engine::SceneObject& place,
                               std::function<Core::SaveTransfer::Package()> currentGame);

    void Confirm();

    std::function<Core::SaveTransfer::Package()> currentGame;

    Engine::TextLabel* TextLabel() const { return text; }
    Engine::SceneObject* Trouble() const { return trouble; }

protected:
    void BindContent(Engine::TemplateBinding& binding) override;
    void OnOpened() override;
    void OnClosing() override;

private:
    void ShowTexts();
    void ShowTrouble(const Core::SaveTransfer::Reason& reason);

    Engine::TextLabel* text = nullptr;
    Engine::SceneObject* trouble = nullptr;
    Engine::TextLabel* troubleText = nullptr;
    Engine::Button* confirmButton = nullptr;
    Engine::Subscription<> updateLocale;
    std::optional<Core::SaveTransfer::Reason> troubleReason;
};

}  // namespace Tarvic::Scripts::UI
