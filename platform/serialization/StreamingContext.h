#pragma once

#include <cstdint>

namespace Tarvic::Platform::Serialization {

// Handed to after-load steps. They rarely need it; it keeps their signature
// stable and tells them which format the graph came from.
struct StreamingContext {
    std::uint32_t formatVersion = 0;
};

// Taken by the constructor a read uses, where a stored class has one: the
// objects it owns come from the file, so it need not make its own first.
struct FromFile {
    explicit FromFile() = default;
};

}  // namespace Tarvic::Platform::Serialization
