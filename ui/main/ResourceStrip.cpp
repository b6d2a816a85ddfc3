#include "ui/main/ResourceStrip.h"

#include <algorithm>

#include "core/GlobalRepository.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/SceneObject.h"
#include "engine/Templates.h"
#include "engine/TerminalHint.h"
#include "engine/TextLabel.h"
#include "engine/TextMeasure.h"
#include "engine/Tip.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "platform/Services.h"
#include "services/LocalizationManager.h"

namespace Tarvic::Scripts::UI::MainScreen {

void ResourceStrip::BindElements(Engine::TemplateBinding& binding) {
    binding.Bind("Cells", CellsParent);
}

std::string ResourceStrip::FormatAmount(int amount, const Engine::TextLabel* label) {
    // Four digits fit a cell as they stand; beyond, the language's short form
    // where it fits the cell ("12 k"), else the short form games use
    // everywhere ("12K"): German writes thousands out, Russian and Polish
    // abbreviate them to more than a cell holds, and "1,2 M" with its space
    // is wider than five digits.
    if (amount > -10000 && amount < 10000)
        return std::to_string(amount);
    const auto* texts = Memdra::Localization::LocalizationManager::instance;
    const auto& rules = Platform::Services::GetLanguageRules();
    if (texts != nullptr) {
        std::string text = texts->FormatCompact(amount);
        const auto* layout =
            label != nullptr ? label->Owner().GetComponent<Engine::Layout>() : nullptr;
        if (layout != nullptr && layout->HasRect()) {
            // The slack of text fitted to a box: small glyphs round up wider.
            const float width = Engine::TextMeasure::Width(text, label->FontSize(), label->Bold());
            if (width * 1.04f + 2.0f <= layout->ComputedRect().width)
                return text;
        } else {
            const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            });
            if (characters <= CellCharacters)
                return text;
        }
    }
    return rules.Compact(amount, "en-US");
}

void ResourceStrip::OnFirstFrame() {
    Build();
}

void ResourceStrip::Build() {
    const auto& model = Core::GlobalRepository::GameModel;
    if (model == nullptr || !cells.empty())
        return;
    for (const auto& resource : model->GetResources()) {
        Engine::SceneObject* element = Engine::Templates::Instantiate(CellTemplate, *CellsParent);
        if (element == nullptr)
            return;  // the template's error is in the log already
        element->SetName(std::string(Core::Model::Labels::Name(resource->Label())));
        // The picture alone does not say which resource it is.
        element->AddComponent<Engine::Tip>().SetText(resource->Name());
        Cell cell{resource->Label(), element, nullptr, nullptr};
        if (Engine::SceneObject* icon = element->FindChild("Icon"))
            cell.icon = icon->GetComponent<Engine::Image>();
        if (Engine::SceneObject* amount = element->FindChild("Amount"))
            cell.amount = amount->GetComponent<Engine::TextLabel>();
        if (cell.icon != nullptr)
            cell.icon->SetPicture(resource->Image());
        cells.push_back(cell);
    }
    NameCells();
    updateLocale =
        Engine::Subscription<>(Memdra::Localization::LocalizationManager::UpdateLocale,
                               [this](const void*, const Engine::EventArgs&) { NameCells(); });
    OnFrame();
}

void ResourceStrip::NameCells() {
    const auto& model = Core::GlobalRepository::GameModel;
    if (model == nullptr)
        return;
    for (const Cell& cell : cells) {
        const auto* resource = model->GetResourceByLabel(cell.label);
        auto* hint = cell.icon != nullptr ? cell.icon->Owner().GetComponent<Engine::TerminalHint>()
                                          : nullptr;
        if (resource != nullptr && hint != nullptr)
            hint->SetGlyph(resource->Name() + ":");
    }
}

void ResourceStrip::OnFrame() {
    const auto& model = Core::GlobalRepository::GameModel;
    if (model == nullptr)
        return;
    for (const Cell& cell : cells) {
        if (cell.amount != nullptr)
            cell.amount->SetText(
                FormatAmount(model->ResourceInventory().GetAmount(cell.label), cell.amount));
    }
}

}  // namespace Tarvic::Scripts::UI::MainScreen
