#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Scene.h"
#include "engine/Templates.h"
#include "platform/Assets.h"
#include "platform/Services.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Engine::Testing {

// Templates read from tests/engine/data first, then the game's assets (for
// the shared style and the pictures); nothing read or defined outlives a test.
class TemplateFixture : public Tarvic::Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        Platform::Services::SetAssets(
            std::make_shared<Platform::Assets>(std::vector<std::filesystem::path>{
                TARVIC_SOURCE_DIR "/tests/engine/data", TARVIC_SOURCE_ASSETS}));
        Templates::Reset();
    }
    void TearDown() override {
        Templates::Reset();
        TestEnvironment::TearDown();
    }

    // The one error line about a template, or "" when there is none.
    std::string ErrorAbout(const std::string& name) {
        for (const auto& line : LogLines().Lines()) {
            if (line.level == Platform::LogLevel::Error &&
                line.text.starts_with("template \"" + name + "\""))
                return line.text;
        }
        return {};
    }

    // The component T of the element at `path` below root; a missing one ends
    // the test (and tells optimised builds the pointer is never null).
    template <typename T>
    static T& Part(const SceneObject& root, std::string_view path) {
        SceneObject* element = root.FindChild(path);
        T* component = element != nullptr ? element->GetComponent<T>() : nullptr;
        if (component == nullptr)
            throw std::logic_error("no " + std::string(path) + " with that component");
        return *component;
    }

    Scene scene;
};

}  // namespace Tarvic::Engine::Testing
