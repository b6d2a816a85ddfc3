/*
 * Turns a notification's identifier into a start of the game and passes on StartDetached's result
 * unchanged.
 */
#include "platform/backends/GameProcessLauncher.h"

#include "platform/Process.h"

namespace Tarvic::Platform {

bool GameProcessLauncher::LaunchGame(int id, std::string* error) {
    return Process::StartDetached(
        game_, {"--data-dir", dataDirectory_.string(), "--notification", std::to_string(id)},
        error);
}

}  // namespace Tarvic::Platform
