#include "frontends/shared/FrontEndConfig.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/JsonReader.h"
#include "engine/Templates.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace Tarvic::Frontends::Shared {

namespace {

// Sizes in reference units; larger ones are taken for a mistake.
constexpr double MaxSize = 1000.0;

}  // namespace

bool FrontEndConfig::Parse(std::string_view json, FrontEndConfig& out, std::string& error) {
    // Read into a copy: a broken file changes nothing.
    FrontEndConfig config = out;
    try {
        const nlohmann::json document = Engine::JsonReader::Parse(json);
        const Engine::Style& style = Engine::Templates::GetStyle();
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
             [&](const Engine::JsonReader& keys) {
                 config.shortcuts.clear();
                 keys.ForEachMember(
                     [&](const std::string& keyName, const Engine::JsonReader& path) {
                         const std::optional<std::string> name = KeyName(keyName);
                         if (!name)
                             path.Fail("no such key");
                         if (path.String().empty())
                             path.Fail("must be an element name");
                         config.shortcuts[*name] = path.String();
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
            {"tabs",
             [&](const Engine::JsonReader& tabs) {
                 const auto name = [](std::string& field) {
                     return [&field](const Engine::JsonReader& value) {
                         if (value.String().empty())
                             value.Fail("must be an element name");
                         field = value.String();
                     };
                 };
                 const auto key = [](std::string& field) {
                     return [&field](const Engine::JsonReader& value) {
                         const std::optional<std::string> keyName = KeyName(value.String());
                         if (!keyName)
                             value.Fail("no such key");
                         field = *keyName;
                     };
                 };
                 tabs.Read({
                     {"row", name(config.tabRow)},
                     {"selected", name(config.tabSelected)},
                     {"previous", key(config.previousTabKey)},
                     {"next", key(config.nextTabKey)},
                 });
             }},
            {"start",
             [&](const Engine::JsonReader& start) {
                 const auto names = [](std::vector<std::string>& field, const char* what) {
                     return [&field, what](const Engine::JsonReader& list) {
                         field.clear();
                         list.ForEachItem(what, [&field](const Engine::JsonReader& name) {
                             if (name.String().empty())
                                 name.Fail("must be an element name");
                             field.push_back(name.String());
                         });
                     };
                 };
                 start.Read({
                     {"key",
                      [&](const Engine::JsonReader& value) {
                          const std::optional<std::string> keyName = KeyName(value.String());
                          if (!keyName)
                              value.Fail("no such key");
                          config.startKey = *keyName;
                      }},
                     {"buttons", names(config.startButtons, "buttons")},
                     {"selected", names(config.selectedMarks, "marks")},
                 });
             }},
            {"pad",
             [&](const Engine::JsonReader& pad) {
                 const auto seconds = [](float& field) {
                     return [&field](const Engine::JsonReader& value) {
                         field = value.Number(0.01, 5.0);
                     };
                 };
                 pad.Read({
                     {"buttons",
                      [&](const Engine::JsonReader& buttons) {
                          config.padButtons.clear();
                          buttons.ForEachMember([&](const std::string& button,
                                                    const Engine::JsonReader& action) {
                              if (!IsPadButton(button))
                                  action.Fail("no such pad button");
                              if (!IsPadAction(action.String()))
                                  action.Fail(
                                      "must be tap, close, start, previousTab, nextTab or a key");
                              config.padButtons[button] = action.String();
                          });
                      }},
                     {"deadZone",
                      [&](const Engine::JsonReader& value) {
                          config.padDeadZone = value.Number(0.05, 0.95);
                      }},
                     {"repeatDelay", seconds(config.padRepeatDelay)},
                     {"repeatEvery", seconds(config.padRepeatEvery)},
                 });
             }},
            {"colours",
             [&](const Engine::JsonReader& colours) {
                 colours.Read({
                     {"letterbox", colour(config.style.letterbox)},
                     {"screen", colour(config.style.screen)},
                     {"focus", colour(config.style.focus)},
                     {"focusInner", colour(config.style.focusInner)},
                     {"pressed", colour(config.style.pressed)},
                     {"disabled", colour(config.style.disabled)},
                     {"placeholder", colour(config.style.placeholder)},
                     {"placeholderMark", colour(config.style.placeholderMark)},
                 });
             }},
            {"focusWidth", size(config.style.focusWidth)},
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

FrontEndConfig FrontEndConfig::Load() {
    FrontEndConfig config;
    const std::string text = Platform::Services::GetAssets().LoadText("frontends");
    if (text.empty())
        return config;  // the loader has said why
    std::string error;
    if (!Parse(text, config, error))
        Platform::Log::Error("front ends: frontends: " + error);
    return config;
}

bool FrontEndConfig::IsPadButton(std::string_view name) {
    static const char* const Buttons[] = {
        "A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "RightShoulder"};
    for (const char* button : Buttons) {
        if (name == button)
            return true;
    }
    return false;
}

bool FrontEndConfig::IsPadAction(std::string_view action) {
    return action == "tap" || action == "close" || action == "start" || action == "previousTab" ||
           action == "nextTab" || (action.size() == 1 && KeyName(action).has_value());
}

std::string FrontEndConfig::PadActionFor(std::string_view button) const {
    const auto it = padButtons.find(std::string(button));
    return it != padButtons.end() ? it->second : std::string();
}

std::string FrontEndConfig::ShortcutFor(std::string_view keyName) const {
    const std::optional<std::string> name = KeyName(keyName);
    if (!name)
        return {};
    const auto it = shortcuts.find(*name);
    return it != shortcuts.end() ? it->second : std::string();
}

std::optional<std::string> FrontEndConfig::KeyName(std::string_view name) {
    auto lower = [](std::string_view text) {
        std::string out(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    };
    if (name.size() == 1) {
        const char c = name.front();
        if (c >= 'a' && c <= 'z')
            return std::string(1, static_cast<char>(c - 'a' + 'A'));
        if (c > ' ' && c < 127)
            return std::string(1, c);
        return std::nullopt;
    }
    const std::string wanted = lower(name);
    if (wanted.size() >= 2 && wanted.size() <= 3 && wanted.front() == 'f') {
        int number = 0;
        for (const char c : wanted.substr(1)) {
            if (c < '0' || c > '9')
                return std::nullopt;
            number = number * 10 + (c - '0');
        }
        if (number >= 1 && number <= 24 && wanted[1] != '0')
            return "F" + std::to_string(number);
        return std::nullopt;
    }
    static const char* const Named[] = {"Space",    "Return", "Tab",   "Escape", "Backspace",
                                        "Delete",   "Insert", "Home",  "End",    "PageUp",
                                        "PageDown", "Left",   "Right", "Up",     "Down"};
    for (const char* known : Named) {
        if (lower(known) == wanted)
            return std::string(known);
    }
    return std::nullopt;
}

}  // namespace Tarvic::Frontends::Shared
