// tarvic-cli: the game scene headless on a fake clock, driven by a script.
#include <iostream>

#include "core/Driver.h"
#include "ui/main/ScreenCommands.h"

#ifdef TARVIC_WITH_WINDOW
#include "platform/sdl/ScreenshotCommand.h"
#endif

namespace {

using Tarvic::Core::Driver;

void AddCommands(Driver& driver) {
    // The screens add the "tap" and "screen" commands.
    Tarvic::Scripts::UI::ScreenCommands::Add(driver);
#ifdef TARVIC_WITH_WINDOW
    Tarvic::Platform::Sdl::ScreenshotCommand::Add(driver);
#else
    driver.AddCommand("screenshot", [](Driver&, const Driver::Arguments&, std::ostream&) {
        throw Driver::CommandError("this tarvic-cli was built without its window; no screenshots");
    });
#endif
}

}  // namespace

int main(int argc, char** argv) {
    Driver::Extension extension = Tarvic::Scripts::UI::ScreenCommands::Extension();
    extension.addCommands = &AddCommands;
    return Driver::Main(argc, argv, std::cin, std::cout, extension);
}
