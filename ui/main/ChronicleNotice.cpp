#include "ui/main/ChronicleNotice.h"

#include "core/GlobalRepository.h"
#include "engine/Button.h"
#include "engine/SceneObject.h"
#include "engine/TemplateBinding.h"
#include "engine/TextLabel.h"
#include "model/GameModel.h"
#include "platform/Services.h"
#include "platform/TimeSpan.h"
#include "services/AnalyticsReporter.h"
#include "ui/main/EndingPopup.h"
#include "ui/shared/Wording.h"

namespace Tarvic::Scripts::UI {

using Tarvic::UI::Wording;

void ChronicleNotice::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Panel", panel).Bind("Text", text);
}

void ChronicleNotice::OnBound() {
    panel->SetActive(false);
    if (auto* button = panel->GetComponent<Engine::Button>()) {
        button->SetOnTap([this] {
            panel->SetActive(false);
            shown = false;
            if (openChronicle)
                openChronicle();
        });
    }
}

void ChronicleNotice::OnFrame() {
    const Platform::DateTime now = Platform::Now();
    if (shown && Platform::ElapsedBetween(shownSince, now).TotalSeconds() >= ShownSeconds) {
        panel->SetActive(false);
        shown = false;
    }
    if (Platform::ElapsedBetween(lastLook, now).TotalSeconds() < 1.0 &&
        lastLook != Platform::DateTime::MinValue())
        return;
    lastLook = now;
    auto* model = Core::GlobalRepository::GameModel.get();
    if (model == nullptr)
        return;
    if (!model->History().EndingShown() && showEnding && EndingPopup::IsDue() && showEnding()) {
        model->History().SetEndingShown();
        model->Save();
        Memdra::Analytics::AnalyticsReporter::LogEvent("age_ended");
    }
    const auto fresh = model->History().TakeNewMilestones(*model);
    if (fresh.empty())
        return;
    // The latest first is the news; the chronicle lists them all.
    const auto name = Core::Model::Chronicle::MilestoneName(fresh.back());
    text->SetText(
        Wording::Fill(Wording::Text("chronicle_notice"),
                      {{"name", Wording::Text("chronicle_milestone_" + std::string(name))}}));
    panel->SetActive(true);
    shown = true;
    shownSince = now;
}

}  // namespace Tarvic::Scripts::UI
