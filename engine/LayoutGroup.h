#pragma once

#include <vector>

#include "engine/Geometry.h"
#include "engine/Widget.h"

namespace Tarvic::Engine {

class SceneObject;

// A container that places its active children itself, inside its own
// rectangle less the padding. Hidden (and destroyed) children take no room.
// The content may be longer than the container: Scroll() shifts it along
// ScrollAxis() (kept within the content by each layout pass), and ContentSize()
// is what the last pass found. Set the container's layout to clip when it scrolls.
// The containers: VerticalList, HorizontalRow (both a LinearLayout) and Grid.
class LayoutGroup : public Widget {
public:
    struct Placement {
        SceneObject* child;
        Rect rect;
    };

    Insets Padding() const { return padding_; }
    void SetPadding(Insets padding) { Assign(padding_, padding); }
    float Scroll() const { return scroll_; }
    void SetScroll(float scroll) { Assign(scroll_, scroll); }
    Vec2 ContentSize() const { return contentSize_; }
    virtual Axis ScrollAxis() const = 0;

    // Called by the layout pass with the container's own rectangle.
    virtual void Arrange(const Rect& own, std::vector<Placement>& out) = 0;

protected:
    Rect Inner(const Rect& own) const;
    // The children that take part, in order.
    std::vector<SceneObject*> Placeable() const;
    // Keeps the scroll within [0, content - room] and gives it.
    float ClampScroll(float content, float room);
    void SetContentSize(Vec2 size) { contentSize_ = size; }
    bool MovesElements() const override { return true; }

private:
    Insets padding_{};
    float scroll_ = 0.0f;
    Vec2 contentSize_{};
};

}  // namespace Tarvic::Engine
