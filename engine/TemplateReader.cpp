#include "engine/TemplateReader.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/JsonReader.h"
#include "engine/Style.h"
#include "platform/Services.h"

namespace Tarvic::Engine {

namespace {

// Coordinates are fractions of the parent: 0 is left or top, 1 is right or bottom. Equal anchors
// pin the element to a point, different ones span the parent along that axis.
struct Preset {
    Vec2 anchorMin;
    Vec2 anchorMax;
    Vec2 pivot;
};

// In each row the pivot is the midpoint of the two anchors: "stretch-top" runs from (0, 0) to (1,
// 0) and has its pivot at (0.5, 0). Keep to this when adding a preset.
constexpr std::pair<std::string_view, Preset> Presets[] = {
    {"stretch", {{0, 0}, {1, 1}, {0.5f, 0.5f}}},
    {"top-left", {{0, 0}, {0, 0}, {0, 0}}},
    {"top", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}}},
    {"top-right", {{1, 0}, {1, 0}, {1, 0}}},
    {"left", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}},
    {"center", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}},
    {"right", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}},
    {"bottom-left", {{0, 1}, {0, 1}, {0, 1}}},
    {"bottom", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}}},
    {"bottom-right", {{1, 1}, {1, 1}, {1, 1}}},
    {"stretch-top", {{0, 0}, {1, 0}, {0.5f, 0}}},
    {"stretch-middle", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}}},
    {"stretch-bottom", {{0, 1}, {1, 1}, {0.5f, 1}}},
    {"stretch-left", {{0, 0}, {0, 1}, {0, 0.5f}}},
    {"stretch-center", {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}}},
    {"stretch-right", {{1, 0}, {1, 1}, {1, 0.5f}}},
};

// What an element that includes another template cannot change: the
// included file's own widgets.
constexpr const char* IncludedWidgets[] = {"text", "image", "button", "list", "row", "grid"};

// [8, 4] becomes left 8, top 4, right 8, bottom 4. No value is returned after the last check, so
// Fail must not come back.
Insets ReadPadding(const JsonReader& value) {
    if (value.IsNumber()) {
        const float all = value.Number();
        return {all, all, all, all};
    }
    if (value.IsList(2)) {
        const Vec2 hv = value.Pair();
        return {hv.x, hv.y, hv.x, hv.y};
    }
    if (value.IsList(4)) {
        return {value.Item(0).Number(), value.Item(1).Number(), value.Item(2).Number(),
                value.Item(3).Number()};
    }
    value.Fail("must be a number, [horizontal, vertical] or [left, top, right, bottom]");
}

// Copies only what the style sets, which lets styles be laid over each other: if "default" gives
// size 20 and a named style gives only bold, the text ends up bold at size 20.
void ApplyTextStyle(TextDef& def, const Style::Text& style) {
    if (style.colour)
        def.colour = style.colour;
    if (style.fontSize)
        def.fontSize = style.fontSize;
    if (style.bold)
        def.bold = style.bold;
    if (style.wrap)
        def.wrap = style.wrap;
    if (style.align)
        def.align = style.align;
}

// Counts the element itself too, so one with two childless children gives 3.
std::size_t TreeSize(const ElementDef& def) {
    std::size_t size = 1;
    for (const ElementDef& child : def.children)
        size += TreeSize(child);
    return size;
}

}  // namespace

TemplateReader::TemplateReader(const Style& style, Include include)
    : style_(style), include_(std::move(include)) {}

ElementDef TemplateReader::Read(std::string_view text) {
    // The count belongs to one document; without the reset a second Read would start with the
    // elements of the first.
    elements_ = 0;
    const nlohmann::json document = JsonReader::Parse(text);
    return ReadElement(JsonReader(document), 0);
}

void TemplateReader::Count(const JsonReader& at, std::size_t elements) {
    elements_ += elements;
    // Exactly MaxElements still pass; the next one fails.
    if (elements_ > MaxElements)
        at.Fail("more than " + std::to_string(MaxElements) + " elements");
}

ElementDef TemplateReader::ReadElement(const JsonReader& value, int depth) {
    if (depth > MaxDepth)
        value.Fail("elements nested deeper than " + std::to_string(MaxDepth));
    value.Object();
    Count(value, 1);
    ElementDef def;
    if (value.Has("include")) {
        const JsonReader include = value.Member("include");
        const std::string& other = include.String();
        std::string error;
        const ElementDef* included = include_(other, error);
        if (included == nullptr)
            include.Fail("cannot include \"" + other + "\" (" + error + ")");
        def = *included;
        Count(value, TreeSize(def));  // includes of includes must not multiply unchecked
        for (const char* own : IncludedWidgets) {
            if (value.Has(own))
                value.Fail(std::string("\"") + own +
                           "\" cannot be given with \"include\"; put it in the included file");
        }
    }
    if (value.Has("name"))
        def.name = value.Member("name").String();
    // Places below a named element carry its name: "children[2] (Icon).image.colour".
    const JsonReader element = def.name.empty() || value.Path().empty()
                                   ? value
                                   : value.WithPath(value.Path() + " (" + def.name + ")");
    const char* const groups[] = {"list", "row", "grid", "flow"};
    if (std::count_if(std::begin(groups), std::end(groups),
                      [&](const char* key) { return element.Has(key); }) > 1)
        element.Fail("give at most one of list, row, grid and flow");

    const auto group = [&](GroupKind kind) {
        return [this, &def, kind](const JsonReader& v) { def.group = ReadGroup(kind, v); };
    };
    element.Read({
        {"include", [](const JsonReader&) {}},  // read above
        {"name", [](const JsonReader&) {}},
        {"tag", [&](const JsonReader& v) { def.tag = v.String(); }},
        {"active", [&](const JsonReader& v) { def.active = v.Boolean(); }},
        {"layout", [&](const JsonReader& v) { def.layout = ReadLayout(v); }},
        {"text", [&](const JsonReader& v) { def.text = ReadText(v); }},
        {"image", [&](const JsonReader& v) { def.image = ReadImage(v); }},
        {"button", [&](const JsonReader& v) { def.button = ReadButton(v); }},
        {"list", group(GroupKind::List)},
        {"row", group(GroupKind::Row)},
        {"grid", group(GroupKind::Grid)},
        {"flow", group(GroupKind::Flow)},
        {"terminal", [&](const JsonReader& v) { def.terminal = ReadTerminal(v); }},
        {"components",
         [&](const JsonReader& v) {
             v.ForEachItem("component names", [&](const JsonReader& item) {
                 def.components.push_back(item.String());
             });
         }},
        {"data",
         [&](const JsonReader& v) {
             v.ForEachMember([&](const std::string& key, const JsonReader& item) {
                 if (item.IsString())
                     def.data[key] = item.String();
                 else if (item.IsNumber() || item.IsBoolean())
                     def.data[key] = item.Json().dump();
                 else
                     item.Fail("must be a string, number or boolean");
             });
         }},
        {"children",
         [&](const JsonReader& v) {
             v.ForEachItem("elements", [&](const JsonReader& item) {
                 def.children.push_back(ReadElement(item, depth + 1));
             });
         }},
    });
    return def;
}

LayoutDef TemplateReader::ReadLayout(const JsonReader& value) const {
    LayoutDef def;
    std::optional<Vec2> offsetMin;
    std::optional<Vec2> offsetMax;
    // The preset first, so that explicit anchors and pivot override it.
    value.Read({
        {"anchor",
         [&](const JsonReader& v) {
             const Preset& preset = v.Choice<Preset>(Presets);
             def.anchorMin = preset.anchorMin;
             def.anchorMax = preset.anchorMax;
             def.pivot = preset.pivot;
         }},
        {"anchorMin", [&](const JsonReader& v) { def.anchorMin = v.Pair(); }},
        {"anchorMax", [&](const JsonReader& v) { def.anchorMax = v.Pair(); }},
        {"pivot", [&](const JsonReader& v) { def.pivot = v.Pair(); }},
        {"position", [&](const JsonReader& v) { def.position = v.Pair(); }},
        {"size", [&](const JsonReader& v) { def.size = v.Pair(); }},
        {"offsetMin", [&](const JsonReader& v) { offsetMin = v.Pair(); }},
        {"offsetMax", [&](const JsonReader& v) { offsetMax = v.Pair(); }},
        {"clip", [&](const JsonReader& v) { def.clip = v.Boolean(); }},
        {"blocksTaps", [&](const JsonReader& v) { def.blocksTaps = v.Boolean(); }},
        {"growsWithText", [&](const JsonReader& v) { def.growsWithText = v.Boolean(); }},
        {"scalesWithText", [&](const JsonReader& v) { def.scalesWithText = v.Boolean(); }},
        {"fillsRest", [&](const JsonReader& v) { def.fillsRest = v.Boolean(); }},
        {"textHeight", [&](const JsonReader& v) { def.textHeight = v.Number(0.0, 10000.0); }},
        {"textShift", [&](const JsonReader& v) { def.textShift = v.Number(0.0, 10000.0); }},
        {"sharesTextSize", [&](const JsonReader& v) { def.sharesTextSize = v.Boolean(); }},
    });
    if (offsetMin || offsetMax) {
        if (def.position || def.size)
            value.Fail("give either position/size or offsetMin/offsetMax, not both");
        def.offsets = std::pair{offsetMin.value_or(Vec2{}), offsetMax.value_or(Vec2{})};
    }
    return def;
}

TextDef TemplateReader::ReadText(const JsonReader& value) const {
    TextDef def;
    if (const Style::Text* base = style_.TextStyle("default"))
        ApplyTextStyle(def, *base);
    if (value.IsString()) {
        def.text = value.String();
        return def;
    }
    // The style first, so that the keys after it override it.
    value.Read({
        {"style",
         [&](const JsonReader& v) {
             const std::string& name = v.String();
             const Style::Text* style = style_.TextStyle(name);
             if (style == nullptr)
                 v.Fail("no text style named \"" + name + "\"");
             ApplyTextStyle(def, *style);
         }},
        {"text", [&](const JsonReader& v) { def.text = v.String(); }},
        {"colour", [&](const JsonReader& v) { def.colour = style_.ReadColour(v); }},
        {"fontSize", [&](const JsonReader& v) { def.fontSize = style_.ReadFontSize(v); }},
        {"align", [&](const JsonReader& v) { def.align = ReadTextAlign(v); }},
        {"valign", [&](const JsonReader& v) { def.valign = ReadVerticalAlign(v); }},
        {"wrap", [&](const JsonReader& v) { def.wrap = v.Boolean(); }},
        {"bold", [&](const JsonReader& v) { def.bold = v.Boolean(); }},
        {"shrinkTo", [&](const JsonReader& v) { def.leastFontSize = style_.ReadFontSize(v); }},
    });
    return def;
}

ImageDef TemplateReader::ReadImage(const JsonReader& value) const {
    ImageDef def;
    // Only the name is kept while reading, since both the style and the "picture" key may give
    // one. The winner is loaded once at the end. An empty "picture" therefore removes the style's
    // picture.
    std::optional<std::string> picture;
    value.Read({
        {"style",
         [&](const JsonReader& v) {
             const std::string& name = v.String();
             const Style::Panel* panel = style_.PanelStyle(name);
             if (panel == nullptr)
                 v.Fail("no panel style named \"" + name + "\"");
             // Copied with its unset fields, unlike a text style. Nothing is lost by that, as def
             // holds no earlier values when the style is read first.
             def.colour = panel->colour;
             def.radius = panel->radius;
             picture = panel->picture;
         }},
        {"picture", [&](const JsonReader& v) { picture = v.String(); }},
        {"colour", [&](const JsonReader& v) { def.colour = style_.ReadColour(v); }},
        {"radius", [&](const JsonReader& v) { def.radius = v.Number(); }},
        {"fill", [&](const JsonReader& v) { def.fill = v.Number(0.0, 1.0); }},
    });
    if (picture && !picture->empty())
        def.picture = Platform::Services::GetAssets().LoadPicture(*picture);
    return def;
}

ButtonDef TemplateReader::ReadButton(const JsonReader& value) const {
    ButtonDef def;
    // "button": true asks for a button with nothing set, so both flags stay at the widget's
    // defaults. false is refused, because the presence of a ButtonDef is what makes the builder
    // add a button.
    if (value.IsBoolean()) {
        if (!value.Boolean())
            value.Fail("leave the button out instead of false");
        return def;
    }
    value.Read({
        {"tappable", [&](const JsonReader& v) { def.tappable = v.Boolean(); }},
        {"interactable", [&](const JsonReader& v) { def.interactable = v.Boolean(); }},
    });
    return def;
}

GroupDef TemplateReader::ReadGroup(GroupKind kind, const JsonReader& value) const {
    GroupDef def;
    def.kind = kind;
    const JsonReader::Field padding{"padding",
                                    [&](const JsonReader& v) { def.padding = ReadPadding(v); }};
    const JsonReader::Field spacing{"spacing", [&](const JsonReader& v) {
                                        const bool pair =
                                            kind == GroupKind::Grid || kind == GroupKind::Flow;
                                        if (v.IsNumber() || !pair) {
                                            const float both = v.Number();
                                            def.spacing = Vec2{both, both};
                                        } else {
                                            def.spacing = v.Pair();
                                        }
                                    }};
    if (kind == GroupKind::Flow) {
        value.Read({padding,
                    spacing,
                    {"fitText",
                     [&](const JsonReader& v) {
                         def.fitPadding = v.Number();
                         if (!(*def.fitPadding >= 0.0f))
                             v.Fail("must be 0 or more (the padding beside the text)");
                     }},
                    {"align", [&](const JsonReader& v) {
                         const std::string align = v.String();
                         if (align != "left" && align != "center")
                             v.Fail("must be \"left\" or \"center\"");
                         def.centred = align == "center";
                     }}});
        return def;
    }
    if (kind != GroupKind::Grid) {
        value.Read({padding, spacing});
        return def;
    }
    value.Read({
        padding,
        spacing,
        {"cell",
         [&](const JsonReader& v) {
             def.cell = v.Pair();
             if (!(def.cell->x > 0.0f) || !(def.cell->y > 0.0f))
                 v.Fail("must be above 0");
         }},
        {"columns", [&](const JsonReader& v) { def.columns = v.WholeNumber(0, 1000); }},
        {"textHeight", [&](const JsonReader& v) { def.textHeight = v.Number(0.0, 10000.0); }},
    });
    return def;
}

TerminalDef TemplateReader::ReadTerminal(const JsonReader& value) const {
    TerminalDef def;
    value.Read({
        {"hidden", [&](const JsonReader& v) { def.hidden = v.Boolean(); }},
        {"inline", [&](const JsonReader& v) { def.isInline = v.Boolean(); }},
        {"glyph", [&](const JsonReader& v) { def.glyph = v.String(); }},
        {"caption", [&](const JsonReader& v) { def.caption = v.String(); }},
    });
    return def;
}

}  // namespace Tarvic::Engine
