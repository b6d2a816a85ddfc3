#include "model/NewBadge.h"

#include "platform/Services.h"
#include "platform/SettingsStore.h"

namespace Tarvic::Core::Model {

namespace {

void Write(std::string_view kind, int value) {
    auto& settings = Platform::Services::GetSettings();
    settings.SetInt(NewBadge::KeyOf(kind), value);
    settings.Save();
}

}  // namespace

std::string NewBadge::KeyOf(std::string_view kind) {
    return "menu_buttons_new_" + std::string(kind);
}

bool NewBadge::IsRaised(std::string_view kind) {
    const auto& settings = Platform::Services::GetSettings();
    const std::string key = KeyOf(kind);
    return settings.HasKey(key) && settings.GetInt(key) == 1;
}

void NewBadge::Raise(std::string_view kind) {
    Write(kind, 1);
}

void NewBadge::Clear(std::string_view kind) {
    Write(kind, 0);
}

}  // namespace Tarvic::Core::Model
