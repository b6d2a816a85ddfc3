#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ElementDef.h"
#include "engine/Style.h"

namespace Tarvic::Engine {

class SceneObject;

// The templates the game knows: files under ui/ read once and kept,
// templates given in memory, the components templates may name and the
// shared style. Includes are resolved here, each file read once however
// often it is included; a template that includes itself, directly or
// through others, fails.
class TemplateLibrary {
public:
    // A template's tree, or why there is none.
    struct Loaded {
        std::optional<ElementDef> root;
        std::string error;
    };
    using AddComponent = std::function<void(SceneObject&)>;

    std::shared_ptr<const Loaded> Load(std::string_view name);
    // Load, and every component the tree names registered: "" or the error.
    std::string Check(std::string_view name);

    // Shadows a file of that name; "style" stands for the style file.
    void Define(std::string name, std::string json);
    void RegisterComponent(std::string name, AddComponent add);
    // nullptr for a name never registered.
    const AddComponent* Component(std::string_view name) const;

    // Read at the first use; empty, with an error line, when broken.
    const Style& GetStyle();

    // Forgets what was read and defined (not the registered components).
    void Reset();

private:
    std::shared_ptr<const Loaded> Read(std::string_view name);
    std::string Text(std::string_view name, std::string& error) const;

    std::map<std::string, std::string, std::less<>> defined_;
    std::map<std::string, std::shared_ptr<const Loaded>, std::less<>> cache_;
    std::map<std::string, AddComponent, std::less<>> components_;
    std::optional<Style> style_;
    std::vector<std::string> loading_;  // the include chain being read
};

}  // namespace Tarvic::Engine
