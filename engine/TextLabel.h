#pragma once

#include <string>

#include "engine/Colour.h"
#include "engine/TextScale.h"
#include "engine/Widget.h"

namespace Tarvic::Engine {

enum class TextAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// A line or block of text drawn inside the element's rectangle.
class TextLabel : public Widget {
public:
    const std::string& Text() const { return text_; }
    void SetText(std::string text) { Assign(text_, std::move(text)); }
    Colour TextColour() const { return colour_; }
    void SetTextColour(Colour colour) { Assign(colour_, colour); }
    // In reference units (scaled with the layout), at the player's text
    // size: what every measure and drawing of the text uses.
    float FontSize() const { return fontSize_ * TextScale::Factor(); }
    // As the data file gives it.
    float DataFontSize() const { return fontSize_; }
    void SetFontSize(float size) { Assign(fontSize_, size); }
    TextAlign Alignment() const { return alignment_; }
    void SetAlignment(TextAlign alignment) { Assign(alignment_, alignment); }
    VerticalAlign VerticalAlignment() const { return verticalAlignment_; }
    void SetVerticalAlignment(VerticalAlign alignment) { Assign(verticalAlignment_, alignment); }
    // Wrapped text breaks into lines at the rectangle's width; unwrapped runs on.
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap) { Assign(wrap_, wrap); }
    bool Bold() const { return bold_; }
    void SetBold(bool bold) { Assign(bold_, bold); }
    // A text that does not fit at its size is drawn smaller, down to this
    // size (reference units), before it is cut; 0: never smaller.
    float LeastFontSize() const { return leastFontSize_; }
    void SetLeastFontSize(float size) { Assign(leastFontSize_, size); }

private:
    std::string text_;
    Colour colour_ = Colour::Black();
    float fontSize_ = 28.0f;
    float leastFontSize_ = 0.0f;
    TextAlign alignment_ = TextAlign::Left;
    VerticalAlign verticalAlignment_ = VerticalAlign::Middle;
    bool wrap_ = false;
    bool bold_ = false;
};

}  // namespace Tarvic::Engine
