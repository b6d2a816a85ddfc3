#include "platform/backends/NotificationFile.h"

#include <algorithm>
#include <limits>

#include "platform/Files.h"
#include "platform/Log.h"

namespace Tarvic::Platform::NotificationFile {

namespace {

// A schedule is a handful of entries; anything bigger is not ours.
constexpr std::size_t MaxFileSize = 1024 * 1024;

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

LockScreenVisibility VisibilityByName(std::string_view name) {
    if (name == "private")
        return LockScreenVisibility::privately;
    if (name == "secret")
        return LockScreenVisibility::secret;
    return LockScreenVisibility::publicly;
}

std::optional<Json> ReadJson(const std::filesystem::path& file, std::string* error) {
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored))
        return Json::object();
    std::string why;
    const auto text = Files::ReadFile(file, MaxFileSize, &why);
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

std::optional<NotificationChannel> ChannelFromJson(const Json& json) {
    if (!json.is_object() || !json.contains("id") || !json["id"].is_string())
        return std::nullopt;
    NotificationChannel channel;
    channel.id = json["id"].get<std::string>();
    channel.name = json.value("name", "");
    channel.description = json.value("description", "");
    channel.importance = ImportanceByName(json.value("importance", "default"));
    channel.canBypassDoNotDisturb = json.value("canBypassDoNotDisturb", false);
    channel.canShowBadge = json.value("canShowBadge", false);
    channel.enableLights = json.value("enableLights", false);
    channel.enableVibration = json.value("enableVibration", false);
    channel.lockScreenVisibility = VisibilityByName(json.value("lockScreenVisibility", "public"));
    return channel;
}

Json EntryToJson(const ReceivedNotification& entry) {
    return Json{{"id", entry.id},
                {"title", entry.notification.title},
                {"text", entry.notification.text},
                {"fireTime", entry.notification.fireTime.ToIsoString()},
                {"channel", entry.channel},
                {"payload", entry.notification.intentData},
                {"autoCancel", entry.notification.autoCancel}};
}

std::optional<ReceivedNotification> EntryFromJson(const Json& json) {
    if (!json.is_object())
        return std::nullopt;
    const auto id = json.find("id");
    const auto fireTime = json.find("fireTime");
    if (id == json.end() || !id->is_number_integer() || fireTime == json.end() ||
        !fireTime->is_string())
        return std::nullopt;
    const auto time = DateTime::FromIsoString(fireTime->get<std::string>(), DateTimeKind::Local);
    const auto idValue = id->get<std::int64_t>();
    if (!time || idValue < 1 || idValue > std::numeric_limits<int>::max())
        return std::nullopt;
    ReceivedNotification entry;
    entry.id = static_cast<int>(idValue);
    entry.channel = json.value("channel", "");
    entry.notification.title = json.value("title", "");
    entry.notification.text = json.value("text", "");
    entry.notification.fireTime = *time;
    entry.notification.autoCancel = json.value("autoCancel", false);
    entry.notification.intentData = json.value("payload", "");
    return entry;
}

bool IsDelivered(const Json& entry) {
    return entry.is_object() && entry.value("delivered", false);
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
    Schedule schedule;
    if (const auto channels = json->find("channels");
        channels != json->end() && channels->is_array()) {
        for (const auto& item : *channels) {
            if (auto channel = ChannelFromJson(item))
                schedule.channels.push_back(std::move(*channel));
        }
    }
    if (const auto entries = json->find("scheduled");
        entries != json->end() && entries->is_array()) {
        for (const auto& item : *entries) {
            if (auto entry = EntryFromJson(item))
                (IsDelivered(item) ? schedule.delivered : schedule.pending)
                    .push_back(std::move(*entry));
        }
    }
    return schedule;
}

bool MarkDelivered(const std::filesystem::path& dataDirectory, int id, std::string* error) {
    const auto file = dataDirectory / FileName;
    auto json = ReadJson(file, error);
    if (!json)
        return false;
    const auto entries = json->find("scheduled");
    bool found = false;
    if (entries != json->end() && entries->is_array()) {
        for (auto& item : *entries) {
            if (item.is_object() && item.value("id", 0) == id) {
                item["delivered"] = true;
                found = true;
            }
        }
    }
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
    return Files::WriteAtomically(
        folder / (std::to_string(entry.id) + ".json"),
        EntryToJson(entry).dump(-1, ' ', false, Json::error_handler_t::replace) + "\n", error);
}

std::vector<ReceivedNotification> TakeOpened(const std::filesystem::path& dataDirectory) {
    const auto folder = dataDirectory / OpenedFolder;
    std::error_code code;
    if (!std::filesystem::is_directory(folder, code))
        return {};
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    for (const auto& item : std::filesystem::directory_iterator(folder, code)) {
        if (item.path().extension() == ".json" && item.is_regular_file(code))
            files.emplace_back(item.last_write_time(code), item.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<ReceivedNotification> opened;
    for (const auto& [time, file] : files) {
        std::string why;
        const auto text = Files::ReadFile(file, MaxFileSize, &why);
        const Json json = text ? Json::parse(*text, nullptr, false) : Json();
        auto entry = EntryFromJson(json);
        if (!entry) {
            Log::Error("notifications: " + file.string() + " is not a clicked notification" +
                       (why.empty() ? std::string() : ": " + why) + "; set aside");
            Files::MoveAside(file, "unreadable");
            continue;
        }
        // Removing it is what gives it out; a failed removal would give it again.
        if (!std::filesystem::remove(file, code)) {
            Log::Error("notifications: cannot take " + file.string() + ": " + code.message());
            continue;
        }
        opened.push_back(std::move(*entry));
    }
    return opened;
}

}  // namespace Tarvic::Platform::NotificationFile
