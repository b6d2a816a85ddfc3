#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/View.h"
#include "model/Building.h"

namespace Tarvic::Engine {
class Image;
}

namespace Tarvic::Scripts::UI {

// Picks the main screen's background from the buildings finished so far:
// the settlement grows from a camp to a walled village behind the menus.
// The picture is loaded only when the chosen name changes.
//
// Sits on an element carrying an image.
class BackgroundManager : public Engine::View {
public:
    static constexpr const char* DefaultBackground = "background_1";
    static constexpr const char* PicturePrefix = "Sprites/UI/Backgrounds/";

    void SetMapping();
    // The background the model calls for now.
    std::string GetBackgroundName() const;

    const std::optional<std::string>& CurrentBackground() const { return currentBackground; }
    // How many times a picture was loaded.
    int Loads() const { return loads; }

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnFrame() override;

private:
    std::vector<std::pair<std::string, Core::Model::Building::BuildingLabel>> map;
    std::optional<std::string> currentBackground;
    Engine::Image* image = nullptr;
    int loads = 0;
};

}  // namespace Tarvic::Scripts::UI
