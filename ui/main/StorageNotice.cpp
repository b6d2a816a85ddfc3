#include "ui/main/StorageNotice.h"

#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "services/LocalizationManager.h"
#include "ui/shared/ScreenCaptions.h"

namespace Tarvic::Scripts::UI {

namespace {

std::string Text(const std::string& key) {
    const auto* texts = Memdra::Localization::LocalizationManager::instance;
    // Without a localization manager the text is "--", so callers always get something to show.
    return texts != nullptr ? texts->GetLocalizedValue(key, true) : std::string("--");
}

}  // namespace

std::string StorageNotice::ReasonKey(Platform::Failure::Cause cause) {
    using Cause = Platform::Failure::Cause;
    switch (cause) {
        case Cause::noSpace:
            return "notice_save_reason_disk_full";
        case Cause::noPermission:
        case Cause::readOnly:
            return "notice_save_reason_denied";
        case Cause::diskError:
            return "notice_save_reason_disk_error";
        default:
            return "notice_save_reason_other";
    }
}

void StorageNotice::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("SaveTrouble", SaveTrouble)
        .Bind("SaveTrouble/Text", SaveTroubleText)
        .Bind("LoadNotice", LoadNotice)
        .Bind("Unreadable", Unreadable)
        .Bind("FromBackup", FromBackup)
        .Bind("Newer", Newer)
        .Bind("CloseButton", CloseButton);
}

void StorageNotice::OnBound() {
    Tarvic::UI::ScreenCaptions::Attach(Owner());
    CloseButton->SetOnTap([this] { CloseLoadNotice(); });
}

void StorageNotice::Init(LoadOutcome outcome) {
    Unreadable->SetActive(outcome == LoadOutcome::Unreadable);
    FromBackup->SetActive(outcome == LoadOutcome::LoadedBackup);
    Newer->SetActive(outcome == LoadOutcome::NewerVersion);
    // A newer build's save: the game must not be played over it.
    CloseButton->Owner().SetActive(outcome != LoadOutcome::NewerVersion);
    LoadNotice->SetActive(outcome == LoadOutcome::Unreadable ||
                          outcome == LoadOutcome::LoadedBackup ||
                          outcome == LoadOutcome::NewerVersion);
    // The load notice is a pop-up over everything; the save's trouble strip is not.
    if (LoadNotice->IsActiveSelf())
        GetScene().Screens().Push(*LoadNotice, Engine::ScreenStack::Kind::Popup);
    else
        GetScene().Screens().Pop(*LoadNotice);
}

void StorageNotice::CloseLoadNotice() {
    LoadNotice->SetActive(false);
    GetScene().Screens().Pop(*LoadNotice);
}

void StorageNotice::OnDestroy() {
    if (LoadNotice != nullptr)
        GetScene().Screens().Pop(*LoadNotice);
}

void StorageNotice::OnFrame() {
    // The settings hold progress too (the badges, the guide's flag, the
    // switches): their failed write is told the same way.
    const auto game = Core::Model::GameModelStorage::LastSaveOutcome();
    const auto settings = Platform::Services::GetSettings().LastSaveOutcome();
    const std::string error = !game.ok ? game.error : !settings.ok ? settings.error : std::string();
    // Worded again after a change of language too.
    const auto* texts = Memdra::Localization::LocalizationManager::instance;
    const int locale = texts != nullptr ? static_cast<int>(texts->CurrentLocale()) : -1;
    if (error == shownError && locale == shownLocale)
        return;
    shownError = error;
    shownLocale = locale;
    SaveTrouble->SetActive(!error.empty());
    if (error.empty())
        return;
    std::string text = Text("notice_save_failed");
    const std::string placeholder = "{reason}";
    if (const auto at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(),
                     Text(ReasonKey(!game.ok ? game.cause : settings.cause)));
    SaveTroubleText->SetText(text);
}

}  // namespace Tarvic::Scripts::UI
