#pragma once

#include <cstdint>

namespace Tarvic::Platform::Serialization {

// Handed to after-load steps. They rarely need it; it keeps their signature
// stable and tells them which format the graph came from.
struct StreamingContext {
    std::uint32_t formatVersion = 0;
};

}  // namespace Tarvic::Platform::Serialization
