// tarvic-web: the game in a browser page. The page's script reads the
// browser's storage and then starts the game; this only sets up the loop.
#include "frontends/web/Page.h"
#include "ui/main/MainScene.h"

int main() {
    Tarvic::Frontends::Web::Page::Run(&Tarvic::Scripts::UI::MainScene::Setup);
    return 0;
}
