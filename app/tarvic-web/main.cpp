// tarvic-web: the game in a browser page. The page's script reads the
// browser's storage and then starts the game; this only sets up the loop.
#include "frontends/web/Page.h"

int main() {
    Tarvic::Frontends::Web::Page::Run();
    return 0;
}
