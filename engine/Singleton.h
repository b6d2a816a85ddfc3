#pragma once

#include "engine/SceneObject.h"

namespace Tarvic::Engine {

// The static `instance` slot of a one-of-a-kind component. The first component
// to claim the slot holds it; a later one destroys its own scene object and
// must do nothing else (ClaimInstance returns false). The holder releases the
// slot when it is destroyed.
//
//   void OnCreate() override {
//       if (!Engine::ClaimInstance(instance, *this))
//           return;
//       ...
//   }
//   void OnDestroy() override { Engine::ReleaseInstance(instance, *this); }
template <typename T>
bool ClaimInstance(T*& slot, T& self) {
    if (slot == nullptr)
        slot = &self;
    if (slot == &self)
        return true;
    self.Owner().Destroy();
    return false;
}

// Empties the slot only when `self` holds it: a duplicate that was turned away
// must not free the holder's slot.
template <typename T>
void ReleaseInstance(T*& slot, const T& self) {
    if (slot == &self)
        slot = nullptr;
}

}  // namespace Tarvic::Engine
