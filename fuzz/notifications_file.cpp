// The notification schedule's reader on arbitrary text, as an edited or
// damaged notifications.json: it never crashes, throws or converts a number
// out of range; every kept id is unique, a new one is never one in use, and
// what it writes back reads back the same.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>

#include "fuzz/FuzzDirectory.h"
#include "platform/DateTime.h"
#include "platform/backends/LocalNotificationService.h"

using namespace Tarvic;
using Platform::LocalNotificationService;

namespace {

const Platform::DateTime launch =
    *Platform::DateTime::FromParts(2026, 6, 15, 12, 0, 0, 0, Platform::DateTimeKind::Local);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Plant(LocalNotificationService::FileName,
                std::string_view(reinterpret_cast<const char*>(data), size));
    LocalNotificationService service(Fuzz::Directory(), launch);

    std::set<int> ids;
    for (const auto& entry : service.Scheduled()) {
        if (entry.id < 1 || !ids.insert(entry.id).second)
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
