#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/DateTime.h"

namespace Tarvic::Testing {

// Sets (or, with nullopt, unsets) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    std::string name_;
    std::optional<std::string> old_;
};

// Runs a scope in another time zone; the game reads the zone again when told.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone) : env_("TZ", zone) {
        Platform::RefreshTimeZone();
    }

private:
    struct Retzset {
        ~Retzset() { Platform::RefreshTimeZone(); }
    };
    // Members go in reverse order: TZ is put back first, then re-read.
    Retzset retzset_;
    ScopedEnv env_;
};

// Whether a named zone can be loaded; POSIX rule strings ("ABC-10") need no files.
inline bool ZoneInstalled(const std::string& zone) {
    if (zone.find('/') == std::string::npos)
        return true;
    const char* directory = std::getenv("TZDIR");
    return std::filesystem::exists(
        std::filesystem::path(directory ? directory : "/usr/share/zoneinfo") / zone);
}

}  // namespace Tarvic::Testing
