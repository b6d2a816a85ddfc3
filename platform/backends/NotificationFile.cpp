#include "platform/backends/NotificationFile.h"

#include <algorithm>
#include <limits>
#include <set>
#include <string>

#include "platform/Files.h"
#include "platform/Log.h"

namespace Tarvic::Platform::NotificationFile {

namespace {

// A schedule is a handful of entries; anything bigger is not ours.
constexpr std::size_t MaxFileSize = 1024 * 1024;

// Normal is stored as "default" and is also the answer for an unknown name, so the loop leaves it
// out.
NotificationImportance ImportanceByName(std::string_view name) {
    for (auto importance : {NotificationImportance::none, NotificationImportance::low,
                            NotificationImportance::high}) {
        if (name == ImportanceName(importance))
            return importance;
    }
    return NotificationImportance::normal;
}

const char* VisibilityName(LockScreenVisibility visibility) {
    switch (visibility) {
        case LockScreenVisibility::publicly:
            return "public";
        case LockScreenVisibility::privately:
            return "private";
        case LockScreenVisibility::secret:
            return "secret";
    }
    return "public";
}

// Unknown names read as public, the same as a missing field does in ChannelFromJson.
LockScreenVisibility VisibilityByName(std::string_view name) {
    if (name == "private")
        return LockScreenVisibility::privately;
    if (name == "secret")
        return LockScreenVisibility::secret;
    return LockScreenVisibility::publicly;
}

std::optional<Json> ReadJson(const std::filesystem::path& file, std::string* error) {
    std::error_code ignored;
    // A missing file is a valid state, an empty schedule. An absent result is kept for a file that
    // is there but cannot be used, so callers can tell the two apart.
    if (!std::filesystem::exists(file, ignored))
        return Json::object();
    std::string why;
    const auto text = Files::ReadDataFile(file, MaxFileSize, &why);
    if (!text) {
        if (error)
            *error = file.string() + " is unreadable: " + why;
        return std::nullopt;
    }
    Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        if (error)
            *error = file.string() + " is not a schedule";
        return std::nullopt;
    }
    return json;
}

}  // namespace

// A field of another type counts as missing: a title stored as the number 42 gives the fallback
// and does not throw.
std::string Text(const Json& json, const char* key, std::string fallback) {
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

// Strictly a JSON boolean: the number 1 or the string "true" reads as false.
bool Flag(const Json& json, const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_boolean() && it->get<bool>();
}

std::optional<int> WholeNumber(const Json& value, int low, int high) {
    // The parser stores non-negative integers as unsigned, so this is the usual branch. The value
    // is taken as 64 bits before the check: 4294967297 cut to 32 bits would become 1 and pass,
    // while here it exceeds the upper bound.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // The lower bound is compared only when positive, because a negative one cast to unsigned
        // becomes huge and would reject valid numbers.
        if (number > static_cast<std::uint64_t>(high) ||
            (low > 0 && number < static_cast<std::uint64_t>(low)))
            return std::nullopt;
        return static_cast<int>(number);
    }
    // Floating-point values are refused, even whole ones such as 3.0.
    if (!value.is_number_integer())
        return std::nullopt;
    const auto number = value.get<std::int64_t>();
    if (number < low || number > high)
        return std::nullopt;
    return static_cast<int>(number);
}

const char* ImportanceName(NotificationImportance importance) {
    switch (importance) {
        case NotificationImportance::none:
            return "none";
        case NotificationImportance::low:
            return "low";
        case NotificationImportance::normal:
            return "default";
        case NotificationImportance::high:
            return "high";
    }
    return "default";
}

Json ChannelToJson(const NotificationChannel& channel) {
    return Json{{"id", channel.id},
                {"name", channel.name},
                {"description", channel.description},
                {"importance", ImportanceName(channel.importance)},
                {"canBypassDoNotDisturb", channel.canBypassDoNotDisturb},
                {"canShowBadge", channel.canShowBadge},
                {"enableLights", channel.enableLights},
                {"enableVibration", channel.enableVibration},
                {"lockScreenVisibility", VisibilityName(channel.lockScreenVisibility)}};
}

// Only the identifier is required. The other fields fall back to empty text, default importance,
// false flags and public visibility.
std::optional<NotificationChannel> ChannelFromJson(const Json& json) {
    if (!json.is_object())
        return std::nullopt;
    const auto id = json.find("id");
    if (id == json.end() || !id->is_string())
        return std::nullopt;
    NotificationChannel channel;
    channel.id = id->get<std::string>();
    channel.name = Text(json, "name");
    channel.description = Text(json, "description");
    channel.importance = ImportanceByName(Text(json, "importance", "default"));
    channel.canBypassDoNotDisturb = Flag(json, "canBypassDoNotDisturb");
    channel.canShowBadge = Flag(json, "canShowBadge");
    channel.enableLights = Flag(json, "enableLights");
    channel.enableVibration = Flag(json, "enableVibration");
    channel.lockScreenVisibility = VisibilityByName(Text(json, "lockScreenVisibility", "public"));
    return channel;
}

Json EntryToJson(const ReceivedNotification& entry) {
    return Json{{"id", entry.id},
                {"title", entry.notification.title},
                {"text", entry.notification.text},
                {"fireTime", entry.notification.fireTime.ToIsoString()},
                {"fireTimeUtc", entry.notification.fireTime.ToUniversalTime().ToIsoString()},
                {"channel", entry.channel},
                {"payload", entry.notification.intentData},
                {"action", entry.notification.action},
                {"autoCancel", entry.notification.autoCancel}};
}

namespace {

// The instant of an entry. A local reading of the hour that repeats in autumn
// could be either of two, so the universal time beside it says which, as
// long as it still reads as that local time (an edited fireTime wins).
std::optional<DateTime> FireTimeOf(const Json& json, const std::string& local) {
    const auto reading = DateTime::FromIsoString(local, DateTimeKind::Local);
    if (const auto universal = json.find("fireTimeUtc");
        universal != json.end() && universal->is_string()) {
        if (const auto time =
                DateTime::FromIsoString(universal->get<std::string>(), DateTimeKind::Utc)) {
            const DateTime instant = time->ToLocalTime();
            // In Berlin, 02:30 on the night summer time ends happens at 00:30 and again at 01:30
            // UTC. A stored 01:30 UTC converts to 02:30, matches the local reading and selects the
            // second pass. If the local text cannot be read, the universal time is used alone.
            if (!reading || instant.Ticks() == reading->Ticks())
                return instant;
        }
    }
    // Also reached when the readings differ: after an edit of fireTime, or when the computer's
    // time zone changed, the notification fires at the local hour that was stored.
    return reading;
}

}  // namespace

// A notification is due from its exact fire time on: one for 10:00 is due at 10:00, but not at
// 09:59.
bool IsDue(const Notification& notification, DateTime now) {
    return ElapsedBetween(notification.fireTime, now) >= TimeSpan();
}

// Strictly earlier, so equal times give false both ways, as a sort's comparison must.
bool FiresBefore(const Notification& first, const Notification& second) {
    return ElapsedBetween(first.fireTime, second.fireTime) > TimeSpan();
}

std::optional<ReceivedNotification> EntryFromJson(const Json& json) {
    if (!json.is_object())
        return std::nullopt;
    const auto id = json.find("id");
    const auto fireTime = json.find("fireTime");
    if (id == json.end() || fireTime == json.end() || !fireTime->is_string())
        return std::nullopt;
    const auto time = FireTimeOf(json, fireTime->get<std::string>());
    const auto idValue = WholeNumber(*id, 1, MaxId);
    if (!time || !idValue)
        return std::nullopt;
    ReceivedNotification entry;
    entry.id = *idValue;
    entry.channel = Text(json, "channel");
    entry.notification.title = Text(json, "title");
    entry.notification.text = Text(json, "text");
    entry.notification.fireTime = *time;
    entry.notification.autoCancel = Flag(json, "autoCancel");
    entry.notification.intentData = Text(json, "payload");
    entry.notification.action = Text(json, "action");
    return entry;
}

// EntryFromJson does not carry this mark over, so callers have to ask the raw JSON item for it.
bool IsDelivered(const Json& entry) {
    return entry.is_object() && Flag(entry, "delivered");
}

std::optional<NotificationChannel> Schedule::Channel(const std::string& id) const {
    for (const auto& channel : channels) {
        if (channel.id == id)
            return channel;
    }
    return std::nullopt;
}

std::optional<Schedule> Read(const std::filesystem::path& dataDirectory, std::string* error) {
    const auto json = ReadJson(dataDirectory / FileName, error);
    if (!json)
        return std::nullopt;
    // An identifier or a channel given twice (an edited or merged file) is
    // the first one's, as the game reads it: a second would be shown beside
    // it and share its click.
    Schedule schedule;
    std::set<std::string> channelIds;
    if (const auto channels = json->find("channels");
        channels != json->end() && channels->is_array()) {
        for (const auto& item : *channels) {
            auto channel = ChannelFromJson(item);
            if (channel && channelIds.insert(channel->id).second)
                schedule.channels.push_back(std::move(*channel));
        }
    }
    std::set<int> entryIds;
    if (const auto entries = json->find("scheduled");
        entries != json->end() && entries->is_array()) {
        for (const auto& item : *entries) {
            auto entry = EntryFromJson(item);
            if (entry && entryIds.insert(entry->id).second)
                (IsDelivered(item) ? schedule.delivered : schedule.pending)
                    .push_back(std::move(*entry));
        }
    }
    return schedule;
}

// Reading and writing are separate steps and no lock is taken here, so the caller has to keep the
// game from saving in between, or one of the two changes is lost.
bool MarkDelivered(const std::filesystem::path& dataDirectory, int id, std::string* error) {
    const auto file = dataDirectory / FileName;
    auto json = ReadJson(file, error);
    if (!json)
        return false;
    const auto entries = json->find("scheduled");
    bool found = false;
    if (entries != json->end() && entries->is_array()) {
        for (auto& item : *entries) {
            const auto itemId = item.is_object() && item.contains("id")
                                    ? WholeNumber(item["id"], 1, MaxId)
                                    : std::nullopt;
            // An item without a valid identifier gives an empty optional, which equals no number,
            // so it is passed over.
            if (itemId == id) {
                // The parsed document itself is changed, so malformed entries and fields this code
                // does not use are written back as they were. Going through Schedule would lose
                // them.
                item["delivered"] = true;
                found = true;
            }
        }
    }
    // Nothing is written when the entry is gone, so a cancelled notification does not come back
    // into the file.
    if (!found) {
        if (error)
            *error = "notification " + std::to_string(id) + " is no longer scheduled";
        return false;
    }
    return Files::WriteAtomically(
        file, json->dump(2, ' ', false, Json::error_handler_t::replace) + "\n", error);
}

bool PostOpened(const std::filesystem::path& dataDirectory, const ReceivedNotification& entry,
                std::string* error) {
    const auto folder = dataDirectory / OpenedFolder;
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        if (error)
            *error = "cannot create " + folder.string() + ": " + code.message();
        return false;
    }
    // Named by identifier, so a second click on the same notification replaces a file the game has
    // not taken yet. The whole entry is stored because it may have left the schedule by the time
    // the game reads it.
    return Files::WriteAtomically(
        folder / (std::to_string(entry.id) + ".json"),
        EntryToJson(entry).dump(-1, ' ', false, Json::error_handler_t::replace) + "\n", error);
}

std::vector<ReceivedNotification> TakeOpened(const std::filesystem::path& dataDirectory) {
    const auto folder = dataDirectory / OpenedFolder;
    std::error_code code;
    // No folder means that nothing was clicked yet, which is not an error.
    if (!std::filesystem::is_directory(folder, code))
        return {};
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    for (const auto& item : std::filesystem::directory_iterator(folder, code)) {
        if (item.path().extension() == ".json" && item.is_regular_file(code))
            files.emplace_back(item.last_write_time(code), item.path());
    }
    // Pairs compare by time first, so clicks come out oldest first. Equal times fall back to the
    // path, compared as text: 10.json comes before 9.json.
    std::sort(files.begin(), files.end());
    std::vector<ReceivedNotification> opened;
    for (const auto& [time, file] : files) {
        std::string why;
        const auto text = Files::ReadDataFile(file, MaxFileSize, &why);
        // A file that could not be read becomes a null value, which EntryFromJson refuses just as
        // it refuses bad JSON, so one branch below handles both.
        const Json json = text ? Json::parse(*text, nullptr, false) : Json();
        auto entry = EntryFromJson(json);
        if (!entry) {
            Log::Error("notifications: " + file.string() + " is not a clicked notification" +
                       (why.empty() ? std::string() : ": " + why) + "; set aside");
            // Left in place, the same bad file would be read and logged again at the next call.
            Files::MoveAside(file, "unreadable");
            continue;
        }
        // Removing it is what gives it out; a failed removal would give it again.
        if (!std::filesystem::remove(file, code)) {
            Log::Error("notifications: cannot take " + file.string() + ": " + code.message());
            // The click is held back, not returned: the file is still there, so a later call can
            // give it out once.
            continue;
        }
        opened.push_back(std::move(*entry));
    }
    return opened;
}

std::optional<WaiterRecord> ReadWaiter(const std::filesystem::path& dataDirectory) {
    const auto text = Files::ReadFile(dataDirectory / WaiterBusName, 64u * 1024u);
    if (!text)
        return std::nullopt;
    const Json json = Json::parse(*text, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    const auto pid = WholeNumber(json.value("pid", Json()), 1, MaxId);
    if (!pid)
        return std::nullopt;
    return WaiterRecord{*pid, Text(json, "bus")};
}

bool WriteWaiter(const std::filesystem::path& dataDirectory, const WaiterRecord& record,
                 std::string* error) {
    const Json json{{"pid", record.pid}, {"bus", record.bus}};
    return Files::WriteAtomically(dataDirectory / WaiterBusName, json.dump() + "\n", error);
}

}  // namespace Tarvic::Platform::NotificationFile
