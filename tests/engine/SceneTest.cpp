#include <gtest/gtest.h>

#include <memory>

#include "engine/Button.h"
#include "engine/Grid.h"
#include "engine/HorizontalRow.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Scene.h"
#include "engine/VerticalList.h"
#include "tests/engine/Recorder.h"

namespace Tarvic::Engine {
namespace {

using Testing::Recorder;
using Journal = std::vector<std::string>;

class SceneTest : public ::testing::Test {
protected:
    // OnCreate runs inside AddComponent, so the journal holds "label:create" as soon as this
    // returns. Many tests call Take once after the set-up to drop these entries.
    Recorder& Add(SceneObject& object, const std::string& label) {
        return object.AddComponent<Recorder>(journal, label);
    }
    Journal Take() { return std::exchange(journal, {}); }

    // Declared before the scene on purpose: members are destroyed in reverse order, so the journal
    // is still there when the scene's teardown writes its OnDestroy entries.
    Journal journal;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
};

TEST_F(SceneTest, FirstFramesRunBeforeAnyFrameInTreeOrder) {
    SceneObject& a = scene->CreateObject("A");
    SceneObject& a1 = a.CreateChild("A1");
    SceneObject& b = scene->CreateObject("B");
    // The components are added in another order than the tree's, so the test can tell the two
    // apart. Creation follows the adding; frames follow the tree: an object's own components
    // first, then its children, then the next sibling.
    Add(b, "b");
    Add(a, "a");
    Add(a1, "a1");
    Add(a, "a2nd");
    EXPECT_EQ(Take(), (Journal{"b:create", "a:create", "a1:create", "a2nd:create"}));

    scene->Step();
    EXPECT_EQ(Take(), (Journal{"a:first", "a2nd:first", "a1:first", "b:first", "a:frame",
                               "a2nd:frame", "a1:frame", "b:frame"}));
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"a:frame", "a2nd:frame", "a1:frame", "b:frame"}));
    EXPECT_EQ(scene->FrameCount(), 2u);
}

TEST_F(SceneTest, ObjectsAndComponentsCreatedDuringAFrameStartNextFrame) {
    SceneObject& spawner = scene->CreateObject("Spawner");
    Recorder& recorder = Add(spawner, "spawner");
    // Created from both passes of the frame: the first-frame pass and the frame pass.
    recorder.onFirstFrame = [this](Recorder&) {
        Add(scene->CreateObject("FromFirst"), "fromFirst");
    };
    recorder.onFrame = [this](Recorder& self) {
        // Recorder counts the frame before it runs the action, so this is true in the first frame
        // only. Without the check each frame would add more objects.
        if (self.frames == 1) {
            Add(scene->CreateObject("FromFrame"), "fromFrame");
            Add(self.Owner(), "lateComponent");
        }
    };
    Take();

    scene->Step();
    EXPECT_EQ(Take(), (Journal{"spawner:first", "fromFirst:create", "spawner:frame",
                               "fromFrame:create", "lateComponent:create"}));
    // Everything added in the last step starts now. "lateComponent" comes first because it sits on
    // the spawner, which stands before both new objects in the tree.
    scene->Step();
    EXPECT_EQ(Take(),
              (Journal{"lateComponent:first", "fromFirst:first", "fromFrame:first", "spawner:frame",
                       "lateComponent:frame", "fromFirst:frame", "fromFrame:frame"}));
}

TEST_F(SceneTest, DestroyIsDeferredToTheEndOfTheFrameChildrenFirst) {
    SceneObject& parent = scene->CreateObject("Parent");
    SceneObject& child = parent.CreateChild("Child");
    SceneObject& grandchild = child.CreateChild("Grandchild");
    // The killer stands between the two objects it destroys: "parent" has already had its frame
    // when the action runs, "after" has not.
    SceneObject& killer = scene->CreateObject("Killer");
    SceneObject& after = scene->CreateObject("After");
    Add(parent, "parent");
    Add(child, "child");
    Add(grandchild, "grandchild");
    Recorder& kill = Add(killer, "killer");
    Add(after, "after");
    scene->Step();
    Take();

    kill.onFrame = [&](Recorder&) {
        parent.Destroy();
        after.Destroy();
        // Still reachable through the pointers until the frame ends.
        EXPECT_TRUE(parent.IsDestroyed());
        // Only the parent was destroyed by name; its descendants count as destroyed from the same
        // moment.
        EXPECT_TRUE(grandchild.IsDestroyed());
    };
    scene->Step();
    // "after" was destroyed earlier in the same frame: no frame call for it.
    EXPECT_EQ(Take(),
              (Journal{"parent:frame", "child:frame", "grandchild:frame", "killer:frame",
                       "grandchild:destroy", "child:destroy", "parent:destroy", "after:destroy"}));
    ASSERT_EQ(scene->Root().Children().size(), 1u);
    EXPECT_EQ(scene->Root().Children()[0]->Name(), "Killer");

    // The action refers to objects that are gone by now, so it has to be cleared before the next
    // step.
    kill.onFrame = nullptr;
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"killer:frame"}));
}

TEST_F(SceneTest, ADestroyedObjectGetsNoCallsEvenLaterInTheSameFrame) {
    SceneObject& first = scene->CreateObject("First");
    SceneObject& victim = scene->CreateObject("Victim");
    Recorder& killer = Add(first, "killer");
    Add(victim, "victim");
    // Destroyed before its first frame ever ran: it never starts.
    killer.onFirstFrame = [&](Recorder&) { victim.Destroy(); };
    Take();
    // The victim falls in the first-frame pass, before its own turn, so it gets neither call. It
    // does get OnDestroy, as its OnCreate had run.
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"killer:first", "killer:frame", "victim:destroy"}));
}

TEST_F(SceneTest, DestroyBetweenFramesWaitsForTheNextFrameEnd) {
    SceneObject& popup = scene->CreateObject("Popup");
    Add(popup, "popup");
    scene->Step();
    Take();
    popup.Destroy();  // as a tap handler would
    // Searches stop finding the object at once, although its OnDestroy comes only at the end of
    // the next step.
    EXPECT_EQ(scene->Root().FindChild("Popup"), nullptr);
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"popup:destroy"}));
    EXPECT_TRUE(scene->Root().Children().empty());
}

TEST_F(SceneTest, OnDestroyMayDestroyAndCreateObjects) {
    SceneObject& a = scene->CreateObject("A");
    SceneObject& b = scene->CreateObject("B");
    Recorder& ra = Add(a, "a");
    Add(b, "b");
    ra.onDestroy = [&](Recorder&) {
        b.Destroy();
        Add(scene->CreateObject("Heir"), "heir");
        // Built under a dying object: it goes too, with its OnDestroy.
        Add(a.CreateChild("Orphan"), "orphan");
    };
    scene->Step();
    Take();
    a.Destroy();
    scene->Step();
    // All of this happens in one step. "b" still had its frame, as only "a" was destroyed
    // beforehand, and the removal goes on to take in what is destroyed while it runs. Heir stays
    // because it hangs under the root.
    EXPECT_EQ(Take(), (Journal{"b:frame", "a:destroy", "heir:create", "orphan:create",
                               "orphan:destroy", "b:destroy"}));
    ASSERT_EQ(scene->Root().Children().size(), 1u);
    EXPECT_EQ(scene->Root().Children()[0]->Name(), "Heir");
}

TEST_F(SceneTest, HiddenSubtreesSkipFramesAndFirstFrameWaitsUntilShown) {
    SceneObject& panel = scene->CreateObject("Panel");
    SceneObject& item = panel.CreateChild("Item");
    SceneObject& hiddenItem = panel.CreateChild("HiddenItem");
    Add(panel, "panel");
    Add(item, "item");
    Add(hiddenItem, "hidden");
    hiddenItem.SetActive(false);
    panel.SetActive(false);
    Take();
    // The item's own flag is still on; it is hidden only through its parent. The two questions
    // have different answers here.
    EXPECT_FALSE(item.IsActiveInHierarchy());
    EXPECT_TRUE(item.IsActiveSelf());
    scene->Step();
    EXPECT_EQ(Take(), Journal{});

    panel.SetActive(true);
    scene->Step();
    // The child keeps its own flag: showing the parent does not show it.
    EXPECT_EQ(Take(), (Journal{"panel:first", "item:first", "panel:frame", "item:frame"}));
    EXPECT_FALSE(hiddenItem.IsActiveInHierarchy());

    hiddenItem.SetActive(true);
    // A first frame is put off while an object is hidden, not lost: it comes in the first step
    // after showing, before that step's frame calls.
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"hidden:first", "panel:frame", "item:frame", "hidden:frame"}));
}

TEST_F(SceneTest, HidingDuringAFrameStopsCallsAtOnceAndDisabledComponentsAreSkipped) {
    SceneObject& a = scene->CreateObject("A");
    SceneObject& b = scene->CreateObject("B");
    Recorder& ra = Add(a, "a");
    Add(b, "b");
    Recorder& rb2 = Add(b, "b2");
    scene->Step();
    Take();
    // "b" comes later in the same pass, so neither of its components is called any more.
    ra.onFrame = [&](Recorder&) { b.SetActive(false); };
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"a:frame"}));
    ra.onFrame = nullptr;
    b.SetActive(true);
    // This switches off one component only; the other one on the same object goes on getting
    // frames.
    rb2.SetEnabled(false);
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"a:frame", "b:frame"}));
}

// The scene keeps what it knows between frames (which components to call,
// who is shown); each change below must still reach the very next call.
TEST_F(SceneTest, ShowingAndEnablingReachTheNextCall) {
    SceneObject& early = scene->CreateObject("Early");
    SceneObject& switcher = scene->CreateObject("Switcher");
    SceneObject& late = scene->CreateObject("Late");
    SceneObject& lateChild = late.CreateChild("LateChild");
    Add(early, "early");
    Recorder& sw = Add(switcher, "switch");
    Add(lateChild, "lateChild");
    early.SetActive(false);
    late.SetActive(false);
    Take();
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"switch:first", "switch:frame"}));

    // Shown from the first-frame pass: what comes later in the tree starts at
    // once, what came earlier starts in the next frame.
    Recorder& starter = Add(switcher, "starter");
    starter.onFirstFrame = [&](Recorder&) {
        early.SetActive(true);
        late.SetActive(true);
    };
    Take();
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"starter:first", "lateChild:first", "switch:frame", "starter:frame",
                               "lateChild:frame"}));
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"early:first", "early:frame", "switch:frame", "starter:frame",
                               "lateChild:frame"}));

    // Hidden by one frame's handler, shown again by the next: a started
    // component under a shown grandparent is called in that same pass.
    sw.onFrame = [&](Recorder&) { late.SetActive(!late.IsActiveSelf()); };
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"early:frame", "switch:frame", "starter:frame"}));
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"early:frame", "switch:frame", "starter:frame", "lateChild:frame"}));
    sw.onFrame = nullptr;

    // Enabled between frames before it ever ran: its first frame comes next.
    Recorder& dormant = Add(lateChild, "dormant");
    dormant.SetEnabled(false);
    scene->Step();
    Take();
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"early:frame", "switch:frame", "starter:frame", "lateChild:frame"}));
    dormant.SetEnabled(true);
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"dormant:first", "early:frame", "switch:frame", "starter:frame",
                               "lateChild:frame", "dormant:frame"}));
}

TEST_F(SceneTest, OnDestroyFollowsTreeOrderWhateverOrderObjectsWereDestroyedIn) {
    SceneObject& a = scene->CreateObject("A");
    SceneObject& a1 = a.CreateChild("A1");
    SceneObject& b = scene->CreateObject("B");
    SceneObject& b1 = b.CreateChild("B1");
    SceneObject& c = scene->CreateObject("C");
    Add(a, "a");
    Add(a1, "a1");
    Add(b, "b");
    Add(b1, "b1");
    Add(c, "c");
    scene->Step();
    Take();
    // The child before its parent, the last object first.
    c.Destroy();
    b1.Destroy();
    a1.Destroy();
    b.Destroy();
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"a:frame", "a1:destroy", "b1:destroy", "b:destroy", "c:destroy"}));
    ASSERT_EQ(scene->Root().Children().size(), 1u);
    EXPECT_TRUE(a.Children().empty());
    scene->Step();
    EXPECT_EQ(Take(), (Journal{"a:frame"}));
}

TEST_F(SceneTest, FindByTagNameAndPath) {
    SceneObject& canvas = scene->CreateObject("Canvas");
    SceneObject& screens = canvas.CreateChild("Screens");
    SceneObject& tech = screens.CreateChild("Tech");
    SceneObject& deep = tech.CreateChild("Name");
    SceneObject& other = scene->CreateObject("Other");
    SceneObject& otherName = other.CreateChild("Name");
    canvas.SetActive(false);
    canvas.SetTag("MainCanvas");
    // Tagged before "deep" although it stands later in the tree, so the search below shows that
    // position decides and not the order of tagging.
    otherName.SetTag("Label");
    deep.SetTag("Label");

    EXPECT_EQ(scene->FindWithTag("MainCanvas"), &canvas);  // hidden objects are found too
    EXPECT_EQ(scene->FindWithTag("Label"), &deep);         // tree order
    EXPECT_EQ(scene->FindWithTag("Nothing"), nullptr);

    const SceneObject& root = scene->Root();
    EXPECT_EQ(root.FindChild("Canvas"), &canvas);
    EXPECT_EQ(root.FindChild("Canvas/Screens/Tech/Name"), &deep);
    EXPECT_EQ(canvas.FindChild("Screens/Tech"), &tech);
    EXPECT_EQ(root.FindChild("Screens"), nullptr);  // not a direct child
    EXPECT_EQ(root.FindChild("Canvas/Missing/Name"), nullptr);
    // The slash at the end asks for a child with an empty name, and there is none.
    EXPECT_EQ(root.FindChild("Canvas/Screens/"), nullptr);
    EXPECT_EQ(root.FindChild(""), nullptr);
    EXPECT_EQ(root.FindDescendant("Name"), &deep);  // depth first
    EXPECT_EQ(other.FindDescendant("Name"), &otherName);
    EXPECT_EQ(deep.Path(), "Canvas/Screens/Tech/Name");

    // No step follows, so the searches below run while the object still waits for removal. Its
    // whole subtree is passed over, and the next match in tree order is found instead.
    canvas.Destroy();
    EXPECT_EQ(scene->FindWithTag("MainCanvas"), nullptr);
    EXPECT_EQ(scene->FindWithTag("Label"), &otherName);
    EXPECT_EQ(root.FindDescendant("Name"), &otherName);
}

// A game's own kind of button.
class Badge : public Button {};

TEST_F(SceneTest, GetComponentGivesTheFirstOfATypeOrOfOneDerivedFromIt) {
    SceneObject& object = scene->CreateObject("Element");
    Recorder& recorder = Add(object, "r");
    Image& first = object.AddComponent<Image>();
    object.AddComponent<Image>();
    VerticalList& list = object.AddComponent<VerticalList>();
    // The derived Badge is added before the plain Button, so asking for a Button must give the
    // Badge: the first match wins, not the closest type.
    Badge& badge = object.AddComponent<Badge>();
    object.AddComponent<Button>();

    EXPECT_EQ(object.GetComponent<Image>(), &first);
    EXPECT_EQ(object.GetComponent<LayoutGroup>(), &list);
    EXPECT_EQ(object.GetComponent<VerticalList>(), &list);
    EXPECT_EQ(object.GetComponent<LinearLayout>(), &list);
    EXPECT_EQ(object.GetComponent<HorizontalRow>(), nullptr);
    EXPECT_EQ(object.GetComponent<Grid>(), nullptr);
    EXPECT_EQ(object.GetComponent<Button>(), &badge);
    EXPECT_EQ(object.GetComponent<Badge>(), &badge);
    EXPECT_EQ(object.GetComponent<Layout>(), nullptr);
    // Types that are no built-in widget: the first component that is one.
    EXPECT_EQ(object.GetComponent<Recorder>(), &recorder);
    // The recorder was added earlier but is no Widget, so the first Image is the answer. Asked for
    // a plain Component, the object gives the recorder.
    EXPECT_EQ(object.GetComponent<Widget>(), &first);
    EXPECT_EQ(object.GetComponent<Component>(), &recorder);

    Layout& layout = object.CreateChild("Child").AddComponent<Layout>();
    EXPECT_EQ(object.GetComponentInChildren<Layout>(), &layout);
    // The search starts with the object's own components, before its children.
    EXPECT_EQ(object.GetComponentInChildren<Image>(), &first);
}

TEST_F(SceneTest, QuitCallsEveryComponentOnceAndTheDestructorTearsDown) {
    SceneObject& a = scene->CreateObject("A");
    SceneObject& hidden = a.CreateChild("Hidden");
    Add(a, "a");
    Add(hidden, "hidden");
    Add(scene->CreateObject("B"), "b");
    hidden.SetActive(false);
    scene->Step();
    Take();
    // Quit reaches hidden objects too, even one that has had no frame. The second call must add
    // nothing to the journal.
    scene->Quit();
    scene->Quit();
    EXPECT_EQ(Take(), (Journal{"a:quit", "hidden:quit", "b:quit"}));
    scene.reset();
    // Tearing down takes children before their parent, and the top-level objects in tree order.
    EXPECT_EQ(Take(), (Journal{"hidden:destroy", "a:destroy", "b:destroy"}));
}

TEST_F(SceneTest, DestructorCallsOnDestroyOnceEvenForObjectsBuiltOnTheWayOut) {
    Recorder& ra = Add(scene->CreateObject("A"), "a");
    Add(scene->CreateObject("Pending"), "pending");
    // unique_ptr::reset empties the pointer before deleting: hold the scene itself.
    Scene& dying = *scene;
    ra.onDestroy = [this, &dying](Recorder&) { Add(dying.CreateObject("Late"), "late"); };
    // Marked as destroyed, but no step follows to remove it, so the scene's destructor has to deal
    // with it, and only once.
    scene->Root().FindChild("Pending")->Destroy();
    Take();
    scene.reset();
    // "late" is created while the scene is already going down. It still gets its OnDestroy, after
    // the objects that were there before it.
    EXPECT_EQ(Take(), (Journal{"a:destroy", "late:create", "pending:destroy", "late:destroy"}));
}

TEST_F(SceneTest, UnloadKeepsObjectsMarkedToSurvive) {
    SceneObject& manager = scene->CreateObject("Manager");
    // The mark on the manager also covers the child added below it.
    manager.KeepAcrossSceneLoads();
    Add(manager, "manager");
    Add(manager.CreateChild("Inside"), "inside");
    Add(scene->CreateObject("Screen"), "screen");
    scene->Step();
    Take();
    // Unload removes the screen within the call; no step is needed to see its OnDestroy.
    scene->Unload();
    EXPECT_EQ(Take(), (Journal{"screen:destroy"}));
    ASSERT_EQ(scene->Root().Children().size(), 1u);
    EXPECT_EQ(scene->Root().FindChild("Manager/Inside")->Name(), "Inside");
}

TEST_F(SceneTest, RevisionMovesOnVisibleChangesOnly) {
    SceneObject& a = scene->CreateObject("A");
    std::uint64_t seen = scene->Revision();
    // Each call also takes over the current revision, so the next one reports only what has
    // changed since.
    const auto changed = [&] {
        const bool moved = scene->Revision() != seen;
        seen = scene->Revision();
        return moved;
    };
    // The object is active already, so this sets what is there and must not count as a change.
    a.SetActive(true);
    EXPECT_FALSE(changed());
    a.SetActive(false);
    EXPECT_TRUE(changed());
    a.CreateChild("B");
    EXPECT_TRUE(changed());
    scene->Step();
    EXPECT_FALSE(changed());
    a.Destroy();
    scene->Step();
    EXPECT_TRUE(changed());
}

}  // namespace
}  // namespace Tarvic::Engine
