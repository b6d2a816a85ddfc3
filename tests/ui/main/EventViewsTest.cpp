// The event strip, the event pop-up and the population alert pop-up on the
// real game scene.
#include <gtest/gtest.h>

#include <set>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/TextLabel.h"
#include "model/EffectEvent.h"
#include "model/EventsPool.h"
#include "tests/ui/main/MainSceneFixture.h"
#include "ui/main/EventPopup.h"
#include "ui/main/PopulationAlertPopup.h"
#include "ui/main/TopEvent.h"
#include "ui/main/TopEvents.h"
#include "ui/shared/EffectsList.h"

namespace Tarvic::Testing {
namespace {

using Core::Model::EffectEvent;
using Label = Core::Model::EffectEvent::EventLabel;
using Scripts::UI::EventPopup;
using Scripts::UI::MainScreen::PopulationAlertPopup;
using Scripts::UI::MainScreen::TopEvent;
using AlertType = Core::PopulationManager::PopulationAlertType;

// Strikes events and raises alerts through the managers of a launched game, then checks the views
// this produces, by their fields and in places as screen text. Strike needs Launch first, because
// the manager comes from the game's objects. Under finds the open views below a given place, while
// StripNames and StripTimers read the strip. Wait and Frame move the clock and run frames, so the
// expected countdowns are sums of those steps. Where no frame runs between an action and its
// check, the view has to change within the action itself.
class EventViewsTest : public MainSceneTest {
protected:
    // Hands back the same pointer that was struck, so a test can compare it with a view's
    // EventModel() and know that the view holds this very event.
    std::shared_ptr<EffectEvent> Strike(Label label) {
        auto eventItem = Core::GlobalRepository::EventsPool->GetEventByLabel(label);
        game.Objects().gameEventsManager->StrikeEvent(eventItem);
        return eventItem;
    }

    // The views T directly under a place, oldest first (those not yet torn down
    // but already closed are left out).
    template <typename T>
    static std::vector<T*> Under(const Engine::SceneObject& place) {
        // The pointers are borrowed from the scene; do not use one after its view has been closed
        // and a frame has run.
        std::vector<T*> found;
        for (const auto& child : place.Children()) {
            if (T* view = child->GetComponent<T>(); view != nullptr && !child->IsDestroyed())
                found.push_back(view);
        }
        return found;
    }

    // Entry i here and entry i of StripTimers belong to the same strip item, as both walk Items()
    // from the front.
    std::vector<std::string> StripNames() {
        std::vector<std::string> names;
        for (TopEvent* item : Views().topEvents->Items())
            names.push_back(item->Name->Text());
        return names;
    }
    std::vector<std::string> StripTimers() {
        std::vector<std::string> timers;
        for (TopEvent* item : Views().topEvents->Items())
            timers.push_back(item->Timer->Text());
        return timers;
    }
};

TEST_F(EventViewsTest, CountdownShowsMinutesAndSecondsOfTheTimeLeft) {
    struct Case {
        double seconds;
        const char* text;
    };
    // The time is cut, not rounded, so 59.9 s still reads 00:59, and time already past reads as
    // zero. 3725 s is 62 min 5 s; the full hour is dropped, which leaves 02:05.
    const Case cases[] = {
        {545.0, "09:05"}, {600.0, "10:00"}, {59.0, "00:59"},  {59.9, "00:59"},
        {0.0, "00:00"},   {-3.0, "00:00"},  {3725.0, "02:05"}};  // hours are not shown
    for (const Case& c : cases)
        EXPECT_EQ(TopEvent::FormatTime(Platform::TimeSpan::FromSeconds(c.seconds)), c.text)
            << c.seconds;
}

TEST_F(EventViewsTest, StripListsTimedEventsLatestFirstWithTheirCountdowns) {
    Launch();
    EXPECT_TRUE(Views().topEvents->Items().empty());
    const auto omens = Strike(Label::goodOmens);  // 600 s
    Wait(55.0);
    // Started 55 s after the omens, which therefore have 600 - 55 = 545 s left, shown as 09:05.
    const auto eclipse = Strike(Label::eclipse);  // 600 s, started later
    Strike(Label::forestFire);                    // a simple event never shows here
    // No frame has run since the last strike, so the strip has to take in a new event during
    // StrikeEvent.
    EXPECT_EQ(StripNames(), (std::vector<std::string>{eclipse->Name(), omens->Name()}));
    EXPECT_EQ(StripTimers(), (std::vector<std::string>{"10:00", "09:05"}));

    // By the order just checked, item 0 is the eclipse, a bad event, and item 1 the omens, a good
    // one.
    const auto items = Views().topEvents->Items();
    EXPECT_TRUE(Shown(items[0]->Owner(), "Negative"));
    EXPECT_FALSE(Shown(items[0]->Owner(), "Positive"));
    EXPECT_TRUE(Shown(items[1]->Owner(), "Positive"));
    EXPECT_FALSE(Shown(items[1]->Owner(), "Negative"));
    // The countdown runs on every frame.
    Wait(60.0);
    // Wait has already run one frame and this adds 1/60 s, so slightly more than 60 s have gone:
    // 600 s less that is just under nine minutes and reads 08:59, and 545 s becomes 08:04.
    Frame();
    EXPECT_EQ(StripTimers(), (std::vector<std::string>{"08:59", "08:04"}));
    EXPECT_TRUE(ScreenHas("- " + eclipse->Name() + " 08:59")) << Screen();
}

TEST_F(EventViewsTest, AnItemGoesOnTheFrameItsEventRunsOutWithoutARebuild) {
    Launch();
    const auto soul = Strike(Label::soulUp);      // 300 s
    const auto omens = Strike(Label::goodOmens);  // 600 s
    ASSERT_EQ(StripNames().size(), 2u);
    // Both within the scheduler's first five minutes, so no random event joins.
    Wait(241.0);
    // Items() has to return a reference to one list here, or the iterators would belong to
    // different vectors. The result is used only before the next Wait, which takes the item out of
    // the list.
    const auto soulItem =
        std::find_if(Views().topEvents->Items().begin(), Views().topEvents->Items().end(),
                     [&soul](const TopEvent* item) { return item->EventModel() == soul; });
    ASSERT_NE(soulItem, Views().topEvents->Items().end());
    // 300 s less the 241 s waited leaves 59 s.
    EXPECT_EQ((*soulItem)->Timer->Text(), "00:59");
    // Brings the total to 300 s. Wait runs a single frame, so the event has to end and its item
    // has to go in that same one.
    Wait(59.0);
    ASSERT_TRUE(soul->IsFinished());
    EXPECT_EQ(StripNames(), std::vector<std::string>{omens->Name()});
    // Counts the objects below the grid too, because an item dropped from Items() could still be
    // left standing in the scene.
    EXPECT_EQ(Under<TopEvent>(*Views().topEvents->Grid).size(), 1u);
}

TEST_F(EventViewsTest, StruckEventOpensItsPopupUnderTheSchedulersPlace) {
    Launch();
    struct Case {
        Label label;
        bool good;
    };
    // The forest fire is included because a simple event opens a pop-up even though the strip
    // leaves it out.
    for (const Case c : {Case{Label::goodOmens, true}, Case{Label::eclipse, false},
                         Case{Label::forestFire, false}}) {
        const auto eventItem = Strike(c.label);
        // Pop-ups of earlier rounds are still open and Under lists the oldest first, so the one
        // just struck is the last.
        const auto popups = Under<EventPopup>(*Views().EventPopupPlace);
        ASSERT_FALSE(popups.empty());
        EventPopup& popup = *popups.back();
        SCOPED_TRACE(eventItem->Name());
        EXPECT_EQ(popup.EventModel(), eventItem);
        EXPECT_EQ(popup.Good->IsActiveSelf(), c.good);
        EXPECT_EQ(popup.Bad->IsActiveSelf(), !c.good);
        EXPECT_EQ(popup.Name->Text(), eventItem->Name());
        EXPECT_EQ(popup.Description->Text(), eventItem->Description());
        // Only the first slot is compared: its text comes from the event's first effect, its
        // colour from whether the event is good or bad.
        const auto& slots = popup.EffectsList->effectsList;
        ASSERT_FALSE(slots.empty());
        EXPECT_EQ(slots[0]->Text(), eventItem->Effects()[0]->Description());
        EXPECT_EQ(slots[0]->TextColour(), c.good ? UI::TechScreen::EffectsList::GoodColour
                                                 : UI::TechScreen::EffectsList::BadColour);
    }
    // Each strike is a pop-up of its own; closing one leaves the others.
    EXPECT_EQ(Under<EventPopup>(*Views().EventPopupPlace).size(), 3u);
    Under<EventPopup>(*Views().EventPopupPlace).back()->Close();
    Frame();
    EXPECT_EQ(Under<EventPopup>(*Views().EventPopupPlace).size(), 2u);
}

TEST_F(EventViewsTest, TappingAStripItemExplainsTheEventOnTheMainCanvas) {
    Launch();
    const auto eventItem = Strike(Label::ghostsBad);
    // The strike's own pop-up goes first, so that the one found later can only come from the tap,
    // and the path to its close button fits a single element, as Tap demands.
    Under<EventPopup>(*Views().EventPopupPlace).back()->Close();
    Frame();
    ASSERT_TRUE(Under<EventPopup>(Canvas()).empty());

    // The bare name works because the strip holds one item; with a second timed event it would be
    // ambiguous and Tap would throw. The pop-up has to open within the tap, as no frame follows.
    Tap("TopEvent");
    const auto popups = Under<EventPopup>(Canvas());
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->EventModel(), eventItem);
    EXPECT_TRUE(popups[0]->Bad->IsActiveSelf());
    EXPECT_EQ(popups[0]->Name->Text(), eventItem->Name());
    Frame();
    // Read as text, and closed by its button.
    EXPECT_TRUE(ScreenHas("(bad news)")) << Screen();
    EXPECT_TRUE(ScreenHas("CLOSE")) << Screen();
    Tap("EventPopup/Panel/CloseButton");
    Frame();
    EXPECT_TRUE(Under<EventPopup>(Canvas()).empty());
}

TEST_F(EventViewsTest, AlertPopupSaysExactlyWhatTheFoodBalanceDid) {
    Launch();
    struct Case {
        AlertType alert;
        bool positiveIcon;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {AlertType::growing, true, "Food production is huge!",
         "Our people are happy, lots of food produced, newcomers will arrive!"},
        {AlertType::decreasing, false, "People are starving!",
         "Bad news! We consume more food than we produce, people leave in search of a better "
         "life."},
        {AlertType::growingToStable, false, "We need more food!",
         "Food production at the consumption level. This is not good!"},
        {AlertType::decreasingToStable, true, "Food production increaced",
         "The situation is not so bad, we can feed ourselves. However, do not expect new tenants "
         "to come to us."},
    };
    auto& manager = *game.Objects().populationManager;
    std::set<std::string> pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        manager.ShowAlertPopup(c.alert);
        PopulationAlertPopup& popup = *Under<PopulationAlertPopup>(*Views().AlertPlace).back();
        EXPECT_EQ(popup.Title->Text(), c.title);
        EXPECT_EQ(popup.Text->Text(), c.text);
        EXPECT_EQ(popup.PositiveIcon->IsActiveSelf(), c.positiveIcon);
        EXPECT_EQ(popup.NegativeIcon->IsActiveSelf(), !c.positiveIcon);
        // Each turn of the balance has its own picture, none of the events'.
        const auto* icon = (c.positiveIcon ? popup.PositiveIcon : popup.NegativeIcon)
                               ->GetComponent<Engine::Image>();
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->Picture().IsPlaceholder()) << icon->Picture().assetPath;
        EXPECT_EQ(icon->Picture().assetPath.find("Event/"), std::string::npos);
        pictures.insert(icon->Picture().assetPath);
    }
    EXPECT_EQ(pictures.size(), 4u);
    // Every alert adds a pop-up; earlier ones stay until closed.
    EXPECT_EQ(Under<PopulationAlertPopup>(*Views().AlertPlace).size(), 4u);

    for (const AlertType quiet : {AlertType::none, AlertType::populationLimit}) {
        manager.ShowAlertPopup(quiet);
        PopulationAlertPopup& popup = *Under<PopulationAlertPopup>(*Views().AlertPlace).back();
        EXPECT_FALSE(popup.PositiveIcon->IsActiveSelf());
        EXPECT_FALSE(popup.NegativeIcon->IsActiveSelf());
        EXPECT_EQ(popup.Title->Text(), "");
    }

    // The newest lies on top; its close button closes it alone.
    Frame();
    Under<PopulationAlertPopup>(*Views().AlertPlace).back()->Close();
    Frame();
    EXPECT_EQ(Under<PopulationAlertPopup>(*Views().AlertPlace).size(), 5u);
}

TEST_F(EventViewsTest, AFallingFoodBalanceShowsTheStarvingAlert) {
    Launch();
    // More mouths than food: the manager's change handler opens the alert.
    Model().SetPopulation(static_cast<float>(Model().PopulationLimit()));
    const auto popups = Under<PopulationAlertPopup>(*Views().AlertPlace);
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(popups.back()->Title->Text(), "People are starving!");
    Frame();
    EXPECT_TRUE(ScreenHas("People are starving!")) << Screen();
    EXPECT_TRUE(ScreenHas("[food: short]")) << Screen();
}

}  // namespace
}  // namespace Tarvic::Testing
