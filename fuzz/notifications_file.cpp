// The notification schedule's reader on arbitrary text, as an edited or
// damaged notifications.json: it never crashes, throws or converts a number
// out of range; every kept id is unique, a new one is never one in use, the
// waiter would show each kept entry as the game keeps it, and what it writes
// back reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "fuzz/FuzzDirectory.h"
#include "platform/DateTime.h"
#include "platform/backends/LocalNotificationService.h"
#include "platform/backends/NotificationFile.h"

using namespace Tarvic;
using Platform::LocalNotificationService;

namespace {

const Platform::DateTime launch =
    *Platform::DateTime::FromParts(2026, 6, 15, 12, 0, 0, 0, Platform::DateTimeKind::Local);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Plant(LocalNotificationService::FileName,
                std::string_view(reinterpret_cast<const char*>(data), size));
    // The waiter reads the same file before the game writes it back; each
    // entry the game keeps is the one the waiter would show under its id.
    const auto waiting = Platform::NotificationFile::Read(Fuzz::Directory());
    LocalNotificationService service(Fuzz::Directory(), launch);

    std::set<int> ids;
    for (const auto& entry : service.Scheduled()) {
        if (entry.id < 1 || !ids.insert(entry.id).second)
            __builtin_trap();
        if (!waiting)
            continue;
        const auto shown =
            std::find_if(waiting->pending.begin(), waiting->pending.end(),
                         [&entry](const auto& other) { return other.id == entry.id; });
        if (shown == waiting->pending.end() ||
            shown->notification.title != entry.notification.title)
            __builtin_trap();
    }
    const Platform::Notification next{"Title", "Text", launch.AddMinutes(30), true, "{}"};
    const int id = service.ScheduleNotification(next, "population_alert");
    if (id < 1 || ids.count(id) != 0)
        __builtin_trap();
    if (nlohmann::json::parse(service.ScheduledJson(), nullptr, false).is_discarded())
        __builtin_trap();

    // What was written is read back as it was.
    LocalNotificationService again(Fuzz::Directory(), launch);
    if (again.ScheduledJson() != service.ScheduledJson())
        __builtin_trap();
    return 0;
}
