#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Layout.h"
#include "engine/LayoutEngine.h"
#include "engine/Scene.h"
#include "engine/SceneWalker.h"

namespace Tarvic::Engine {
namespace {

using ::testing::ElementsAre;

// Screen (a box at 100, 200 sized 400 x 600)
//   Group (no layout of its own)
//     Box (fills its area less 100 each way)
//       Deep
//     Hidden
//   Late (created after the last layout pass)
class SceneWalkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Layout& box = Add("Screen", nullptr);
        box.SetAnchors({0, 0}, {0, 0});
        box.SetPivot({0, 0});
        box.SetPosition({100, 200});
        box.SetSize({400, 600});
        SceneObject& group = scene.CreateObject("Group", &box.Owner());
        Add("Box", &group).SetSize({-100, -100});
        Add("Deep", scene.Root().FindChild("Screen/Group/Box"));
        Add("Hidden", &group).Owner().SetActive(false);
        LayoutEngine::ComputeAtReferenceSize(scene.Root());
        Add("Late", &box.Owner());
    }
    Layout& Add(const std::string& name, SceneObject* parent) {
        return scene.CreateObject(name, parent).AddComponent<Layout>();
    }
    SceneObject& Find(std::string_view path) { return *scene.Root().FindChild(path); }

    // "enter Name x,y" and "leave Name" as the walk goes.
    std::vector<std::string> Journal(const SceneObject& root, const SceneObject* stopAt = nullptr) {
        std::vector<std::string> journal;
        SceneWalker::Walk(
            root,
            [&](const SceneWalker::Element& element) {
                const std::string name = element.object.Name();
                journal.push_back(name + (element.placed != nullptr ? " placed" : "") + " " +
                                  std::to_string(static_cast<int>(element.area.x)) + "," +
                                  std::to_string(static_cast<int>(element.area.y)));
                return &element.object != stopAt;
            },
            [&](const SceneWalker::Element& element) {
                journal.push_back("leave " + element.object.Name());
            });
        return journal;
    }

    Scene scene;
};

TEST_F(SceneWalkerTest, VisitsTheShownInDrawingOrderWithTheirAreas) {
    // The root has no layout: the whole screen. Group takes the area above it;
    // Late, not placed yet, too.
    EXPECT_THAT(Journal(scene.Root()),
                ElementsAre(" 0,0", "Screen placed 100,200", "Group 100,200", "Box placed 150,250",
                            "Deep placed 150,250", "leave Deep", "leave Box", "leave Group",
                            "Late 100,200", "leave Late", "leave Screen", "leave "));
}

TEST_F(SceneWalkerTest, AVisitorMaySkipChildrenAndIsStillCalledAfter) {
    SceneObject& group = Find("Screen/Group");
    EXPECT_THAT(Journal(group, &group), ElementsAre("Group 100,200", "leave Group"));
    // From inside the tree the area comes from the placed elements above.
    EXPECT_THAT(Journal(Find("Screen/Group/Box/Deep")),
                ElementsAre("Deep placed 150,250", "leave Deep"));
}

TEST_F(SceneWalkerTest, NothingIsVisitedBelowAHiddenOrDestroyedElement) {
    Find("Screen/Group/Hidden").CreateChild("Child");
    EXPECT_TRUE(Journal(Find("Screen/Group/Hidden")).empty());
    EXPECT_TRUE(Journal(Find("Screen/Group/Hidden/Child")).empty()) << "hidden above";
    SceneObject& box = Find("Screen/Group/Box");
    Find("Screen/Group").Destroy();
    EXPECT_THAT(Journal(Find("Screen")),
                ElementsAre("Screen placed 100,200", "Late 100,200", "leave Late", "leave Screen"));
    EXPECT_TRUE(box.IsActiveInHierarchy());
    EXPECT_FALSE(box.IsShown());
    EXPECT_TRUE(Journal(box).empty());
}

}  // namespace
}  // namespace Tarvic::Engine
