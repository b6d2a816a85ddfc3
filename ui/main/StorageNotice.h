#pragma once

#include <string>

#include "engine/View.h"
#include "model/GameModelStorage.h"

namespace Tarvic::Engine {
class Button;
class TextLabel;
}  // namespace Tarvic::Engine

namespace Tarvic::Scripts::UI {

// What the player must know about the save, over everything else on the
// screen: while saving fails, a strip that says so and why, until a save
// succeeds; at start, a pop-up when the save could not be used. A save of a
// newer build gets a pop-up that cannot be closed: nothing here may be
// played over it.
//
// Template: "SaveTrouble" with its "Text" label; "LoadNotice" with the groups
// "Unreadable", "FromBackup", "Newer" and its "CloseButton".
class StorageNotice : public Engine::View {
public:
    using LoadOutcome = Core::Model::GameModelStorage::LoadOutcome;

    static constexpr const char* Template = "main/StorageNotice";

    // The key of the player's words for why a save failed.
    static std::string ReasonKey(Platform::Failure::Cause cause);

    // What became of the save at start.
    void Init(LoadOutcome outcome);
    void CloseLoadNotice();

    Engine::SceneObject* SaveTrouble = nullptr;
    Engine::TextLabel* SaveTroubleText = nullptr;
    Engine::SceneObject* LoadNotice = nullptr;
    Engine::SceneObject* Unreadable = nullptr;
    Engine::SceneObject* FromBackup = nullptr;
    Engine::SceneObject* Newer = nullptr;
    Engine::Button* CloseButton = nullptr;

protected:
    void BindElements(Engine::TemplateBinding& binding) override;
    void OnBound() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    // The failure the strip shows; empty while saves succeed.
    std::string shownError;
    int shownLocale = -1;
};

}  // namespace Tarvic::Scripts::UI
