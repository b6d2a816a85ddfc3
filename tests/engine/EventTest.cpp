/*
 * Checks the order in which an Event calls its handlers and how a Subscription ties a handler to a
 * lifetime. The tests subscribe lambdas that write to a local list or counter, raise the event,
 * and compare what ran. They go from plain order, through handlers that join and leave during a
 * raise, to subscriptions that are moved, replaced or reset.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace Tarvic::Engine {
namespace {

struct Payload {
    int value = 0;
};

TEST(EventTest, RaiseCallsHandlersInSubscriptionOrderWithSenderAndArgs) {
    Event<Payload> event;
    std::vector<std::string> calls;
    const int sender = 0;
    event.Subscribe([&](const void* from, const Payload& args) {
        EXPECT_EQ(from, &sender);
        calls.push_back("first " + std::to_string(args.value));
    });
    event.Subscribe([&](const void*, const Payload& args) {
        calls.push_back("second " + std::to_string(args.value));
    });
    event.Raise(&sender, Payload{7});
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "second 7"}));
}

TEST(EventTest, ChangesDuringARaise) {
    Event<> event;
    std::vector<std::string> calls;
    // The lambdas capture both tokens by reference, so these exist first and get their values from
    // Subscribe before the raise reads them.
    Event<>::Token second = 0;
    Event<>::Token self = 0;
    event.Subscribe([&](const void*, const EventArgs&) {
        calls.push_back("a");
        event.Unsubscribe(second);  // not run yet: skipped in this raise
        event.Subscribe([&](const void*, const EventArgs&) { calls.push_back("late"); });
    });
    second = event.Subscribe([&](const void*, const EventArgs&) { calls.push_back("b"); });
    self = event.Subscribe([&](const void*, const EventArgs&) {
        calls.push_back("c");
        event.Unsubscribe(self);  // a handler may leave while it runs
    });

    event.Raise(nullptr, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    calls.clear();
    // "late" joined during the first raise, so it runs from the second one on.
    event.Raise(nullptr, {});
    // "a" has just added another "late", which again has to wait: one "late" here, not two.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
}

TEST(EventTest, SubscriptionUnsubscribesWhenItGoesAwayOrIsMoved) {
    Event<> event;
    int calls = 0;
    const auto handler = [&](const void*, const EventArgs&) { ++calls; };
    {
        Subscription<> subscription(event, handler);
        EXPECT_TRUE(subscription.IsActive());
        event.Raise(nullptr, {});
    }
    EXPECT_FALSE(event.HasSubscribers());
    event.Raise(nullptr, {});
    EXPECT_EQ(calls, 1);

    Subscription<> moved;
    {
        Subscription<> original(event, handler);
        moved = std::move(original);
    }
    EXPECT_EQ(event.SubscriberCount(), 1u);  // the move kept it alive
    event.Raise(nullptr, {});
    EXPECT_EQ(calls, 2);

    // The temporary subscribes before the assignment, so there are two handlers for a moment.
    moved = Subscription<>(event, handler);  // reassigning drops the old one
    EXPECT_EQ(event.SubscriberCount(), 1u);
    moved.Reset();
    // A second Reset finds nothing to drop and must be harmless.
    moved.Reset();
    EXPECT_FALSE(event.HasSubscribers());
}

TEST(EventTest, SubscriptionResetDuringARaiseSkipsItsHandler) {
    Event<> event;
    // The optional lets the first handler name a subscription that is made only after it.
    std::optional<Subscription<>> later;
    std::vector<std::string> calls;
    Subscription<> first(event, [&](const void*, const EventArgs&) {
        calls.push_back("first");
        later.reset();  // a view closing itself from inside a notification
    });
    later.emplace(event, [&](const void*, const EventArgs&) { calls.push_back("later"); });
    event.Raise(nullptr, {});
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    // Clear empties the event while first still exists, so first is destroyed later with its
    // registration already gone.
    event.Clear();
    EXPECT_FALSE(event.HasSubscribers());
}

}  // namespace
}  // namespace Tarvic::Engine
