#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Colour.h"
#include "engine/Geometry.h"
#include "engine/TextLabel.h"
#include "platform/Assets.h"

namespace Tarvic::Engine {

// One element of a template as read from its file (TemplateReader) and built
// into scene objects (TemplateBuilder); the format is in Templates.h. A widget
// value the file leaves out stays unset here, and the widget keeps its own
// default: the defaults live in the widget classes alone.

struct LayoutDef {
    std::optional<Vec2> anchorMin;
    std::optional<Vec2> anchorMax;
    std::optional<Vec2> pivot;
    std::optional<Vec2> position;
    std::optional<Vec2> size;
    // offsetMin and offsetMax, instead of position and size.
    std::optional<std::pair<Vec2, Vec2>> offsets;
    std::optional<bool> clip;
    std::optional<bool> blocksTaps;
    std::optional<bool> growsWithText;
    std::optional<bool> scalesWithText;
    std::optional<bool> fillsRest;
    std::optional<float> textHeight;
    std::optional<float> textShift;
    std::optional<bool> sharesTextSize;
};

struct TextDef {
    std::optional<std::string> text;
    std::optional<Colour> colour;
    std::optional<float> fontSize;
    std::optional<TextAlign> align;
    std::optional<VerticalAlign> valign;
    std::optional<bool> wrap;
    std::optional<bool> bold;
    std::optional<float> leastFontSize;
};

struct ImageDef {
    // Loaded once when read; every instance shares it.
    std::optional<Platform::Picture> picture;
    std::optional<Colour> colour;
    std::optional<float> radius;
    std::optional<float> fill;
};

struct ButtonDef {
    std::optional<bool> tappable;
    std::optional<bool> interactable;
};

enum class GroupKind { List, Row, Grid, Flow };

struct GroupDef {
    GroupKind kind = GroupKind::List;
    std::optional<Insets> padding;
    // A list takes y, a row x, a grid both.
    std::optional<Vec2> spacing;
    std::optional<Vec2> cell;
    std::optional<int> columns;
    // Of a grid's cell height, the part that grows with the player's text size.
    std::optional<float> textHeight;
    // A flow that fits its children to their text, with this padding.
    std::optional<float> fitPadding;
    // A flow's lines in the middle.
    std::optional<bool> centred;
};

struct TerminalDef {
    std::optional<bool> hidden;
    std::optional<bool> isInline;
    std::optional<std::string> glyph;
    std::optional<std::string> caption;
};

struct ElementDef {
    std::string name;
    std::string tag;
    bool active = true;
    std::optional<LayoutDef> layout;
    std::optional<TextDef> text;
    std::optional<ImageDef> image;
    std::optional<ButtonDef> button;
    std::optional<GroupDef> group;
    std::optional<TerminalDef> terminal;
    std::map<std::string, std::string, std::less<>> data;
    std::vector<std::string> components;
    std::vector<ElementDef> children;
};

}  // namespace Tarvic::Engine
