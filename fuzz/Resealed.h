#pragma once

#include <string_view>

#include "platform/serialization/FileEnvelope.h"

namespace Tarvic::Fuzz {

// Each input is tried as it is, and with its header made to fit its body, so
// that the mutations reach the body past the checksum.
template <typename Check>
void AsIsAndResealed(std::string_view bytes, Check check) {
    check(bytes);
    if (bytes.size() >= Platform::Serialization::HeaderSize)
        check(Platform::Serialization::FileEnvelope::Seal(
            bytes.substr(Platform::Serialization::HeaderSize)));
}

}  // namespace Tarvic::Fuzz
