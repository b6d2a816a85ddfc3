#include "engine/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/Services.h"

namespace Tarvic::Engine {

void Image::SetPicturePath(std::string_view assetPath) {
    if (picture_.assetPath == assetPath)
        return;  // loading is a file lookup; views set the same picture every redraw
    SetPicture(Platform::Services::GetAssets().LoadPicture(assetPath));
}

void Image::SetFill(float fill) {
    SetFilled(true);
    // NaN never equals itself; without this a 0/0 bar would redraw every frame.
    if (std::isnan(fill) && std::isnan(fill_))
        return;
    Assign(fill_, fill);
}

float Image::ClampedFill() const {
    if (std::isnan(fill_))
        return 0.0f;
    return std::clamp(fill_, 0.0f, 1.0f);
}

}  // namespace Tarvic::Engine
