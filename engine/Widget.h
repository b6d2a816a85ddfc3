#pragma once

#include <utility>

#include "engine/Component.h"
#include "engine/Scene.h"

namespace Tarvic::Engine {

// Base of the components a renderer draws: every change of what they show
// moves the scene's revision, so that a renderer redraws only when needed.
class Widget : public Component {
protected:
    void MarkChanged() const {
        if (MovesElements())
            GetScene().MarkLayoutChanged();
        else
            GetScene().MarkChanged();
    }
    // Whether what the widget holds places elements (layouts and containers),
    // so that a change of it calls for a new layout pass.
    virtual bool MovesElements() const { return false; }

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
