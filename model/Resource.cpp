/*
 * Turns a resource's label into its localized name and its picture, so a new label needs a text
 * and an image.
 */
#include "model/Resource.h"

#include "model/Labels.h"
#include "model/ModelText.h"
#include "platform/Services.h"

namespace Tarvic::Core::Model {

std::string Resource::Name() const {
    return ModelText::Get(Labels::Compose("resource_", label, "_name"));
}

Platform::Picture Resource::Image() const {
    return Platform::Services::GetAssets().LoadPicture(
        Labels::Compose("Sprites/GameElements/Resource/", label));
}

}  // namespace Tarvic::Core::Model
