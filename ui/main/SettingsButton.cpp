#include "ui/main/SettingsButton.h"

#include "core/GlobalRepository.h"
#include "core/PointsProcessor.h"
#include "core/PopulationManager.h"
#include "core/SaveTransfer.h"
#include "engine/Button.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TemplateError.h"
#include "engine/Templates.h"
#include "platform/Log.h"
#include "ui/main/SettingsPopup.h"

namespace Tarvic::Scripts::UI {

SettingsButton* SettingsButton::current = nullptr;

// Nothing to bind: the button component sits on the owner element and is fetched in OnBound.
void SettingsButton::BindElements(Engine::TemplateBinding&) {}

void SettingsButton::OnBound() {
    auto* button = Owner().GetComponent<Engine::Button>();
    if (button == nullptr)
        throw Engine::TemplateError("SettingsButton on \"" + Owner().Path() + "\" is no button");
    button->SetOnTap([this] { OpenPopup(); });
    current = this;
    Core::FrontEnd::SetFileTaker(this);
}

void SettingsButton::OnDestroy() {
    Core::FrontEnd::ForgetFileTaker(this);
    if (current == this)
        current = nullptr;
}

bool SettingsButton::TakeFile(const std::string& name, const std::string* bytes,
                              const Platform::Failure& failure) {
    SettingsPopup* popup = OpenPopup();
    if (popup == nullptr)
        return false;
    if (bytes != nullptr)
        popup->Offer(*bytes, name);
    else
        popup->Refuse(name, Core::SaveTransfer::Because(failure));
    return true;
}

bool SettingsButton::WantsFile() const {
    return SettingsPopup::WantsFile();
}

SettingsPopup* SettingsButton::OpenPopup() {
    // A pop-up already open is returned as it is, so repeated taps do not stack copies.
    if (SettingsPopup* open = SettingsPopup::Current())
        return open;
    Engine::SceneObject* canvas = GetScene().FindWithTag("MainCanvas");
    Engine::SceneObject* place = canvas != nullptr ? canvas->FindChild("PopupCanvas") : nullptr;
    if (place == nullptr) {
        Platform::Log::Error("settings pop-up: no pop-up canvas");
        return nullptr;
    }
    auto* popup = Engine::Templates::Create<SettingsPopup>(SettingsPopup::Template, *place);
    if (popup == nullptr)
        return nullptr;
    // Copying the pointers keeps the callback independent of this button. The tick times are read
    // when the callback runs, not when the pop-up opens, and a manager that is null adds no entry.
    auto* points = pointsProcessor;
    auto* population = populationManager;
    popup->currentGame = [points, population] {
        std::vector<std::pair<std::string, Platform::DateTime>> ticks;
        if (points != nullptr)
            ticks.emplace_back(Core::PointsProcessor::LastTickKey, points->LastTick());
        if (population != nullptr)
            ticks.emplace_back(Core::PopulationManager::LastTickKey, population->LastTick());
        return Core::SaveTransfer::FromRunningGame(*Core::GlobalRepository::GameModel, ticks);
    };
    return popup;
}

}  // namespace Tarvic::Scripts::UI
