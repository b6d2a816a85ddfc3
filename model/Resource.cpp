#include "model/Resource.h"

#include "model/Labels.h"
#include "model/LocalizedText.h"
#include "platform/Services.h"

namespace Tarvic::Core::Model {

std::string Resource::Name() const {
    return LocalizedText::Get(Labels::Compose("resource_", label, "_name"));
}

Platform::Picture Resource::Image() const {
    return Platform::Services::GetAssets().LoadPicture(
        Labels::Compose("Sprites/GameElements/Resource/", label));
}

}  // namespace Tarvic::Core::Model
