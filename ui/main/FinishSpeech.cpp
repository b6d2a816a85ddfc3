#include "ui/main/FinishSpeech.h"

#include <string>
#include <vector>

#include "core/GlobalRepository.h"
#include "engine/SceneObject.h"
#include "engine/Spoken.h"
#include "engine/TemplateBinding.h"
#include "model/GameModel.h"
#include "ui/shared/Speech.h"
#include "ui/shared/Wording.h"

namespace Tarvic::Scripts::UI::MainScreen {

using Tarvic::UI::Speech;
using Tarvic::UI::Wording;

namespace {

// Each finish in the player's language, in the order the away report lists them.
std::vector<std::string> Finishes(const Core::AwayReport& report,
                                  const Core::Model::GameModel& model) {
    std::vector<std::string> said;
    const auto say = [&](const char* key, const std::string& name, int level = 0) {
        said.push_back(
            Wording::Fill(Wording::Text(key), {{"name", name}, {"level", Wording::Number(level)}}));
    };
    for (const auto label : report.research) {
        if (const auto* tech = model.GetTechnologyByLabel(label))
            say("spoken_research_finished", tech->Name());
    }
    for (const auto label : report.constructions) {
        if (const auto* building = model.GetBuildingByLabel(label))
            say("spoken_construction_finished", building->Name());
    }
    for (const auto& upgrade : report.upgrades) {
        if (const auto* building = model.GetBuildingByLabel(upgrade.building))
            say("spoken_upgrade_finished", building->Name(), upgrade.level);
    }
    for (const auto& trip : report.trips) {
        if (const auto* activity = model.GetActivityByLabel(trip.activity))
            say("spoken_trip_finished", activity->Name());
    }
    return said;
}

}  // namespace

void FinishSpeech::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("First", first).Bind("Second", second);
}

const std::string& FinishSpeech::Said() const {
    static const std::string none;
    const auto* spoken = speaking != nullptr ? speaking->GetComponent<Engine::Spoken>() : nullptr;
    return spoken != nullptr ? spoken->Announcement() : none;
}

void FinishSpeech::OnFrame() {
    const auto* model = Core::GlobalRepository::GameModel.get();
    if (model == nullptr)
        return;
    if (before && model->Revision() == revision)
        return;
    revision = model->Revision();
    const bool firstLook = !before;
    Core::AwayReport::Snapshot now = Core::AwayReport::Snapshot::Take(*model);
    if (firstLook) {
        before = std::move(now);
        return;
    }
    const Core::AwayReport report = Core::AwayReport::Compare(*before, *model, 0.0);
    before = std::move(now);
    const std::vector<std::string> said = Finishes(report, *model);
    if (said.empty())
        return;
    std::string text;
    for (const std::string& one : said)
        text += (text.empty() ? "" : ". ") + one;
    // The elements take turns: the one that spoke last goes quiet.
    Engine::SceneObject* next = speaking == first ? second : first;
    if (speaking != nullptr)
        Speech::Of(*speaking).Announce("");
    speaking = next;
    Speech::Of(*speaking).Announce(std::move(text));
}

}  // namespace Tarvic::Scripts::UI::MainScreen
