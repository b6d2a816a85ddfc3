#include "engine/TemplateBuilder.h"

#include "engine/Button.h"
#include "engine/Flow.h"
#include "engine/Grid.h"
#include "engine/HorizontalRow.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/SceneObject.h"
#include "engine/TemplateData.h"
#include "engine/TemplateLibrary.h"
#include "engine/TerminalHint.h"
#include "engine/TextLabel.h"
#include "engine/VerticalList.h"

namespace Tarvic::Engine {

namespace {

// Calls the setter with the value when the file gave one.
template <typename Widget, typename T, typename Value>
void Set(Widget& widget, void (Widget::*setter)(T), const std::optional<Value>& value) {
    if (value)
        (widget.*setter)(*value);
}

void Apply(Layout& layout, const LayoutDef& def) {
    if (def.anchorMin || def.anchorMax)
        layout.SetAnchors(def.anchorMin.value_or(layout.AnchorMin()),
                          def.anchorMax.value_or(layout.AnchorMax()));
    // The pivot before the offsets: they are measured from it.
    Set(layout, &Layout::SetPivot, def.pivot);
    if (def.offsets)
        layout.SetOffsets(def.offsets->first, def.offsets->second);
    Set(layout, &Layout::SetPosition, def.position);
    Set(layout, &Layout::SetSize, def.size);
    Set(layout, &Layout::SetClipsChildren, def.clip);
    Set(layout, &Layout::SetBlocksTaps, def.blocksTaps);
    Set(layout, &Layout::SetGrowsWithText, def.growsWithText);
    Set(layout, &Layout::SetScalesWithText, def.scalesWithText);
    Set(layout, &Layout::SetFillsRest, def.fillsRest);
    Set(layout, &Layout::SetTextHeight, def.textHeight);
    Set(layout, &Layout::SetTextShift, def.textShift);
    Set(layout, &Layout::SetSharesTextSize, def.sharesTextSize);
}

void Apply(Image& image, const ImageDef& def) {
    Set(image, &Image::SetPicture, def.picture);
    Set(image, &Image::SetTint, def.colour);
    Set(image, &Image::SetCornerRadius, def.radius);
    Set(image, &Image::SetFill, def.fill);
}

void Apply(TextLabel& label, const TextDef& def) {
    Set(label, &TextLabel::SetText, def.text);
    Set(label, &TextLabel::SetTextColour, def.colour);
    Set(label, &TextLabel::SetFontSize, def.fontSize);
    Set(label, &TextLabel::SetLeastFontSize, def.leastFontSize);
    Set(label, &TextLabel::SetAlignment, def.align);
    Set(label, &TextLabel::SetVerticalAlignment, def.valign);
    Set(label, &TextLabel::SetWrap, def.wrap);
    Set(label, &TextLabel::SetBold, def.bold);
}

void Apply(Button& button, const ButtonDef& def) {
    Set(button, &Button::SetTappable, def.tappable);
    Set(button, &Button::SetInteractable, def.interactable);
}

void Apply(TerminalHint& hint, const TerminalDef& def) {
    Set(hint, &TerminalHint::SetHidden, def.hidden);
    Set(hint, &TerminalHint::SetInline, def.isInline);
    Set(hint, &TerminalHint::SetGlyph, def.glyph);
    Set(hint, &TerminalHint::SetCaption, def.caption);
}

void AddGroup(SceneObject& object, const GroupDef& def) {
    LayoutGroup* group = nullptr;
    if (def.kind == GroupKind::Flow) {
        Flow& flow = object.AddComponent<Flow>();
        Set(flow, &Flow::SetSpacing, def.spacing);
        Set(flow, &Flow::SetFitPadding, def.fitPadding);
        Set(flow, &Flow::SetCentred, def.centred);
        group = &flow;
    } else if (def.kind == GroupKind::Grid) {
        Grid& grid = object.AddComponent<Grid>();
        Set(grid, &Grid::SetCellSize, def.cell);
        Set(grid, &Grid::SetSpacing, def.spacing);
        Set(grid, &Grid::SetColumns, def.columns);
        Set(grid, &Grid::SetTextHeight, def.textHeight);
        group = &grid;
    } else {
        LinearLayout& line = def.kind == GroupKind::List
                                 ? static_cast<LinearLayout&>(object.AddComponent<VerticalList>())
                                 : object.AddComponent<HorizontalRow>();
        if (def.spacing)
            line.SetSpacing(def.spacing->Along(line.ScrollAxis()));
        group = &line;
    }
    Set(*group, &LayoutGroup::SetPadding, def.padding);
}

}  // namespace

SceneObject& TemplateBuilder::Build(const ElementDef& root, SceneObject& parent) {
    // Drops entries of an earlier Build whose AddComponents never ran or threw; their pointers may
    // be stale by now.
    pending_.clear();
    return BuildElement(root, parent);
}

SceneObject& TemplateBuilder::BuildElement(const ElementDef& def, SceneObject& parent) {
    SceneObject& object = parent.CreateChild(def.name);
    object.SetTag(def.tag);
    Layout& layout = object.AddComponent<Layout>();
    if (def.layout)
        Apply(layout, *def.layout);
    if (def.image)
        Apply(object.AddComponent<Image>(), *def.image);
    if (def.text)
        Apply(object.AddComponent<TextLabel>(), *def.text);
    if (def.button)
        Apply(object.AddComponent<Button>(), *def.button);
    if (def.group)
        AddGroup(object, *def.group);
    if (!def.data.empty())
        object.AddComponent<TemplateData>(def.data);
    if (def.terminal)
        Apply(object.AddComponent<TerminalHint>(), *def.terminal);
    for (const ElementDef& child : def.children)
        BuildElement(child, object);
    // Noted after the recursion, which is what puts children first: a Card with the parts Icon and
    // Bar is queued as Icon, Bar, Card.
    if (!def.components.empty())
        pending_.emplace_back(&object, &def);
    object.SetActive(def.active);
    return object;
}

void TemplateBuilder::AddComponents() {
    for (const auto& [object, def] : pending_) {
        for (const std::string& component : def->components)
            (*library_.Component(component))(*object);
    }
    pending_.clear();
}

}  // namespace Tarvic::Engine
