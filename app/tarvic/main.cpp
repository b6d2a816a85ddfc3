// tarvic: the game. In a window where there is a display, else (or with
// --text) in the terminal; --screenshot draws one picture without a display.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/Game.h"
#include "frontends/terminal/TextMode.h"
#include "platform/BackgroundFileWriter.h"
#include "platform/CommandLine.h"
#include "platform/DataDirectory.h"
#include "platform/Device.h"
#include "platform/GameLock.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/Process.h"
#include "platform/Services.h"
#include "platform/backends/DesktopNotificationService.h"
#include "services/AnalyticsReporter.h"
#include "services/LocalizationManager.h"
#include "services/PushNotificationManager.h"
#include "ui/main/MainScene.h"

#ifdef TARVIC_WITH_WINDOW
#include "frontends/window/SdlError.h"
#include "frontends/window/WindowApp.h"
#endif

namespace {

using namespace Tarvic;

constexpr const char* Usage =
    "usage: tarvic [OPTIONS]\n"
    "Lead a prehistoric tribe from its first gatherings to the bronze age.\n"
    "\n"
    "  --text              play in the terminal instead of a window\n"
    "  --size WxH          window size (default: as the window was left, else as\n"
    "                      large as the screen holds)\n"
    "  --fullscreen        start in fullscreen (F11 switches)\n"
    "  --screenshot FILE   without a display: run, then write a PNG of the window\n"
    "  --frames N          frames to run before the screenshot (default 1)\n"
    "  --fps               show the frame rate (for developers)\n"
    "  --data-dir DIR      keep the save and settings in DIR\n"
    "                      (default $XDG_DATA_HOME/tarvic or ~/.local/share/tarvic)\n"
    "  --notifications on|off\n"
    "                      warn on the desktop, also while the game is closed, when\n"
    "                      the tribe stops growing (on by default; the choice is kept;\n"
    "                      the warnings of what finishes are switched in the settings)\n"
    "  --language CODE     play in that language: en, de, fr, es, pt, pl, ru, tr\n"
    "                      (default: the system's at the first start; the choice is kept)\n"
    "  --notification ID   started by a click on notification ID\n"
    "  --verbose           write debug lines to the log (tarvic.log) too\n"
    "  --help, --version\n"
    "\n"
    "In the window: click or touch to tap; T, B and A open the technologies,\n"
    "buildings and activities; Tab and Shift+Tab move the focus, Enter taps it;\n"
    "Escape closes the top pop-up or screen; F11 toggles fullscreen.\n";

struct Options {
    bool text = false;
    bool fullscreen = false;
    bool fps = false;
    int width = 540;
    int height = 960;
    bool sizeAsked = false;
    std::optional<std::filesystem::path> screenshot;
    std::int64_t frames = 1;
    std::optional<std::filesystem::path> dataDirectory;
    std::optional<bool> notifications;
    std::optional<int> launchedFrom;
    std::optional<Memdra::Localization::LocalizationManager::Locale> language;
};

// Status 2 stands for a request that cannot be met as given, including a screenshot that cannot be
// drawn; failures while running give 1.
int Fail(const std::string& why) {
    std::fprintf(stderr, "tarvic: %s\n%s", why.c_str(), "try tarvic --help\n");
    return 2;
}

// On failure `out` keeps its old value, because value_or falls back to it: a default survives text
// that is not a number. Ranges are left to the caller.
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
    const auto number = Platform::NumberText::Parse<T>(text);
    out = number.value_or(out);
    return number.has_value();
}

// The parser's bounds hold for both sides alike, so the different minimums are checked here:
// 90x160 passes, but 160x90 is refused because its height is under 160. Width and height are
// written only on success, never one without the other.
bool ParseSize(std::string_view text, int& width, int& height) {
    const auto size = Platform::NumberText::ParseSize(text, 1, 8192);
    if (!size || size->width < 90 || size->height < 160)
        return false;
    width = size->width;
    height = size->height;
    return true;
}

// Desktop notifications, shown by the waiter installed beside the game. While
// the switch is off nothing is scheduled, so no waiter starts; switched on in
// the game, the next schedule starts one.
std::shared_ptr<Platform::NotificationService> DesktopNotifications(
    const Options& options, const std::filesystem::path& data) {
    Platform::DesktopNotificationService::Options desktop;
    desktop.waiter = Platform::Process::OwnExecutable().parent_path() / "tarvic-notify";
    desktop.launchedFrom = options.launchedFrom;
    return Platform::DesktopNotificationService::ForGame(data, Platform::Now(), desktop);
}

#ifdef TARVIC_WITH_WINDOW
Frontends::Window::WindowApp::Options WindowOptions(const Options& options) {
    Frontends::Window::WindowApp::Options window;
    window.window.width = options.width;
    window.window.height = options.height;
    window.window.fullscreen = options.fullscreen;
    window.window.placed = true;
    window.window.sizeAsked = options.sizeAsked;
    window.screenshot = options.screenshot;
    window.frames = options.frames;
    window.pictureCache = Platform::CacheDirectory() / "pictures";
    return window;
}
#endif

// Builds the game once and hands it to one front end, whose result becomes the exit status. main
// must have installed the device first and keep it alive until this returns.
int Play(const Options& options) {
    // The flag is copied into the callback, so the callback does not depend on how long `options`
    // lives.
    Core::Game game([fps = options.fps](Engine::Scene& scene, Core::GameScene& objects) {
        Scripts::UI::MainScene::Setup(scene, objects);
        Scripts::UI::MainScene::ShowFps(scene, fps);
    });
    // The opening of the notification is reported on the first frame; the
    // analytics check is local and quick, so wait for it rather than drop
    // the report of the launch the player clicked.
    if (options.launchedFrom)
        game.onLaunched = [] { Memdra::Analytics::AnalyticsReporter::WaitForInitialization(); };
#ifdef TARVIC_WITH_WINDOW
    if (!options.text) {
        // Declared outside the try so that opening the window and running the game fail
        // differently: if it cannot open, the pointer stays null and the terminal takes over; an
        // error during Run ends the program instead.
        std::unique_ptr<Frontends::Window::WindowApp> window;
        try {
            window = std::make_unique<Frontends::Window::WindowApp>(WindowOptions(options));
        } catch (const Frontends::Window::SdlError& error) {
            // Text in a terminal is no substitute for a picture, so a screenshot request fails
            // here rather than falling back.
            if (options.screenshot)
                return Fail(std::string("cannot draw the screenshot: ") + error.what());
            std::fprintf(stderr, "tarvic: %s; playing in the terminal\n", error.what());
        }
        if (window) {
            try {
                return window->Run(game);
            } catch (const Frontends::Window::SdlError& error) {
                // The game has already been handed to the window by now, so it is not started a
                // second time in the terminal.
                std::fprintf(stderr, "tarvic: %s\n", error.what());
                return 1;
            }
        }
    }
#else
    // Checked before the terminal fallback below, which would otherwise start a game to play
    // instead of writing the file.
    if (options.screenshot)
        return Fail("this tarvic was built without its window; no screenshots");
    if (!options.text)
        std::fputs("tarvic: built without its window; playing in the terminal\n", stderr);
#endif
    return Frontends::Terminal::TextMode::Run(game, std::cin, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    Platform::CommandLine line("tarvic", Usage);
    line.Flag("--text", [&] { options.text = true; })
        .Flag("--verbose", [] { Platform::Log::SetDebugEnabled(true); })
        .Flag("--fullscreen", [&] { options.fullscreen = true; })
        .Flag("--fps", [&] { options.fps = true; })
        .Value("--size", "takes WxH, from 90x160 to 8192x8192",
               [&](std::string_view size) {
                   return options.sizeAsked = ParseSize(size, options.width, options.height);
               })
        .Value("--screenshot", "takes a file name",
               [&](std::string_view file) {
                   options.screenshot = std::filesystem::path(file);
                   return !file.empty();
               })
        .Value("--frames", "takes a count from 0 to 1000000",
               [&](std::string_view frames) {
                   return ParseNumber(frames, options.frames) && options.frames >= 0 &&
                          options.frames <= 1'000'000;
               })
        .Value("--notifications", "takes on or off",
               [&](std::string_view choice) {
                   options.notifications = choice == "on";
                   return choice == "on" || choice == "off";
               })
        .Value("--language", "takes " + Memdra::Localization::LocalizationManager::LanguageCodes(),
               [&](std::string_view code) {
                   options.language = Memdra::Localization::LocalizationManager::FindLocale(code);
                   return options.language.has_value();
               })
        .Value("--notification", "takes a notification number",
               [&](std::string_view id) {
                   int parsed = 0;
                   if (!ParseNumber(id, parsed) || parsed < 1)
                       return false;
                   options.launchedFrom = parsed;
                   return true;
               })
        .Value("--data-dir", "takes a directory", [&](std::string_view directory) {
            options.dataDirectory = std::filesystem::path(directory);
            return !directory.empty();
        });
    if (const auto status = line.Read(argc, argv, std::cout, std::cerr))
        return *status;
    if (options.text && options.screenshot)
        return Fail("--screenshot draws the window; it does not go with --text");
#ifdef TARVIC_WINDOW_PROGRAM
    if (!options.text) {
        // The window is a program of its own: the terminal game loads none of
        // its libraries. Beside this one in the build, installed apart.
        const std::filesystem::path here = Platform::Process::OwnExecutable().parent_path();
        for (const std::filesystem::path& window :
             {here / TARVIC_WINDOW_PROGRAM, here / TARVIC_WINDOW_FROM_BINDIR}) {
            ::execv(window.c_str(), argv);
        }
        const std::string why = std::strerror(errno);
        if (options.screenshot)
            return Fail("cannot draw the screenshot: the window program cannot start: " + why);
        std::fprintf(stderr,
                     "tarvic: the window program cannot start (%s); playing in the terminal\n",
                     why.c_str());
        options.text = true;
    }
#endif
    try {
        Platform::Device::Options device;
        device.dataDirectory = options.dataDirectory;
        device.holdGameLock = true;
        // Saves go to the disk on a thread of their own: a busy disk never
        // stalls a frame.
        device.fileWriter = std::make_shared<Platform::BackgroundFileWriter>();
        device.installNotifications = [&options](const std::filesystem::path& data) {
            Platform::Services::SetNotifications(DesktopNotifications(options, data));
        };
        const Platform::Device installed(std::move(device));
        if (options.notifications)
            PushNotificationManager::SetNotificationsEnabled(*options.notifications);
        if (options.language)
            Memdra::Localization::LocalizationManager::ChooseAtStart(*options.language);
        return Play(options);
    } catch (const Platform::GameLock::AlreadyRunning& running) {
        std::fprintf(stderr, "%s\n", running.what());
        // The player meant to play: the game that runs comes to the front.
        if (!options.text && !options.screenshot)
            Platform::GameLock::AskToShow(running.Directory());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarvic: %s\n", error.what());
        return 1;
    }
}
