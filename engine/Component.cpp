/*
 * Gets the scene through owner_, which must already be set.
 */
#include "engine/Component.h"

#include "engine/SceneObject.h"

namespace Tarvic::Engine {

Scene& Component::GetScene() const {
    return owner_->GetScene();
}

}  // namespace Tarvic::Engine
