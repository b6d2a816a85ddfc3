#include "frontends/script/ScreenshotModule.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Log.h"

namespace Tarvic::Frontends::Script {

ScreenshotModule::ScreenshotModule(std::vector<std::filesystem::path> places)
    : places_(std::move(places)) {}

// Kept loaded to the end: SDL's libraries may hold threads and handlers.
ScreenshotModule::~ScreenshotModule() = default;

void ScreenshotModule::Load() {
    std::string why = "no place to look for it";
    for (const std::filesystem::path& place : places_) {
        handle_ = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ != nullptr)
            break;
        why = ::dlerror();
    }
    if (handle_ == nullptr)
        throw std::runtime_error("cannot draw screenshots: the window module does not load (" +
                                 why + ")");
    entry_ = reinterpret_cast<Entry>(::dlsym(handle_, EntryName));
    if (entry_ == nullptr)
        throw std::runtime_error(std::string("cannot draw screenshots: the window module has no ") +
                                 EntryName);
    Platform::Log::Debug("screenshots: the window module is loaded");
}

void ScreenshotModule::Draw(Engine::Scene& scene, int width, int height,
                            const std::filesystem::path& file) {
    if (entry_ == nullptr)
        Load();
    char error[1024] = {};
    if (entry_(&scene, width, height, file.c_str(), error, sizeof error) != 0)
        throw std::runtime_error(error);
}

}  // namespace Tarvic::Frontends::Script
