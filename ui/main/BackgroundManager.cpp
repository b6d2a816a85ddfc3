/*
 * Compares, frame by frame, the background the finished buildings call for with the one on show,
 * and loads a picture when they differ. SetMapping supplies the ranked table that
 * GetBackgroundName reads, and binding fills it before the first choice is made.
 */
#include "ui/main/BackgroundManager.h"

#include "core/GlobalRepository.h"
#include "engine/Image.h"
#include "engine/TemplateError.h"
#include "model/GameModel.h"
#include "platform/Services.h"

namespace Tarvic::Scripts::UI {

using Core::Model::Building;

void BackgroundManager::BindElements(Engine::TemplateBinding&) {
    // The picture is the element's own image.
    image = Owner().GetComponent<Engine::Image>();
}

void BackgroundManager::OnBound() {
    // Failing here lets OnFrame use the image without a check.
    if (image == nullptr)
        throw Engine::TemplateError("BackgroundManager on \"" + Owner().Path() +
                                    "\": the element has no image");
    SetMapping();
}

// Row order is the ranking, lowest first. Clearing first means a repeated call adds no duplicates.
void BackgroundManager::SetMapping() {
    map.clear();
    map.emplace_back("background_2", Building::BuildingLabel::fireplace);
    map.emplace_back("background_3", Building::BuildingLabel::mill);
    map.emplace_back("background_4", Building::BuildingLabel::walls);
}

// The caller must make sure a model exists. With fireplace and walls finished but no mill, the
// result is "background_4".
std::string BackgroundManager::GetBackgroundName() const {
    std::string name = DefaultBackground;
    const auto& model = *Core::GlobalRepository::GameModel;
    // A later row wins: the walls outrank the mill, the mill the fireplace.
    for (const auto& [background, label] : map) {
        const Building* building = model.GetBuildingByLabel(label);
        if (building != nullptr && building->Status() == Building::BuildingStatus::finished)
            name = background;
    }
    return name;
}

void BackgroundManager::OnFrame() {
    if (!Core::GlobalRepository::GameModel)
        return;
    std::string wanted = GetBackgroundName();
    // Before the first load the optional is empty and equals no name, so even the default picture
    // gets loaded.
    if (currentBackground == wanted)
        return;
    image->SetPicture(Platform::Services::GetAssets().LoadPicture(PicturePrefix + wanted));
    // Recorded only after the picture is set, and moved last because the path above still needs
    // the name.
    currentBackground = std::move(wanted);
    ++loads;
}

}  // namespace Tarvic::Scripts::UI
