#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "engine/SceneObject.h"
#include "engine/Style.h"

namespace Tarvic::Engine {

// Builds views from the template files under assets/ui/: "tech/TechCard" is
// the text asset "ui/tech/TechCard" (a .json file). Each file is one element
// tree; looks live there, behaviour in the view classes (View.h).
//
// An element is a JSON object; every key is optional:
//   "name":       the object's name (the file's root defaults to the file name)
//   "tag":        a tag for Scene::FindWithTag ("MainCanvas")
//   "active":     false to start hidden
//   "layout":     { "anchor": "top-left" | "top" | "top-right" | "left" | "center" |
//                   "right" | "bottom-left" | "bottom" | "bottom-right" | "stretch" |
//                   "stretch-top" | "stretch-middle" | "stretch-bottom" | "stretch-left" |
//                   "stretch-center" | "stretch-right",
//                   "anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y],
//                   "position": [x, y], "size": [w, h]  (or "offsetMin"/"offsetMax"),
//                   "clip": bool, "blocksTaps": bool, "growsWithText": bool (in a
//                   list: as tall as its wrapped lines), "scalesWithText": bool (the
//                   height, or the top and bottom offsets, at the player's text size),
//                   "textHeight": n (of a fixed height, the part that grows so),
//                   "textShift": n (moved down by n times the text size's growth),
//                   "fillsRest": bool (in a list: the room the others leave),
//                   "sharesTextSize": bool (its children's like texts share one size) }
//                 in 720 x 1280 reference units, y down; see Layout.h. Without a
//                 layout an element fills its parent. A preset also sets the
//                 pivot to the anchored corner or edge.
//   "text":       { "text", "style" (a textStyles name), "colour", "fontSize" (a number
//                   or a fontSizes name), "align": left|center|right,
//                   "valign": top|middle|bottom, "wrap", "bold" }
//   "image":      { "picture" (asset path), "style" (a panels name), "colour" (the
//                   tint, or the panel's colour when there is no picture),
//                   "radius", "fill" (0 to 1: a progress bar) }
//   "button":     true, or { "tappable": bool, "interactable": bool }
//   "list" | "row": { "padding": n | [h, v] | [left, top, right, bottom], "spacing": n }
//   "grid":       { "padding", "cell": [w, h], "spacing": n | [x, y], "columns": n,
//                   "textHeight": n (of the cells' height, the part that grows with
//                   the player's text size) }
//   "components": ["ProgressBar", ...]  registered components (RegisterComponent),
//                 added after the whole tree is built, children first
//   "data":       { "category": "science" }  read by views through TemplateData
//   "terminal":   { "hidden": bool, "inline": bool, "glyph": "*",
//                   "caption": a localization key for a glyph in words }  (TextRenderer)
//   "include":    "shared/ProgressBar"  another template's tree in this place;
//                 name, tag, active, layout, data, components, terminal and
//                 children given here override or extend it
//   "children":   [ elements ]
// Colours are "#RRGGBB[AA]" or palette names of the style (Style.h). Keys
// starting with "_" are comments, in every object. Anything else is an error.
//
// A template that is missing, not valid JSON or wrong in any key builds
// nothing: one error line in the log names the file and the place
// ("children[2] (Icon).image.colour: must be a string"), and the caller gets
// nullptr. Files are read once and kept (TemplateReader reads a file,
// TemplateLibrary keeps them and resolves includes, TemplateBuilder builds).
class Templates {
public:
    // The template's tree as a new last child of parent, or nullptr.
    static SceneObject* Instantiate(std::string_view name, SceneObject& parent);

    // Instantiate, then add the view T to the new object (binding its
    // elements); nullptr, an error line and nothing left behind when either fails.
    template <typename T>
    static T* Create(std::string_view name, SceneObject& parent) {
        SceneObject* root = Instantiate(name, parent);
        if (root == nullptr)
            return nullptr;
        try {
            return &root->AddComponent<T>();
        } catch (const std::exception& error) {
            Discard(*root, name, error.what());
            return nullptr;
        }
    }

    // Loads and checks the file without building it: "" when it is fine,
    // else the error. Components it names must be registered.
    static std::string Check(std::string_view name);

    // A template given in memory (tests, generated screens); shadows a file of
    // that name. The name "style" stands for the shared style file.
    static void Define(std::string name, std::string json);

    // A component templates may name in "components".
    static void RegisterComponent(std::string name, std::function<void(SceneObject&)> add);
    template <typename T>
    static void RegisterComponent(std::string name) {
        RegisterComponent(std::move(name), [](SceneObject& object) { object.AddComponent<T>(); });
    }

    // The shared style (assets/ui/style.json); empty, with an error line, when
    // the file is missing or broken.
    static const Style& GetStyle();

    // Forgets what was read and defined (not the registered components).
    static void Reset();

private:
    static void Discard(SceneObject& root, std::string_view name, const std::string& problem);
};

}  // namespace Tarvic::Engine
