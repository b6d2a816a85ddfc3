#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/backends/NotificationWaiter.h"

namespace Tarvic::Platform {

// Starts the game as a detached program: GAME --data-dir DIR --notification ID.
class GameProcessLauncher final : public NotificationWaiter::GameLauncher {
public:
    GameProcessLauncher(std::filesystem::path game, std::filesystem::path dataDirectory)
        : game_(std::move(game)), dataDirectory_(std::move(dataDirectory)) {}

    bool LaunchGame(int id, const std::string& activationToken, std::string* error) override;

private:
    std::filesystem::path game_;
    std::filesystem::path dataDirectory_;
};

}  // namespace Tarvic::Platform
