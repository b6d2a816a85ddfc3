// The window module's one entry (see ScreenshotModule): the window's drawing
// of the scene of the program that loaded it.
#include <cstring>
#include <exception>
#include <new>
#include <type_traits>

#include "frontends/script/ScreenshotModule.h"
#include "frontends/script/WindowScreenshot.h"

extern "C" [[gnu::visibility("default")]] int TarvicDrawScreenshot(Tarvic::Engine::Scene* scene,
                                                                   int width, int height,
                                                                   const char* file, char* error,
                                                                   unsigned long errorSize) {
    // Nothing is thrown across the module's edge.
    const auto fail = [&](const char* why) {
        if (errorSize > 0) {
            std::strncpy(error, why, errorSize - 1);
            error[errorSize - 1] = '\0';
        }
        return 1;
    };
    try {
        Tarvic::Frontends::Script::WindowScreenshot::Draw(*scene, width, height, file);
        return 0;
    } catch (const std::bad_alloc&) {
        return fail("not enough memory to draw the screenshot");
    } catch (const std::exception& failure) {
        return fail(failure.what());
    }
}

static_assert(std::is_same_v<decltype(&TarvicDrawScreenshot),
                             Tarvic::Frontends::Script::ScreenshotModule::Entry>);
