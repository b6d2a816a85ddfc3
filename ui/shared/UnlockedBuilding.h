#pragma once

#include "engine/View.h"
#include "model/Building.h"

namespace Tarvic::Engine {
class TextLabel;
}

namespace Tarvic::UI::TechScreen {

// One line naming a building that a finished technology or building opened.
class UnlockedBuilding : public Engine::View {
public:
    void Init(const Core::Model::Building& building);

    Engine::TextLabel* name = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
};

}  // namespace Tarvic::UI::TechScreen
