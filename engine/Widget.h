#pragma once

#include <utility>

#include "engine/Component.h"
#include "engine/Scene.h"

namespace Tarvic::Engine {

// Base of the components a renderer draws: every change of what they show
// moves the scene's revision, so that a renderer redraws only when needed.
class Widget : public Component {
protected:
    void MarkChanged() const { GetScene().MarkChanged(); }

    // Stores the value and moves the revision when it differs.
    template <typename T, typename U>
    void Assign(T& field, U&& value) {
        if (field == value)
            return;
        field = std::forward<U>(value);
        MarkChanged();
    }
};

}  // namespace Tarvic::Engine
