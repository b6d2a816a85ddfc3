#include "ui/main/SettingsPopup.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "core/FrontEnd.h"
#include "core/Game.h"
#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "model/GameModel.h"
#include "platform/Log.h"
#include "platform/Version.h"
#include "services/DisplaySettings.h"
#include "services/LocalizationManager.h"
#include "ui/main/AwayReportPopup.h"
#include "ui/main/KeysPopup.h"
#include "ui/main/LanguagePopup.h"
#include "ui/main/NewTribePopup.h"
#include "ui/main/SettingsButton.h"
#include "ui/main/WarningsPopup.h"

namespace Tarvic::Scripts::UI {

using Core::SaveTransfer;

// Set in OnBound and cleared in OnDestroy, so the static functions can reach the open pop-up
// without owning it.
SettingsPopup* SettingsPopup::current = nullptr;

namespace {

// The outcome of an import, worded when it is shown: while the game is
// closed for the import there are no texts to word it with.
struct PendingNotice {
    std::string key;
    std::map<std::string, std::string> values;
    std::map<std::string, SaveTransfer::Reason> reasons;
};

// Static storage lets the outcome outlive the pop-up and the game that are closed for the import.
std::optional<PendingNotice>& Notice() {
    static std::optional<PendingNotice> notice;
    return notice;
}

std::string Text(const std::string& key) {
    return AwayReportPopup::Text(key);
}

std::string Fill(const std::string& key, const std::map<std::string, std::string>& values) {
    return AwayReportPopup::Fill(Text(key), values);
}

std::string Moment(Platform::DateTime when) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", when.Year(), when.Month(),
                  when.Day(), when.Hour(), when.Minute());
    return text;
}

// The checks speak in lower case without a stop.
std::string WithoutStop(std::string why) {
    while (!why.empty() && (why.back() == '.' || why.back() == ' '))
        why.pop_back();
    return why;
}

}  // namespace

std::string SettingsPopup::Worded(const SaveTransfer::Reason& reason) {
    if (reason.key.empty())
        return WithoutStop(Text("file_reason_other"));
    auto values = reason.values;
    for (const auto& [name, key] : reason.keys)
        values[name] = WithoutStop(Text(key));
    return WithoutStop(Fill(reason.key, values));
}

std::optional<std::string> SettingsPopup::TakeNotice() {
    auto notice = std::exchange(Notice(), std::nullopt);
    if (!notice)
        return std::nullopt;
    for (const auto& [name, reason] : notice->reasons)
        notice->values[name] = Worded(reason);
    return Fill(notice->key, notice->values);
}

void SettingsPopup::LeaveNotice(std::string key, std::map<std::string, std::string> values,
                                std::map<std::string, SaveTransfer::Reason> reasons) {
    Notice() = PendingNotice{std::move(key), std::move(values), std::move(reasons)};
}

bool SettingsPopup::WantsFile() {
    return current != nullptr && current->waitingForFile;
}

void SettingsPopup::Refuse(const std::string& name, const SaveTransfer::Reason& reason) {
    offered.reset();
    ConfirmButton->SetActive(false);
    waitingForFile = true;
    ShowMessage(Fill("settings_import_refused", {{"file", name}, {"reason", Worded(reason)}}));
}

void SettingsPopup::BindContent(Engine::TemplateBinding& binding) {
    binding.Bind("ExportButton", exportButton)
        .Bind("ImportButton", importButton)
        .Bind("NotificationsButton", NotificationsButton)
        .Bind("NotificationsButton", notificationsButton)
        .Bind("LanguageButton", languageButton)
        .Bind("Panel/Buttons/LanguageButton/Label", languageLabel)
        .Bind("TextSizeButton", textSizeButton)
        .Bind("Panel/Buttons/TextSizeButton/Label", textSizeLabel)
        .Bind("MotionButton", motionButton)
        .Bind("Panel/Buttons/MotionButton/Label", motionLabel)
        .Bind("NewTribeButton", newTribeButton)
        .Bind("KeysButton", keysButton)
        .Bind("Panel/Version", versionLabel)
        .Bind("Message", Message)
        .Bind("ConfirmButton", ConfirmButton)
        .Bind("ConfirmButton", confirmButton);
}

void SettingsPopup::OnOpened() {
    exportButton->SetOnTap([this] { Export(); });
    importButton->SetOnTap([this] { Import(); });
    notificationsButton->SetOnTap([this] { ChooseWarnings(); });
    confirmButton->SetOnTap([this] { Confirm(); });
    languageButton->SetOnTap([this] { ChooseLanguage(); });
    textSizeButton->SetOnTap([this] { NextTextSize(); });
    motionButton->SetOnTap([this] { ToggleMotion(); });
    newTribeButton->SetOnTap([this] { StartNewTribe(); });
    keysButton->SetOnTap([this] { ShowKeys(); });
    // The texts set here follow a change of language as the bound ones do.
    updateLocale =
        Engine::Subscription<>(Memdra::Localization::LocalizationManager::UpdateLocale,
                               [this](const void*, const Engine::EventArgs&) { ShowTexts(); });
    ConfirmButton->SetActive(false);
    // Offered only where the front end can warn while the game is closed.
    NotificationsButton->SetActive(Core::FrontEnd::Get().WarnsWhileAway());
    ShowTexts();
    current = this;
}

void SettingsPopup::OnClosing() {
    updateLocale.Reset();
    if (current == this)
        current = nullptr;
}

void SettingsPopup::ShowMessage(const std::string& text) {
    Message->SetText(text);
}

void SettingsPopup::ShowTexts() {
    textSizeLabel->SetText(Fill(
        "settings_text_size",
        {{"size", Text("settings_text_size_" + std::to_string(DisplaySettings::TextSize()))}}));
    motionLabel->SetText(
        Text(DisplaySettings::ReduceMotion() ? "settings_motion_reduced" : "settings_motion_full"));
    versionLabel->SetText(
        Fill("settings_version", {{"version", std::string(Platform::Version::Text())}}));
    if (const auto* texts = Memdra::Localization::LocalizationManager::instance)
        languageLabel->SetText(
            Fill("settings_language",
                 {{"language", Memdra::Localization::LocalizationManager::GetLanguageOwnName(
                                   texts->CurrentLocale())}}));
}

void SettingsPopup::NextTextSize() {
    DisplaySettings::SetTextSize(DisplaySettings::NextTextSize());
    ShowTexts();
}

void SettingsPopup::ToggleMotion() {
    DisplaySettings::SetReduceMotion(!DisplaySettings::ReduceMotion());
    ShowTexts();
}

void SettingsPopup::ChooseLanguage() {
    if (Engine::SceneObject* place = Owner().Parent())
        Engine::Templates::Create<LanguagePopup>(LanguagePopup::Template, *place);
}

void SettingsPopup::ChooseWarnings() {
    if (Engine::SceneObject* place = Owner().Parent())
        Engine::Templates::Create<WarningsPopup>(WarningsPopup::Template, *place);
}

void SettingsPopup::ShowKeys() {
    if (Engine::SceneObject* place = Owner().Parent())
        Engine::Templates::Create<KeysPopup>(KeysPopup::Template, *place);
}

void SettingsPopup::StartNewTribe() {
    waitingForFile = false;
    offered.reset();
    ConfirmButton->SetActive(false);
    if (Engine::SceneObject* place = Owner().Parent())
        NewTribePopup::Open(*place, currentGame);
}

void SettingsPopup::Export() {
    waitingForFile = false;
    offered.reset();
    ConfirmButton->SetActive(false);
    SaveTransfer::Refusal refusal;
    std::optional<SaveTransfer::Package> package;
    if (currentGame)
        package = currentGame();
    else
        package = SaveTransfer::FromDataDirectory(&refusal.error, &refusal.reason);
    std::optional<std::string> where;
    if (package)
        where = Core::FrontEnd::Get().DeliverExport(*package, refusal);
    if (!where) {
        Platform::Log::Error("export failed: " + refusal.error);
        ShowMessage(Fill("settings_export_failed", {{"reason", Worded(refusal.reason)}}));
        return;
    }
    ShowMessage(Fill("settings_export_done", {{"file", *where}}));
}

void SettingsPopup::Import() {
    waitingForFile = true;
    offered.reset();
    ConfirmButton->SetActive(false);
    ShowMessage(Text(Core::FrontEnd::Get().ImportPromptKey()));
    Core::FrontEnd::Get().ChooseImport();
}

void SettingsPopup::Offer(const std::string& bytes, const std::string& name) {
    waitingForFile = true;
    offered.reset();
    ConfirmButton->SetActive(false);
    SaveTransfer::Checked checked;
    try {
        checked = SaveTransfer::Check(bytes);
    } catch (const std::exception& fault) {
        // A fault of the check itself (the fuzzer hunts these): the game
        // plays on and the file is refused, as one the game cannot read.
        Platform::Log::Error("import of " + name + ": the check failed: " + fault.what());
        checked.error = "this game could not check it";
        checked.reason = {"transfer_reason_check_failed", {}, {}};
    }
    if (!checked) {
        Platform::Log::Error("import of " + name + " refused: " + checked.error);
        ShowMessage(
            Fill("settings_import_refused", {{"file", name}, {"reason", Worded(checked.reason)}}));
        return;
    }
    const int people = static_cast<int>(std::floor(checked.model->Population()));
    ShowMessage(Fill("settings_import_ask", {{"file", name},
                                             {"population", std::to_string(people)},
                                             {"when", Moment(checked.package->exportedAt)}}));
    offered = std::move(checked.package);
    offeredName = name;
    ConfirmButton->SetActive(true);
}

void SettingsPopup::Confirm() {
    if (!offered)
        return;
    // Replacing the game needs a new start: the front end's loop closes this
    // one, the save is installed while it is closed, and the imported game
    // starts in the same window.
    Core::Game::RequestRelaunch([package = std::move(*offered)] {
        const auto installed = SaveTransfer::Install(package);
        if (installed.ok && installed.keptCopy) {
            if (const auto where = Core::FrontEnd::Get().HandOverReplacedGame(*installed.keptCopy))
                Notice() = PendingNotice{"settings_import_done_handed", {{"file", *where}}, {}};
            else
                Notice() = PendingNotice{
                    "settings_import_done", {{"file", installed.keptCopy->string()}}, {}};
        } else if (installed.ok)
            Notice() = PendingNotice{"settings_import_done_fresh", {}, {}};
        else
            Notice() = PendingNotice{"settings_import_failed", {}, {{"reason", installed.reason}}};
    });
    offered.reset();
    waitingForFile = false;
    ConfirmButton->SetActive(false);
}

}  // namespace Tarvic::Scripts::UI
