#pragma once

#include <string_view>

#include "engine/Colour.h"
#include "engine/Widget.h"
#include "platform/Assets.h"

namespace Tarvic::Engine {

// A picture stretched over the element's rectangle, or a plain panel of the
// tint colour when it has none. A filled image (a progress bar) shows only
// the left part given by its fill fraction.
class Image : public Widget {
public:
    const Platform::Picture& Picture() const { return picture_; }
    bool HasPicture() const { return !picture_.assetPath.empty(); }
    void SetPicture(Platform::Picture picture) { Assign(picture_, std::move(picture)); }
    // Loads through the platform's asset loader (a placeholder when missing).
    void SetPicturePath(std::string_view assetPath);
    void ClearPicture() { SetPicture({}); }

    // Multiplies the picture; the colour of a panel.
    Colour Tint() const { return tint_; }
    void SetTint(Colour tint) { Assign(tint_, tint); }
    float CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius) { Assign(cornerRadius_, radius); }

    // Setting a fill makes the image a filled one. The value is kept as given
    // (a caller may pass more than 1 or a NaN); ClampedFill() is what to draw.
    bool IsFilled() const { return filled_; }
    void SetFilled(bool filled) { Assign(filled_, filled); }
    float Fill() const { return fill_; }
    void SetFill(float fill);
    float ClampedFill() const;

private:
    Platform::Picture picture_;
    Colour tint_ = Colour::White();
    float cornerRadius_ = 0.0f;
    float fill_ = 1.0f;
    bool filled_ = false;
};

}  // namespace Tarvic::Engine
