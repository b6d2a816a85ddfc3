// tarvic-cli: the game scene headless on a fake clock, driven by a script.
#include <iostream>
#include <memory>

#include "frontends/script/Driver.h"
#include "frontends/script/ScreenCommands.h"
#include "frontends/script/ScreenshotCommand.h"
#include "frontends/script/ScreenshotModule.h"
#include "platform/Process.h"
#include "ui/main/MainScene.h"

namespace {

using Tarvic::Frontends::Script::Driver;
using Tarvic::Frontends::Script::ScreenshotCommand;

void AddCommands(Driver& driver) {
    // The screens add the "tap" and "screen" commands.
    Tarvic::Frontends::Script::ScreenCommands::Add(driver);
#ifdef TARVIC_SCREENSHOT_MODULE
    // The window's drawing is a module of its own, loaded at the first
    // screenshot: a script without one loads no window library. Beside this
    // program in the build, installed apart.
    const auto here = Tarvic::Platform::Process::OwnExecutable().parent_path();
    auto module = std::make_shared<Tarvic::Frontends::Script::ScreenshotModule>(
        std::vector{here / TARVIC_SCREENSHOT_MODULE, here / TARVIC_SCREENSHOT_FROM_BINDIR});
    ScreenshotCommand::Add(driver, [module](auto& scene, int width, int height, const auto& file) {
        module->Draw(scene, width, height, file);
    });
#else
    driver.AddCommand("screenshot", [](Driver&, const Driver::Arguments&, std::ostream&) {
        throw Driver::CommandError("this tarvic-cli was built without its window; no screenshots");
    });
#endif
}

}  // namespace

int main(int argc, char** argv) {
    Driver::Extension extension = Tarvic::Frontends::Script::ScreenCommands::Extension(
        &Tarvic::Scripts::UI::MainScene::Setup);
    extension.addCommands = &AddCommands;
    return Driver::Main(argc, argv, std::cin, std::cout, extension);
}
