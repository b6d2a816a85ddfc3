/*
 * Finds an element below a view's root and reads its state for a test. The readers all go through
 * Element, so a wrong path or a missing component throws a logic_error that names the path, and a
 * test never reads through null.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"

namespace Tarvic::Testing {

// Reading what a view shows: elements by name or path below an object.
inline Engine::SceneObject& Element(const Engine::SceneObject& root, std::string_view path) {
    // The path is tried as given first; only when that fails is the search widened to descendants,
    // so a bare name works too.
    Engine::SceneObject* element = root.FindChild(path);
    if (element == nullptr)
        element = root.FindDescendant(path);
    if (element == nullptr)
        throw std::logic_error("no element " + std::string(path) + " below " + root.Path());
    return *element;
}

// A missing element throws here; it does not count as hidden.
inline bool Shown(const Engine::SceneObject& root, std::string_view path) {
    return Element(root, path).IsShown();
}

inline std::string Text(const Engine::SceneObject& root, std::string_view path) {
    auto* label = Element(root, path).GetComponent<Engine::TextLabel>();
    if (label == nullptr)
        throw std::logic_error(std::string(path) + " has no text label");
    return label->Text();
}

inline Engine::Image& ImageOf(const Engine::SceneObject& root, std::string_view path) {
    auto* image = Element(root, path).GetComponent<Engine::Image>();
    if (image == nullptr)
        throw std::logic_error(std::string(path) + " has no image");
    return *image;
}

}  // namespace Tarvic::Testing
