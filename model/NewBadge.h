#pragma once

#include <string>
#include <string_view>

namespace Tarvic::Core::Model {

// The "new" badge of a menu button: raised when a record of its kind becomes
// available, cleared when the player opens that screen. It lives in the
// settings as "menu_buttons_new_<kind>" (1 raised, 0 cleared), written at
// once, so it outlasts a quit and travels with an export.
class NewBadge {
public:
    NewBadge() = delete;

    static constexpr std::string_view Technologies = "technologies";
    static constexpr std::string_view Buildings = "buildings";
    static constexpr std::string_view Activities = "activities";

    static std::string KeyOf(std::string_view kind);
    // The key holds exactly 1.
    static bool IsRaised(std::string_view kind);
    static void Raise(std::string_view kind);
    static void Clear(std::string_view kind);
};

}  // namespace Tarvic::Core::Model
