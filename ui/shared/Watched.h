#pragma once

#include <utility>

#include "services/LocalizationManager.h"

namespace Tarvic::UI {

// The value a view last drew (a record's status), polled every frame: Update
// stores a new value and says whether it differed, or the texts of another
// language came since, so that the view redraws only on a change.
//
//   if (currentStatus.Update(tech->Status()))
//       Render();
template <typename T>
class Watched {
public:
    Watched() = default;
    explicit Watched(T value) : value_(std::move(value)) {}

    // Takes the value without asking (what Init draws first).
    void Reset(T value) {
        value_ = std::move(value);
        texts_ = Texts();
    }
    // True when `value` differs from the one held, which it then replaces.
    bool Update(const T& value) {
        if (value == value_ && texts_ == Texts())
            return false;
        value_ = value;
        texts_ = Texts();
        return true;
    }

    const T& Get() const { return value_; }
    operator const T&() const { return value_; }

private:
    static unsigned Texts() { return Memdra::Localization::LocalizationManager::TextsGeneration(); }

    T value_{};
    unsigned texts_ = Texts();
};

}  // namespace Tarvic::UI
