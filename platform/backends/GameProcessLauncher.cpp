#include "platform/backends/GameProcessLauncher.h"

#include <cstdlib>

#include "platform/Process.h"

namespace Tarvic::Platform {

bool GameProcessLauncher::LaunchGame(int id, const std::string& activationToken,
                                     std::string* error) {
    // The desktop's token goes to the game as desktops hand it to what they
    // start (Wayland's and X11's names), so that its window may come to the
    // front; the game's own children do not inherit it.
    const bool token = !activationToken.empty();
    if (token) {
        ::setenv("XDG_ACTIVATION_TOKEN", activationToken.c_str(), 1);
        ::setenv("DESKTOP_STARTUP_ID", activationToken.c_str(), 1);
    }
    const bool started = Process::StartDetached(
        game_, {"--data-dir", dataDirectory_.string(), "--notification", std::to_string(id)},
        error);
    if (token) {
        ::unsetenv("XDG_ACTIVATION_TOKEN");
        ::unsetenv("DESKTOP_STARTUP_ID");
    }
    return started;
}

}  // namespace Tarvic::Platform
