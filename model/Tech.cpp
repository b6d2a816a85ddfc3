#include "model/Tech.h"

#include "model/GameModel.h"
#include "model/Labels.h"
#include "model/ModelMath.h"
#include "model/ModelRepository.h"
#include "model/ModelText.h"
#include "model/NewBadge.h"
#include "model/Requirements.h"
#include "platform/Services.h"
#include "services/AnalyticsReporter.h"

namespace Tarvic::Core::Model {

// Starts with empty requirements, since the accessors dereference the pointer unchecked.
Tech::Tech() : requirements(std::make_unique<Model::Requirements>()) {}

Tech::Tech(Platform::Serialization::FromFile) {}

// Defined here because deleting the requirements needs their complete type, which the header only
// forward-declares.
Tech::~Tech() = default;

void Tech::SetResultEffects(std::vector<std::unique_ptr<Effect>> effects) {
    resultEffects = std::move(effects);
}

void Tech::SetRequirements(std::unique_ptr<Model::Requirements> value) {
    // Null is replaced by empty requirements, which are met at once, so the pointer stays usable.
    requirements = value ? std::move(value) : std::make_unique<Model::Requirements>();
}

int Tech::ResearchPoints() const {
    return ModelMath::TruncateToInt(researchPoints);
}

std::string Tech::Name() const {
    return ModelText::Get(Labels::Compose("tech_", label, "_name"));
}

std::string Tech::Description() const {
    return ModelText::Get(Labels::Compose("tech_", label, "_description"));
}

std::string Tech::FullDescription() const {
    return ModelText::Get(Labels::Compose("tech_", label, "_full_description"));
}

Platform::Picture Tech::Image() const {
    return Platform::Services::GetAssets().LoadPicture(
        Labels::Compose("Sprites/GameElements/TechCategory/", category));
}

void Tech::UpdateStatus() {
    // Availability is decided once: an active technology never locks again.
    if (status != TechStatus::inactive || !requirements->IsAllRequirementsMet())
        return;
    status = TechStatus::active;
    NewBadge::Raise(NewBadge::Technologies);
}

void Tech::StartResearch() {
    if (status != TechStatus::active)
        return;
    status = TechStatus::inProgress;
    generatedResearchPoints = 0.0f;
    // A tech outside the repository's world (a test's) keeps no history.
    if (GameModel* model = ModelRepository::GameModel.get()) {
        model->History().NoteResearchStart(label, Platform::Now());
        model->NoteChange();
    }
}

void Tech::FinishResearch() {
    // The status is set before the event, so a handler reading it already sees finished. It is not
    // checked first: callers decide when research is complete, and a repeated call reports again.
    status = TechStatus::finished;
    if (Effect::MovesThePopulation(resultEffects))
        GameModel::InvokeFoodIncomeChanged(this, Engine::EventArgs{});
    const std::string name(Labels::Name(label));
    Memdra::Analytics::AnalyticsReporter::LogEvent("tech_finished_" + name);
    Memdra::Analytics::AnalyticsReporter::LogEvent("technologies_finished", "label", name);
}

}  // namespace Tarvic::Core::Model
