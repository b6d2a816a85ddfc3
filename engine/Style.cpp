#include "engine/Style.h"

#include <nlohmann/json.hpp>

namespace Tarvic::Engine {

namespace {

using nlohmann::json;

// Thrown inside parsing only; Parse turns it into an error text.
struct StyleProblem {
    std::string text;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw StyleProblem{where + ": " + what};
}

const json& Object(const json& value, const std::string& where) {
    if (!value.is_object())
        Fail(where, "must be an object");
    return value;
}

float Number(const json& value, const std::string& where) {
    if (!value.is_number())
        Fail(where, "must be a number");
    // Checked as a double: a float cannot hold every number JSON can.
    const double number = value.get<double>();
    if (!(number >= -1e7 && number <= 1e7))
        Fail(where, "out of range");
    return static_cast<float>(number);
}

bool Boolean(const json& value, const std::string& where) {
    if (!value.is_boolean())
        Fail(where, "must be true or false");
    return value.get<bool>();
}

const std::string& String(const json& value, const std::string& where) {
    if (!value.is_string())
        Fail(where, "must be a string");
    return value.get_ref<const std::string&>();
}

}  // namespace

std::optional<TextAlign> ParseTextAlign(std::string_view text) {
    if (text == "left")
        return TextAlign::Left;
    if (text == "center")
        return TextAlign::Center;
    if (text == "right")
        return TextAlign::Right;
    return std::nullopt;
}

std::optional<VerticalAlign> ParseVerticalAlign(std::string_view text) {
    if (text == "top")
        return VerticalAlign::Top;
    if (text == "middle")
        return VerticalAlign::Middle;
    if (text == "bottom")
        return VerticalAlign::Bottom;
    return std::nullopt;
}

std::optional<Colour> Style::ResolveColour(std::string_view nameOrHex) const {
    if (!nameOrHex.empty() && nameOrHex.front() == '#')
        return Colour::Parse(nameOrHex);
    return PaletteColour(nameOrHex);
}

std::optional<Colour> Style::PaletteColour(std::string_view name) const {
    const auto it = colours_.find(name);
    return it == colours_.end() ? std::nullopt : std::optional<Colour>(it->second);
}

std::optional<float> Style::FontSize(std::string_view name) const {
    const auto it = fontSizes_.find(name);
    return it == fontSizes_.end() ? std::nullopt : std::optional<float>(it->second);
}

const Style::Text* Style::TextStyle(std::string_view name) const {
    const auto it = textStyles_.find(name);
    return it == textStyles_.end() ? nullptr : &it->second;
}

const Style::Panel* Style::PanelStyle(std::string_view name) const {
    const auto it = panels_.find(name);
    return it == panels_.end() ? nullptr : &it->second;
}

std::optional<Style> Style::Parse(std::string_view text, std::string& error) {
    Style style;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return style;
    try {
        const json document = json::parse(text);
        Object(document, "style");
        const auto colourOf = [&style](const json& value, const std::string& where) {
            const std::string& name = String(value, where);
            const auto colour = style.ResolveColour(name);
            if (!colour)
                Fail(where, "\"" + name + "\" is neither a palette colour nor #RRGGBB[AA]");
            return *colour;
        };
        const auto fontSizeOf = [&style](const json& value, const std::string& where) {
            if (value.is_string()) {
                const auto size = style.FontSize(value.get_ref<const std::string&>());
                if (!size)
                    Fail(where, "no font size named \"" + value.get<std::string>() + "\"");
                return *size;
            }
            return Number(value, where);
        };
        for (const auto& [key, value] : document.items()) {
            if (key == "colours" || key == "fontSizes" || key == "textStyles" || key == "panels" ||
                key.starts_with("_"))
                continue;
            Fail("style." + key, "unknown section");
        }
        if (document.contains("colours")) {
            for (const auto& [name, value] : Object(document["colours"], "colours").items()) {
                const std::string where = "colours." + name;
                const auto colour = Colour::Parse(String(value, where));
                if (!colour)
                    Fail(where, "must be #RRGGBB or #RRGGBBAA");
                style.colours_[name] = *colour;
            }
        }
        if (document.contains("fontSizes")) {
            for (const auto& [name, value] : Object(document["fontSizes"], "fontSizes").items()) {
                const float size = Number(value, "fontSizes." + name);
                if (!(size > 0.0f))
                    Fail("fontSizes." + name, "must be above 0");
                style.fontSizes_[name] = size;
            }
        }
        if (document.contains("textStyles")) {
            for (const auto& [name, value] : Object(document["textStyles"], "textStyles").items()) {
                const std::string base = "textStyles." + name;
                Text entry;
                for (const auto& [key, field] : Object(value, base).items()) {
                    const std::string where = base + "." + key;
                    if (key == "colour") {
                        entry.colour = colourOf(field, where);
                    } else if (key == "fontSize") {
                        entry.fontSize = fontSizeOf(field, where);
                    } else if (key == "bold") {
                        entry.bold = Boolean(field, where);
                    } else if (key == "wrap") {
                        entry.wrap = Boolean(field, where);
                    } else if (key == "align") {
                        entry.align = ParseTextAlign(String(field, where));
                        if (!entry.align)
                            Fail(where, "must be left, center or right");
                    } else {
                        Fail(where, "unknown key");
                    }
                }
                style.textStyles_[name] = entry;
            }
        }
        if (document.contains("panels")) {
            for (const auto& [name, value] : Object(document["panels"], "panels").items()) {
                const std::string base = "panels." + name;
                Panel entry;
                for (const auto& [key, field] : Object(value, base).items()) {
                    const std::string where = base + "." + key;
                    if (key == "colour")
                        entry.colour = colourOf(field, where);
                    else if (key == "radius")
                        entry.radius = Number(field, where);
                    else if (key == "picture")
                        entry.picture = String(field, where);
                    else
                        Fail(where, "unknown key");
                }
                style.panels_[name] = entry;
            }
        }
    } catch (const StyleProblem& problem) {
        error = problem.text;
        return std::nullopt;
    } catch (const json::exception& exception) {
        error = std::string("not valid JSON: ") + exception.what();
        return std::nullopt;
    }
    return style;
}

}  // namespace Tarvic::Engine
