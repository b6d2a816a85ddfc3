// What the main screen says to a screen reader when work finishes in play:
// each kind in its words, several at once together, the same words again by
// the other element, and nothing of what the away report tells.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Spoken.h"
#include "model/BuildingUpgrade.h"
#include "tests/model/ModelTestFixture.h"
#include "tests/ui/main/MainSceneFixture.h"
#include "ui/main/FinishSpeech.h"

namespace Tarvic::Testing {
namespace {

using Core::Model::Activity;
using Core::Model::Building;
using Core::Model::Tech;
using Scripts::UI::MainScreen::FinishSpeech;

class FinishSpeechTest : public MainSceneTest {
protected:
    FinishSpeech& Speech() { return *Views().finishSpeech; }
    // What each of the two elements says.
    std::vector<std::string> Both() {
        std::vector<std::string> said;
        for (const char* name : {"First", "Second"}) {
            const auto* spoken =
                Views().MainCanvas->FindDescendant(name)->GetComponent<Engine::Spoken>();
            said.push_back(spoken != nullptr ? spoken->Announcement() : std::string());
        }
        return said;
    }
    Tech& Gathering() { return *Model().GetTechnologyByLabel(Tech::TechLabel::gathering); }
    Building& Bonfire() { return *Model().GetBuildingByLabel(Building::BuildingLabel::bonfire); }
    Activity& Forest() {
        return *Model().GetActivityByLabel(Activity::ActivityLabel::forestGathering);
    }
    void Finish(const std::function<void()>& finish) {
        finish();
        Model().UpdateStatuses();
        Frame();
    }
};

TEST_F(FinishSpeechTest, EachKindOfWorkThatFinishesIsSaidInItsWords) {
    Launch();
    struct Case {
        const char* what;
        std::function<void()> start;
        std::function<void()> finish;
        std::function<std::string()> said;
    };
    const std::vector<Case> cases = {
        {"a research", [&] { Gathering().StartResearch(); }, [&] { Gathering().FinishResearch(); },
         [&] { return "Research of " + Gathering().Name() + " is complete"; }},
        {"a construction",
         [&] { SetStored(Bonfire(), "status", Building::BuildingStatus::inProgress); },
         [&] { Bonfire().FinishBuilding(); },
         [&] { return "Construction of " + Bonfire().Name() + " is complete"; }},
        {"an upgrade",
         [&] { Bonfire().Upgrades().front()->SetStatus(Building::BuildingStatus::inProgress); },
         [&] { Bonfire().Upgrades().front()->FinishUpgrade(); },
         [&] {
             return Bonfire().Name() + " is improved to level " +
                    std::to_string(Bonfire().Upgrades().front()->Level());
         }},
        {"a trip", [&] { SetStored(Forest(), "status", Activity::ActivityStatus::inProgress); },
         [&] { Forest().FinishActivity(); },
         [&] { return Forest().Name() + ": the party is back"; }},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        const std::string before = Speech().Said();
        one.start();
        Model().NoteChange();
        Frame();
        // Started is not finished.
        EXPECT_EQ(Speech().Said(), before);
        Finish(one.finish);
        EXPECT_EQ(Speech().Said(), one.said());
    }
}

TEST_F(FinishSpeechTest, FinishesOfOneFrameAreSaidTogetherAndTheSameWordsAgainByTheOtherElement) {
    Launch();
    Gathering().StartResearch();
    SetStored(Forest(), "status", Activity::ActivityStatus::inProgress);
    Model().NoteChange();
    Frame();
    Finish([&] {
        Gathering().FinishResearch();
        Forest().FinishActivity();
    });
    const std::string trip = Forest().Name() + ": the party is back";
    EXPECT_EQ(Speech().Said(), "Research of " + Gathering().Name() + " is complete. " + trip);
    EXPECT_EQ(Both(), (std::vector<std::string>{Speech().Said(), ""}));
    // Back from the trip again: the same words, from the other element, the
    // first one quiet (so that the page says them again).
    SetStored(Forest(), "status", Activity::ActivityStatus::inProgress);
    Model().NoteChange();
    Frame();
    Finish([&] { Forest().FinishActivity(); });
    EXPECT_EQ(Both(), (std::vector<std::string>{"", trip}));
    Finish([] {});
    EXPECT_EQ(Speech().Said(), trip) << "nothing new finished: nothing new said";
}

TEST_F(FinishSpeechTest, WhatFinishedWhileTheGameWasClosedIsLeftToTheAwayReport) {
    Launch();
    Gathering().StartResearch();
    Frame();
    game.Quit();
    Clock().Advance(Platform::TimeSpan::FromSeconds(3600.0));
    game.Launch();
    Frame(3);
    EXPECT_EQ(Gathering().Status(), Tech::TechStatus::finished);
    EXPECT_EQ(Speech().Said(), "");
    EXPECT_EQ(Both(), (std::vector<std::string>{"", ""}));
}

}  // namespace
}  // namespace Tarvic::Testing
