#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/View.h"
#include "model/Resource.h"

namespace Tarvic::Engine {
class Image;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI::MainScreen {

// What the tribe holds, always in sight on the main screen: each resource's
// picture and amount, in the model's order. The amounts follow the stock on
// every frame, so loot collected and costs paid show at once.
//
// Template (assets/ui/main/ResourceStrip.json): "Cells", the parent of the
// cells (CellTemplate copies, each with an image "Icon" and a text "Amount").
class ResourceStrip : public Engine::View {
public:
    static constexpr const char* CellTemplate = "main/ResourceCell";

    // "950"; from 10 000 the language's short form ("12K", "12 k"), see the .cpp.
    // With a placed label, the language's form is kept where it fits the
    // label's width as its font draws it, else where it fits CellCharacters.
    static std::string FormatAmount(int amount, const Engine::TextLabel* label = nullptr);
    // What an amount's cell holds, in characters.
    static constexpr long CellCharacters = 5;

    struct Cell {
        Core::Model::Resource::ResourceLabel label;
        Engine::SceneObject* element = nullptr;
        Engine::Image* icon = nullptr;
        Engine::TextLabel* amount = nullptr;
    };
    const std::vector<Cell>& Cells() const { return cells; }

    Engine::SceneObject* CellsParent = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void Build();
    // The cells' names, in the language in use.
    void NameCells();
    Engine::Subscription<> updateLocale;

    std::vector<Cell> cells;
};

}  // namespace Tarvic::Scripts::UI::MainScreen
