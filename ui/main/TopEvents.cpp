#include "ui/main/TopEvents.h"

#include <algorithm>

#include "core/GlobalRepository.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "model/GameModel.h"
#include "services/LocalizationManager.h"
#include "ui/main/TopEvent.h"

namespace Tarvic::Scripts::UI::MainScreen {

void TopEvents::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Grid", Grid);
}

void TopEvents::OnFirstFrame() {
    Render();
    updateLocale =
        Engine::Subscription<>(Memdra::Localization::LocalizationManager::UpdateLocale,
                               [this](const void*, const Engine::EventArgs&) { Render(); });
}

void TopEvents::OnDestroy() {
    updateLocale.Reset();
    // The scheduler lives on; it must not call a strip that is gone.
    for (TopEvent* item : topEvents)
        item->strip = nullptr;
    topEvents.clear();
    if (scheduler != nullptr && scheduler->TopEvents == this)
        scheduler->TopEvents = nullptr;
}

void TopEvents::UpdateEvents() {
    Render();
}

void TopEvents::Render() {
    Clear();
    if (!Core::GlobalRepository::GameModel)
        return;
    for (const auto& eventItem : Core::GlobalRepository::GameModel->GetActiveTimedEvents()) {
        TopEvent* item = Engine::Templates::Create<TopEvent>(itemTemplate, *Grid);
        if (item == nullptr)
            return;  // the template is broken; the error line says why
        item->strip = this;
        item->Init(eventItem);
        topEvents.push_back(item);
    }
}

void TopEvents::Clear() {
    for (TopEvent* item : topEvents) {
        // Cut before Destroy, so the item's OnDestroy cannot call Forget and erase from the list
        // while this loop walks it.
        item->strip = nullptr;
        item->Owner().Destroy();
    }
    topEvents = {};
}

void TopEvents::Forget(const TopEvent& item) {
    std::erase(topEvents, &item);
}

}  // namespace Tarvic::Scripts::UI::MainScreen
