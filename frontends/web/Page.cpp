#include "frontends/web/Page.h"

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>

#include "frontends/web/Bridge.h"
#include "frontends/web/WebApp.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "platform/Base64.h"
#include "platform/DateTime.h"
#include "platform/LanguageRules.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "services/LocalizationManager.h"

namespace Tarvic::Frontends::Web {

namespace {

WebApp& App() {
    static WebApp app;
    return app;
}

Core::GameScene::ViewsSetup& Views() {
    static Core::GameScene::ViewsSetup views;
    return views;
}

// Frames come with the browser's animation frames while anything moves. An
// unchanged screen drops to a few frames a second from a timer: each
// animation frame the browser prepares costs it more than the whole game's
// step, and a screen that does not move needs none. The first change, or any
// input, brings the animation frames back.
constexpr int UnchangedFramesBeforeSlowing = 10;
constexpr int SlowFrameMilliseconds = 250;
bool slow = false;
int unchanged = 0;

void Loop();

// From the page's input, between frames: the timer's next frame may be a
// quarter of a second away, so the loop starts again on animation frames,
// and what the input changed is stepped and drawn now.
void Quicken() {
    unchanged = 0;
    if (!slow)
        return;
    slow = false;
    emscripten_cancel_main_loop();
    emscripten_set_main_loop(&Loop, 0, false);
    App().Frame();
}

void Loop() {
    if (App().Frame()) {
        unchanged = 0;
        if (slow) {
            // Within the loop: its next frame is already an animation frame.
            slow = false;
            emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        }
        return;
    }
    if (!slow && ++unchanged >= UnchangedFramesBeforeSlowing) {
        slow = true;
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, SlowFrameMilliseconds);
    }
}

}  // namespace

void Page::Run(Core::GameScene::ViewsSetup views) {
    Views() = std::move(views);
    Bridge::Add("screen", [](std::string_view) { return App().ScreenText(); });
    Bridge::Add("rect", [](std::string_view path) { return App().ElementRect(path); });
    Bridge::Add("draws", [](std::string_view) { return std::to_string(App().Draws()); });
    Bridge::Add("frames", [](std::string_view) { return std::to_string(App().Frames()); });
    Bridge::Add("frame-cost", [](std::string_view frames) {
        return App().FrameCost(std::stoi(std::string(frames)));
    });
    Bridge::Add("mirror-cost", [](std::string_view frames) {
        return App().MirrorCost(std::stoi(std::string(frames)));
    });
    Bridge::Add("time-at", [](std::string_view milliseconds) {
        return WebApp::TimeAt(std::stoll(std::string(milliseconds)));
    });
    Bridge::Add("redraw", [](std::string_view) {
        App().Invalidate();
        Quicken();
        return std::string();
    });
    // A save's bytes (base64) as the game would read them: "ok <its moment,
    // unix ms>" or "unreadable: <why>". The kill test asks it about what the
    // browser kept; the page has no save inspector of its own.
    Bridge::Add("save-check", [](std::string_view text) {
        std::string error;
        const auto bytes = Platform::Base64::Decode(text, &error);
        if (!bytes)
            return "unreadable: " + error;
        const auto model = Core::Model::GameModelStorage::ReadBytes(*bytes, &error);
        if (model == nullptr)
            return "unreadable: " + error;
        const std::int64_t ticks = model->PointsProcessorLastTick().ToUniversalTime().Ticks();
        return "ok " + std::to_string((ticks - Platform::DateTime::UnixEpochTicks) / 10'000);
    });
    // What the page saw go wrong (its storage, a picture) goes in the game's log.
    Bridge::Add("log-error", [](std::string_view text) {
        Platform::Log::Error("page: " + std::string(text));
        return std::string();
    });
    Bridge::Add("log-info", [](std::string_view text) {
        Platform::Log::Info("page: " + std::string(text));
        return std::string();
    });
    // The page's own messages, in the game's language.
    Bridge::Add("text", [](std::string_view key) {
        const auto* texts = Memdra::Localization::LocalizationManager::instance;
        return texts != nullptr ? texts->GetLocalizedValue(std::string(key), true) : std::string();
    });
    Bridge::Add("language", [](std::string_view) {
        const auto* texts = Memdra::Localization::LocalizationManager::instance;
        return texts != nullptr ? texts->GetCurrentLanguageTag() : std::string();
    });
    // The language rules as the module asks them ({"what", "locale", "text", "n"}).
    Bridge::Add("language-rules", [](std::string_view question) {
        const auto asked = nlohmann::json::parse(question);
        const auto& rules = Platform::Services::GetLanguageRules();
        const std::string what = asked.at("what");
        const std::string locale = asked.at("locale");
        if (what == "upper")
            return rules.Upper(asked.at("text").get<std::string>(), locale);
        const std::int64_t n = asked.at("n");
        if (what == "plural")
            return std::string(Platform::LanguageRules::PluralName(rules.PluralOf(n, locale)));
        return what == "integer" ? rules.Integer(n, locale) : rules.Compact(n, locale);
    });
    // On requestAnimationFrame: the browser's display rate, and nothing while hidden.
    emscripten_set_main_loop(&Loop, 0, false);
}

}  // namespace Tarvic::Frontends::Web

using Tarvic::Frontends::Web::App;
using Tarvic::Frontends::Web::Views;

extern "C" {

EMSCRIPTEN_KEEPALIVE void tarvic_start() {
    App().Start(Views());
}

EMSCRIPTEN_KEEPALIVE void tarvic_resize(int width, int height) {
    App().Resize(width, height);
    Tarvic::Frontends::Web::Quicken();
}

// 0 down, 1 move, 2 up, 3 cancelled, 4 a mouse over the canvas with no
// button held, 5 the mouse left it.
EMSCRIPTEN_KEEPALIVE void tarvic_pointer(int kind, float x, float y) {
    switch (kind) {
        case 4:
            App().Hover(x, y);
            break;
        case 5:
            App().HoverEnd();
            break;
        case 0:
            App().PointerDown(x, y);
            break;
        case 1:
            App().PointerMove(x, y);
            break;
        case 2:
            App().PointerUp(x, y);
            break;
        default:
            App().PointerCancel();
            break;
    }
    Tarvic::Frontends::Web::Quicken();
}

EMSCRIPTEN_KEEPALIVE void tarvic_wheel(float x, float y, float notches) {
    App().Wheel(x, y, notches);
    Tarvic::Frontends::Web::Quicken();
}

// True when the game took the key (the page then keeps it from the browser).
EMSCRIPTEN_KEEPALIVE int tarvic_key(int down, const char* key, int shift, int repeat,
                                    int modified) {
    int taken = 0;
    if (down == 0)
        App().KeyUp(key);
    else
        taken = App().KeyDown(key, shift != 0, repeat != 0, modified != 0) ? 1 : 0;
    Tarvic::Frontends::Web::Quicken();
    return taken;
}

// A gamepad's button by name, pressed (1) or let go (0); the left stick; a
// frame with a pad connected (a held direction repeats); the last pad gone.
// Seconds on the page's clock (performance.now()).
EMSCRIPTEN_KEEPALIVE void tarvic_pad_button(const char* button, int down, double seconds) {
    App().PadButton(button, down != 0, seconds);
    Tarvic::Frontends::Web::Quicken();
}

EMSCRIPTEN_KEEPALIVE void tarvic_pad_stick(float x, float y, double seconds) {
    App().PadStick(x, y, seconds);
    Tarvic::Frontends::Web::Quicken();
}

EMSCRIPTEN_KEEPALIVE void tarvic_pad_frame(double seconds) {
    if (App().PadFrame(seconds))
        Tarvic::Frontends::Web::Quicken();
}

EMSCRIPTEN_KEEPALIVE void tarvic_pad_gone() {
    App().PadGone();
}

// The mirror's element with that key (see WebApp::MirrorText) took the
// page's focus, or was pressed (a screen reader's press).
EMSCRIPTEN_KEEPALIVE void tarvic_mirror_focus(double element) {
    App().MirrorFocus(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(element)));
    Tarvic::Frontends::Web::Quicken();
}

EMSCRIPTEN_KEEPALIVE int tarvic_mirror_press(double element) {
    const bool pressed =
        App().MirrorPress(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(element)));
    Tarvic::Frontends::Web::Quicken();
    return pressed ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void tarvic_blur() {
    App().Blur();
}

EMSCRIPTEN_KEEPALIVE void tarvic_visibility(int visible) {
    if (visible != 0)
        App().Show();
    else
        App().Hide();
    Tarvic::Frontends::Web::Quicken();
}

}  // extern "C"
