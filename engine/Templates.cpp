#include "engine/Templates.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/Grid.h"
#include "engine/HorizontalRow.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/TemplateData.h"
#include "engine/TerminalHint.h"
#include "engine/TextLabel.h"
#include "engine/VerticalList.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace Tarvic::Engine {

namespace {

using nlohmann::json;

// Deeper trees or more elements than this are taken for a broken file (or an
// include that multiplies itself) rather than a screen.
constexpr int MaxDepth = 48;
constexpr std::size_t MaxElements = 20'000;

struct LayoutDef {
    Vec2 anchorMin{0.0f, 0.0f};
    Vec2 anchorMax{1.0f, 1.0f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{};
    Vec2 size{};
    std::optional<std::pair<Vec2, Vec2>> offsets;
    bool clip = false;
    bool blocksTaps = false;
};

struct TextDef {
    std::string text;
    Colour colour = Colour::Black();
    float fontSize = 28.0f;
    TextAlign align = TextAlign::Left;
    VerticalAlign valign = VerticalAlign::Middle;
    bool wrap = false;
    bool bold = false;
};

struct ImageDef {
    std::optional<Platform::Picture> picture;
    Colour colour = Colour::White();
    float radius = 0.0f;
    std::optional<float> fill;
};

struct ButtonDef {
    bool tappable = true;
    bool interactable = true;
};

enum class GroupKind { List, Row, Grid };

struct GroupDef {
    GroupKind kind = GroupKind::List;
    Insets padding{};
    Vec2 spacing{};
    Vec2 cell{100.0f, 100.0f};
    int columns = 0;
};

struct TerminalDef {
    bool hidden = false;
    bool isInline = false;
    std::string glyph;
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

struct Loaded {
    std::optional<ElementDef> root;
    std::string error;
};

struct Registry {
    std::map<std::string, std::string, std::less<>> defined;
    std::map<std::string, std::shared_ptr<const Loaded>, std::less<>> cache;
    std::map<std::string, std::function<void(SceneObject&)>, std::less<>> components;
    std::optional<Style> style;
    std::vector<std::string> loading;  // the include chain being read
};

Registry& State() {
    static Registry registry;
    return registry;
}

// Thrown while reading a file; becomes the error of that template.
struct Problem {
    std::string text;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw Problem{where + ": " + what};
}

bool IsComment(const std::string& key) {
    return key.starts_with("_") || key.starts_with("//");
}

float Number(const json& value, const std::string& where) {
    if (!value.is_number())
        Fail(where, "must be a number");
    const double number = value.get<double>();
    if (number != number || number > 1e7 || number < -1e7)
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

const json& Object(const json& value, const std::string& where) {
    if (!value.is_object())
        Fail(where, "must be an object");
    return value;
}

Vec2 Pair(const json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 2)
        Fail(where, "must be [x, y]");
    return {Number(value[0], where + "[0]"), Number(value[1], where + "[1]")};
}

Insets PaddingOf(const json& value, const std::string& where) {
    if (value.is_number()) {
        const float all = Number(value, where);
        return {all, all, all, all};
    }
    if (value.is_array() && value.size() == 2) {
        const Vec2 hv = Pair(value, where);
        return {hv.x, hv.y, hv.x, hv.y};
    }
    if (value.is_array() && value.size() == 4) {
        return {Number(value[0], where + "[0]"), Number(value[1], where + "[1]"),
                Number(value[2], where + "[2]"), Number(value[3], where + "[3]")};
    }
    Fail(where, "must be a number, [horizontal, vertical] or [left, top, right, bottom]");
}

struct Preset {
    const char* name;
    Vec2 anchorMin;
    Vec2 anchorMax;
    Vec2 pivot;
};

constexpr Preset Presets[] = {
    {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
    {"top-left", {0, 0}, {0, 0}, {0, 0}},
    {"top", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
    {"top-right", {1, 0}, {1, 0}, {1, 0}},
    {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
    {"bottom-left", {0, 1}, {0, 1}, {0, 1}},
    {"bottom", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
    {"bottom-right", {1, 1}, {1, 1}, {1, 1}},
    {"stretch-top", {0, 0}, {1, 0}, {0.5f, 0}},
    {"stretch-middle", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}},
    {"stretch-bottom", {0, 1}, {1, 1}, {0.5f, 1}},
    {"stretch-left", {0, 0}, {0, 1}, {0, 0.5f}},
    {"stretch-center", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}},
    {"stretch-right", {1, 0}, {1, 1}, {1, 0.5f}},
};

class Reader {
public:
    explicit Reader(const Style& style) : style_(style) {}

    ElementDef ReadElement(const json& value, const std::string& where, int depth);

private:
    LayoutDef ReadLayout(const json& value, const std::string& where);
    TextDef ReadText(const json& value, const std::string& where);
    ImageDef ReadImage(const json& value, const std::string& where);
    ButtonDef ReadButton(const json& value, const std::string& where);
    GroupDef ReadGroup(GroupKind kind, const json& value, const std::string& where);
    TerminalDef ReadTerminal(const json& value, const std::string& where);
    Colour ReadColour(const json& value, const std::string& where);
    float ReadFontSize(const json& value, const std::string& where);
    void Count(const std::string& where, std::size_t elements);

    const Style& style_;
    std::size_t elements_ = 0;
};

void Reader::Count(const std::string& where, std::size_t elements) {
    elements_ += elements;
    if (elements_ > MaxElements)
        Fail(where, "more than " + std::to_string(MaxElements) + " elements");
}

Colour Reader::ReadColour(const json& value, const std::string& where) {
    const std::string& text = String(value, where);
    const auto colour = style_.ResolveColour(text);
    if (!colour)
        Fail(where, "\"" + text + "\" is neither a palette colour nor #RRGGBB[AA]");
    return *colour;
}

float Reader::ReadFontSize(const json& value, const std::string& where) {
    float size = 0.0f;
    if (value.is_string()) {
        const auto named = style_.FontSize(value.get_ref<const std::string&>());
        if (!named)
            Fail(where, "no font size named \"" + value.get<std::string>() + "\"");
        size = *named;
    } else {
        size = Number(value, where);
    }
    if (!(size > 0.0f))
        Fail(where, "must be above 0");
    return size;
}

LayoutDef Reader::ReadLayout(const json& value, const std::string& where) {
    LayoutDef def;
    Object(value, where);
    // The preset first, so that explicit anchors and pivot override it.
    if (value.contains("anchor")) {
        const std::string& name = String(value["anchor"], where + ".anchor");
        const Preset* found = nullptr;
        for (const Preset& preset : Presets) {
            if (name == preset.name)
                found = &preset;
        }
        if (found == nullptr)
            Fail(where + ".anchor", "unknown anchor \"" + name + "\"");
        def.anchorMin = found->anchorMin;
        def.anchorMax = found->anchorMax;
        def.pivot = found->pivot;
    }
    std::optional<Vec2> offsetMin;
    std::optional<Vec2> offsetMax;
    bool sized = false;
    for (const auto& [key, field] : value.items()) {
        const std::string at = where + "." + key;
        if (key == "anchor" || IsComment(key))
            continue;
        if (key == "anchorMin") {
            def.anchorMin = Pair(field, at);
        } else if (key == "anchorMax") {
            def.anchorMax = Pair(field, at);
        } else if (key == "pivot") {
            def.pivot = Pair(field, at);
        } else if (key == "position") {
            def.position = Pair(field, at);
            sized = true;
        } else if (key == "size") {
            def.size = Pair(field, at);
            sized = true;
        } else if (key == "offsetMin") {
            offsetMin = Pair(field, at);
        } else if (key == "offsetMax") {
            offsetMax = Pair(field, at);
        } else if (key == "clip") {
            def.clip = Boolean(field, at);
        } else if (key == "blocksTaps") {
            def.blocksTaps = Boolean(field, at);
        } else {
            Fail(at, "unknown key");
        }
    }
    if (offsetMin || offsetMax) {
        if (sized)
            Fail(where, "give either position/size or offsetMin/offsetMax, not both");
        def.offsets = std::pair{offsetMin.value_or(Vec2{}), offsetMax.value_or(Vec2{})};
    }
    return def;
}

TextDef Reader::ReadText(const json& value, const std::string& where) {
    TextDef def;
    const auto apply = [&def](const Style::Text& style) {
        def.colour = style.colour.value_or(def.colour);
        def.fontSize = style.fontSize.value_or(def.fontSize);
        def.bold = style.bold.value_or(def.bold);
        def.wrap = style.wrap.value_or(def.wrap);
        def.align = style.align.value_or(def.align);
    };
    if (const Style::Text* base = style_.TextStyle("default"))
        apply(*base);
    if (value.is_string()) {
        def.text = value.get<std::string>();
        return def;
    }
    Object(value, where);
    if (value.contains("style")) {
        const std::string& name = String(value["style"], where + ".style");
        const Style::Text* style = style_.TextStyle(name);
        if (style == nullptr)
            Fail(where + ".style", "no text style named \"" + name + "\"");
        apply(*style);
    }
    for (const auto& [key, field] : value.items()) {
        const std::string at = where + "." + key;
        if (key == "style" || IsComment(key))
            continue;
        if (key == "text") {
            def.text = String(field, at);
        } else if (key == "colour") {
            def.colour = ReadColour(field, at);
        } else if (key == "fontSize") {
            def.fontSize = ReadFontSize(field, at);
        } else if (key == "align") {
            const auto align = ParseTextAlign(String(field, at));
            if (!align)
                Fail(at, "must be left, center or right");
            def.align = *align;
        } else if (key == "valign") {
            const auto align = ParseVerticalAlign(String(field, at));
            if (!align)
                Fail(at, "must be top, middle or bottom");
            def.valign = *align;
        } else if (key == "wrap") {
            def.wrap = Boolean(field, at);
        } else if (key == "bold") {
            def.bold = Boolean(field, at);
        } else {
            Fail(at, "unknown key");
        }
    }
    return def;
}

ImageDef Reader::ReadImage(const json& value, const std::string& where) {
    ImageDef def;
    Object(value, where);
    std::optional<std::string> picture;
    if (value.contains("style")) {
        const std::string& name = String(value["style"], where + ".style");
        const Style::Panel* panel = style_.PanelStyle(name);
        if (panel == nullptr)
            Fail(where + ".style", "no panel style named \"" + name + "\"");
        def.colour = panel->colour.value_or(def.colour);
        def.radius = panel->radius.value_or(def.radius);
        picture = panel->picture;
    }
    for (const auto& [key, field] : value.items()) {
        const std::string at = where + "." + key;
        if (key == "style" || IsComment(key))
            continue;
        if (key == "picture") {
            picture = String(field, at);
        } else if (key == "colour") {
            def.colour = ReadColour(field, at);
        } else if (key == "radius") {
            def.radius = Number(field, at);
        } else if (key == "fill") {
            def.fill = Number(field, at);
        } else {
            Fail(at, "unknown key");
        }
    }
    // Read once here; every instance shares the result.
    if (picture && !picture->empty())
        def.picture = Platform::Services::GetAssets().LoadPicture(*picture);
    return def;
}

ButtonDef Reader::ReadButton(const json& value, const std::string& where) {
    ButtonDef def;
    if (value.is_boolean()) {
        if (!value.get<bool>())
            Fail(where, "leave the button out instead of false");
        return def;
    }
    Object(value, where);
    for (const auto& [key, field] : value.items()) {
        const std::string at = where + "." + key;
        if (IsComment(key))
            continue;
        if (key == "tappable")
            def.tappable = Boolean(field, at);
        else if (key == "interactable")
            def.interactable = Boolean(field, at);
        else
            Fail(at, "unknown key");
    }
    return def;
}

GroupDef Reader::ReadGroup(GroupKind kind, const json& value, const std::string& where) {
    GroupDef def;
    def.kind = kind;
    Object(value, where);
    for (const auto& [key, field] : value.items()) {
        const std::string at = where + "." + key;
        if (IsComment(key))
            continue;
        if (key == "padding") {
            def.padding = PaddingOf(field, at);
        } else if (key == "spacing") {
            if (field.is_number()) {
                const float spacing = Number(field, at);
                def.spacing = {spacing, spacing};
            } else if (kind == GroupKind::Grid) {
                def.spacing = Pair(field, at);
            } else {
                Fail(at, "must be a number");
            }
        } else if (key == "cell" && kind == GroupKind::Grid) {
            def.cell = Pair(field, at);
            if (!(def.cell.x > 0.0f) || !(def.cell.y > 0.0f))
                Fail(at, "cells must be larger than 0");
        } else if (key == "columns" && kind == GroupKind::Grid) {
            const float columns = Number(field, at);
            if (columns < 0.0f || columns > 1000.0f ||
                columns != static_cast<float>(static_cast<int>(columns)))
                Fail(at, "must be a whole number from 0 (as many as fit)");
            def.columns = static_cast<int>(columns);
        } else {
            Fail(at, "unknown key");
        }
    }
    return def;
}

TerminalDef Reader::ReadTerminal(const json& value, const std::string& where) {
    TerminalDef def;
    Object(value, where);
    for (const auto& [key, field] : value.items()) {
        const std::string at = where + "." + key;
        if (IsComment(key))
            continue;
        if (key == "hidden")
            def.hidden = Boolean(field, at);
        else if (key == "inline")
            def.isInline = Boolean(field, at);
        else if (key == "glyph")
            def.glyph = String(field, at);
        else
            Fail(at, "unknown key");
    }
    return def;
}

std::shared_ptr<const Loaded> Load(std::string_view name);

std::size_t TreeSize(const ElementDef& def) {
    std::size_t size = 1;
    for (const ElementDef& child : def.children)
        size += TreeSize(child);
    return size;
}

ElementDef Reader::ReadElement(const json& value, const std::string& where, int depth) {
    if (depth > MaxDepth)
        Fail(where, "elements nested deeper than " + std::to_string(MaxDepth));
    Object(value, where);
    Count(where, 1);
    ElementDef def;
    std::string at;
    const auto field = [&](const char* key) -> const json* {
        at = where + "." + key;
        return value.contains(key) ? &value[key] : nullptr;
    };

    if (const json* include = field("include")) {
        const std::string& other = String(*include, at);
        const auto loaded = Load(other);
        if (!loaded->root)
            Fail(at, "cannot include \"" + other + "\" (" + loaded->error + ")");
        def = *loaded->root;
        Count(where, TreeSize(def));  // includes of includes must not multiply unchecked
        for (const char* own : {"text", "image", "button", "list", "row", "grid"}) {
            if (value.contains(own))
                Fail(where, std::string("\"") + own +
                                "\" cannot be given with \"include\"; put it in the included file");
        }
    }

    for (const auto& [key, unused] : value.items()) {
        static constexpr const char* Known[] = {
            "name", "tag",  "active",     "layout", "text",     "image",   "button",  "list",
            "row",  "grid", "components", "data",   "terminal", "include", "children"};
        bool known = IsComment(key);
        for (const char* candidate : Known)
            known = known || key == candidate;
        if (!known)
            Fail(where + "." + key, "unknown key");
    }

    if (const json* name = field("name"))
        def.name = String(*name, at);
    const std::string here = def.name.empty() ? where : where + " (" + def.name + ")";
    if (const json* tag = field("tag"))
        def.tag = String(*tag, at);
    if (const json* active = field("active"))
        def.active = Boolean(*active, at);
    if (const json* layout = field("layout"))
        def.layout = ReadLayout(*layout, here + ".layout");
    if (const json* text = field("text"))
        def.text = ReadText(*text, here + ".text");
    if (const json* image = field("image"))
        def.image = ReadImage(*image, here + ".image");
    if (const json* button = field("button"))
        def.button = ReadButton(*button, here + ".button");
    int groups = 0;
    if (const json* list = field("list")) {
        def.group = ReadGroup(GroupKind::List, *list, here + ".list");
        ++groups;
    }
    if (const json* row = field("row")) {
        def.group = ReadGroup(GroupKind::Row, *row, here + ".row");
        ++groups;
    }
    if (const json* grid = field("grid")) {
        def.group = ReadGroup(GroupKind::Grid, *grid, here + ".grid");
        ++groups;
    }
    if (groups > 1)
        Fail(here, "give at most one of list, row and grid");
    if (const json* terminal = field("terminal"))
        def.terminal = ReadTerminal(*terminal, here + ".terminal");
    if (const json* components = field("components")) {
        if (!components->is_array())
            Fail(here + ".components", "must be a list of component names");
        for (std::size_t i = 0; i < components->size(); ++i)
            def.components.push_back(
                String((*components)[i], here + ".components[" + std::to_string(i) + "]"));
    }
    if (const json* data = field("data")) {
        for (const auto& [key, item] : Object(*data, here + ".data").items()) {
            if (item.is_string())
                def.data[key] = item.get<std::string>();
            else if (item.is_number() || item.is_boolean())
                def.data[key] = item.dump();
            else
                Fail(here + ".data." + key, "must be a string, number or boolean");
        }
    }
    if (const json* children = field("children")) {
        if (!children->is_array())
            Fail(here + ".children", "must be a list of elements");
        for (std::size_t i = 0; i < children->size(); ++i) {
            def.children.push_back(ReadElement(
                (*children)[i], here + ".children[" + std::to_string(i) + "]", depth + 1));
        }
    }
    return def;
}

std::string DefaultName(std::string_view name) {
    const auto slash = name.rfind('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::shared_ptr<const Loaded> Read(std::string_view name) {
    auto loaded = std::make_shared<Loaded>();
    Registry& state = State();
    std::string text;
    if (const auto defined = state.defined.find(name); defined != state.defined.end()) {
        text = defined->second;
    } else {
        text = Platform::Services::GetAssets().LoadText("ui/" + std::string(name));
        if (text.empty()) {
            loaded->error = "no such template (or an empty file): ui/" + std::string(name);
            return loaded;
        }
    }
    try {
        const json document = json::parse(text);
        Reader reader(Templates::GetStyle());
        ElementDef root = reader.ReadElement(document, "root", 0);
        if (root.name.empty())
            root.name = DefaultName(name);
        loaded->root = std::move(root);
    } catch (const Problem& problem) {
        loaded->error = problem.text;
    } catch (const json::exception& error) {
        loaded->error = std::string("not valid JSON: ") + error.what();
    }
    return loaded;
}

std::shared_ptr<const Loaded> Load(std::string_view name) {
    Registry& state = State();
    if (const auto cached = state.cache.find(name); cached != state.cache.end())
        return cached->second;
    for (const std::string& open : state.loading) {
        if (open == name) {
            auto loop = std::make_shared<Loaded>();
            loop->error = "includes itself (through \"" + state.loading.front() + "\")";
            return loop;  // not cached: the outer file fails and is cached instead
        }
    }
    state.loading.emplace_back(name);
    std::shared_ptr<const Loaded> loaded;
    try {
        loaded = Read(name);
    } catch (...) {
        state.loading.pop_back();
        throw;
    }
    state.loading.pop_back();
    state.cache.emplace(std::string(name), loaded);
    return loaded;
}

// Unknown components are found before anything is built.
void CheckComponents(const ElementDef& def, std::string& error) {
    const Registry& state = State();
    for (const std::string& component : def.components) {
        if (error.empty() && !state.components.contains(component))
            error =
                "element \"" + def.name + "\" names the unknown component \"" + component + "\"";
    }
    for (const ElementDef& child : def.children)
        CheckComponents(child, error);
}

void ApplyLayout(Layout& layout, const LayoutDef& def) {
    layout.SetAnchors(def.anchorMin, def.anchorMax);
    layout.SetPivot(def.pivot);
    if (def.offsets) {
        layout.SetOffsets(def.offsets->first, def.offsets->second);
    } else {
        layout.SetPosition(def.position);
        layout.SetSize(def.size);
    }
    layout.SetClipsChildren(def.clip);
    layout.SetBlocksTaps(def.blocksTaps);
}

using Pending = std::vector<std::pair<SceneObject*, const ElementDef*>>;

SceneObject& Build(const ElementDef& def, SceneObject& parent, Pending& pending) {
    SceneObject& object = parent.CreateChild(def.name);
    object.SetTag(def.tag);
    Layout& layout = object.AddComponent<Layout>();
    if (def.layout)
        ApplyLayout(layout, *def.layout);
    if (def.image) {
        Image& image = object.AddComponent<Image>();
        if (def.image->picture)
            image.SetPicture(*def.image->picture);
        image.SetTint(def.image->colour);
        image.SetCornerRadius(def.image->radius);
        if (def.image->fill)
            image.SetFill(*def.image->fill);
    }
    if (def.text) {
        TextLabel& label = object.AddComponent<TextLabel>();
        label.SetText(def.text->text);
        label.SetTextColour(def.text->colour);
        label.SetFontSize(def.text->fontSize);
        label.SetAlignment(def.text->align);
        label.SetVerticalAlignment(def.text->valign);
        label.SetWrap(def.text->wrap);
        label.SetBold(def.text->bold);
    }
    if (def.button) {
        Button& button = object.AddComponent<Button>();
        button.SetTappable(def.button->tappable);
        button.SetInteractable(def.button->interactable);
    }
    if (def.group) {
        const GroupDef& group = *def.group;
        LayoutGroup* container = nullptr;
        if (group.kind == GroupKind::List) {
            auto& list = object.AddComponent<VerticalList>();
            list.SetSpacing(group.spacing.y);
            container = &list;
        } else if (group.kind == GroupKind::Row) {
            auto& row = object.AddComponent<HorizontalRow>();
            row.SetSpacing(group.spacing.x);
            container = &row;
        } else {
            auto& grid = object.AddComponent<Grid>();
            grid.SetCellSize(group.cell);
            grid.SetSpacing(group.spacing);
            grid.SetColumns(group.columns);
            container = &grid;
        }
        container->SetPadding(group.padding);
    }
    if (!def.data.empty())
        object.AddComponent<TemplateData>(def.data);
    if (def.terminal) {
        auto& hint = object.AddComponent<TerminalHint>();
        hint.SetHidden(def.terminal->hidden);
        hint.SetInline(def.terminal->isInline);
        hint.SetGlyph(def.terminal->glyph);
    }
    for (const ElementDef& child : def.children)
        Build(child, object, pending);
    if (!def.components.empty())
        pending.emplace_back(&object, &def);
    object.SetActive(def.active);
    return object;
}

}  // namespace

SceneObject* Templates::Instantiate(std::string_view name, SceneObject& parent) {
    const auto loaded = Load(name);
    std::string error = loaded->error;
    if (loaded->root)
        CheckComponents(*loaded->root, error);
    if (!error.empty()) {
        Platform::Log::Error("template \"" + std::string(name) + "\": " + error);
        return nullptr;
    }
    Pending pending;
    SceneObject& root = Build(*loaded->root, parent, pending);
    try {
        // Children first: a view finds the views of its parts already bound.
        for (const auto& [object, def] : pending) {
            for (const std::string& component : def->components)
                State().components.find(component)->second(*object);
        }
    } catch (const std::exception& problem) {
        Discard(root, name, problem.what());
        return nullptr;
    }
    return &root;
}

std::string Templates::Check(std::string_view name) {
    const auto loaded = Load(name);
    std::string error = loaded->error;
    if (loaded->root)
        CheckComponents(*loaded->root, error);
    return error;
}

void Templates::Define(std::string name, std::string json) {
    Registry& state = State();
    state.cache.clear();  // includes of it may be cached
    if (name == "style")
        state.style.reset();
    state.defined[std::move(name)] = std::move(json);
}

void Templates::RegisterComponent(std::string name, std::function<void(SceneObject&)> add) {
    State().components[std::move(name)] = std::move(add);
}

const Style& Templates::GetStyle() {
    Registry& state = State();
    if (!state.style) {
        std::string text;
        if (const auto defined = state.defined.find("style"); defined != state.defined.end())
            text = defined->second;
        else
            text = Platform::Services::GetAssets().LoadText("ui/style");
        std::string error;
        state.style = Style::Parse(text, error);
        if (!state.style) {
            Platform::Log::Error("template \"style\": " + error);
            state.style = Style{};
        }
    }
    return *state.style;
}

void Templates::Reset() {
    Registry& state = State();
    state.cache.clear();
    state.defined.clear();
    state.style.reset();
    state.loading.clear();
}

void Templates::Discard(SceneObject& root, std::string_view name, const std::string& problem) {
    Platform::Log::Error("template \"" + std::string(name) + "\": " + problem);
    root.SetActive(false);
    root.Destroy();
}

}  // namespace Tarvic::Engine
