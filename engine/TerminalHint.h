#pragma once

#include <string>

#include "engine/Widget.h"

namespace Tarvic::Engine {

// How an element reads in the text rendering, for the terminal player and the
// scripted driver; windowed renderers ignore it.
class TerminalHint : public Widget {
public:
    // Left out of the text with its subtree (backgrounds, decorations).
    bool IsHidden() const { return hidden_; }
    void SetHidden(bool hidden) { Assign(hidden_, hidden); }
    // The whole subtree on one line.
    bool IsInline() const { return inline_; }
    void SetInline(bool isInline) { Assign(inline_, isInline); }
    // Shown instead of the element's picture ("*", "(lock)").
    const std::string& Glyph() const { return glyph_; }
    void SetGlyph(std::string glyph) { Assign(glyph_, std::move(glyph)); }
    // The localization key of a glyph in words ("(locked)"), which the
    // screens put in the player's language; empty for a sign ("*").
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) { Assign(caption_, std::move(caption)); }

private:
    bool hidden_ = false;
    bool inline_ = false;
    std::string glyph_;
    std::string caption_;
};

}  // namespace Tarvic::Engine
