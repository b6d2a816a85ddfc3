/*
 * Turns the style JSON into four name-to-value tables and answers lookups in them. Parse fills a
 * local Style section by section, using that same object's ReadColour and ReadFontSize to resolve
 * names against the tables already filled. Those two report bad input through the reader as a
 * JsonError, which Parse converts to an error text and an empty result; the plain lookups instead
 * return nullopt or nullptr for an unknown name.
 */
#include "engine/Style.h"

#include <nlohmann/json.hpp>

#include "engine/JsonReader.h"

namespace Tarvic::Engine {

TextAlign ReadTextAlign(const JsonReader& value) {
    return value.Choice<TextAlign>(
        {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}});
}

VerticalAlign ReadVerticalAlign(const JsonReader& value) {
    return value.Choice<VerticalAlign>({{"top", VerticalAlign::Top},
                                        {"middle", VerticalAlign::Middle},
                                        {"bottom", VerticalAlign::Bottom}});
}

std::optional<Colour> Style::ResolveColour(std::string_view nameOrHex) const {
    // The first character alone decides: text starting with '#' is never looked up in the palette,
    // so a palette entry whose own name starts with '#' can be reached only through PaletteColour.
    if (!nameOrHex.empty() && nameOrHex.front() == '#')
        return Colour::Parse(nameOrHex);
    return PaletteColour(nameOrHex);
}

std::optional<Colour> Style::PaletteColour(std::string_view name) const {
    // The map's std::less<> comparator lets find take the string_view directly, without building a
    // std::string for each lookup.
    const auto it = colours_.find(name);
    return it == colours_.end() ? std::nullopt : std::optional<Colour>(it->second);
}

std::optional<float> Style::FontSize(std::string_view name) const {
    const auto it = fontSizes_.find(name);
    return it == fontSizes_.end() ? std::nullopt : std::optional<float>(it->second);
}

const Style::Text* Style::TextStyle(std::string_view name) const {
    const auto it = textStyles_.find(name);
    // The pointer leads into the map's own node, so it is good only as long as this Style lives; a
    // copy of the Style has its own entries.
    return it == textStyles_.end() ? nullptr : &it->second;
}

const Style::Panel* Style::PanelStyle(std::string_view name) const {
    const auto it = panels_.find(name);
    return it == panels_.end() ? nullptr : &it->second;
}

Colour Style::ReadColour(const JsonReader& value) const {
    const std::string& name = value.String();
    const auto colour = ResolveColour(name);
    // Fail must not return, since the colour is dereferenced right after it.
    if (!colour)
        value.Fail("\"" + name + "\" is neither a palette colour nor #RRGGBB[AA]");
    return *colour;
}

float Style::ReadFontSize(const JsonReader& value) const {
    float size = 0.0f;
    if (value.IsString()) {
        const auto named = FontSize(value.String());
        if (!named)
            value.Fail("no font size named \"" + value.String() + "\"");
        size = *named;
    } else {
        size = value.Number();
    }
    // Written as a negation so that NaN, for which every comparison is false, is turned down along
    // with 0 and negative sizes. The check covers named sizes as well as plain numbers.
    if (!(size > 0.0f))
        value.Fail("must be above 0");
    return size;
}

std::optional<Style> Style::Parse(std::string_view text, std::string& error) {
    Style style;
    // Blank text is not a valid JSON document, so it is answered before the parser sees it;
    // `error` is left as it was.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return style;
    try {
        const nlohmann::json document = JsonReader::Parse(text);
        // Listed in the order they build on each other: the palette and the
        // sizes first, then the styles that name them.
        JsonReader(document).Read({
            {"colours",
             [&](const JsonReader& colours) {
                 colours.ForEachMember([&](const std::string& name, const JsonReader& value) {
                     // Palette values go straight to Colour::Parse, not ResolveColour, so one
                     // palette entry cannot be defined by the name of another.
                     const auto colour = Colour::Parse(value.String());
                     if (!colour)
                         value.Fail("must be #RRGGBB or #RRGGBBAA");
                     style.colours_[name] = *colour;
                 });
             }},
            {"fontSizes",
             [&](const JsonReader& sizes) {
                 sizes.ForEachMember([&](const std::string& name, const JsonReader& value) {
                     // Only a number is read here; a size cannot refer to another named size.
                     const float size = value.Number();
                     if (!(size > 0.0f))
                         value.Fail("must be above 0");
                     style.fontSizes_[name] = size;
                 });
             }},
            {"textStyles",
             [&](const JsonReader& styles) {
                 styles.ForEachMember([&](const std::string& name, const JsonReader& value) {
                     // The entry is created before its members are read, so a style written as {}
                     // still exists: TextStyle returns a pointer to it with every field unset. An
                     // unset field differs from a given one, so "bold": false can be told from no
                     // "bold" at all.
                     Text& entry = style.textStyles_[name];
                     // Names are replaced by their values while parsing. With "title": 44 under
                     // fontSizes, a text style with "fontSize": "title" stores 44 and keeps no
                     // link to the name; a name missing from the tables fails the whole parse.
                     value.Read({
                         {"colour",
                          [&](const JsonReader& v) { entry.colour = style.ReadColour(v); }},
                         {"fontSize",
                          [&](const JsonReader& v) { entry.fontSize = style.ReadFontSize(v); }},
                         {"bold", [&](const JsonReader& v) { entry.bold = v.Boolean(); }},
                         {"wrap", [&](const JsonReader& v) { entry.wrap = v.Boolean(); }},
                         {"align", [&](const JsonReader& v) { entry.align = ReadTextAlign(v); }},
                     });
                 });
             }},
            {"panels",
             [&](const JsonReader& panels) {
                 panels.ForEachMember([&](const std::string& name, const JsonReader& value) {
                     // As with text styles, an empty panel still gets an entry. The picture is
                     // kept as the string given; nothing is loaded or checked for existence here.
                     Panel& entry = style.panels_[name];
                     value.Read({
                         {"colour",
                          [&](const JsonReader& v) { entry.colour = style.ReadColour(v); }},
                         {"radius", [&](const JsonReader& v) { entry.radius = v.Number(); }},
                         {"picture", [&](const JsonReader& v) { entry.picture = v.String(); }},
                     });
                 });
             }},
        });
    } catch (const JsonError& problem) {
        // One bad value discards everything read so far, since the partly filled style is local
        // and never handed out. Only JsonError is turned into a result; other exceptions pass to
        // the caller.
        error = problem.what();
        return std::nullopt;
    }
    return style;
}

}  // namespace Tarvic::Engine
