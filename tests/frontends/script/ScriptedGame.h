#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "engine/TapRouter.h"
#include "engine/Templates.h"
#include "frontends/script/Driver.h"
#include "frontends/script/ScreenCommands.h"
#include "platform/DateTime.h"
#include "ui/main/MainScene.h"

namespace Tarvic::Frontends::Script {

// The scripted driver in process, as the driver tests and the screens' audits
// play it: the game on its screens from a fixed moment, lines run as a script
// runs them. It holds the driver as a unique_ptr does (`game->Clock()`,
// `game.reset()`), so a fixture of any base can keep one.
class ScriptedGame {
public:
    // The game with its screens, started at the local time `when` with `seed`.
    static Driver::Options OnTheScreens(std::optional<Platform::DateTime> when,
                                        std::uint64_t seed) {
        Driver::Options options;
        options.clock = when;
        options.seed = seed;
        options.views = &Scripts::UI::MainScene::Setup;
        return options;
    }
    // The moment most driver tests start at (a Monday noon), seed 42.
    static Driver::Options OnTheScreens() {
        return OnTheScreens(
            Platform::DateTime::FromIsoString("2026-06-15T12:00:00", Platform::DateTimeKind::Local),
            42);
    }

    // Starts a driver (quitting the one before) with the screen commands.
    void Start(Driver::Options options) {
        driver_.reset();
        driver_ = std::make_unique<Driver>(std::move(options));
        ScreenCommands::Add(*driver_);
    }
    // Quits the game as the program does.
    void reset() { driver_.reset(); }

    // What one script line prints.
    std::string Run(const std::string& line) {
        std::ostringstream out;
        driver_->Execute(line, out);
        return out.str();
    }
    // Why a line that must fail failed; a test failure when it worked.
    std::string Failure(const std::string& line) {
        try {
            Run(line);
        } catch (const Driver::CommandError& error) {
            return error.what();
        }
        ADD_FAILURE() << line << " worked";
        return {};
    }
    // Taps through the four steps of the guide a first start shows.
    void PastTheGuide() {
        for (int step = 0; step < 4; ++step)
            Run("tap NextButton");
    }
    // A tappable element of that name is shown.
    bool Shows(std::string_view name) const {
        return static_cast<bool>(
            Engine::TapRouter::FindTappable(driver_->GetGame().GetScene().Root(), name));
    }

    Driver* operator->() const { return driver_.get(); }
    Driver& operator*() const { return *driver_; }
    explicit operator bool() const { return driver_ != nullptr; }

private:
    std::unique_ptr<Driver> driver_;
};

// A test of the driver on the game's screens: a test (or its SetUp) starts
// the game, plays lines, and the game quits after it.
class ScriptedGameTest : public ::testing::Test {
protected:
    void TearDown() override {
        driver.reset();
        Engine::Templates::Reset();
    }

    void Start(Driver::Options options = ScriptedGame::OnTheScreens()) {
        driver.Start(std::move(options));
    }
    std::string Execute(const std::string& line) { return driver.Run(line); }
    std::string Failure(const std::string& line) { return driver.Failure(line); }
    void PastTheGuide() { driver.PastTheGuide(); }
    bool Shows(std::string_view name) const { return driver.Shows(name); }

    ScriptedGame driver;
};

}  // namespace Tarvic::Frontends::Script
