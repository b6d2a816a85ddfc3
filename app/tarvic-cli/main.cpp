// tarvic-cli: the game scene headless on a fake clock, driven by a script.
#include <iostream>

#include "frontends/script/Driver.h"
#include "frontends/script/ScreenCommands.h"
#include "ui/main/MainScene.h"

#ifdef TARVIC_WITH_WINDOW
#include "frontends/script/ScreenshotCommand.h"
#endif

namespace {

using Tarvic::Frontends::Script::Driver;

void AddCommands(Driver& driver) {
    // The screens add the "tap" and "screen" commands.
    Tarvic::Frontends::Script::ScreenCommands::Add(driver);
#ifdef TARVIC_WITH_WINDOW
    Tarvic::Frontends::Script::ScreenshotCommand::Add(driver);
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
