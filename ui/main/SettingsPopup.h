#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/SaveTransfer.h"
#include "engine/View.h"

namespace Tarvic::Engine {
class Button;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI {

// The settings pop-up of the main screen (the gear): Export writes the game
// being played to a file the player can carry, Import takes such a file
// (dropped on the window, its path typed in the terminal, picked in a web
// page), checks it fully and asks before it replaces the game; the game that
// is replaced is kept as a dated copy in the data directory. A third button
// switches the warnings of the population alert on and off.
//
// Template (assets/ui/main/SettingsPopup.json): "ExportButton",
// "ImportButton", "NotificationsButton" (with a text label "Label"),
// "Version" (a text label, the game's version), "Message", "ConfirmButton",
// "CloseButton".
class SettingsPopup : public Engine::View {
public:
    static constexpr const char* Template = "main/SettingsPopup";

    // How the front end hands an export to the player and takes a file back.
    struct FrontEnd {
        // Puts the export where the player finds it; gives the text that says
        // where, or nullopt with the reason. The default writes a dated file
        // into the documents folder.
        std::function<std::optional<std::string>(const Core::SaveTransfer::Package& package,
                                                 std::string& error)>
            deliverExport;
        // Opens the front end's own way to choose a file (a web page's file
        // picker), which answers with OfferBytes; empty: the prompt says how.
        std::function<void()> chooseImport;
        // The localization key of the import prompt.
        std::string importPromptKey = "settings_import_drop";
    };
    static FrontEnd& Hooks();

    // The pop-up on screen, if any.
    static SettingsPopup* Current() { return current; }

    // A file the player offers for import: read, checked and shown for the
    // player to confirm (opening the pop-up when none is open). False when
    // there is no main screen to show it on.
    static bool OfferFile(const std::filesystem::path& file);
    static bool OfferBytes(const std::string& bytes, const std::string& name);
    // The pop-up is open and its import waits for a file.
    static bool WantsFile();
    // A text to show in a pop-up after the game was launched again (the
    // outcome of an import); taken once.
    static std::optional<std::string> TakeNotice();

    void Export();
    void Import();
    void Confirm();
    void ToggleNotifications();
    void Close();

    // The game being played, as an export would carry it; set by the main scene.
    std::function<Core::SaveTransfer::Package()> currentGame;

    Engine::TextLabel* Message = nullptr;
    Engine::TextLabel* versionLabel = nullptr;
    Engine::SceneObject* ConfirmButton = nullptr;
    Engine::SceneObject* NotificationsButton = nullptr;

    void ShowMessage(const std::string& text);

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnDestroy() override;

private:
    void Offer(const std::string& bytes, const std::string& name);
    void ShowNotificationsSwitch();

    static SettingsPopup* current;

    Engine::Button* exportButton = nullptr;
    Engine::Button* importButton = nullptr;
    Engine::Button* notificationsButton = nullptr;
    Engine::Button* confirmButton = nullptr;
    Engine::Button* closeButton = nullptr;
    Engine::TextLabel* notificationsLabel = nullptr;
    bool waitingForFile = false;
    std::optional<Core::SaveTransfer::Package> offered;
    std::string offeredName;
};

}  // namespace Tarvic::Scripts::UI
