#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/GlobalRepository.h"
#include "model/EventsPool.h"
#include "model/GameModel.h"
#include "services/LocalizationManager.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Testing {

// Sets one stored field by name, the way the save file reader does; lets a
// test put a record into a state without running its operations.
template <typename Value>
class StoredFieldWriter {
public:
    StoredFieldWriter(std::string_view name, Value value) : name_(name), value_(value) {}
    template <typename Stored>
    void Field(std::string_view name, Stored& field) {
        if constexpr (std::is_same_v<Stored, Value>) {
            if (name == name_) {
                field = value_;
                found_ = true;
            }
        }
    }
    bool Found() const { return found_; }

private:
    std::string_view name_;
    Value value_;
    bool found_ = false;
};

// Reads one stored field by name.
template <typename Value>
class StoredFieldReader {
public:
    explicit StoredFieldReader(std::string_view name) : name_(name) {}
    template <typename Stored>
    void Field(std::string_view name, Stored& field) {
        if constexpr (std::is_same_v<Stored, Value>) {
            if (name == name_)
                value_ = field;
        }
    }
    Value value_{};

private:
    std::string_view name_;
};

// Collects the stored field names in declaration order.
class StoredFieldNames {
public:
    template <typename Stored>
    void Field(std::string_view name, Stored&) {
        names.emplace_back(name);
    }
    std::vector<std::string> names;
};

template <typename Record, typename Value>
void SetStored(Record& record, std::string_view name, Value value) {
    StoredFieldWriter<Value> writer(name, value);
    record.StoredFields(writer);
    ASSERT_TRUE(writer.Found()) << "no stored field " << name;
}

template <typename Value, typename Record>
Value GetStored(Record& record, std::string_view name) {
    StoredFieldReader<Value> reader(name);
    record.StoredFields(reader);
    return reader.value_;
}

// Each test gets an empty model in the global repository (NewWorld() fills
// it with the starting content), the fake clock, seeded generator and fresh
// settings of TestEnvironment, and leaves every static event and singleton
// as a fresh launch has them.
class ModelTest : public TestEnvironment {
protected:
    using GameModel = Core::Model::GameModel;
    using Tech = Core::Model::Tech;
    using Building = Core::Model::Building;
    using BuildingUpgrade = Core::Model::BuildingUpgrade;
    using Activity = Core::Model::Activity;
    using BucketItem = Core::Model::BucketItem;
    using Effect = Core::Model::Effect;
    using EffectEvent = Core::Model::EffectEvent;
    using EventsPool = Core::Model::EventsPool;
    using Requirements = Core::Model::Requirements;
    using Resource = Core::Model::Resource;
    using ResourceInventory = Core::Model::ResourceInventory;
    using Item = Core::Model::ResourceInventory::ResourceInventoryItem;
    using T = Tech::TechLabel;
    using B = Building::BuildingLabel;
    using A = Activity::ActivityLabel;
    using R = Resource::ResourceLabel;
    using E = Effect::EffectType;
    using TechStatus = Tech::TechStatus;
    using BuildingStatus = Building::BuildingStatus;
    using ActivityStatus = Activity::ActivityStatus;

    void SetUp() override;
    void TearDown() override;

    GameModel& Model() { return *Core::GlobalRepository::GameModel; }
    // The starting world, built into the repository's model.
    GameModel& NewWorld();

    Tech& TechOf(T label);
    Building& BuildingOf(B label);
    Activity& ActivityOf(A label);
    BuildingUpgrade& UpgradeOf(B label, int level);
    int Stock(R label) { return Model().ResourceInventory().GetAmount(label); }

    // Statuses put in place directly, as a loaded save would hold them.
    void Force(T label, TechStatus status);
    void Force(B label, BuildingStatus status);
    void Force(BuildingUpgrade& upgrade, BuildingStatus status);

    // Adds an event that carries the given productivity to the active list.
    void AddProductivity(int amount);
    static std::shared_ptr<EffectEvent> MakeEvent(EffectEvent::EventType type, E effect, int amount,
                                                  int duration = 0);

    // A status refresh is seen by an inactive `gathering` (no requirements)
    // turning active; Arm puts it back to inactive.
    void ArmRefreshProbe();
    bool RefreshProbeFired();

    bool SettingsFlag(const char* key);

    // Installs a live localization service with exactly these texts.
    void UseTexts(const std::map<std::string, std::string>& texts);

    // Starts the analytics reporter and waits until it takes events.
    void StartAnalytics();
    // Events logged since StartAnalytics: "name" or "name label=value".
    std::vector<std::string> AnalyticsEvents();

    // Log lines written since the last call of ClearLog, in order.
    std::vector<std::string> LogTexts();
    void ClearLog();

private:
    static void ResetStatics();
    std::unique_ptr<Memdra::Localization::LocalizationManager> localization_;
};

}  // namespace Tarvic::Testing
