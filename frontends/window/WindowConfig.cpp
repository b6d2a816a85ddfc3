/*
 * Turns the desktop/window JSON text into window settings: key shortcuts, names for closing,
 * colours and sizes. Load starts from a default-made config and lets Parse fill it. Parse hands
 * its result over only once the whole document was accepted, so a caller ends up with either the
 * new settings or the ones it had.
 */
#include "frontends/window/WindowConfig.h"

#include <SDL.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/JsonReader.h"
#include "engine/Templates.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace Tarvic::Frontends::Window {

namespace {

// Sizes in reference units; larger ones are taken for a mistake.
constexpr double MaxSize = 1000.0;

}  // namespace

bool WindowConfig::Parse(std::string_view json, WindowConfig& out, std::string& error) {
    // Read into a copy: a broken file changes nothing.
    WindowConfig config = out;
    try {
        const nlohmann::json document = Engine::JsonReader::Parse(json);
        const Engine::Style& style = Engine::Templates::GetStyle();
        // This helper and the next each make a reader bound to one field by reference. The fields
        // belong to the local copy, which outlives the Read call that uses them.
        const auto colour = [&style](Engine::Colour& field) {
            return [&style, &field](const Engine::JsonReader& value) {
                field = style.ReadColour(value);
            };
        };
        const auto size = [](float& field) {
            return
                [&field](const Engine::JsonReader& value) { field = value.Number(0.0, MaxSize); };
        };
        Engine::JsonReader(document).Read({
            {"shortcuts",
             [&](const Engine::JsonReader& shortcuts) {
                 // A shortcuts member replaces the whole set passed in instead of adding to it.
                 config.shortcuts.clear();
                 shortcuts.ForEachMember(
                     [&](const std::string& keyName, const Engine::JsonReader& path) {
                         const SDL_Keycode keycode = SDL_GetKeyFromName(keyName.c_str());
                         // SDLK_UNKNOWN is also the keycode SDL reports for keys it cannot name,
                         // so a shortcut stored under it could fire for those.
                         if (keycode == SDLK_UNKNOWN)
                             path.Fail("no such key");
                         // ShortcutFor returns an empty string for a key without a shortcut, so an
                         // empty path could not be told from none.
                         if (path.String().empty())
                             path.Fail("must be an element name");
                         // SDL ignores case in key names: "A" and "a" both give SDLK_a, and the
                         // one visited later wins.
                         config.shortcuts[keycode] = path.String();
                     });
             }},
            {"close",
             [&](const Engine::JsonReader& close) {
                 config.closeNames.clear();
                 close.ForEachItem("names", [&](const Engine::JsonReader& name) {
                     if (name.String().empty())
                         name.Fail("must be an element name");
                     config.closeNames.push_back(name.String());
                 });
             }},
            {"colours",
             [&](const Engine::JsonReader& colours) {
                 colours.Read({
                     {"letterbox", colour(config.letterbox)},
                     {"screen", colour(config.screen)},
                     {"focus", colour(config.focus)},
                     {"focusInner", colour(config.focusInner)},
                     {"pressed", colour(config.pressed)},
                     {"disabled", colour(config.disabled)},
                     {"placeholder", colour(config.placeholder)},
                     {"placeholderMark", colour(config.placeholderMark)},
                 });
             }},
            {"focusWidth", size(config.focusWidth)},
            {"scrollStep", size(config.scrollStep)},
            {"dragThreshold", size(config.dragThreshold)},
        });
    } catch (const Engine::JsonError& problem) {
        error = problem.what();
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
    // On failure config still holds its defaults, since Parse assigns it only at the end, and
    // those are returned after the error is logged.
    if (!Parse(text, config, error))
        Platform::Log::Error("window: desktop/window: " + error);
    return config;
}

std::string WindowConfig::ShortcutFor(std::int32_t keycode) const {
    const auto it = shortcuts.find(keycode);
    return it != shortcuts.end() ? it->second : std::string();
}

}  // namespace Tarvic::Frontends::Window
