// The check of an offered import on arbitrary bytes: it never crashes nor
// throws, a refusal always says why, and what it takes it takes again once written out
// anew, with the same save and settings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/SaveTransfer.h"
#include "platform/Base64.h"
#include "platform/serialization/Crc32.h"

using namespace Tarvic;

namespace {

void Check(std::string_view bytes) {
    Core::SaveTransfer::Checked checked;
    try {
        checked = Core::SaveTransfer::Check(bytes);
    } catch (...) {
        // Every refusal is a deliberate one that says why; an exception out
        // of the check is a fault of the check, whatever the bytes.
        __builtin_trap();
    }
    if (!checked) {
        if (checked.error.empty())
            __builtin_trap();
        return;
    }
    const std::string again = Core::SaveTransfer::Encode(*checked.package);
    const auto second = Core::SaveTransfer::Check(again);
    if (!second || second.package->save != checked.package->save ||
        second.package->settings != checked.package->settings)
        __builtin_trap();
}

void PutFixed32(std::string& out, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

// Each input as it is, with its header made to fit its body (so that the
// mutations reach the settings and the save past the checksum), and as text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    if (bytes.size() >= Core::SaveTransfer::HeaderSize) {
        std::string fitted(bytes);
        fitted.replace(0, Core::SaveTransfer::Magic.size(), Core::SaveTransfer::Magic);
        const std::string_view body =
            std::string_view(fitted).substr(Core::SaveTransfer::HeaderSize);
        PutFixed32(fitted, 12, static_cast<std::uint32_t>(body.size()));
        PutFixed32(fitted, 16, Platform::Serialization::Crc32(body));
        Check(fitted);
    }
    Check(Platform::Base64::Encode(bytes));
    return 0;
}
