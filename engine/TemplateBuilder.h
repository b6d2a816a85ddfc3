#pragma once

#include <utility>
#include <vector>

#include "engine/ElementDef.h"

namespace Tarvic::Engine {

class SceneObject;
class TemplateLibrary;

// Builds scene objects from a template's tree: each element a new object
// with a Layout and the widgets its definition gives, set to what the file
// says and otherwise left at the widgets' own defaults.
class TemplateBuilder {
public:
    explicit TemplateBuilder(const TemplateLibrary& library) : library_(library) {}

    // The tree as a new last child of parent, without the components it names.
    SceneObject& Build(const ElementDef& root, SceneObject& parent);
    // Then those components, children first, so that a view finds the views
    // of its parts already bound; throws what a component throws. Every
    // name must be registered (TemplateLibrary::Check).
    void AddComponents();

private:
    SceneObject& BuildElement(const ElementDef& def, SceneObject& parent);

    const TemplateLibrary& library_;
    std::vector<std::pair<SceneObject*, const ElementDef*>> pending_;
};

}  // namespace Tarvic::Engine
