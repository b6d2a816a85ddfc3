#pragma once

#include <stdexcept>
#include <string>

namespace Tarvic::Engine {

// A template that cannot be built or lacks what its view needs. Views throw it
// from their creation (TemplateBinding::Check); Templates catches it, logs it
// and gives no view.
class TemplateError : public std::runtime_error {
public:
    explicit TemplateError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace Tarvic::Engine
