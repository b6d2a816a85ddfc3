// The line of the next goal on the real game scene: what it names at each
// stage of a game, the time to a population gate as the alert predicts it,
// what a tap opens, and when it is worded again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/PopulationCatchUp.h"
#include "core/PopulationManager.h"
#include "engine/TextLabel.h"
#include "platform/Services.h"
#include "services/LocalizationManager.h"
#include "tests/ui/main/MainSceneFixture.h"
#include "ui/activities/ActivitiesScreen.h"
#include "ui/activities/ActivityCard.h"
#include "ui/build/BuildingCard.h"
#include "ui/build/BuildingScreen.h"
#include "ui/chronicle/ChronicleScreen.h"
#include "ui/main/GoalLine.h"
#include "ui/tech/TechCard.h"
#include "ui/tech/TechScreen.h"

namespace Tarvic::Testing {
namespace {

using Core::Model::Activity;
using Core::Model::Building;
using Core::Model::Resource;
using Core::Model::Tech;
using Scripts::UI::MainScreen::GoalLine;
using Kind = Scripts::UI::MainScreen::NextGoal::Kind;

class GoalLineTest : public MainSceneTest {
public:
    // What the stages of the table set up with.
    using MainSceneTest::Model;
    GoalLine& Line() { return *Views().goalLine; }
    std::string LineText() { return Line().Text->Text(); }

    Tech& TheTech(Tech::TechLabel label) { return *Model().GetTechnologyByLabel(label); }
    Building& TheBuilding(Building::BuildingLabel label) {
        return *Model().GetBuildingByLabel(label);
    }
    Activity& Forest() {
        return *Model().GetActivityByLabel(Activity::ActivityLabel::forestGathering);
    }
    void Finish(std::initializer_list<Tech::TechLabel> labels) {
        for (const auto label : labels)
            TheTech(label).FinishResearch();
        Model().UpdateStatuses();
    }
    void Add(Resource::ResourceLabel label, int amount) {
        Model().ResourceInventory().AddResource(label, amount);
    }
    // The research, the construction and the trip slots taken, so that the
    // line has to say what is waited for.
    void Busy(Tech::TechLabel research) {
        TheTech(research).StartResearch();
        ASSERT_EQ(TheTech(research).Status(), Tech::TechStatus::inProgress);
        Forest().StartActivity();
        Model().UpdateStatuses();
    }
};

TEST_F(GoalLineTest, EachStageNamesWhatComesNext) {
    using T = Tech::TechLabel;
    using B = Building::BuildingLabel;
    using R = Resource::ResourceLabel;
    struct Stage {
        const char* what;
        std::function<void(GoalLineTest&)> setUp;
        Kind kind;
        std::string line;
    };
    const std::vector<Stage> stages = {
        {"a new world", [](GoalLineTest&) {}, Kind::research, "Gathering can be researched"},
        {"a research before a building",
         [](GoalLineTest& t) {
             t.Finish({T::gathering, T::fire});
             t.Add(R::wood, 70);
         },
         Kind::research, "Stone Working can be researched"},
        {"a building while a research runs",
         [](GoalLineTest& t) {
             t.Finish({T::gathering, T::fire});
             t.Add(R::wood, 70);
             t.TheTech(T::stoneWorking).StartResearch();
         },
         Kind::build, "Bonfire can be built"},
        {"the next upgrade of a finished building",
         [](GoalLineTest& t) {
             t.Finish({T::gathering, T::fire});
             t.TheBuilding(B::bonfire).FinishBuilding();
             t.Add(R::wood, 70);
             t.TheTech(T::stoneWorking).StartResearch();
         },
         Kind::upgrade, "Bonfire level 2 can be built"},
        {"a trip back with loot before one to send, when nothing is waited for",
         [](GoalLineTest& t) {
             t.Finish({T::gathering});
             t.Forest().StartActivity();
             t.Forest().FinishActivity();
             t.TheTech(T::fire).StartResearch();
         },
         Kind::loot, "Forest Gathering: the tribe is back, choose the loot"},
        {"a trip to send",
         [](GoalLineTest& t) {
             t.Finish({T::gathering});
             t.TheTech(T::fire).StartResearch();
         },
         Kind::trip, "Forest Gathering: the tribe can set out"},
        {"the nearest gate, with the time the food gives, before a trip to send",
         [](GoalLineTest& t) {
             t.Finish({T::gathering, T::fire});
             t.TheTech(T::stoneWorking).StartResearch();
         },
         Kind::gate,
         "Tribe: 10 people needed \u2014 1 now, about 4\u00a0h\u00a030\u00a0min at this food"},
        {"a gate the food stops short of, with no building to raise the food",
         [](GoalLineTest& t) {
             // No fire: the bonfire, which would feed more, is not yet known.
             t.Finish({T::gathering, T::stoneWorking, T::flintInstruments, T::spearHunt});
             t.Model().SetPopulation(20.0f);
             t.Busy(T::wheel);
         },
         Kind::gate, "Houses: 30 people needed \u2014 20 now, too little food to get there"},
        {"a gate the food stops short of: what the building that raises it lacks",
         [](GoalLineTest& t) {
             t.Finish({T::gathering, T::fire, T::stoneWorking, T::tribe, T::flintInstruments,
                       T::spearHunt});
             t.Model().SetPopulation(20.0f);
             t.Add(R::wood, 30);
             t.Busy(T::wheel);
         },
         Kind::lacks, "Bonfire: 40 Wood still needed"},
        {"a gate the food stops short of: the next upgrade that raises it",
         [](GoalLineTest& t) {
             t.Finish({T::gathering, T::fire, T::stoneWorking, T::tribe, T::flintInstruments,
                       T::spearHunt});
             t.TheBuilding(B::bonfire).FinishBuilding();
             t.Model().SetPopulation(20.0f);
             t.Busy(T::wheel);
         },
         Kind::lacks, "Bonfire level 2: 70 Wood still needed"},
        {"a gate beyond the camp's limit",
         [](GoalLineTest& t) {
             // The walls' own requirements done but their 100 people; the
             // camp holds 50 and the main fireplace's 10.
             t.TheTech(T::agriculture).FinishResearch();
             t.TheBuilding(B::mainFireplace).FinishBuilding();
             t.Model().SetPopulation(50.0f);
             t.TheTech(T::gathering).StartResearch();
             t.Model().UpdateStatuses();
             t.Model().GetActivityByLabel(Activity::ActivityLabel::agriculture)->StartActivity();
         },
         Kind::gate, "Walls: 100 people needed \u2014 50 now, but the camp holds only 60"},
        {"what a building lacks when only resources keep it",
         [](GoalLineTest& t) {
             t.Finish({T::gathering, T::fire});
             t.Model().SetPopulation(12.0f);
             t.Add(R::wood, 20);
             t.Busy(T::tribe);
         },
         Kind::lacks, "Bonfire: 50 Wood still needed"},
        {"every lacking resource of a building",
         [](GoalLineTest& t) {
             t.Finish({T::gathering, T::fire, T::tribe});
             t.TheBuilding(B::bonfire).FinishBuilding();
             for (const auto& upgrade : t.TheBuilding(B::bonfire).Upgrades())
                 upgrade->FinishUpgrade();
             t.Model().SetPopulation(12.0f);
             t.Add(R::wood, 150);
             t.Busy(T::stoneWorking);
         },
         Kind::lacks, "Herbalist's Hut: 50 Wood, 100 Hides still needed"},
        {"what finishes first when nothing waits",
         [](GoalLineTest& t) { t.TheTech(T::gathering).StartResearch(); }, Kind::running,
         "Gathering: done in 9\u00a0s"},
        {"the end of the age",
         [](GoalLineTest& t) {
             for (const auto& tech : t.Model().GetTechnologies())
                 tech->FinishResearch();
             for (const auto& building : t.Model().GetBuildings()) {
                 building->FinishBuilding();
                 for (const auto& upgrade : building->Upgrades())
                     upgrade->FinishUpgrade();
             }
             t.Model().UpdateStatuses();
         },
         Kind::complete, "The age is complete: every discovery made, every building raised"},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.what);
        Launch();
        stage.setUp(*this);
        Frame();
        EXPECT_EQ(Line().Goal().kind, stage.kind);
        EXPECT_EQ(LineText(), stage.line);
        EXPECT_TRUE(ScreenHas("] " + stage.line)) << Screen();
        TearDown();
        SetUp();
    }
}

TEST_F(GoalLineTest, TheTimeToAGateIsTheAlertsPredictionAndFollowsTheFood) {
    Launch();
    Finish({Tech::TechLabel::gathering, Tech::TechLabel::fire});
    Busy(Tech::TechLabel::stoneWorking);
    Frame();
    // Food 10 and the gate at 10: the tribe gets there the minute before
    // the food balances, which is when the alert is due.
    const auto& alert = *Core::PopulationManager::instance;
    const double alertMinutes =
        Platform::ElapsedBetween(Platform::Now(), alert.PredictedGrowingToStableNotificationTime())
            .TotalMinutes();
    const auto reach = Line().Goal().reach;
    ASSERT_EQ(reach.outcome, Core::PopulationManager::Reach::Outcome::reached);
    EXPECT_NEAR(reach.minutes + 1, alertMinutes, 0.1);

    // A minute's step of growth brings it a minute closer, and the line says so.
    const std::string before = LineText();
    Model().SetPopulation(Model().Population() + Core::PopulationCatchUp::GrowthPerStep);
    Frame();
    EXPECT_EQ(Line().Goal().reach.minutes, reach.minutes - 1);
    EXPECT_NE(LineText(), before);
    // Newcomers (an event): nearer, counted from the people there.
    Model().SetPopulation(5.0f);
    Frame();
    EXPECT_EQ(Line().Goal().peopleNow, 5);
    EXPECT_LT(Line().Goal().reach.minutes, reach.minutes - 1);
    EXPECT_NE(LineText().find("\u2014 5 now"), std::string::npos) << LineText();
}

TEST_F(GoalLineTest, ATapOpensTheRecordItNamesOnItsScreen) {
    Launch();
    // A trip back with loot, nothing else to do: the activities screen on it.
    Finish({Tech::TechLabel::gathering});
    TheTech(Tech::TechLabel::fire).StartResearch();
    Forest().StartActivity();
    Forest().FinishActivity();
    Model().UpdateStatuses();
    Frame();
    ASSERT_EQ(Line().Goal().kind, Kind::loot) << LineText();
    Tap("Goal");
    Frame();
    auto* activities = TopScreen<ActivitiesScreen>();
    ASSERT_NE(activities, nullptr);
    EXPECT_EQ(activities->Card()->GetActivity(), &Forest());
    activities->Close();
    Frame();

    // The Tribe's gate: the technologies on the social tab, on the Tribe.
    TheTech(Tech::TechLabel::fire).FinishResearch();
    Model().UpdateStatuses();
    Busy(Tech::TechLabel::stoneWorking);
    Frame();
    ASSERT_EQ(Line().Goal().kind, Kind::gate) << LineText();
    Tap("Goal");
    Frame();
    auto* techScreen = TopScreen<UI::TechScreen::TechScreen>();
    ASSERT_NE(techScreen, nullptr);
    EXPECT_EQ(techScreen->SelectedCategory(), Tech::TechCategory::social);
    EXPECT_EQ(techScreen->Card()->GetTech(), &TheTech(Tech::TechLabel::tribe));
    techScreen->Close();
    Frame();

    // The bonfire lacking wood: the building screen on the bonfire.
    Model().SetPopulation(12.0f);
    Model().UpdateStatuses();
    Frame();
    ASSERT_EQ(Line().Goal().kind, Kind::lacks) << LineText();
    Tap("Goal");
    Frame();
    auto* buildingScreen = TopScreen<UI::BuildScreen::BuildingScreen>();
    ASSERT_NE(buildingScreen, nullptr);
    EXPECT_EQ(buildingScreen->Card()->GetBuilding(),
              &TheBuilding(Building::BuildingLabel::bonfire));
    buildingScreen->Close();
    Frame();

    // The end of the age: the chronicle.
    for (const auto& tech : Model().GetTechnologies())
        tech->FinishResearch();
    for (const auto& building : Model().GetBuildings()) {
        building->FinishBuilding();
        for (const auto& upgrade : building->Upgrades())
            upgrade->FinishUpgrade();
    }
    Model().UpdateStatuses();
    Frame();
    ASSERT_EQ(Line().Goal().kind, Kind::complete) << LineText();
    Tap("Goal");
    Frame();
    EXPECT_NE(TopScreen<UI::Chronicle::ChronicleScreen>(), nullptr);
}

TEST_F(GoalLineTest, ItIsWordedAgainOnlyWhenWhatItSaysCanChange) {
    Launch();
    Finish({Tech::TechLabel::gathering, Tech::TechLabel::fire});
    Busy(Tech::TechLabel::stoneWorking);
    Frame();
    ASSERT_EQ(Line().Goal().kind, Kind::gate);
    // Frames within a minute change nothing the line depends on: the label
    // is not written, so the scene's revision stands still for it.
    Engine::TextLabel& label = *Line().Text;
    label.SetText("probe");
    Frame(30);
    EXPECT_EQ(label.Text(), "probe");
    // A stock change is an input: worded again.
    Add(Resource::ResourceLabel::wood, 1);
    Frame();
    EXPECT_NE(label.Text(), "probe");

    // Another language words it again, with its plural forms.
    Memdra::Localization::LocalizationManager::instance->SetLocale(
        Memdra::Localization::LocalizationManager::Locale::ru_ru);
    Frame();
    EXPECT_EQ(LineText().rfind("Племя: нужно 10 человек \u2014 сейчас 1, примерно ", 0), 0u)
        << LineText();
    Memdra::Localization::LocalizationManager::instance->SetLocale(
        Memdra::Localization::LocalizationManager::Locale::pl_pl);
    Frame();
    EXPECT_EQ(LineText().rfind("Plemię: potrzeba 10 osób \u2014 teraz 1, około ", 0), 0u)
        << LineText();
}

}  // namespace
}  // namespace Tarvic::Testing
