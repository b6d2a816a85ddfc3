#pragma once

#include <functional>
#include <map>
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

// The settings pop-up of the main screen (the gear): Export writes the game
// being played to a file the player can carry, Import takes such a file
// (dropped on the window, its path typed in the terminal, picked in a web
// page; they come through Core::FrontEnd), checks it fully and asks before it replaces the game;
// the game that is replaced is kept as a dated copy in the data directory. A third button opens
// the switches of the warnings (on the desktop, also while the game is closed); a fourth opens
// the choice of the language; a fifth takes the next text size (normal, larger, largest) and a
// sixth switches reduced motion, both shown at once; a seventh asks before it starts a new tribe
// (NewTribePopup); an eighth opens the list of keys and pad buttons.
//
// Template (assets/ui/main/SettingsPopup.json): "ExportButton",
// "ImportButton", "NotificationsButton", "LanguageButton", "TextSizeButton", "MotionButton",
// "NewTribeButton" (each with a text label "Label") and "KeysButton",
// "Version" (a text label, the game's version), "Message", "ConfirmButton",
// "CloseButton".
class SettingsPopup : public Tarvic::UI::Popup {
public:
    static constexpr const char* Template = "main/SettingsPopup";

    // The pop-up on screen, if any.
    static SettingsPopup* Current() { return current; }

    // The pop-up is open and its import waits for a file.
    static bool WantsFile();
    // A text to show in a pop-up after the game was launched again (the
    // outcome of an import); taken once.
    static std::optional<std::string> TakeNotice();
    // Leaves such a text, worded when it is shown; each of `reasons` fills
    // the placeholder of its name.
    static void LeaveNotice(std::string key, std::map<std::string, std::string> values = {},
                            std::map<std::string, Core::SaveTransfer::Reason> reasons = {});
    // A reason in the player's language, as the checks speak: lower case,
    // without a stop. One without a key reads as an unexpected error.
    static std::string Worded(const Core::SaveTransfer::Reason& reason);

    void Export();
    void Import();
    void Confirm();
    // Opens the switches of the warnings over the pop-up.
    void ChooseWarnings();
    // Opens the choice of the language over the pop-up.
    void ChooseLanguage();
    void NextTextSize();
    void ToggleMotion();
    // Opens the list of keys and pad buttons over the pop-up.
    void ShowKeys();
    // Opens the question before a new tribe over the pop-up.
    void StartNewTribe();

    // The game being played, as an export would carry it; set by the main scene.
    std::function<Core::SaveTransfer::Package()> currentGame;

    Engine::TextLabel* Message = nullptr;
    Engine::TextLabel* versionLabel = nullptr;
    Engine::SceneObject* ConfirmButton = nullptr;
    Engine::SceneObject* NotificationsButton = nullptr;

    void ShowMessage(const std::string& text);
    // A file offered for import: checked and shown for the player to confirm.
    void Offer(const std::string& bytes, const std::string& name);
    // A file that could not be read, and why.
    void Refuse(const std::string& name, const Core::SaveTransfer::Reason& reason);

protected:
    void BindContent(Engine::TemplateBinding& binding) override;
    void OnOpened() override;
    void OnClosing() override;

private:
    // Every text the code sets, in the language in use.
    void ShowTexts();

    static SettingsPopup* current;

    Engine::Button* exportButton = nullptr;
    Engine::Button* importButton = nullptr;
    Engine::Button* notificationsButton = nullptr;
    Engine::Button* confirmButton = nullptr;
    Engine::Button* languageButton = nullptr;
    Engine::Button* keysButton = nullptr;
    Engine::TextLabel* languageLabel = nullptr;
    Engine::Button* textSizeButton = nullptr;
    Engine::TextLabel* textSizeLabel = nullptr;
    Engine::Button* motionButton = nullptr;
    Engine::TextLabel* motionLabel = nullptr;
    Engine::Button* newTribeButton = nullptr;
    Engine::Subscription<> updateLocale;
    bool waitingForFile = false;
    std::optional<Core::SaveTransfer::Package> offered;
    std::string offeredName;
};

}  // namespace Tarvic::Scripts::UI
