#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Tarvic::Frontends::Web {

// Calls between the page's script and the module, by name, with text both
// ways: the place for hooks such as a save's download or a file picker.
//
// From the page: `tarvic.call(name, argument)` runs the module's hook of that
// name and gives its answer (null when there is none). From the module:
// Bridge::Page(name, argument) runs the page's hook `tarvic.hooks[name]`
// (a function of one text returning text or nothing).
class Bridge {
public:
    using Hook = std::function<std::string(std::string_view argument)>;

    Bridge() = delete;

    // Replaces a hook of the same name.
    static void Add(std::string name, Hook hook);
    static void Remove(const std::string& name);
    // The module's hook; nullopt when there is none of that name. A hook that
    // throws answers nullopt too, with the reason in the log.
    static std::optional<std::string> Call(const std::string& name, std::string_view argument);
    // The page's hook; nullopt when the page has none of that name.
    static std::optional<std::string> Page(std::string_view name, std::string_view argument);
};

}  // namespace Tarvic::Frontends::Web
