#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Colour.h"
#include "engine/TextLabel.h"

namespace Tarvic::Engine {

class JsonReader;

// The shared look of the templates (assets/ui/style.json): named palette
// colours, font sizes, text styles and panel styles. Templates refer to them
// by name; a colour may also be written out as "#RRGGBB[AA]".
//
//   { "colours":    { "ink": "#2B1D0E", "good": "#7FC6A4FF" },
//     "fontSizes":  { "body": 28, "title": 44 },
//     "textStyles": { "title": { "fontSize": "title", "colour": "ink", "bold": true,
//                                "align": "center", "wrap": false } },
//     "panels":     { "card": { "colour": "parchment", "radius": 18,
//                               "picture": "Sprites/UI/card" } } }
class Style {
public:
    struct Text {
        std::optional<Colour> colour;
        std::optional<float> fontSize;
        std::optional<bool> bold;
        std::optional<bool> wrap;
        std::optional<TextAlign> align;
    };
    struct Panel {
        std::optional<Colour> colour;
        std::optional<float> radius;
        std::optional<std::string> picture;
    };

    // Empty text gives an empty style. On error: nullopt and `error` says
    // where ("colours.ink: ...").
    static std::optional<Style> Parse(std::string_view json, std::string& error);

    // A palette name or a "#RRGGBB[AA]" literal.
    std::optional<Colour> ResolveColour(std::string_view nameOrHex) const;
    std::optional<float> FontSize(std::string_view name) const;
    const Text* TextStyle(std::string_view name) const;
    const Panel* PanelStyle(std::string_view name) const;
    // Palette colours for views that pick a colour by meaning (good and bad effects).
    std::optional<Colour> PaletteColour(std::string_view name) const;

    // A colour (a palette name or "#RRGGBB[AA]") and a font size (above 0, a
    // number or a fontSizes name) where a data file gives one; a JsonError
    // when it is neither.
    Colour ReadColour(const JsonReader& value) const;
    float ReadFontSize(const JsonReader& value) const;

private:
    std::map<std::string, Colour, std::less<>> colours_;
    std::map<std::string, float, std::less<>> fontSizes_;
    std::map<std::string, Text, std::less<>> textStyles_;
    std::map<std::string, Panel, std::less<>> panels_;
};

// The alignments as data files give them: "left", "center", "right";
// "top", "middle", "bottom".
TextAlign ReadTextAlign(const JsonReader& value);
VerticalAlign ReadVerticalAlign(const JsonReader& value);

}  // namespace Tarvic::Engine
