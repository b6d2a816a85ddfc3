#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "platform/Assets.h"
#include "platform/Services.h"
#include "services/LocalizationManager.h"
#include "tests/support/TestEnvironment.h"

namespace Memdra::Localization {

// Each case writes its own localization files into an assets root of its
// own, with no manager and no handler of the locale's update left from before.
class LocalizationFilesTest : public Tarvic::Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        LocalizationManager::instance = nullptr;
        LocalizationManager::UpdateLocale.Clear();
        assetsRoot = DataDir() / "assets";
        std::filesystem::create_directories(assetsRoot / "Localization");
        Tarvic::Platform::Services::SetAssets(std::make_shared<Tarvic::Platform::Assets>(
            std::vector<std::filesystem::path>{assetsRoot}));
        scene = std::make_unique<Tarvic::Engine::Scene>();
    }

    void TearDown() override {
        scene.reset();
        LocalizationManager::UpdateLocale.Clear();
        LocalizationManager::instance = nullptr;
        TestEnvironment::TearDown();
    }

    void WriteFile(const std::string& content, const std::string& locale = "en_us") {
        std::ofstream(assetsRoot / "Localization" / (locale + ".json")) << content;
    }

    LocalizationManager& CreateManager(const std::string& name = "Localization") {
        return scene->CreateObject(name).AddComponent<LocalizationManager>();
    }

    std::filesystem::path assetsRoot;
    std::unique_ptr<Tarvic::Engine::Scene> scene;
};

}  // namespace Memdra::Localization
