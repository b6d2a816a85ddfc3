/*
 * Gives each test a fresh model and short ways to reach and alter its records. SetUp prepares the
 * base environment, clears process-wide state and installs an empty model, which NewWorld fills
 * through the shared world builder. Record lookups go through the global model on each call, so
 * they follow a test that replaces it. Force and the refresh probe set statuses without running
 * game operations, while the remaining helpers set up texts and analytics or read back what was
 * recorded.
 */
#include "tests/model/ModelTestFixture.h"

#include "model/GameModelStorage.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/Services.h"
#include "platform/backends/AnalyticsBackend.h"
#include "services/AnalyticsReporter.h"
#include "services/LocalizationManager.h"
#include "tests/support/World.h"

namespace Tarvic::Testing {

using Core::GlobalRepository;

void ModelTest::SetUp() {
    TestEnvironment::SetUp();
    ResetStatics();
    GlobalRepository::GameModel = std::make_unique<GameModel>();
}

void ModelTest::TearDown() {
    // The statics go first because the localization instance pointer may refer to the manager
    // owned by this fixture. Freeing the manager before that would leave the pointer dangling.
    ResetStatics();
    localization_.reset();
    TestEnvironment::TearDown();
}

void ModelTest::ResetStatics() {
    // Static events outlive a test, and their handlers may capture its local variables, so they
    // are emptied between tests.
    GameModel::PopulationChanged.Clear();
    GameModel::FoodIncomeChanged.Clear();
    BuildingUpgrade::BuildingUpgradeStatusChanged.Clear();
    Memdra::Localization::LocalizationManager::UpdateLocale.Clear();
    Memdra::Localization::LocalizationManager::instance = nullptr;
    Memdra::Analytics::AnalyticsReporter::Reset();
    Platform::AnalyticsBackend::Reset();
    GlobalRepository::GameModel.reset();
    GlobalRepository::EventsPool.reset();
    GlobalRepository::testSpeedMultiplyer = 1.0f;
    Core::Model::GameModelStorage::ForgetRun();
}

Core::Model::GameModel& ModelTest::NewWorld() {
    // The qualifier selects the free function; a plain NewWorld would find this member and its own
    // signature.
    return Testing::NewWorld(WorldState::Created);
}

// Needs a model that already holds the label, so call it after NewWorld() or Init(). The same goes
// for the building and activity lookups.
Core::Model::Tech& ModelTest::TechOf(T label) {
    Tech* tech = Model().GetTechnologyByLabel(label);
    EXPECT_NE(tech, nullptr);
    return *tech;
}

Core::Model::Building& ModelTest::BuildingOf(B label) {
    Building* building = Model().GetBuildingByLabel(label);
    EXPECT_NE(building, nullptr);
    return *building;
}

Core::Model::Activity& ModelTest::ActivityOf(A label) {
    Activity* activity = Model().GetActivityByLabel(label);
    EXPECT_NE(activity, nullptr);
    return *activity;
}

// Searches by the level number, not by position. An unknown level fails the test but still returns
// the first upgrade, so the building must have at least one.
Core::Model::BuildingUpgrade& ModelTest::UpgradeOf(B label, int level) {
    for (const auto& upgrade : BuildingOf(label).Upgrades()) {
        if (upgrade->Level() == level)
            return *upgrade;
    }
    ADD_FAILURE() << "no upgrade of level " << level;
    return *BuildingOf(label).Upgrades().front();
}

void ModelTest::Force(T label, TechStatus status) {
    // SetStored matches the field's exact type as well as its name, so the enum value is passed as
    // it is; an integer would not match.
    SetStored(TechOf(label), "status", status);
}

void ModelTest::Force(B label, BuildingStatus status) {
    SetStored(BuildingOf(label), "status", status);
}

void ModelTest::Force(BuildingUpgrade& upgrade, BuildingStatus status) {
    upgrade.SetStatus(status);
}

// Builds an event with a single effect and leaves it unstarted; the caller decides when to start
// it and whether to add it to the model.
std::shared_ptr<Core::Model::EffectEvent> ModelTest::MakeEvent(EffectEvent::EventType type,
                                                               E effect, int amount, int duration) {
    auto event = std::make_shared<EffectEvent>();
    event->SetType(type);
    event->SetDuration(duration);
    auto item = std::make_unique<Effect>();
    item->type = effect;
    item->amount = amount;
    event->Effects().push_back(std::move(item));
    return event;
}

void ModelTest::AddProductivity(int amount) {
    auto event = MakeEvent(EffectEvent::EventType::timed, E::productivity, amount, 600);
    event->StartEvent();
    Model().AddEvent(event);
}

void ModelTest::ArmRefreshProbe() {
    Force(T::gathering, TechStatus::inactive);
}

// Reading the probe does not rearm it: once gathering is active it stays so until
// ArmRefreshProbe() is called again.
bool ModelTest::RefreshProbeFired() {
    return TechOf(T::gathering).Status() == TechStatus::active;
}

bool ModelTest::SettingsFlag(const char* key) {
    // A missing key counts as false, and so does any stored value other than 1.
    return Settings().HasKey(key) && Settings().GetInt(key) == 1;
}

void ModelTest::UseTexts(const std::map<std::string, std::string>& texts) {
    const auto root = DataDir() / "texts";
    std::filesystem::create_directories(root / "Localization");
    nlohmann::json items = nlohmann::json::array();
    for (const auto& [key, value] : texts)
        items.push_back({{"key", key}, {"value", value}});
    // One text with key "a" and value "b" becomes {"items":[{"key":"a","value":"b"}]}. The
    // temporary stream closes at the end of this statement, so the file is complete before
    // SetLocale() runs.
    std::ofstream(root / "Localization" / "en_us.json") << nlohmann::json{{"items", items}}.dump();
    Platform::Services::SetAssets(std::make_shared<Platform::Assets>(
        std::vector<std::filesystem::path>{root, TARVIC_SOURCE_ASSETS}));

    localization_ = std::make_unique<Memdra::Localization::LocalizationManager>();
    localization_->SetLocale(Memdra::Localization::LocalizationManager::Locale::en_us);
    ASSERT_TRUE(localization_->GetIsReady());
    // Published last, so other code cannot see a manager whose texts are not ready. The pointer
    // only borrows; the fixture keeps ownership.
    Memdra::Localization::LocalizationManager::instance = localization_.get();
}

void ModelTest::StartAnalytics() {
    Memdra::Analytics::AnalyticsReporter::InitAnalytics();
    // Events are only accepted once the reporter is ready, so the test waits here before it goes
    // on.
    Memdra::Analytics::AnalyticsReporter::WaitForInitialization();
    ASSERT_TRUE(Memdra::Analytics::AnalyticsReporter::IsReady());
}

std::vector<std::string> ModelTest::AnalyticsEvents() {
    std::vector<std::string> events;
    for (const auto& event : Platform::AnalyticsBackend::Events()) {
        if (event.kind != Platform::AnalyticsBackend::AnalyticsKind)
            continue;
        // An event "x" with parameters a=1 and b=2 becomes "x a=1 b=2", in the order the
        // parameters are held.
        std::string text = event.name;
        for (const auto& [name, value] : event.params)
            text += " " + name + "=" + value;
        events.push_back(text);
    }
    return events;
}

// Copies the texts, so the returned list stays usable after ClearLog().
std::vector<std::string> ModelTest::LogTexts() {
    std::vector<std::string> texts;
    for (const auto& line : LogLines().Lines())
        texts.push_back(line.text);
    return texts;
}

void ModelTest::ClearLog() {
    LogLines().Clear();
}

}  // namespace Tarvic::Testing
