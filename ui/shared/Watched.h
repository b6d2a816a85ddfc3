#pragma once

#include <utility>

namespace Tarvic::UI {

// The value a view last drew (a record's status), polled every frame: Update
// stores a new value and says whether it differed, so that the view redraws
// only on a change.
//
//   if (currentStatus.Update(tech->Status()))
//       Render();
template <typename T>
class Watched {
public:
    Watched() = default;
    explicit Watched(T value) : value_(std::move(value)) {}

    // Takes the value without asking (what Init draws first).
    void Reset(T value) { value_ = std::move(value); }
    // True when `value` differs from the one held, which it then replaces.
    bool Update(const T& value) {
        if (value == value_)
            return false;
        value_ = value;
        return true;
    }

    const T& Get() const { return value_; }
    operator const T&() const { return value_; }

private:
    T value_{};
};

}  // namespace Tarvic::UI
