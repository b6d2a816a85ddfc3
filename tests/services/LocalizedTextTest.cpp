#include "services/LocalizedText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/TextLabel.h"
#include "platform/Assets.h"
#include "platform/Services.h"
#include "services/LocalizationManager.h"
#include "tests/services/LocalizationFilesTest.h"

namespace Memdra::Localization {
namespace {

using Tarvic::Engine::TextLabel;

class LocalizedTextTest : public LocalizationFilesTest {
protected:
    void SetUp() override {
        LocalizationFilesTest::SetUp();
        WriteFile(R"({"items":[{"key":"place","value":"Forest"}]})");
        manager = &CreateManager();
    }

    // The label is added before LocalizedText, which must find it on the object to fill in the
    // text during its own creation.
    TextLabel& BoundLabel(const std::string& key, bool dontUppercase) {
        Tarvic::Engine::SceneObject& object = scene->CreateObject("Label " + key);
        TextLabel& label = object.AddComponent<TextLabel>();
        label.SetText("template");
        object.AddComponent<LocalizedText>(key, dontUppercase);
        return label;
    }

    LocalizationManager* manager = nullptr;
};

TEST_F(LocalizedTextTest, TheTextIsThereFromCreationInCapitalsUnlessToldOtherwise) {
    TextLabel& capitals = BoundLabel("place", false);
    TextLabel& asWritten = BoundLabel("place", true);
    TextLabel& missing = BoundLabel("nowhere", false);
    // A label made mid-frame is drawn before its first frame: never empty.
    EXPECT_EQ(capitals.Text(), "FOREST");
    EXPECT_EQ(asWritten.Text(), "Forest");
    EXPECT_EQ(missing.Text(), "--");

    scene->Step();
    EXPECT_EQ(capitals.Text(), "FOREST");
    EXPECT_EQ(asWritten.Text(), "Forest");
    EXPECT_EQ(missing.Text(), "--");
}

TEST_F(LocalizedTextTest, AKeyGivenAfterCreationIsShownOnTheFirstFrame) {
    Tarvic::Engine::SceneObject& object = scene->CreateObject("Late key");
    TextLabel& label = object.AddComponent<TextLabel>();
    label.SetText("template");
    // Created without a key, it has nothing to look up yet, so the label keeps its template until
    // the first Step. Capitals are the default.
    object.AddComponent<LocalizedText>().Key = "place";
    EXPECT_EQ(label.Text(), "template");
    scene->Step();
    EXPECT_EQ(label.Text(), "FOREST");
}

TEST_F(LocalizedTextTest, EveryLocaleLoadRefreshesTheLabel) {
    TextLabel& label = BoundLabel("place", true);
    scene->Step();
    WriteFile(R"({"items":[{"key":"place","value":"Old Forest"}]})");
    // Setting the same locale reads the changed file again and raises the event. The label follows
    // at once, without a Step.
    manager->SetLocale(LocalizationManager::Locale::en_us);
    EXPECT_EQ(label.Text(), "Old Forest");
}

TEST_F(LocalizedTextTest, DestroyedLabelStopsListening) {
    // Compared with a starting count, so the test does not depend on who else is subscribed.
    const std::size_t before = LocalizationManager::UpdateLocale.SubscriberCount();
    TextLabel& label = BoundLabel("place", true);
    EXPECT_EQ(LocalizationManager::UpdateLocale.SubscriberCount(), before + 1);
    scene->Step();
    // Destroy only marks the object; the Step after it removes it and ends the subscription. The
    // label reference must not be used after that Step.
    label.Owner().Destroy();
    scene->Step();
    EXPECT_EQ(LocalizationManager::UpdateLocale.SubscriberCount(), before);
    manager->SetLocale(LocalizationManager::Locale::en_us);  // must not touch the gone label
}

TEST_F(LocalizedTextTest, ObjectWithoutALabelIsLoggedAndLeftAlone) {
    // There is no text label for it to write to. The Step gives the component its first frame
    // before the log is searched for a line that names the object.
    scene->CreateObject("Bare").AddComponent<LocalizedText>("place");
    scene->Step();
    bool logged = false;
    for (const auto& line : LogLines().Lines())
        logged = logged || line.text.find("no text label on Bare") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace Memdra::Localization
