#pragma once

namespace Tarvic::Platform::Serialization {

// Handed to after-load steps; says nothing yet, but keeps their signature stable.
struct StreamingContext {};

}  // namespace Tarvic::Platform::Serialization
