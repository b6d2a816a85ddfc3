// The shipped files must answer every key the game can ask, in every
// language; a gap shows the player "--".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/PopulationManager.h"
#include "engine/Scene.h"
#include "model/Activity.h"
#include "model/Building.h"
#include "model/Effect.h"
#include "model/EffectEvent.h"
#include "model/Labels.h"
#include "model/Resource.h"
#include "model/Tech.h"
#include "services/LocalizationManager.h"
#include "tests/support/TestEnvironment.h"

namespace Memdra::Localization {
namespace {

using namespace Tarvic::Core::Model;
using Tarvic::Core::PopulationManager;

// Every key built from a family: prefix + enumerator name + suffix.
template <typename Enum>
void AddFamily(std::vector<std::string>& keys, const char* prefix,
               std::initializer_list<const char*> suffixes) {
    // Adds one key for each pair of name and suffix. For an enumerator x, the prefix "tech_" with
    // its three suffixes gives tech_x_name, tech_x_description and tech_x_full_description.
    for (const auto name : Labels::Names<Enum>()) {
        for (const char* suffix : suffixes)
            keys.push_back(prefix + std::string(name) + suffix);
    }
}

// A new enumerator that Labels::Names reports is covered without a change here. A new family or a
// new suffix has to be added by hand, or its keys go unchecked.
std::vector<std::string> EveryKeyTheGameAsks() {
    std::vector<std::string> keys;
    AddFamily<Resource::ResourceLabel>(keys, "resource_", {"_name"});
    AddFamily<Tech::TechLabel>(keys, "tech_", {"_name", "_description", "_full_description"});
    AddFamily<Building::BuildingLabel>(keys, "building_", {"_name", "_description"});
    AddFamily<Activity::ActivityLabel>(keys, "activity_",
                                       {"_label", "_description", "_place_name", "_action_title"});
    AddFamily<Effect::EffectType>(keys, "effect_", {"_description"});
    AddFamily<EffectEvent::EventLabel>(keys, "event_", {"_name", "_description"});
    // Walks the alert types by number, which needs values without gaps from 0 and populationLimit
    // as the last. A type added after it would be left out.
    for (int value = 0;
         value <= static_cast<int>(PopulationManager::PopulationAlertType::populationLimit);
         ++value) {
        const std::string name = PopulationManager::AlertTypeName(
            static_cast<PopulationManager::PopulationAlertType>(value));
        keys.push_back("push_notification_population_alert_" + name + "_title");
        keys.push_back("push_notification_population_alert_" + name + "_text");
    }
    return keys;
}

// The captions the screens' templates bind.
void AddCaptions(std::vector<std::string>& keys, const nlohmann::json& node) {
    if (node.is_object()) {
        for (const auto& [name, value] : node.items()) {
            if (name == "caption" && value.is_string())
                keys.push_back(value.get<std::string>());
            else
                AddCaptions(keys, value);
        }
    } else if (node.is_array()) {
        for (const auto& child : node)
            AddCaptions(keys, child);
    }
}

std::vector<std::string> EveryCaption() {
    std::vector<std::string> keys;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(TARVIC_SOURCE_ASSETS) + "/ui")) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        AddCaptions(keys, nlohmann::json::parse(in, nullptr, false));
    }
    return keys;
}

// A locale's texts by key, or a failure.
std::map<std::string, std::string> ReadLocale(const std::string& name) {
    std::map<std::string, std::string> values;
    std::ifstream in(std::string(TARVIC_SOURCE_ASSETS) + "/Localization/" + name + ".json");
    if (!in) {
        ADD_FAILURE() << "assets/Localization/" << name << ".json is missing";
        return values;
    }
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.contains("items") || !json["items"].is_array()) {
        ADD_FAILURE() << name << ": not a localization file";
        return values;
    }
    for (const auto& item : json["items"]) {
        if (!(item.is_object() && item.contains("key") && item["key"].is_string() &&
              item.contains("value") && item["value"].is_string())) {
            ADD_FAILURE() << name << ": " << item.dump();
            continue;
        }
        EXPECT_TRUE(values.emplace(item["key"], item["value"]).second)
            << name << ": repeated key " << item["key"];
    }
    return values;
}

// "{amount}", "{file}"...: what the game fills in.
std::set<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder(R"(\{[a-z_]+\})");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
         it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

// A plural form's base: "away_days" of "away_days_few".
std::optional<std::string> PluralBase(const std::string& key) {
    for (const char* form : {"_zero", "_one", "_two", "_few", "_many", "_other"}) {
        if (key.ends_with(form))
            return key.substr(0, key.size() - std::string_view(form).size());
    }
    return std::nullopt;
}

class LocalizationKeysTest : public Tarvic::Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        // The slot is static and can still hold a manager from an earlier test. A new manager that
        // finds it taken treats itself as a duplicate and loads nothing.
        LocalizationManager::instance = nullptr;
        scene = std::make_unique<Tarvic::Engine::Scene>();
    }
    void TearDown() override {
        // The scene goes first, so its components are destroyed while the statics and the base
        // environment are still in place.
        scene.reset();
        LocalizationManager::instance = nullptr;
        LocalizationManager::UpdateLocale.Clear();
        TestEnvironment::TearDown();
    }
    std::unique_ptr<Tarvic::Engine::Scene> scene;
};

TEST_F(LocalizationKeysTest, ShippedFileIsWellFormedWithUniqueKeysAndAValueForEveryKey) {
    // Read straight from the source tree, not through LocalizationManager, which skips malformed
    // items and keeps the first of two equal keys. Here either one has to fail the test.
    std::ifstream in(std::string(TARVIC_SOURCE_ASSETS) + "/Localization/en_us.json");
    ASSERT_TRUE(in) << "assets/Localization/en_us.json is missing";
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value that
    // the next line checks.
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_FALSE(json.is_discarded());
    ASSERT_TRUE(json.contains("items") && json["items"].is_array());

    std::map<std::string, std::string> values;
    for (const auto& item : json["items"]) {
        // Stops at the first malformed item, because the get calls below throw when a member is
        // not a string.
        ASSERT_TRUE(item.is_object() && item.contains("key") && item["key"].is_string() &&
                    item.contains("value") && item["value"].is_string())
            << item.dump();
        const auto key = item["key"].get<std::string>();
        // emplace inserts only a new key, so a false second member means the key was already in
        // the file.
        EXPECT_TRUE(values.emplace(key, item["value"].get<std::string>()).second)
            << "repeated key " << key;
    }

    for (const std::string& key : EveryKeyTheGameAsks()) {
        const auto found = values.find(key);
        // Records the gap and goes on, so one run reports each missing key instead of stopping at
        // the first.
        if (found == values.end()) {
            ADD_FAILURE() << "no text for " << key;
            continue;
        }
        EXPECT_FALSE(found->second.empty()) << key;
        // Effect descriptions have a number put in place of {amount}; a text without it would hide
        // the size of the effect from the player.
        if (key.starts_with("effect_")) {
            EXPECT_NE(found->second.find("{amount}"), std::string::npos) << key;
        }
    }
}

TEST_F(LocalizationKeysTest, EveryLanguageHasEveryKeyOfEnglishWithWhatTheGameFillsIn) {
    const auto english = ReadLocale("en_us");
    for (const std::string& key : EveryCaption())
        EXPECT_TRUE(english.contains(key)) << "no English text for the caption " << key;
    std::set<std::string> pluralBases;
    for (const auto& [key, value] : english)
        if (const auto base = PluralBase(key); base && english.contains(*base + "_other"))
            pluralBases.insert(*base);

    for (const auto locale : LocalizationManager::Locales) {
        const std::string name = LocalizationManager::GetLocaleName(locale);
        if (name == "en_us")
            continue;
        SCOPED_TRACE(name);
        const auto values = ReadLocale(name);
        for (const auto& [key, value] : english) {
            const auto base = PluralBase(key);
            if (base && pluralBases.contains(*base)) {
                // A language has forms of its own; "other" it must have.
                const auto other = values.find(*base + "_other");
                if (other == values.end())
                    ADD_FAILURE() << "no text for " << *base << "_other";
                else
                    EXPECT_EQ(Placeholders(other->second), Placeholders(value)) << *base;
                continue;
            }
            const auto found = values.find(key);
            if (found == values.end()) {
                ADD_FAILURE() << "no text for " << key;
                continue;
            }
            EXPECT_EQ(found->second.empty(), value.empty()) << key;
            EXPECT_EQ(Placeholders(found->second), Placeholders(value))
                << key << ": " << found->second;
        }
        for (const auto& [key, value] : values) {
            const auto base = PluralBase(key);
            EXPECT_TRUE(english.contains(key) || (base && pluralBases.contains(*base)))
                << "a text English does not have: " << key;
        }
    }
}

TEST_F(LocalizationKeysTest, EveryTextTheModelShowsResolves) {
    // Adding the component loads the texts at once, so the manager can be checked without stepping
    // the scene.
    scene->CreateObject("Localization").AddComponent<LocalizationManager>();
    ASSERT_NE(LocalizationManager::instance, nullptr);
    ASSERT_TRUE(LocalizationManager::instance->GetIsReady());
    for (const auto& line : LogLines().Lines())
        EXPECT_NE(line.level, Tarvic::Platform::LogLevel::Error) << line.text;

    // The manager answers "--" for a key it does not know, so a check for an empty text alone
    // would miss a gap.
    const auto check = [](const std::string& text, std::string_view what) {
        EXPECT_FALSE(text.empty()) << what;
        EXPECT_NE(text, "--") << what;
    };
    // Each name is parsed back to its enumerator and the result is used unchecked, so Names and
    // Parse must agree on the names. The same holds for the loops below.
    for (const auto name : Labels::Names<Resource::ResourceLabel>())
        check(Resource(*Labels::Parse<Resource::ResourceLabel>(name)).Name(), name);
    for (const auto name : Labels::Names<Tech::TechLabel>()) {
        Tech tech;
        tech.SetLabel(*Labels::Parse<Tech::TechLabel>(name));
        check(tech.Name(), name);
        check(tech.Description(), name);
        check(tech.FullDescription(), name);
    }
    for (const auto name : Labels::Names<Building::BuildingLabel>()) {
        Building building;
        building.SetLabel(*Labels::Parse<Building::BuildingLabel>(name));
        check(building.Name(), name);
        check(building.Description(), name);
    }
    for (const auto name : Labels::Names<Activity::ActivityLabel>()) {
        Activity activity;
        activity.SetLabel(*Labels::Parse<Activity::ActivityLabel>(name));
        check(activity.Name(), name);
        check(activity.Description(), name);
        check(activity.PlaceName(), name);
        check(activity.ActionTitle(), name);
    }
    for (const auto name : Labels::Names<Effect::EffectType>()) {
        Effect effect;
        effect.type = *Labels::Parse<Effect::EffectType>(name);
        // Any number that is easy to find would do. The description must show it with its sign,
        // "+15", and leave no placeholder behind.
        effect.amount = 15;
        const std::string description = effect.Description();
        check(description, name);
        EXPECT_NE(description.find("+15"), std::string::npos) << name << ": " << description;
        EXPECT_EQ(description.find("{amount}"), std::string::npos) << name;
    }
    for (const auto name : Labels::Names<EffectEvent::EventLabel>()) {
        EffectEvent event;
        event.SetLabel(*Labels::Parse<EffectEvent::EventLabel>(name));
        check(event.Name(), name);
        check(event.Description(), name);
    }
}

}  // namespace
}  // namespace Memdra::Localization
