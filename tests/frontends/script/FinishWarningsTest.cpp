// The warnings of what finishes, on the schedule of the real game scene
// (headless, on the fake clock): what each change of the game does to it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FrontEnd.h"
#include "core/GlobalRepository.h"
#include "core/SaveTransfer.h"
#include "engine/Scene.h"
#include "model/GameModel.h"
#include "model/Tech.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/backends/LocalNotificationService.h"
#include "services/LocalizationManager.h"
#include "services/PushNotificationManager.h"
#include "tests/frontends/script/ScriptedGame.h"
#include "ui/main/MainScene.h"
#include "ui/main/SettingsPopup.h"
#include "ui/main/Tutorial.h"
#include "ui/tech/TechScreen.h"

namespace Tarvic::Frontends::Script {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// One warning on the schedule: its payload and how far after the mark it fires.
struct Expected {
    std::string payload;
    double seconds;
};

class FinishWarningsTest : public ScriptedGameTest {
protected:
    void SetUp() override {
        auto options = ScriptedGame::OnTheScreens();
        options.language = Memdra::Localization::LocalizationManager::Locale::en_us;
        Start(std::move(options));
        PastTheGuide();
        for (const WarningKind kind :
             {WarningKind::research, WarningKind::construction, WarningKind::trip})
            PushNotificationManager::SetWarningEnabled(kind, true);
        Mark();
    }

public:
    // The cases of the table below play through these.
    std::string Run(const std::string& line) { return Execute(line); }
    void Mark() { mark = driver->Clock().Now(); }
    Engine::Scene& Scene() { return driver->GetGame().GetScene(); }

    std::shared_ptr<Platform::NotificationService> Service() {
        return Platform::Services::GetNotifications();
    }
    // The finish warnings now on the schedule, as payload and seconds after the mark.
    std::vector<Expected> Schedule() {
        std::vector<Expected> warnings;
        for (const auto& entry : Service()->ScheduledNotifications()) {
            if (FinishWarning::FromPayload(entry.notification.intentData))
                warnings.push_back(
                    {entry.notification.intentData,
                     Platform::ElapsedBetween(mark, entry.notification.fireTime).TotalSeconds()});
        }
        return warnings;
    }
    std::optional<Platform::ReceivedNotification> Entry(const std::string& payload) {
        for (const auto& entry : Service()->ScheduledNotifications()) {
            if (entry.notification.intentData == payload)
                return entry;
        }
        return std::nullopt;
    }

    // The way to a research that a building speeds up: Tribe for the
    // herbalist, with what it costs in stock.
    void UpToTheHerbalist() {
        Run("do research gathering");
        Run("wait 11s");
        Run("do research fire");
        Run("wait 16s");
        Run("do population 10");
        Run("do research tribe");
        Run("wait 31s");
        Run("do add wood 200");
        Run("do add skin 100");
    }

    Platform::DateTime mark;
};

const std::string Gathering = R"({"type":"research","record":"gathering"})";
const std::string Religion = R"({"type":"research","record":"religion"})";
const std::string Herbalist = R"({"type":"construction","record":"herbalist"})";
const std::string Forest = R"({"type":"trip","record":"forestGathering"})";

struct Case {
    const char* name;
    std::function<void(FinishWarningsTest&)> play;
    std::vector<Expected> expected;
};

class FinishWarningsScheduleTest : public FinishWarningsTest,
                                   public ::testing::WithParamInterface<Case> {};

TEST_P(FinishWarningsScheduleTest, TheScheduleFollowsTheGame) {
    GetParam().play(*this);
    const auto schedule = Schedule();
    const auto& expected = GetParam().expected;
    ASSERT_EQ(schedule.size(), expected.size()) << Run("notifications");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(schedule[i].payload, expected[i].payload);
        EXPECT_NEAR(schedule[i].seconds, expected[i].seconds, 0.1) << schedule[i].payload;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FinishWarningsScheduleTest,
    ::testing::Values(
        // Ten research points at one a second, from the start.
        Case{"AStartSchedulesTheFinish",
             [](FinishWarningsTest& test) {
                 test.Run("do research gathering");
                 test.Run("wait 1s");
             },
             {{Gathering, 10.0}}},
        Case{"EveryKindHasItsOwn",
             [](FinishWarningsTest& test) {
                 test.Run("do research gathering");
                 test.Run("wait 11s");
                 test.Run("do start forestGathering");
                 test.Run("do research fire");
                 test.Mark();
                 test.Run("wait 1s");
             },
             {{R"({"type":"research","record":"fire"})", 15.0}, {Forest, 15.0}}},
        // A construction, then the upgrade of the built one, named by its level.
        Case{"AConstructionAndThenItsUpgrade",
             [](FinishWarningsTest& test) {
                 test.Run("do research gathering");
                 test.Run("wait 11s");
                 test.Run("do research fire");
                 test.Run("wait 16s");
                 test.Run("do add wood 140");
                 test.Run("do build bonfire");
                 test.Run("wait 1s");
                 ASSERT_EQ(test.Schedule().size(), 1u);
                 EXPECT_EQ(test.Schedule()[0].payload,
                           R"({"type":"construction","record":"bonfire"})");
                 test.Run("wait 10s");
                 test.Run("do upgrade bonfire");
                 test.Mark();
                 test.Run("wait 1s");
             },
             {{R"({"type":"upgrade","record":"bonfire","level":2})", 10.0}}},
        // Religion has 30 of its 90 points left when the herbalist, 15 %
        // more research speed, is built: the warning comes sooner.
        Case{"ASpeedUpMovesIt",
             [](FinishWarningsTest& test) {
                 test.UpToTheHerbalist();
                 test.Run("do build herbalist");
                 test.Run("do research religion");
                 test.Mark();
                 test.Run("wait 1s");
                 EXPECT_EQ(test.Schedule().size(), 2u);
                 test.Run("wait 59s");
                 test.Run("wait 1s");
             },
             {{Religion, 60.0 + 30.0 / 1.15}}},
        // Due while the game runs, it only leaves the schedule; it is not
        // scheduled again while its record ends.
        Case{"AFinishWhileOpenLeavesNothing",
             [](FinishWarningsTest& test) {
                 test.Run("do research gathering");
                 test.Run("wait 5s");
                 test.Run("wait 5s");
                 test.Run("wait 1s");
                 test.Run("wait 1s");
             },
             {}},
        // The wall clock set ahead brings the warning due while the research
        // still runs (its seconds count only as they pass): it fell due once,
        // and is not scheduled again for the rest of that research.
        Case{"AWarningThatFellDueIsNotScheduledAgain",
             [](FinishWarningsTest& test) {
                 test.Run("do research gathering");
                 test.Run("wait 1s");
                 test.Run("set-clock 1m");
                 test.Run("wait 1s");
                 test.Run("wait 1s");
                 EXPECT_EQ(Core::GlobalRepository::GameModel->GetTechnologies()[0]->Status(),
                           Core::Model::Tech::TechStatus::inProgress);
             },
             {}},
        Case{"ASwitchTurnedOffWithdrawsAndOnSchedulesAgain",
             [](FinishWarningsTest& test) {
                 test.Run("do research gathering");
                 test.Run("wait 1s");
                 const auto all = test.Service()->ScheduledNotifications().size();
                 PushNotificationManager::SetWarningEnabled(WarningKind::research, false);
                 EXPECT_EQ(test.Schedule().size(), 0u) << "at once, before a frame";
                 EXPECT_EQ(test.Service()->ScheduledNotifications().size(), all - 1)
                     << "the population alert stays";
                 test.Run("wait 1s");
                 PushNotificationManager::SetWarningEnabled(WarningKind::research, true);
                 test.Run("wait 1s");
             },
             {{Gathering, 10.0}}},
        // An import replaces the world: what was under way is not any more.
        Case{"AReplacedWorldWithdrawsIt",
             [](FinishWarningsTest& test) {
                 test.Run("tap SettingsButton");
                 const auto before = Scripts::UI::SettingsPopup::Current()->currentGame();
                 test.Run("tap CloseButton");
                 test.Run("do research gathering");
                 test.Run("wait 1s");
                 EXPECT_EQ(test.Schedule().size(), 1u);
                 test.Run("tap SettingsButton");
                 ASSERT_TRUE(
                     Core::FrontEnd::OfferBytes(Core::SaveTransfer::Encode(before), "old.tarvic"));
                 test.Run("tap ConfirmButton");
                 test.Run("frame 3");
                 test.Run("wait 1s");
             },
             {}},
        // The quit schedules what the last second started; the next start
        // keeps it at its time.
        Case{"AQuitSchedulesWhatIsPending",
             [](FinishWarningsTest& test) {
                 test.Run("do research gathering");
                 test.Run("wait 11s");
                 test.Mark();
                 test.Run("do research fire");
                 test.Run("away 5s");
             },
             {{R"({"type":"research","record":"fire"})", 15.0}}},
        // Past while the game was closed: not scheduled again at the start.
        Case{"AWarningPastWhileClosedIsNotScheduledAgain",
             [](FinishWarningsTest& test) {
                 test.Run("do research gathering");
                 test.Run("wait 1s");
                 test.Run("away 1h");
                 test.Run("wait 1s");
                 test.Run("wait 1s");
             },
             {}}),
    [](const ::testing::TestParamInfo<Case>& tested) { return std::string(tested.param.name); });

// The texts are worded in the language in use, again when it changes.
TEST_F(FinishWarningsTest, TheTextsAreWordedInTheLanguageOfTheMoment) {
    Run("do research gathering");
    Run("wait 1s");
    auto entry = Entry(Gathering);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->notification.title, "The Tribe Has Discovered Gathering");
    EXPECT_EQ(entry->notification.text, "Choose what the wise ones study next.");
    EXPECT_EQ(entry->notification.action, "Open Tarvic");

    Memdra::Localization::LocalizationManager::instance->SetLocale(
        Memdra::Localization::LocalizationManager::Locale::de_de);
    Run("wait 1s");
    entry = Entry(Gathering);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->notification.title, "Erforscht: Sammeln");
    EXPECT_EQ(entry->notification.action, "Tarvic öffnen");
    EXPECT_NEAR(Platform::ElapsedBetween(mark, entry->notification.fireTime).TotalSeconds(), 10.0,
                0.1);
}

// A click opens the screen of the warning's record; one that falls due in
// the running game opens nothing.
TEST_F(FinishWarningsTest, AClickOpensTheScreenOfItsRecord) {
    // Not the card the screen opens at by itself: another category's.
    Run("do research gathering");
    Run("wait 11s");
    Run("do research stoneWorking");
    Run("wait 1s");
    const std::string StoneWorking = R"({"type":"research","record":"stoneWorking"})";
    auto* local = dynamic_cast<Platform::LocalNotificationService*>(Service().get());
    ASSERT_NE(local, nullptr);
    auto entry = Entry(StoneWorking);
    ASSERT_TRUE(entry);

    const auto screens = [this] {
        const auto* parent = Scripts::UI::MainScene::Find(Scene()).ScreensParent;
        std::vector<const Tarvic::UI::TechScreen::TechScreen*> open;
        for (const auto& child : parent->Children()) {
            if (const auto* screen = child->GetComponent<Tarvic::UI::TechScreen::TechScreen>())
                open.push_back(screen);
        }
        return open;
    };
    local->Deliver(*entry);
    Run("frame");
    EXPECT_TRUE(screens().empty()) << "due, not clicked";

    entry->clicked = true;
    local->Deliver(*entry);
    Run("frame");
    ASSERT_EQ(screens().size(), 1u) << Run("screen");
    EXPECT_THAT(Run("screen"), HasSubstr("* ENGINEERING")) << Run("screen");
    EXPECT_THAT(Run("screen"), HasSubstr("Stone Working\nA sharp edge knocked")) << Run("screen");
    EXPECT_THAT(Run("analytics"), HasSubstr("notification_opened_finished_research"));
}

// At a first start the guide shows over everything: a click on a warning
// then opens its record's screen in sight, the guide steps aside (Escape and
// taps reach the screen), and it is back at the same step once the screen
// is closed.
TEST_F(FinishWarningsTest, AClickDuringTheGuideOpensItsScreenAboveItAndTheGuideWaits) {
    Run("new-tribe");
    Run("tap NextButton");
    const auto guideStep = [this] {
        const auto* tutorial = Scripts::UI::MainScene::Find(Scene()).tutorial;
        return tutorial != nullptr ? tutorial->CurrentStep() : -1;
    };
    ASSERT_EQ(guideStep(), 2) << "the guide of a new tribe, at its second step";
    Run("do research gathering");
    Run("wait 1s");
    auto* local = dynamic_cast<Platform::LocalNotificationService*>(Service().get());
    ASSERT_NE(local, nullptr);
    auto entry = Entry(Gathering);
    ASSERT_TRUE(entry);
    entry->clicked = true;
    local->Deliver(*entry);
    Run("frame");

    const Engine::SceneObject* top = Scene().Screens().Top();
    ASSERT_NE(top, nullptr);
    EXPECT_NE(top->GetComponent<Tarvic::UI::TechScreen::TechScreen>(), nullptr)
        << "the record's screen is on top, not the guide";
    EXPECT_FALSE(Engine::TapRouter::FindTappable(Scene().Root(), "NextButton"));
    EXPECT_THAT(Run("screen"), HasSubstr("Gathering\nBerries, roots")) << Run("screen");
    Run("tap CloseButton");
    Run("frame");
    EXPECT_TRUE(Engine::TapRouter::FindTappable(Scene().Root(), "NextButton"));
    EXPECT_EQ(guideStep(), 2);
    for (int step = 0; step < 3; ++step)
        Run("tap NextButton");
    EXPECT_EQ(Scripts::UI::MainScene::Find(Scene()).tutorial, nullptr) << "the guide is done";
}

}  // namespace
}  // namespace Tarvic::Frontends::Script
