// The screens' templates against the starting content and the texts: enough
// slots that no effect or loot item of the starting world is ever dropped,
// every caption has its text, the effect colours, and a template that lacks
// an element is refused when it loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/TextLabel.h"
#include "model/Effect.h"
#include "tests/ui/shared/ScreenFixture.h"
#include "ui/activities/ActivitiesScreen.h"
#include "ui/activities/ActivityCard.h"
#include "ui/activities/LootBlock.h"
#include "ui/build/BuildingCard.h"
#include "ui/build/BuildingScreen.h"
#include "ui/shared/EffectsList.h"
#include "ui/shared/RequirementsBlock.h"
#include "ui/tech/SelectCategory.h"
#include "ui/tech/TechCard.h"
#include "ui/tech/TechScreen.h"

namespace Tarvic::UI {
namespace {

using Core::Model::Building;
using Core::Model::Effect;
using TechScreen::EffectsList;

class ScreenTemplatesTest : public Testing::ScreenTest {
protected:
    // Gives null when the template does not build and leaves the verdict to the test. Unlike Open,
    // it neither calls Init nor runs a frame.
    template <typename View>
    View* Make(const char* name) {
        return Engine::Templates::Create<View>(name, *screensParent);
    }
    // Sets only the type and the amount. The effect is returned in a unique_ptr because Render
    // takes a list of those.
    static std::unique_ptr<Effect> MakeEffect(Effect::EffectType type, int amount) {
        auto effect = std::make_unique<Effect>();
        effect->type = type;
        effect->amount = amount;
        return effect;
    }
};

TEST_F(ScreenTemplatesTest, EffectSlotsHoldEveryEffectListOfTheStartingWorld) {
    auto* list = Make<EffectsList>("tech_screen_effects");
    ASSERT_NE(list, nullptr);
    const std::size_t slots = list->effectsList.size();

    for (const auto& tech : Model().GetTechnologies())
        EXPECT_LE(tech->ResultEffects().size(), slots) << Core::Model::Labels::Name(tech->Label());
    // A building shows its own effects merged with those of its finished upgrades.
    for (const auto& building : Model().GetBuildings()) {
        // The upgrades are set to finished by status alone, without being built, so that the
        // merged list below takes in their effects.
        for (const auto& upgrade : building->Upgrades())
            upgrade->SetStatus(Building::BuildingStatus::finished);
        EXPECT_LE(building->GetEffectsWithUpgrades().size(), slots)
            << Core::Model::Labels::Name(building->Label());
    }
    // The events are kept in the repository and not in the model, and the loop reads through this
    // pointer.
    ASSERT_NE(Core::GlobalRepository::EventsPool, nullptr);
    for (const auto& eventItem : Core::GlobalRepository::EventsPool->Events())
        EXPECT_LE(eventItem->Effects().size(), slots) << eventItem->Name();
}

TEST_F(ScreenTemplatesTest, LootSlotsHoldEveryRun) {
    auto* card = Make<ActivityCard>(ActivitiesScreen::CardTemplate);
    ASSERT_NE(card, nullptr);
    for (const auto& activity : Model().GetActivities()) {
        // The status is forced to active so that an activity can run whatever its requirements
        // are. Start and finish then follow in that order, because the loot is read from a
        // finished run.
        activity->SetStatus(Core::Model::Activity::ActivityStatus::active);
        activity->StartActivity();
        activity->FinishActivity();
        EXPECT_LE(activity->GetLoot().size(), card->Finished->LootItems.size())
            << Core::Model::Labels::Name(activity->Label());
    }
}

TEST_F(ScreenTemplatesTest, RequirementSlotsOfBothCardsHoldEveryRecord) {
    // One row for a population need of 1 or more, then one for each technology, building and
    // resource.
    const auto rows = [](const Core::Model::Requirements& requirements) {
        return (requirements.Population() >= 1 ? 1u : 0u) + requirements.Technologies().size() +
               requirements.Buildings().size() + requirements.Resources().size();
    };
    // The two cards come from separate templates with a block each, so enough slots on one says
    // nothing about the other.
    auto* techCard = Make<TechScreen::TechCard>(TechScreen::TechScreen::CardTemplate);
    auto* buildingCard = Make<BuildScreen::BuildingCard>(BuildScreen::BuildingScreen::CardTemplate);
    ASSERT_NE(techCard, nullptr);
    ASSERT_NE(buildingCard, nullptr);
    for (const auto& tech : Model().GetTechnologies())
        EXPECT_LE(rows(tech->Requirements()), techCard->RequirementsBlock->Slots().size());
    for (const auto& building : Model().GetBuildings()) {
        EXPECT_LE(rows(building->Requirements()), buildingCard->RequirementsBlock->Slots().size());
        // Upgrades are measured against the building card's block as well, each with its own
        // record.
        for (const auto& upgrade : building->Upgrades())
            EXPECT_LE(rows(upgrade->Requirements()),
                      buildingCard->RequirementsBlock->Slots().size());
    }
}

TEST_F(ScreenTemplatesTest, EffectsListFillsSlotsInOrderAndEmptiesTheRest) {
    auto* list = Make<EffectsList>("tech_screen_effects");
    ASSERT_NE(list, nullptr);
    // The third effect below is dropped only as long as the template has two slots, so the count
    // is pinned here.
    ASSERT_EQ(list->effectsList.size(), 2u);
    ASSERT_EQ(list->chips.size(), 2u);

    std::vector<std::unique_ptr<Effect>> many;
    many.push_back(MakeEffect(Effect::EffectType::productivity, 15));
    many.push_back(MakeEffect(Effect::EffectType::researchSpeed, -10));
    many.push_back(MakeEffect(Effect::EffectType::foodIncome, 0));
    // The flag picks one colour for the whole list: with false even the +15 % effect gets the bad
    // colour, whatever its sign.
    list->Render(many, false);
    EXPECT_EQ(list->effectsList[0]->Text(), "Productivity +15%");
    EXPECT_EQ(list->effectsList[1]->Text(), "Research speed -10%") << "the third is not shown";
    for (const Engine::TextLabel* slot : list->effectsList)
        EXPECT_EQ(slot->TextColour(), EffectsList::BadColour);
    for (const Engine::SceneObject* chip : list->chips)
        EXPECT_TRUE(Shown(chip)) << "a filled slot has its chip";

    std::vector<std::unique_ptr<Effect>> one;
    one.push_back(MakeEffect(Effect::EffectType::population, 4));
    // The list is used again with fewer effects. Slot 0 is overwritten and takes the good colour,
    // while slot 1 has to lose the text of the first Render although its colour stays.
    list->Render(one, true);
    // A population effect is a plain count, so it has the sign but no percent mark.
    EXPECT_EQ(list->effectsList[0]->Text(), "Population +4");
    EXPECT_EQ(list->effectsList[0]->TextColour(), EffectsList::GoodColour);
    EXPECT_EQ(list->effectsList[1]->Text(), "");
    EXPECT_EQ(list->effectsList[1]->TextColour(), EffectsList::BadColour)
        << "an emptied slot keeps its colour";
    EXPECT_TRUE(Shown(list->effectsList[1])) << "slots are emptied, never hidden";
    EXPECT_FALSE(Shown(list->chips[1])) << "an empty slot shows no chip";
}

TEST_F(ScreenTemplatesTest, EffectColoursAreTheGamesGoodAndBad) {
    EXPECT_EQ(EffectsList::GoodColour, (Engine::Colour{127, 198, 164, 255}));
    EXPECT_EQ(EffectsList::BadColour, (Engine::Colour{214, 87, 128, 255}));
    // The style's names for them, used by the templates' default text colour.
    const auto& style = Engine::Templates::GetStyle();
    // The two colours exist twice, as constants of the list and as entries in the style's palette,
    // so a change to one has to be made in the other too.
    EXPECT_EQ(style.PaletteColour("effectGood"), EffectsList::GoodColour);
    EXPECT_EQ(style.PaletteColour("effectBad"), EffectsList::BadColour);
}

// Every caption key in the screens' templates has a text.
TEST_F(ScreenTemplatesTest, EveryCaptionHasItsText) {
    std::ifstream localization(std::string(TARVIC_SOURCE_ASSETS) + "/Localization/en_us.json");
    ASSERT_TRUE(localization);
    const nlohmann::json texts = nlohmann::json::parse(localization);
    std::set<std::string> keys;
    // Only the keys are collected; the test asks whether a text exists, not what it says.
    for (const auto& item : texts["items"])
        keys.insert(item["key"].get<std::string>());

    std::vector<std::string> captions;
    // A lambda cannot call itself by name, so it receives itself as its first argument. The return
    // type is written out because the recursive call needs it before it could be deduced.
    const auto collect = [&](const auto& self, const nlohmann::json& element) -> void {
        // A caption may sit on an element at any depth, so each element is checked before its
        // children are walked.
        if (element.contains("data") && element["data"].contains("caption"))
            captions.push_back(element["data"]["caption"].get<std::string>());
        if (element.contains("children")) {
            for (const auto& child : element["children"])
                self(self, child);
        }
    };
    std::size_t files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(TARVIC_SOURCE_ASSETS) + "/ui")) {
        const std::string name = entry.path().filename().string();
        // Templates of other views in the folder are passed over; only those of the three screens
        // count.
        if (!name.starts_with("tech_screen") && !name.starts_with("building_screen") &&
            !name.starts_with("activities_screen"))
            continue;
        ++files;
        std::ifstream in(entry.path());
        collect(collect, nlohmann::json::parse(in));
        // Check takes the template's name, which is the file name without its extension, and an
        // empty answer means it had nothing to report.
        EXPECT_EQ(Engine::Templates::Check(entry.path().stem().string()), "") << name;
    }
    // A lower bound, so new templates do not break it. Without it, renamed files would leave the
    // loop with nothing to look at and the test would still pass.
    EXPECT_GE(files, 12u);
    EXPECT_FALSE(captions.empty());
    for (const std::string& caption : captions)
        EXPECT_TRUE(keys.contains(caption)) << "no text for caption " << caption;
}

TEST_F(ScreenTemplatesTest, CardTemplateWithoutAnElementIsRefusedWithItsName) {
    // Takes the name of the real card template, so it has to be defined before Open, during which
    // the screen tries to build its card.
    Engine::Templates::Define(TechScreen::TechScreen::CardTemplate,
                              R"({ "children": [ { "name": "Name", "text": {} } ] })");
    auto* screen = Open<TechScreen::TechScreen>();
    ASSERT_NE(screen, nullptr) << "the screen itself still opens";
    EXPECT_EQ(screen->Card(), nullptr);
    const auto errors = ErrorLines("tech_screen_card");
    // The last error has to name both missing elements, so the load must gather all that is
    // missing and not stop at the first.
    const std::string error = errors.empty() ? "" : errors.back();
    EXPECT_NE(error.find("missing element \"ResearchButton\""), std::string::npos) << error;
    EXPECT_NE(error.find("missing element \"RequirementsBlock\""), std::string::npos) << error;
    // A frame passes before the count, and ChildNames leaves out children already marked as
    // destroyed.
    Frame();
    EXPECT_EQ(ChildNames(*screen->CardPlace).size(), 0u) << "nothing half-built is left";
}

TEST_F(ScreenTemplatesTest, TabWithAnUnknownCategoryIsRefused) {
    // The tab has its button and both of its state elements, which leaves the category in its data
    // as the reason for the refusal.
    Engine::Templates::Define("broken_tabs",
                              R"({ "children": [ { "name": "Tabs", "children": [
               { "name": "Tab", "button": true, "data": { "category": "magic" },
                 "children": [ { "name": "Selected" }, { "name": "NotSelected" } ] } ] } ] })");
    EXPECT_EQ(Make<TechScreen::SelectCategory>("broken_tabs"), nullptr);
    EXPECT_GE(ErrorCount("unknown category \"magic\""), 1u);
}

}  // namespace
}  // namespace Tarvic::UI
