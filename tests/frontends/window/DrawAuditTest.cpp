// The checks that the screens' drawings are read with, tried on a drawing
// with one fault of each kind planted beside a text that is fine: each fault
// is found where it was planted, and nothing else. (A text covered whole is
// not drawn at all; the lid covers part of it. The text over a bar runs into
// the bar's back; the bar's own text, drawn on that back, is fine.)
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frontends/window/SceneRenderer.h"
#include "tests/frontends/window/DrawAudit.h"
#include "tests/frontends/window/SdlFixture.h"

namespace Tarvic::Frontends::Window {
namespace {

using Testing::Canvas;
using Testing::DrawAudit;

// Reference units, drawn 1:1 on a 720 x 1280 canvas.
constexpr const char* PlantedJson = R"({
  "name": "Planted",
  "image": {"colour": "#204060"},
  "children": [
    {"name": "Fine", "layout": {"anchor": "top-left", "position": [40, 40], "size": [640, 100]},
     "children": [{"name": "Label", "text": {"text": "Fine", "fontSize": 40, "colour": "#FFFFFF"}}]},
    {"name": "Faint", "layout": {"anchor": "top-left", "position": [40, 200], "size": [640, 100]},
     "image": {"colour": "#808080"},
     "children": [{"name": "Label", "text": {"text": "Faint", "fontSize": 40, "colour": "#989898"}}]},
    {"name": "Covered", "layout": {"anchor": "top-left", "position": [40, 360], "size": [640, 100]},
     "children": [{"name": "Label", "text": {"text": "Under", "fontSize": 40, "colour": "#FFFFFF"}},
                  {"name": "Lid", "layout": {"anchor": "top-left", "position": [0, 0],
                                             "size": [50, 100]},
                   "image": {"colour": "#C03020"}}]},
    {"name": "Cut", "layout": {"anchor": "top-left", "position": [40, 520], "size": [150, 100]},
     "children": [{"name": "Label", "text": {"text": "A text far too long for its place",
                                             "fontSize": 40, "colour": "#FFFFFF"}}]},
    {"name": "OverBar", "layout": {"anchor": "top-left", "position": [40, 680], "size": [640, 140]},
     "image": {"colour": "#204060"},
     "children": [
       {"name": "Bar", "layout": {"anchor": "stretch-bottom", "size": [0, 60]},
        "children": [{"name": "Back", "image": {"colour": "#102030"}},
                     {"name": "Label", "text": {"text": "5/10", "fontSize": 40, "colour": "#FFFFFF"}}]},
       {"name": "Label", "layout": {"anchor": "stretch-top", "size": [0, 110]},
        "text": {"text": "Runs into the bar", "fontSize": 40, "colour": "#FFFFFF", "valign": "bottom"}}]}
  ]})";

class DrawAuditTest : public Testing::SdlFixture {};

TEST_F(DrawAuditTest, FindsEachPlantedFaultWhereItWasPlantedAndNothingElse) {
    Build("planted", PlantedJson);
    Canvas canvas(720, 1280);
    SceneRenderer renderer(canvas.Renderer());
    renderer.Draw(scene, 720, 1280);
    DrawAudit audit(renderer, canvas);
    std::map<std::string, std::string> found;
    for (const DrawAudit::Fault& fault : audit.Run()) {
        const std::string element = fault.path.substr(0, fault.path.rfind('/'));
        found[element.substr(element.rfind('/') + 1)] += fault.what + "; ";
    }
    const std::map<std::string, std::string> planted = {
        {"Faint", "has a contrast of"},
        {"Covered", "lies under"},
        {"Cut", "is cut to"},
        {"OverBar", "runs over \"Planted/OverBar/Bar/Back\""}};
    for (const auto& [element, what] : planted) {
        SCOPED_TRACE(element);
        ASSERT_TRUE(found.contains(element)) << "the audit missed it";
        EXPECT_NE(found[element].find(what), std::string::npos) << found[element];
    }
    EXPECT_EQ(found.size(), planted.size()) << "Fine: " << found["Fine"];
}

}  // namespace
}  // namespace Tarvic::Frontends::Window
