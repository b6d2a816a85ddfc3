#pragma once

#include "core/GameScene.h"

namespace Tarvic::Frontends::Web {

// The module's side of the page: the animation-frame loop and the entry
// points the page's script calls (tarvic_start once the storage is read,
// then the canvas's size, the pointer, keys and visibility).
class Page {
public:
    Page() = delete;

    // Sets up the loop and the bridge's hooks for a game with these screens;
    // returns at once (the browser runs the frames).
    static void Run(Core::GameScene::ViewsSetup views);
};

}  // namespace Tarvic::Frontends::Web
