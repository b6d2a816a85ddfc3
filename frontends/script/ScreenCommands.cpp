#include "frontends/script/ScreenCommands.h"

#include <ostream>
#include <utility>

#include "core/FrontEnd.h"
#include "engine/Button.h"
#include "engine/LayoutEngine.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/TapRouter.h"
#include "engine/TextRenderer.h"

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

// Taps the topmost shown element of that name, with a frame after each tap,
// until none is left (the pop-ups that came while the game ran); none at all
// is no error. At most a thousand, so that an element that comes back each
// frame cannot hold the script.
void TapAll(Driver& driver, const Driver::Arguments& arguments, std::ostream&) {
    if (arguments.size() != 2)
        throw Driver::CommandError("usage: tap-all NAME");
    for (int tapped = 0; tapped < 1000; ++tapped) {
        Engine::Button* last = nullptr;
        for (Engine::Button* button : Engine::TapRouter::Tappables(LaidOut(driver))) {
            if (button->Owner().Name() == arguments[1] && button->CanTap())
                last = button;
        }
        if (last == nullptr)
            return;
        last->Tap();
        driver.RunFrames(1);
    }
    throw Driver::CommandError("tap-all " + arguments[1] + ": still there after 1000 taps");
}

void Drop(Driver& driver, const Driver::Arguments& arguments, std::ostream&) {
    if (arguments.size() != 2)
        throw Driver::CommandError("usage: drop FILE");
    if (!Core::FrontEnd::OfferFile(arguments[1]))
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
    driver.AddCommand("tap-all", &TapAll);
    driver.AddCommand("screen", &Screen);
    driver.AddCommand("drop", &Drop);
}

Driver::Extension ScreenCommands::Extension(Core::GameScene::ViewsSetup views) {
    Driver::Extension extension;
    extension.views = std::move(views);
    extension.addCommands = &ScreenCommands::Add;
    return extension;
}

}  // namespace Tarvic::Frontends::Script
