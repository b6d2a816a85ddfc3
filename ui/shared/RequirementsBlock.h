#pragma once

#include <vector>

#include "engine/View.h"
#include "model/Requirements.h"

namespace Tarvic::Scripts::UI {

class RequirementsItem;

// What a technology, a building or an upgrade still needs, one row per
// requirement: population, then technologies, buildings and resources, each
// in the record's order. Rows past the last slot are dropped; the template
// holds enough slots for every record of the starting world.
//
// Template (assets/ui/shared/RequirementsBlock.json): an element "Slots"
// whose children are the rows (each a RequirementsItem).
class RequirementsBlock : public Engine::View {
public:
    void Init(const Core::Model::Requirements& requirements);
    // Hides every slot.
    void Clear();

    const std::vector<RequirementsItem*>& Slots() const { return slots; }

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;

private:
    // Shows slot `index` and gives it; nullptr past the last slot.
    RequirementsItem* ShowSlot(std::size_t index);
    // The block's height: that of its shown rows.
    void FitHeight();

    std::vector<RequirementsItem*> slots;
};

}  // namespace Tarvic::Scripts::UI
