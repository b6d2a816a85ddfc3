// The settings store's reader on arbitrary text, as an edited or damaged
// settings.json: it never crashes, throws or converts a number out of range,
// and what it keeps is written and read back the same. The stored ticks are
// read as the managers read them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzDirectory.h"
#include "platform/DateTime.h"
#include "platform/SettingsStore.h"

using namespace Tarvic;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file =
        Fuzz::Plant("settings.json", std::string_view(reinterpret_cast<const char*>(data), size));
    Platform::SettingsStore store(file);
    const std::string kept = store.ToJson();
    for (const char* key : {"points_processor_last_tick", "population_processor_last_tick"}) {
        if (const auto text = store.GetString(key); !text.empty()) {
            if (const auto tick = Platform::DateTime::FromBinaryString(text))
                static_cast<void>(tick->ToIsoString());
        }
    }
    if (!store.Save())
        __builtin_trap();
    Platform::SettingsStore again(file);
    if (again.ToJson() != kept)
        __builtin_trap();
    return 0;
}
