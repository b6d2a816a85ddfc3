#include "platform/backends/LocalNotificationService.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>
#include <utility>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/backends/NotificationFile.h"

namespace Tarvic::Platform {

namespace {

using Json = nlohmann::ordered_json;

// A schedule is a handful of entries; anything bigger is not ours.
constexpr std::size_t MaxFileSize = 1024 * 1024;

using NotificationFile::ChannelFromJson;
using NotificationFile::ChannelToJson;
using NotificationFile::EntryFromJson;
using NotificationFile::EntryToJson;
using NotificationFile::MaxId;
using NotificationFile::WholeNumber;

}  // namespace

std::shared_ptr<NotificationService> DefaultNotificationService() {
    return std::make_shared<LocalNotificationService>(Services::GetDataDirectory(), Now());
}

LocalNotificationService::LocalNotificationService(std::filesystem::path dataDirectory,
                                                   DateTime launchTime)
    : directory_(std::move(dataDirectory)) {
    Load(launchTime);
}

// An empty directory gives an empty path, not a bare file name that would point into the working
// directory.
std::filesystem::path LocalNotificationService::File() const {
    return directory_.empty() ? std::filesystem::path() : directory_ / FileName;
}

void LocalNotificationService::Load(DateTime launchTime) {
    if (directory_.empty())
        return;
    const std::filesystem::path file = File();
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored))
        return;
    std::string error;
    auto text = Files::ReadDataFile(file, MaxFileSize, &error);
    const Json json = text ? Json::parse(*text, nullptr, false) : Json();
    if (!text || json.is_discarded() || !json.is_object()) {
        Log::Error("notifications: " + file.string() + " is unreadable" +
                   (error.empty() ? std::string() : ": " + error) +
                   "; starting with nothing scheduled");
        Files::MoveAside(file, "unreadable");
        return;
    }
    written_.Read(std::move(*text));
    int storedNextId = 1;
    if (const auto next = json.find("nextId"); next != json.end()) {
        if (const auto value = WholeNumber(*next, 1, MaxId + 1))
            storedNextId = *value;
        else
            Log::Error("notifications: the next identifier in " + file.string() + " (" +
                       next->dump() + ") is not a whole number from 1 to " +
                       std::to_string(MaxId + 1) + "; counting on from the scheduled ones");
    }
    if (const auto channels = json.find("channels");
        channels != json.end() && channels->is_array()) {
        for (const auto& item : *channels) {
            auto channel = ChannelFromJson(item);
            if (!channel)
                continue;
            // The first of a channel given twice, as the waiter reads it.
            if (!channels_.emplace(channel->id, *channel).second)
                Log::Error("notifications: " + file.string() + " lists the channel \"" +
                           channel->id + "\" twice; the later one dropped");
        }
    }
    bool dropped = false;
    std::unordered_set<int> keptIds;
    if (const auto entries = json.find("scheduled"); entries != json.end() && entries->is_array()) {
        for (const auto& item : *entries) {
            auto entry = EntryFromJson(item);
            if (!entry) {
                Log::Error("notifications: a scheduled entry of " + file.string() +
                           " is malformed; dropped");
                dropped = true;
                continue;
            }
            nextId_ = std::max(nextId_, entry->id + 1);
            if (!keptIds.insert(entry->id).second) {
                // An edited or merged file: a second entry would share the
                // first one's cancel and click.
                Log::Error("notifications: " + file.string() + " schedules identifier " +
                           std::to_string(entry->id) + " twice; the later one dropped");
                dropped = true;
                continue;
            }
            if (NotificationFile::IsDelivered(item)) {
                // The desktop showed it while the game was closed.
                Log::Info("notification " + std::to_string(entry->id) +
                          " was shown while the game was closed");
                firedWhileClosed_.push_back(std::move(*entry));
                dropped = true;
            } else if (NotificationFile::IsDue(entry->notification, launchTime)) {
                Log::Info("notification " + std::to_string(entry->id) +
                          " fired while the game was closed");
                firedWhileClosed_.push_back(std::move(*entry));
                dropped = true;
            } else {
                scheduled_.push_back(std::move(*entry));
            }
        }
    }
    nextId_ = std::max(nextId_, storedNextId);
    if (dropped)
        Save();
}

void LocalNotificationService::Save() {
    if (directory_.empty())
        return;
    Json channels = Json::array();
    for (const auto& [id, channel] : channels_)
        channels.push_back(ChannelToJson(channel));
    Json entries = Json::array();
    for (const auto& entry : scheduled_)
        entries.push_back(EntryToJson(entry));
    const Json json{{"nextId", nextId_}, {"channels", channels}, {"scheduled", entries}};
    if (written_.Write(File(), json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n",
                       [](bool ok, const Failure& failure) {
                           if (!ok)
                               Log::Error("notifications: cannot save the schedule: " +
                                          failure.text);
                       }))
        ++saveCount_;
}

void LocalNotificationService::RegisterChannel(const NotificationChannel& channel) {
    // Kept with the schedule, written at the next change of it.
    channels_[channel.id] = channel;
}

int LocalNotificationService::ScheduleNotification(const Notification& notification,
                                                   std::string_view channelId) {
    // Only logged: the notification is scheduled all the same and keeps the channel name it was
    // given.
    if (channels_.find(channelId) == channels_.end())
        Log::Error("notifications: channel \"" + std::string(channelId) + "\" is not registered");
    if (nextId_ > MaxId) {
        // Two billion notifications later: the smallest identifier not in use.
        nextId_ = 1;
        while (
            std::any_of(scheduled_.begin(), scheduled_.end(),
                        [this](const ReceivedNotification& entry) { return entry.id == nextId_; }))
            ++nextId_;
    }
    ReceivedNotification entry{nextId_++, std::string(channelId), notification};
    scheduled_.push_back(std::move(entry));
    Save();
    // The local entry has been moved from, so the identifier is read back from the list.
    return scheduled_.back().id;
}

void LocalNotificationService::CancelAllScheduled() {
    // Called on every frame until the first prediction: an empty schedule is
    // not written again.
    if (scheduled_.empty())
        return;
    // Entries that fired while the game was closed are in their own list and stay there, so
    // LaunchFrom still finds them.
    scheduled_.clear();
    Save();
}

void LocalNotificationService::CancelScheduled(const std::vector<int>& ids) {
    // One write for all of them.
    if (std::erase_if(scheduled_, [&ids](const ReceivedNotification& entry) {
            return std::find(ids.begin(), ids.end(), entry.id) != ids.end();
        }) > 0)
        Save();
}

void LocalNotificationService::CancelScheduledWhere(
    const std::function<bool(const ReceivedNotification&)>& which) {
    if (std::erase_if(scheduled_, which) > 0)
        Save();
}

std::optional<ReceivedNotification> LocalNotificationService::LastLaunchIntent() const {
    return launchIntent_;
}

void LocalNotificationService::SetLaunchIntent(std::optional<ReceivedNotification> intent) {
    launchIntent_ = std::move(intent);
    if (launchIntent_)
        launchIntent_->clicked = true;
}

bool LocalNotificationService::LaunchFrom(int id) {
    const auto matches = [id](const ReceivedNotification& entry) { return entry.id == id; };
    if (auto fired = std::find_if(firedWhileClosed_.begin(), firedWhileClosed_.end(), matches);
        fired != firedWhileClosed_.end()) {
        launchIntent_ = *fired;
        launchIntent_->clicked = true;
        if (fired->notification.autoCancel)
            firedWhileClosed_.erase(fired);
        return true;
    }
    if (auto pending = std::find_if(scheduled_.begin(), scheduled_.end(), matches);
        pending != scheduled_.end()) {
        launchIntent_ = *pending;
        launchIntent_->clicked = true;
        scheduled_.erase(pending);
        Save();
        return true;
    }
    return false;
}

NotificationService::HandlerToken LocalNotificationService::AddReceivedHandler(
    ReceivedHandler handler) {
    // Tokens count up from 1. The shared_ptr lets Deliver copy the list without copying the
    // handlers, and keeps a handler alive if it removes itself while it runs.
    handlers_.emplace_back(++lastToken_, std::make_shared<ReceivedHandler>(std::move(handler)));
    return lastToken_;
}

void LocalNotificationService::RemoveReceivedHandler(HandlerToken token) {
    std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
}

void LocalNotificationService::Poll(DateTime now) {
    std::vector<ReceivedNotification> due;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (NotificationFile::IsDue(it->notification, now)) {
            due.push_back(std::move(*it));
            it = scheduled_.erase(it);
        } else {
            ++it;
        }
    }
    if (due.empty())
        return;
    // The due entries have left scheduled_ before a handler runs, so a handler may schedule or
    // cancel without disturbing the delivery below.
    Save();
    // Handlers hear of the entries in firing order: if 10:05 was scheduled before 10:00 and both
    // are due, 10:00 comes first. Equal times keep the order in which they were scheduled.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return NotificationFile::FiresBefore(a.notification, b.notification);
    });
    for (const auto& entry : due)
        Deliver(entry);
}

void LocalNotificationService::Deliver(const ReceivedNotification& entry) {
    // A handler may add or remove handlers; call the ones present now,
    // skipping any removed meanwhile.
    const auto snapshot = handlers_;
    for (const auto& [token, handler] : snapshot) {
        // Looked up in the live list before each call. With A and B registered, an A that removes
        // B keeps B from hearing this entry; a handler that A adds is not in the snapshot and
        // starts with a later one.
        const bool stillThere = std::any_of(handlers_.begin(), handlers_.end(),
                                            [t = token](const auto& e) { return e.first == t; });
        if (stillThere)
            (*handler)(entry);
    }
}

std::optional<NotificationChannel> LocalNotificationService::Channel(std::string_view id) const {
    const auto found = channels_.find(id);
    if (found == channels_.end())
        return std::nullopt;
    return found->second;
}

std::string LocalNotificationService::ScheduledJson() const {
    Json list = Json::array();
    for (const auto& entry : scheduled_) {
        list.push_back(Json{{"id", entry.id},
                            {"title", entry.notification.title},
                            {"text", entry.notification.text},
                            {"fireTime", entry.notification.fireTime.ToIsoString()},
                            {"channel", entry.channel},
                            {"payload", entry.notification.intentData}});
        if (!entry.notification.action.empty())
            list.back()["action"] = entry.notification.action;
    }
    return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

NotificationService::ClickedHandler& Clicked() {
    static NotificationService::ClickedHandler handler;
    return handler;
}

}  // namespace

void NotificationService::SetClickedHandler(ClickedHandler handler) {
    Clicked() = std::move(handler);
}

void NotificationService::ClickedOnDesktop(const std::string& activationToken) {
    if (Clicked())
        Clicked()(activationToken);
}

}  // namespace Tarvic::Platform
