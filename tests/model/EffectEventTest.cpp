// Random events: the catalogue, the draw, the model's active list with its
// population clamps, the timed list and the clearing of expired events.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "model/Labels.h"
#include "tests/model/ModelTestFixture.h"

namespace Tarvic::Testing {
namespace {

using Core::Model::Labels;
using L = Core::Model::EffectEvent::EventLabel;
using Type = Core::Model::EffectEvent::EventType;

// Plays random events against a model and a clock that the test moves by hand. The pool owns one
// instance per event; Strike looks one up by label, starts it and hands it to the model, which
// applies population changes at once and counts productivity for as long as the event stays
// listed. Start and finish depend on the clock, so tests strike, move the clock, then look at the
// list or clear it. Model and pool share the instances, so striking a label twice changes the
// entry that is already listed.
class EffectEventTest : public ModelTest {
protected:
    // The pool must be filled by Init, since without it every lookup gives null and Strike would
    // have nothing to start.
    void SetUp() override {
        ModelTest::SetUp();
        NewWorld();
        pool.Init();
    }

    // Stands in for a random draw with a known label. The event is started before it is added, so
    // the model receives it with its start time set. The pointer returned is the pool's own
    // instance, not a copy, and a second Strike of the label returns the same one.
    std::shared_ptr<EffectEvent> Strike(L label) {
        auto event = pool.GetEventByLabel(label);
        event->StartEvent();
        Model().AddEvent(event);
        return event;
    }

    // Names the running timed events in the order the model returns them, so that a comparison
    // checks the sorting too.
    std::vector<std::string> TimedLabels() {
        std::vector<std::string> labels;
        for (const auto& event : Model().GetActiveTimedEvents())
            labels.emplace_back(Labels::Name(event->Label()));
        return labels;
    }

    EventsPool pool;
};

// Pins each event with its place in the pool. In this table the simple events have duration 0 and
// change the population, while the timed ones run 300 or 600 and change productivity.
TEST_F(EffectEventTest, TheCatalogueHoldsTheTwentyOneEventsInPoolOrder) {
    struct Row {
        const char* label;
        bool good;
        Type type;
        // In seconds.
        int duration;
        E effect;
        int amount;
    };
    const Row expected[] = {
        {"forestFire", false, Type::simple, 0, E::population, -15},
        {"eclipse", false, Type::timed, 600, E::productivity, -10},
        {"flood", false, Type::simple, 0, E::population, -15},
        {"pandemy", false, Type::simple, 0, E::population, -20},
        {"noFoodLight", false, Type::timed, 600, E::productivity, -10},
        {"noFoodHeavy", false, Type::timed, 600, E::productivity, -20},
        {"ghostsBad", false, Type::timed, 300, E::productivity, -15},
        {"cropsDied", false, Type::timed, 300, E::productivity, -10},
        {"badHunt", false, Type::timed, 300, E::productivity, -10},
        {"fight", false, Type::simple, 0, E::population, -10},
        {"mineBad", false, Type::timed, 600, E::productivity, -10},
        {"goodNeighbors", true, Type::timed, 300, E::productivity, 10},
        {"moreFood", true, Type::simple, 0, E::population, 10},
        {"goodOmens", true, Type::timed, 600, E::productivity, 15},
        {"hotSummer", true, Type::timed, 600, E::productivity, 15},
        {"soulUp", true, Type::timed, 300, E::productivity, 20},
        {"diamonds", true, Type::timed, 600, E::productivity, 10},
        {"migration", true, Type::simple, 0, E::population, 15},
        {"berries", true, Type::simple, 0, E::population, 15},
        {"trade", true, Type::simple, 0, E::population, 10},
        {"group", true, Type::simple, 0, E::population, 15},
    };
    // Has to stop the test on a mismatch, because the loop below indexes the pool by the table's
    // length.
    ASSERT_EQ(pool.Events().size(), std::size(expected));
    int bad = 0;
    int simple = 0;
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        const Row& row = expected[index];
        const auto& event = *pool.Events()[index];
        EXPECT_EQ(Labels::Name(event.Label()), row.label) << index;
        EXPECT_EQ(event.IsPositive(), row.good) << row.label;
        EXPECT_EQ(event.Type(), row.type) << row.label;
        EXPECT_EQ(event.Duration(), row.duration) << row.label;
        // Guards the reads of the first effect in the two checks that follow.
        ASSERT_EQ(event.Effects().size(), 1u) << row.label;
        EXPECT_EQ(event.Effects()[0]->type, row.effect) << row.label;
        EXPECT_EQ(event.Effects()[0]->amount, row.amount) << row.label;
        // Counted from the events themselves, not from the table, as a cross-check on both.
        bad += event.IsPositive() ? 0 : 1;
        simple += event.Type() == Type::simple ? 1 : 0;
    }
    // 11 bad events leave 10 good ones; 9 simple ones leave 12 timed.
    EXPECT_EQ(bad, 11);
    EXPECT_EQ(simple, 9);
}

TEST_F(EffectEventTest, DrawsHandOutThePoolsOwnInstancesUniformly) {
    std::set<const EffectEvent*> seen;
    // With 21 events, 2000 draws give each about 95 on average. The chance that an even draw
    // misses one of them is too small to ever fail the test.
    for (int draw = 0; draw < 2000; ++draw) {
        const auto event = pool.GetRandomEvent();
        ASSERT_NE(event, nullptr);
        // Compares the shared pointers, that is the addresses: a draw must not hand out a copy.
        EXPECT_EQ(event, pool.GetEventByLabel(event->Label()));
        seen.insert(event.get());
    }
    EXPECT_EQ(seen.size(), 21u);

    // A pool without Init answers null to a draw and to a lookup, and logs an error, instead of
    // failing.
    EventsPool empty;
    EXPECT_EQ(empty.GetRandomEvent(), nullptr);
    EXPECT_EQ(empty.GetEventByLabel(L::flood), nullptr);
    EXPECT_FALSE(ErrorLines().empty());
}

// AddEvent first writes the changed population, then writes again if the result is below 1 or
// above the limit of 50. Handlers thus see the unclamped value for a moment, which is why clamped
// cases notify twice.
TEST_F(EffectEventTest, PopulationChangesAreClampedToOneAndTheLimit) {
    struct Case {
        L label;
        float before;
        float after;
        int notifications;
    };
    const Case cases[] = {
        {L::pandemy, 12.3f, 1.0f, 2},                                 // -7.7, then 1
        {L::migration, 40.0f, 50.0f, 2},                              // 55, then the limit
        {L::moreFood, 20.0f, 30.0f, 1},  {L::fight, 10.5f, 1.0f, 2},  // 0.5, then 1
        {L::group, 35.0f, 50.0f, 1},                                  // exactly the limit
        {L::eclipse, 20.0f, 20.0f, 0},                                // no population effect
    };
    for (const Case& c : cases) {
        // Set before subscribing, so that this write isn't counted among the event's
        // notifications.
        Model().SetPopulation(c.before);
        int notifications = 0;
        const auto token = GameModel::PopulationChanged.Subscribe(
            [&](const void*, const auto&) { ++notifications; });
        // The list keeps growing over the cases, so each one compares with the length just before
        // its own strike. Even eclipse, which leaves the population alone, is listed.
        const auto listed = Model().ActiveEvents().size();
        Strike(c.label);
        EXPECT_FLOAT_EQ(Model().Population(), c.after) << Labels::Name(c.label);
        EXPECT_EQ(notifications, c.notifications) << Labels::Name(c.label);
        EXPECT_EQ(Model().ActiveEvents().size(), listed + 1);
        // The handler counts into a variable of this round and must not outlive it.
        GameModel::PopulationChanged.Unsubscribe(token);
    }
}

TEST_F(EffectEventTest, AnEventStartsNowAndFinishesAfterItsDurationExactly) {
    const auto start = Clock().Now();
    const auto eclipse = Strike(L::eclipse);
    EXPECT_EQ(eclipse->StartTime(), start);
    EXPECT_EQ(eclipse->RemainingTime(), Platform::TimeSpan::FromSeconds(600));

    // One unit of TimeSpan before the end: still running and still listed.
    Clock().Set(start + Platform::TimeSpan::FromSeconds(600) - Platform::TimeSpan(1));
    EXPECT_FALSE(eclipse->IsFinished());
    EXPECT_EQ(TimedLabels(), std::vector<std::string>{"eclipse"});

    // At exactly 600 s the event is over, so the finish time itself no longer belongs to the run.
    Clock().Set(start + Platform::TimeSpan::FromSeconds(600));
    EXPECT_TRUE(eclipse->IsFinished());
    EXPECT_EQ(eclipse->RemainingTime(), Platform::TimeSpan());
    EXPECT_TRUE(TimedLabels().empty());
    // Expiry takes the event off the timed list but not out of the model's sums. That takes
    // ClearExpiredEvents.
    EXPECT_EQ(Model().ProductivityModificator(), -10) << "counts until cleared";

    Clock().Advance(Platform::TimeSpan::FromSeconds(5));
    // The remaining time isn't held at zero; here it is 5 s below. Code that shows it has to
    // expect negative values.
    EXPECT_LT(eclipse->RemainingTime(), Platform::TimeSpan());

    const auto flood = Strike(L::flood);
    EXPECT_TRUE(flood->IsFinished()) << "a simple event ends as it strikes";
}

// The starts are ghostsBad at 0 s, goodOmens and diamonds at 10 s, soulUp at 20 s, and the list
// runs from the latest to the earliest. Berries is a simple event and doesn't appear. The shortest
// run is 300 s, so nothing has expired yet.
TEST_F(EffectEventTest, ActiveTimedEventsListTheLatestFirstAndNoSimpleOnes) {
    Strike(L::ghostsBad);
    Clock().Advance(Platform::TimeSpan::FromSeconds(10));
    Strike(L::berries);
    Strike(L::goodOmens);
    Strike(L::diamonds);  // same start as goodOmens: list order kept
    Clock().Advance(Platform::TimeSpan::FromSeconds(10));
    Strike(L::soulUp);
    EXPECT_EQ(TimedLabels(),
              (std::vector<std::string>{"soulUp", "goodOmens", "diamonds", "ghostsBad"}));
}

// Both listings are the same object. The second strike at 300 s moves its start, so both now end
// at 300 + 600 = 900 s, and until then its 15 counts twice.
TEST_F(EffectEventTest, ARedrawRestartsTheEventAndListsItTwice) {
    const auto hotSummer = Strike(L::hotSummer);
    EXPECT_EQ(Model().ProductivityModificator(), 15);
    Clock().Advance(Platform::TimeSpan::FromSeconds(300));
    Strike(L::hotSummer);
    EXPECT_EQ(Model().ProductivityModificator(), 30);
    EXPECT_EQ(Model().ActiveEvents().size(), 2u);

    // The first finish time has moved: at start + 600 nothing expires.
    Clock().Advance(Platform::TimeSpan::FromSeconds(300));
    Model().ClearExpiredEvents();
    EXPECT_EQ(Model().ProductivityModificator(), 30);

    // Now 900 s after the first strike, the moved finish time exactly.
    Clock().Advance(Platform::TimeSpan::FromSeconds(300));
    Model().ClearExpiredEvents();
    EXPECT_TRUE(Model().ActiveEvents().empty()) << "both listings go in one pass";
    EXPECT_EQ(Model().ProductivityModificator(), 0);
}

TEST_F(EffectEventTest, ClearingKeepsSimpleEventsAndUnexpiredOnes) {
    Strike(L::trade);
    Strike(L::badHunt);  // 300 s
    Strike(L::mineBad);  // 600 s
    Strike(L::forestFire);
    // Just at badHunt's end and halfway through mineBad.
    Clock().Advance(Platform::TimeSpan::FromSeconds(300));
    Model().ClearExpiredEvents();
    std::vector<std::string> left;
    for (const auto& event : Model().ActiveEvents())
        left.emplace_back(Labels::Name(event->Label()));
    // The remaining events keep their order. Trade and forestFire stay although a simple event
    // counts as finished from the start, so clearing must look at the type as well as the time.
    EXPECT_EQ(left, (std::vector<std::string>{"trade", "mineBad", "forestFire"}));

    // Far beyond every duration: mineBad goes too, and the two simple events remain.
    Clock().Advance(Platform::TimeSpan::FromDays(3));
    Model().ClearExpiredEvents();
    EXPECT_EQ(Model().ActiveEvents().size(), 2u);
}

// Between looks the list is left alone until its first event is due: an
// event struck meanwhile, and a wall clock set ahead or back, are still seen.
TEST_F(EffectEventTest, ClearingSeesEventsStruckSinceAndTheClockSet) {
    Strike(L::mineBad);  // 600 s
    Clock().Advance(Platform::TimeSpan::FromSeconds(1));
    Model().ClearExpiredEvents();
    Strike(L::badHunt);  // 300 s, before the first
    Clock().Advance(Platform::TimeSpan::FromSeconds(300));
    Model().ClearExpiredEvents();
    ASSERT_EQ(Model().ActiveEvents().size(), 1u);
    EXPECT_EQ(Model().ActiveEvents().front()->Label(), L::mineBad);

    Clock().Jump(Platform::TimeSpan::FromDays(-1));
    Model().ClearExpiredEvents();
    EXPECT_EQ(Model().ActiveEvents().size(), 1u);
    Clock().Jump(Platform::TimeSpan::FromDays(1) + Platform::TimeSpan::FromSeconds(298));
    Model().ClearExpiredEvents();
    EXPECT_EQ(Model().ActiveEvents().size(), 1u);
    Clock().Advance(Platform::TimeSpan::FromSeconds(1));
    Model().ClearExpiredEvents();
    EXPECT_TRUE(Model().ActiveEvents().empty());
}

TEST_F(EffectEventTest, TextsAndPictureFollowTheLabelAndTheSide) {
    UseTexts({{"event_forestFire_name", "Forest fire"},
              {"event_forestFire_description", "The forest burns"}});
    const auto forestFire = pool.GetEventByLabel(L::forestFire);
    EXPECT_EQ(forestFire->Name(), "Forest fire");
    EXPECT_EQ(forestFire->Description(), "The forest burns");
    // The picture depends only on whether the event is good or bad, while the texts are looked up
    // by label.
    EXPECT_EQ(forestFire->Image().assetPath, "Sprites/GameElements/Event/negative");
    EXPECT_EQ(pool.GetEventByLabel(L::berries)->Image().assetPath,
              "Sprites/GameElements/Event/positive");
    // No text was given for berries, and a missing text reads "--".
    EXPECT_EQ(pool.GetEventByLabel(L::berries)->Name(), "--");
}

}  // namespace
}  // namespace Tarvic::Testing
