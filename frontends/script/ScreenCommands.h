#pragma once

#include "frontends/script/Driver.h"

namespace Tarvic::Frontends::Script {

// The scripted driver's screen commands, for the game with its screens:
//   tap NAME     tap the one shown tappable element named NAME ("Parent/NAME"
//                narrows it down), then run one frame
//   tap-all NAME tap the topmost shown element named NAME, a frame after each,
//                until none is left (close every pop-up); none is no error
//   screen       print the screen as text
//   drop FILE    offer a file for import, as one dropped on the window, then
//                run one frame
class ScreenCommands {
public:
    ScreenCommands() = delete;

    static void Add(Frontends::Script::Driver& driver);
    // The screens' views (given by the program) and these commands, for
    // Driver::Main.
    static Frontends::Script::Driver::Extension Extension(Core::GameScene::ViewsSetup views);
};

}  // namespace Tarvic::Frontends::Script
