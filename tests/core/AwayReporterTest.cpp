// The report of an absence inside the game scene: what the comparison finds
// (the upgrades and the events the driver's road does not reach), a hidden
// page, and the hand-over to the views and to analytics.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AwayReporter.h"
#include "core/Game.h"
#include "core/GlobalRepository.h"
#include "model/Building.h"
#include "model/BuildingUpgrade.h"
#include "model/Effect.h"
#include "model/EffectEvent.h"
#include "model/GameModel.h"
#include "model/Tech.h"
#include "platform/backends/AnalyticsBackend.h"
#include "services/AnalyticsReporter.h"
#include "tests/model/ModelTestFixture.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Core {
namespace {

using Model::Building;
using Model::EffectEvent;

class AwayReporterTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        game.Launch();
        Memdra::Analytics::AnalyticsReporter::WaitForInitialization();
        game.Frame();
    }
    void TearDown() override {
        game.Quit();
        Game::ResetProcessState();
        TestEnvironment::TearDown();
    }

    Model::GameModel& TheModel() { return *GlobalRepository::GameModel; }
    AwayReporter& Reporter() { return *game.Objects().awayReporter; }
    void Pass(double seconds) { Clock().Advance(Platform::TimeSpan::FromSeconds(seconds)); }

    // The bonfire's first upgrade a few points short, and a timed event with
    // ten minutes left.
    std::shared_ptr<EffectEvent> UnderWay() {
        auto* bonfire = TheModel().GetBuildingByLabel(Building::BuildingLabel::bonfire);
        auto& upgrade = *bonfire->Upgrades().front();
        upgrade.SetStatus(Building::BuildingStatus::inProgress);
        upgrade.SetGeneratedPoints(upgrade.BuildingPoints() - 5.0f);
        auto omen = std::make_shared<EffectEvent>();
        omen->SetLabel(EffectEvent::EventLabel::goodOmens);
        omen->SetType(EffectEvent::EventType::timed);
        omen->SetDuration(600);
        auto effect = std::make_unique<Model::Effect>();
        effect->type = Model::Effect::EffectType::productivity;
        effect->amount = 10;
        omen->Effects().push_back(std::move(effect));
        omen->StartEvent();
        TheModel().AddEvent(omen);
        return omen;
    }

    std::vector<Platform::AnalyticsEvent> Reports() {
        std::vector<Platform::AnalyticsEvent> found;
        for (const auto& event : Platform::AnalyticsBackend::Events()) {
            if (event.name == AwayReporter::AnalyticsEventName)
                found.push_back(event);
        }
        return found;
    }

    Game game;
};

TEST_F(AwayReporterTest, AHiddenPageIsReportedFromHidingToTheFirstFrameBackInSight) {
    const auto omen = UnderWay();
    ASSERT_FALSE(Reporter().LastReport()) << "a launch without an absence reports nothing";

    Reporter().PageHidden();
    Pass(3600.0);
    // A frame before the page is back (a throttled timer) reports nothing yet.
    game.Frame();
    EXPECT_FALSE(Reporter().LastReport());
    Reporter().PageShown();
    game.Frame();

    const auto& report = Reporter().LastReport();
    ASSERT_TRUE(report);
    EXPECT_DOUBLE_EQ(report->secondsAway, 3600.0);
    EXPECT_EQ(report->upgrades,
              (std::vector<AwayReport::Upgrade>{{Building::BuildingLabel::bonfire, 2}}));
    ASSERT_EQ(report->eventsEnded.size(), 1u);
    EXPECT_EQ(report->eventsEnded.front(), omen);
    EXPECT_TRUE(report->research.empty());
    EXPECT_TRUE(report->constructions.empty());
    EXPECT_TRUE(report->trips.empty());
    EXPECT_EQ(report->PeopleBefore(), 1);
    EXPECT_GT(report->PeopleAfter(), 1);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports().front().params.front(),
              (std::pair<std::string, std::string>{"seconds_away", "3600"}));

    // Hidden for less than a minute: nothing to tell.
    Reporter().PageHidden();
    Pass(59.0);
    Reporter().PageShown();
    game.Frame();
    EXPECT_EQ(Reports().size(), 1u);
}

// Work finished before the player left is no news: only what finished while
// away is told. The bonfire stood, its second level was raised and gathering
// researched before leaving; away, the third level and fire finish.
TEST_F(AwayReporterTest, WorkFinishedBeforeLeavingIsNotToldAgain) {
    auto& model = TheModel();
    auto* bonfire = model.GetBuildingByLabel(Building::BuildingLabel::bonfire);
    Testing::SetStored(*bonfire, "status", Building::BuildingStatus::finished);
    bonfire->Upgrades()[0]->SetStatus(Building::BuildingStatus::finished);
    auto& third = *bonfire->Upgrades()[1];
    third.SetStatus(Building::BuildingStatus::inProgress);
    third.SetGeneratedPoints(third.BuildingPoints() - 5.0f);
    auto* gathering = model.GetTechnologyByLabel(Model::Tech::TechLabel::gathering);
    gathering->StartResearch();
    gathering->FinishResearch();
    model.UpdateStatuses();
    auto* fire = model.GetTechnologyByLabel(Model::Tech::TechLabel::fire);
    fire->StartResearch();
    game.Frame();

    Reporter().PageHidden();
    Pass(3600.0);
    Reporter().PageShown();
    game.Frame();

    const auto& report = Reporter().LastReport();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->upgrades,
              (std::vector<AwayReport::Upgrade>{{Building::BuildingLabel::bonfire, 3}}));
    EXPECT_EQ(report->research, std::vector<Model::Tech::TechLabel>{Model::Tech::TechLabel::fire});
    EXPECT_TRUE(report->constructions.empty());
}

TEST_F(AwayReporterTest, TheReportIsOfferedEveryFrameUntilTheViewsTakeIt) {
    int offers = 0;
    Reporter().ShowReport = [&offers](const AwayReport& report) {
        EXPECT_TRUE(report.IsEmpty());
        return ++offers == 3;
    };
    Reporter().PageHidden();
    Pass(61.0);
    Reporter().PageShown();
    for (int frame = 0; frame < 5; ++frame) {
        game.Frame();
        Pass(0.1);
    }
    EXPECT_EQ(offers, 3);
    EXPECT_FALSE(Reporter().PendingReport());
}

TEST_F(AwayReporterTest, ItsAnalyticsEventWaitsForAnalyticsToBeReady) {
    // A launch whose analytics check has not answered by the first frame.
    Pass(6.0);
    game.Frame();  // the five-second save: the absence counts from here
    game.Quit();
    Platform::AnalyticsBackend::HoldDependencyChecks(true);
    Pass(120.0);
    game.Launch();
    game.Frame();
    ASSERT_TRUE(Reporter().LastReport());
    EXPECT_TRUE(Reports().empty());
    Platform::AnalyticsBackend::HoldDependencyChecks(false);
    Memdra::Analytics::AnalyticsReporter::WaitForInitialization();
    game.Frame();
    game.Frame();
    EXPECT_EQ(Reports().size(), 1u);
}

}  // namespace
}  // namespace Tarvic::Core
