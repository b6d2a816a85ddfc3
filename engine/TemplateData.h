#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace Tarvic::Engine {

// Values a template gives an element for its view to read ("category":
// "science" on a tab); strings, numbers and booleans, kept as text.
class TemplateData : public Component {
public:
    explicit TemplateData(std::map<std::string, std::string, std::less<>> values = {})
        : values_(std::move(values)) {}

    std::optional<std::string> Get(std::string_view key) const {
        const auto it = values_.find(key);
        if (it == values_.end())
            return std::nullopt;
        return it->second;
    }
    const std::map<std::string, std::string, std::less<>>& Values() const { return values_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace Tarvic::Engine
