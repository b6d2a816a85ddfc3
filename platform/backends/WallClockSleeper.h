#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/backends/NotificationWaiter.h"

namespace Tarvic::Platform {

// Sleeps until a time of the wall clock (a CLOCK_REALTIME timer, which also
// fires when the clock is set), waking early when the watched file is
// replaced or written, or when `wakeEarly` says so. Runs GLib's default main context
// meanwhile, so the desktop's signals (clicks) are heard.
class WallClockSleeper final : public NotificationWaiter::Sleeper {
public:
    WallClockSleeper(std::filesystem::path watched, std::function<bool()> wakeEarly);
    ~WallClockSleeper() override;
    WallClockSleeper(const WallClockSleeper&) = delete;
    WallClockSleeper& operator=(const WallClockSleeper&) = delete;

    void WaitUntil(DateTime wakeTime) override;

private:
    std::function<bool()> wakeEarly_;
    std::string watchedName_;
    int timer_ = -1;
    int watch_ = -1;
};

}  // namespace Tarvic::Platform
