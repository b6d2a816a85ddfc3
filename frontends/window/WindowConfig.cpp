#include "frontends/window/WindowConfig.h"

#include <SDL.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/Templates.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace Tarvic::Frontends::Window {

namespace {

using Json = nlohmann::json;

struct Problem {
    std::string where;
};

void ReadColour(const Json& colours, const char* name, Engine::Colour& out) {
    const auto it = colours.find(name);
    if (it == colours.end())
        return;
    if (!it->is_string())
        throw Problem{std::string("colours.") + name + ": not a text"};
    const auto colour = Engine::Templates::GetStyle().ResolveColour(it->get<std::string>());
    if (!colour)
        throw Problem{std::string("colours.") + name + ": no colour \"" + it->get<std::string>() +
                      "\""};
    out = *colour;
}

void ReadSize(const Json& root, const char* name, float& out) {
    const auto it = root.find(name);
    if (it == root.end())
        return;
    if (!it->is_number() || !(it->get<double>() >= 0.0) || it->get<double>() > 1000.0)
        throw Problem{std::string(name) + ": not a size from 0 to 1000"};
    out = it->get<float>();
}

}  // namespace

bool WindowConfig::Parse(std::string_view json, WindowConfig& out, std::string& error) {
    // Read into a copy: a broken file changes nothing.
    WindowConfig config = out;
    const Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    try {
        for (const auto& [key, value] : root.items()) {
            if (!key.empty() && key.front() == '_')
                continue;
            if (key != "shortcuts" && key != "close" && key != "colours" && key != "focusWidth" &&
                key != "scrollStep" && key != "dragThreshold")
                throw Problem{key + ": unknown key"};
        }
        if (const auto it = root.find("shortcuts"); it != root.end()) {
            if (!it->is_object())
                throw Problem{"shortcuts: not an object"};
            config.shortcuts.clear();
            for (const auto& [keyName, path] : it->items()) {
                const SDL_Keycode keycode = SDL_GetKeyFromName(keyName.c_str());
                if (keycode == SDLK_UNKNOWN)
                    throw Problem{"shortcuts." + keyName + ": no such key"};
                if (!path.is_string() || path.get<std::string>().empty())
                    throw Problem{"shortcuts." + keyName + ": not an element name"};
                config.shortcuts[keycode] = path.get<std::string>();
            }
        }
        if (const auto it = root.find("close"); it != root.end()) {
            if (!it->is_array())
                throw Problem{"close: not a list of names"};
            config.closeNames.clear();
            for (const auto& name : *it) {
                if (!name.is_string() || name.get<std::string>().empty())
                    throw Problem{"close: not a list of names"};
                config.closeNames.push_back(name.get<std::string>());
            }
        }
        if (const auto it = root.find("colours"); it != root.end()) {
            if (!it->is_object())
                throw Problem{"colours: not an object"};
            for (const auto& [name, value] : it->items()) {
                if (name != "letterbox" && name != "screen" && name != "focus" &&
                    name != "focusInner" && name != "pressed" && name != "disabled" &&
                    name != "placeholder" && name != "placeholderMark")
                    throw Problem{"colours." + name + ": unknown colour"};
            }
            ReadColour(*it, "letterbox", config.letterbox);
            ReadColour(*it, "screen", config.screen);
            ReadColour(*it, "focus", config.focus);
            ReadColour(*it, "focusInner", config.focusInner);
            ReadColour(*it, "pressed", config.pressed);
            ReadColour(*it, "disabled", config.disabled);
            ReadColour(*it, "placeholder", config.placeholder);
            ReadColour(*it, "placeholderMark", config.placeholderMark);
        }
        ReadSize(root, "focusWidth", config.focusWidth);
        ReadSize(root, "scrollStep", config.scrollStep);
        ReadSize(root, "dragThreshold", config.dragThreshold);
    } catch (const Problem& problem) {
        error = problem.where;
        return false;
    }
    out = std::move(config);
    return true;
}

WindowConfig WindowConfig::Load() {
    WindowConfig config;
    const std::string text = Platform::Services::GetAssets().LoadText("desktop/window");
    if (text.empty())
        return config;  // the loader has said why
    std::string error;
    if (!Parse(text, config, error))
        Platform::Log::Error("window: desktop/window: " + error);
    return config;
}

std::string WindowConfig::ShortcutFor(std::int32_t keycode) const {
    const auto it = shortcuts.find(keycode);
    return it != shortcuts.end() ? it->second : std::string();
}

}  // namespace Tarvic::Frontends::Window
