#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/NotificationService.h"

namespace Tarvic::Platform::NotificationFile {

// What the game and the waiter share in the data directory. The schedule
// file is the one source of truth: the game writes it while it runs, the
// waiter only while no game runs (it holds the game's lock then), and marks
// what it showed as delivered.
constexpr const char* FileName = "notifications.json";
// A notification the player clicked, one file each, for the game to take.
constexpr const char* OpenedFolder = "notifications-opened";
// Held by a running game that delivers its notifications itself.
constexpr const char* GameLockName = "game.lock";
// Held by the one waiter of the data directory.
constexpr const char* WaiterLockName = "notify.lock";
// The waiter that holds it: its process and the session bus it serves.
constexpr const char* WaiterBusName = "notify.bus";

struct WaiterRecord {
    int pid = 0;
    std::string bus;
};
// Written by the waiter once it holds its lock; nullopt when none is kept
// or the file is not one.
std::optional<WaiterRecord> ReadWaiter(const std::filesystem::path& dataDirectory);
bool WriteWaiter(const std::filesystem::path& dataDirectory, const WaiterRecord& record,
                 std::string* error = nullptr);

using Json = nlohmann::ordered_json;

// Readers of one member that take only what the member's type allows: the
// file may have been edited, and a wrong type must neither throw nor reach a
// conversion that is undefined for it.
std::string Text(const Json& json, const char* key, std::string fallback = {});
bool Flag(const Json& json, const char* key);
// A whole number in [low, high]; none for anything else, floats included.
std::optional<int> WholeNumber(const Json& value, int low, int high);
// Identifiers run from 1; the largest leaves room for the next one.
constexpr int MaxId = 2147483647 - 1;

Json ChannelToJson(const NotificationChannel& channel);
std::optional<NotificationChannel> ChannelFromJson(const Json& json);
Json EntryToJson(const ReceivedNotification& entry);
// Nullopt for an entry without a valid id and fire time.
std::optional<ReceivedNotification> EntryFromJson(const Json& json);
// Whether the waiter showed this entry while the game was closed.
bool IsDelivered(const Json& entry);
// Whether the notification's moment has come, and which of two comes first:
// instants, not wall-clock readings, which repeat an hour in autumn.
bool IsDue(const Notification& notification, DateTime now);
bool FiresBefore(const Notification& first, const Notification& second);

const char* ImportanceName(NotificationImportance importance);

// The schedule as the waiter reads it.
struct Schedule {
    std::vector<ReceivedNotification> pending;    // not shown yet
    std::vector<ReceivedNotification> delivered;  // shown by the waiter
    std::vector<NotificationChannel> channels;

    std::optional<NotificationChannel> Channel(const std::string& id) const;
};

// A missing file is an empty schedule; nullopt (with `error`) when the file
// cannot be read or is not a schedule.
std::optional<Schedule> Read(const std::filesystem::path& dataDirectory,
                             std::string* error = nullptr);
// Marks entry `id` delivered; false (with `error`) when the file could not be
// read or written, or no longer holds the entry (it was cancelled meanwhile).
bool MarkDelivered(const std::filesystem::path& dataDirectory, int id,
                   std::string* error = nullptr);

// Leaves a clicked notification for the game (running or about to start).
bool PostOpened(const std::filesystem::path& dataDirectory, const ReceivedNotification& entry,
                std::string* error = nullptr);
// Takes every clicked notification left for the game, oldest first; each is
// given out once. Files that are not a notification are set aside.
std::vector<ReceivedNotification> TakeOpened(const std::filesystem::path& dataDirectory);

}  // namespace Tarvic::Platform::NotificationFile
