#pragma once

#include <string>

namespace Tarvic::Core::Model {

// The model's one way to the localization service. Names and descriptions are
// shown as written (no upper-casing); without a live service every text is "--".
class ModelText {
public:
    ModelText() = delete;

    static constexpr const char* MissingText = "--";

    static std::string Get(const std::string& key);
};

}  // namespace Tarvic::Core::Model
