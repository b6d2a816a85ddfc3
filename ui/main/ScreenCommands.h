#pragma once

#include "core/Driver.h"

namespace Tarvic::Scripts::UI {

// The scripted driver's screen commands, for the game with its screens:
//   tap NAME     tap the one shown tappable element named NAME ("Parent/NAME"
//                narrows it down), then run one frame
//   screen       print the screen as text
class ScreenCommands {
public:
    ScreenCommands() = delete;

    static void Add(Core::Driver& driver);
    // The main scene's views and these commands, for Driver::Main.
    static Core::Driver::Extension Extension();
};

}  // namespace Tarvic::Scripts::UI
