#include "ui/main/NewTribePopup.h"

#include <optional>
#include <utility>

#include "core/FrontEnd.h"
#include "core/Game.h"
#include "core/NewTribe.h"
#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/TemplateBinding.h"
#include "engine/Templates.h"
#include "engine/TextLabel.h"
#include "platform/Services.h"
#include "services/LocalizationManager.h"
#include "ui/main/AwayReportPopup.h"
#include "ui/main/SettingsPopup.h"

namespace Tarvic::Scripts::UI {

NewTribePopup* NewTribePopup::Open(Engine::SceneObject& place,
                                   std::function<Core::SaveTransfer::Package()> currentGame) {
    auto* popup = Engine::Templates::Create<NewTribePopup>(Template, place);
    if (popup != nullptr)
        popup->currentGame = std::move(currentGame);
    return popup;
}

void NewTribePopup::BindContent(Engine::TemplateBinding& binding) {
    binding.Bind("Panel/Text", text)
        .Bind("Trouble", trouble)
        .Bind("Panel/Trouble/Text", troubleText)
        .Bind("ConfirmButton", confirmButton);
}

void NewTribePopup::OnOpened() {
    confirmButton->SetOnTap([this] { Confirm(); });
    trouble->SetActive(false);
    updateLocale =
        Engine::Subscription<>(Memdra::Localization::LocalizationManager::UpdateLocale,
                               [this](const void*, const Engine::EventArgs&) { ShowTexts(); });
    ShowTexts();
}

void NewTribePopup::OnClosing() {
    updateLocale.Reset();
}

void NewTribePopup::ShowTexts() {
    text->SetText(
        AwayReportPopup::Fill(AwayReportPopup::Text(Core::FrontEnd::Get().NewTribePromptKey()),
                              {{"folder", Platform::Services::GetDataDirectory().string()}}));
    if (troubleReason)
        troubleText->SetText(
            AwayReportPopup::Fill(AwayReportPopup::Text("new_tribe_failed"),
                                  {{"reason", SettingsPopup::Worded(*troubleReason)}}));
}

void NewTribePopup::ShowTrouble(const Core::SaveTransfer::Reason& reason) {
    troubleReason = reason;
    trouble->SetActive(true);
    ShowTexts();
}

void NewTribePopup::Confirm() {
    // A second tap before the new world comes keeps nothing twice.
    if (Core::Game::IsRelaunchRequested())
        return;
    Core::SaveTransfer::Refusal refusal;
    const auto current =
        currentGame ? std::optional(currentGame())
                    : Core::SaveTransfer::FromDataDirectory(&refusal.error, &refusal.reason);
    if (!current) {
        ShowTrouble(refusal.reason);
        return;
    }
    const auto outcome = Core::NewTribe::Start(*current, [](const Core::SaveTransfer::Refusal&
                                                                notStarted) {
        // The old tribe launched again: the settings say why.
        SettingsPopup::LeaveNotice("new_tribe_not_started", {}, {{"reason", notStarted.reason}});
    });
    if (!outcome.ok)
        ShowTrouble(outcome.reason);
}

}  // namespace Tarvic::Scripts::UI
