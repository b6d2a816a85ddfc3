#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Tarvic::Engine {

// The argument of events that carry nothing.
struct EventArgs {};

// A multicast notification. A raise calls the handlers subscribed at that
// moment, in subscription order, synchronously; handlers may subscribe and
// unsubscribe at any time, also from inside a raise. A handler unsubscribed
// during a raise that has not run yet is skipped.
template <typename Args = EventArgs>
class Event {
public:
    using Handler = std::function<void(const void* sender, const Args& args)>;
    using Token = std::uint64_t;

    Token Subscribe(Handler handler) {
        const Token token = ++lastToken_;
        handlers_.push_back(Entry{token, std::make_shared<Handler>(std::move(handler))});
        return token;
    }

    void Unsubscribe(Token token) {
        std::erase_if(handlers_, [token](const Entry& entry) {
            if (entry.token != token)
                return false;
            *entry.alive = false;
            return true;
        });
    }

    bool HasSubscribers() const { return !handlers_.empty(); }
    std::size_t SubscriberCount() const { return handlers_.size(); }

    void Raise(const void* sender, const Args& args) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& entry : snapshot) {
            if (*entry.alive)
                (*entry.handler)(sender, args);
        }
    }

    // Drops every handler; tests reset static events between cases.
    void Clear() {
        for (Entry& entry : handlers_)
            *entry.alive = false;
        handlers_.clear();
    }

private:
    struct Entry {
        Token token = 0;
        std::shared_ptr<Handler> handler;
        std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    };

    std::vector<Entry> handlers_;
    Token lastToken_ = 0;
};

// Unsubscribes its handler when it goes away, so a view cannot forget to.
template <typename Args = EventArgs>
class Subscription {
public:
    Subscription() = default;
    Subscription(Event<Args>& event, typename Event<Args>::Handler handler)
        : event_(&event), token_(event.Subscribe(std::move(handler))) {}
    Subscription(Subscription&& other) noexcept
        : event_(std::exchange(other.event_, nullptr)), token_(other.token_) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            event_ = std::exchange(other.event_, nullptr);
            token_ = other.token_;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (event_ != nullptr)
            event_->Unsubscribe(token_);
        event_ = nullptr;
    }
    bool IsActive() const { return event_ != nullptr; }

private:
    Event<Args>* event_ = nullptr;
    typename Event<Args>::Token token_ = 0;
};

}  // namespace Tarvic::Engine
