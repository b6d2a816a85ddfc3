// What a short script costs the disk: the driver's start (the launch and its
// first frame) writes each file once, a frame that changes nothing on the
// disk writes none, and the quit writes the save and the settings once more.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "engine/Templates.h"
#include "frontends/script/Driver.h"
#include "platform/Files.h"
#include "ui/main/MainScene.h"

namespace Tarvic::Frontends::Script {
namespace {

namespace Files = Platform::Files;

TEST(DriverWritesTest, AOneFrameScriptWritesEachFileAtItsStartAndItsQuitOnly) {
    std::map<std::string, int> renamed;
    Files::SetFaultInjector([&renamed](Files::WriteStep step, const std::filesystem::path& target) {
        if (step == Files::WriteStep::Rename)
            ++renamed[target.filename().string()];
        return false;
    });
    const auto writes = [&renamed] { return std::exchange(renamed, {}); };

    Driver::Options options;
    options.clock =
        Platform::DateTime::FromIsoString("2026-06-15T12:00:00", Platform::DateTimeKind::Local);
    options.seed = 42;
    options.views = &Scripts::UI::MainScene::Setup;
    auto driver = std::make_unique<Driver>(std::move(options));
    EXPECT_EQ(writes(),
              (std::map<std::string, int>{
                  {"game_model.dat", 1}, {"notifications.json", 1}, {"settings.json", 1}}));
    std::ostringstream out;
    driver->Execute("frame", out);
    EXPECT_EQ(writes(), (std::map<std::string, int>{}));
    driver.reset();
    EXPECT_EQ(writes(), (std::map<std::string, int>{{"game_model.dat", 1}, {"settings.json", 1}}));

    Files::SetFaultInjector(nullptr);
    Engine::Templates::Reset();
}

}  // namespace
}  // namespace Tarvic::Frontends::Script
