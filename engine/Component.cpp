#include "engine/Component.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace Tarvic::Engine {

Scene& Component::GetScene() const {
    return owner_->GetScene();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    // An enabled component may be owed its first frame.
    if (owner_ != nullptr)
        ++owner_->GetScene().activeGeneration_;
}

}  // namespace Tarvic::Engine
