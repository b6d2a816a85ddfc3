/*
 * Keeps one shared library behind the static calls and, to instantiate a template, checks it,
 * loads it, builds its tree and adds its components, in that order. Nothing is built until the
 * check comes back with an empty error. A component that throws takes the new tree down with it,
 * so the caller gets a complete tree or nullptr.
 */
#include "engine/Templates.h"

#include "engine/TemplateBuilder.h"
#include "engine/TemplateLibrary.h"
#include "platform/Log.h"

namespace Tarvic::Engine {

namespace {

TemplateLibrary& Library() {
    // Made on first use, so components can be registered from static initialisers in any order.
    static TemplateLibrary library;
    return library;
}

}  // namespace

SceneObject* Templates::Instantiate(std::string_view name, SceneObject& parent) {
    TemplateLibrary& library = Library();
    const std::string error = library.Check(name);
    if (!error.empty()) {
        Platform::Log::Error("template \"" + std::string(name) + "\": " + error);
        return nullptr;
    }
    const auto loaded = library.Load(name);
    TemplateBuilder builder(library);
    SceneObject& root = builder.Build(*loaded->root, parent);
    // The tree already hangs under parent here, so an exception has to discard it before
    // returning.
    try {
        builder.AddComponents();
    } catch (const std::exception& problem) {
        Discard(root, name, problem.what());
        return nullptr;
    }
    return &root;
}

std::string Templates::Check(std::string_view name) {
    return Library().Check(name);
}

void Templates::Define(std::string name, std::string json) {
    Library().Define(std::move(name), std::move(json));
}

void Templates::RegisterComponent(std::string name, std::function<void(SceneObject&)> add) {
    Library().RegisterComponent(std::move(name), std::move(add));
}

const Style& Templates::GetStyle() {
    return Library().GetStyle();
}

void Templates::Reset() {
    Library().Reset();
}

void Templates::Discard(SceneObject& root, std::string_view name, const std::string& problem) {
    Platform::Log::Error("template \"" + std::string(name) + "\": " + problem);
    root.SetActive(false);
    root.Destroy();
}

}  // namespace Tarvic::Engine
