#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/SaveTransfer.h"

namespace Tarvic::Core {

// What a front end provides to the game for carrying a save: where an export
// goes, its own way to pick a file, the wording of the import prompt. A front
// end installs its own at start, as the device installs the platform's
// services; the default writes into the documents folder and takes files
// dropped or typed. The other way, a file the player hands over goes through
// OfferFile or OfferBytes to whichever screen takes files.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // Puts the export where the player finds it; gives the text that says
    // where, or nullopt with the reason.
    virtual std::optional<std::string> DeliverExport(const SaveTransfer::Package& package,
                                                     SaveTransfer::Refusal& refusal);
    // Opens the front end's own way to choose a file (a web page's file
    // picker), which answers with OfferBytes; by default there is none and
    // the prompt says how.
    virtual void ChooseImport() {}
    // The localization key of the import prompt.
    virtual std::string ImportPromptKey() const { return "settings_import_drop"; }
    // The localization key of the question before a new tribe, which says
    // where the current one is kept ({folder}: the data directory).
    virtual std::string NewTribePromptKey() const { return "new_tribe_ask"; }
    // Whether the front end can warn the player while the game is closed (a
    // desktop's notifications; a browser page cannot): the settings offer
    // the switch of those warnings only then.
    virtual bool WarnsWhileAway() const { return true; }
    // Whether the player's system asks for less motion (a browser's
    // prefers-reduced-motion): the game's "reduce motion" until the player
    // chooses. A desktop has no such question that the game asks: off.
    virtual bool PrefersReducedMotion() const { return false; }
    // After an import, the game it replaced (kept as `kept` in the data
    // directory) handed to the player at once, where the data directory is
    // out of their reach (a browser's download): the text that says where,
    // or nullopt when it is left in the data directory alone.
    virtual std::optional<std::string> HandOverReplacedGame(const std::filesystem::path& kept) {
        (void)kept;
        return std::nullopt;
    }

    // The installed front end, or the default.
    static FrontEnd& Get();
    // Nullptr puts the default back.
    static void Install(std::shared_ptr<FrontEnd> frontEnd);

    // The screen that takes offered files, while it is shown.
    class FileTaker {
    public:
        virtual ~FileTaker() = default;
        // A file under `name`: its bytes, or none with the reason it could
        // not be read. False when it cannot be shown now.
        virtual bool TakeFile(const std::string& name, const std::string* bytes,
                              const Platform::Failure& failure) = 0;
        // An import waits for a file (a typed line is its path).
        virtual bool WantsFile() const = 0;
    };
    static void SetFileTaker(FileTaker* taker);
    // Only the taker set forgets itself.
    static void ForgetFileTaker(const FileTaker* taker);

    // A file the player offers for import (dropped on the window, its path
    // typed): read, then handed to the taker. False when no screen takes it.
    static bool OfferFile(const std::filesystem::path& file);
    static bool OfferBytes(const std::string& bytes, const std::string& name);
    static bool WantsFile();
};

}  // namespace Tarvic::Core
