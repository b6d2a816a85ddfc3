// tarvic-cli: the game scene headless on a fake clock, driven by a script.
#include <iostream>

#include "core/Driver.h"
#include "ui/main/ScreenCommands.h"

int main(int argc, char** argv) {
    // The screens add their views and the "tap" and "screen" commands.
    const auto extension = Tarvic::Scripts::UI::ScreenCommands::Extension();
    return Tarvic::Core::Driver::Main(argc, argv, std::cin, std::cout, extension);
}
