#include "frontends/script/ScreenCommands.h"

#include <ostream>

#include "engine/LayoutEngine.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TapRouter.h"
#include "engine/TextRenderer.h"
#include "ui/main/MainScene.h"
#include "ui/main/SettingsPopup.h"

namespace Tarvic::Frontends::Script {

namespace {

// The rectangles of what is on screen, so that a tap by name reaches only
// what a touch could: nothing under a pop-up or the guide.
Engine::SceneObject& LaidOut(Driver& driver) {
    Engine::SceneObject& root = driver.GetGame().GetScene().Root();
    Engine::LayoutEngine::ComputeAtReferenceSize(root);
    return root;
}

void Tap(Driver& driver, const Driver::Arguments& arguments, std::ostream&) {
    if (arguments.size() != 2)
        throw Driver::CommandError("usage: tap NAME");
    const auto found = Engine::TapRouter::TapByName(LaidOut(driver), arguments[1]);
    if (!found)
        throw Driver::CommandError(found.error);
    driver.RunFrames(1);
}

void Drop(Driver& driver, const Driver::Arguments& arguments, std::ostream&) {
    if (arguments.size() != 2)
        throw Driver::CommandError("usage: drop FILE");
    if (!Scripts::UI::SettingsPopup::OfferFile(arguments[1]))
        throw Driver::CommandError("no main screen takes a dropped file");
    driver.RunFrames(1);
}

void Screen(Driver& driver, const Driver::Arguments& arguments, std::ostream& out) {
    if (arguments.size() != 1)
        throw Driver::CommandError("usage: screen");
    Engine::TextRenderer renderer;
    out << renderer.Render(LaidOut(driver));
}

}  // namespace

void ScreenCommands::Add(Driver& driver) {
    driver.AddCommand("tap", &Tap);
    driver.AddCommand("screen", &Screen);
    driver.AddCommand("drop", &Drop);
}

Driver::Extension ScreenCommands::Extension() {
    Driver::Extension extension;
    extension.views = &Scripts::UI::MainScene::Setup;
    extension.addCommands = &ScreenCommands::Add;
    return extension;
}

}  // namespace Tarvic::Frontends::Script
