// The technology screen on the game scene: list order by status, the tabs,
// the card's research button and its lock while another research runs, the
// rebuild when a research finishes, unlocks, effects and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PointsProcessor.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/TextLabel.h"
#include "tests/ui/shared/ScreenFixture.h"
#include "ui/shared/EffectsList.h"
#include "ui/shared/ProgressBar.h"
#include "ui/shared/RequirementsBlock.h"
#include "ui/tech/SelectCategory.h"
#include "ui/tech/SelectCategoryButton.h"
#include "ui/tech/TechCard.h"
#include "ui/tech/TechScreen.h"
#include "ui/tech/Technology.h"

namespace Tarvic::UI::TechScreen {
namespace {

using Core::Model::Labels;
using Core::Model::Tech;
using Status = Tech::TechStatus;
using TechLabel = Tech::TechLabel;

// Shared helpers for the tests below. Each reads the open screen into plain values, so a test can
// compare a whole list or highlight pattern in one step instead of probing single items.
class TechScreenTest : public Testing::ScreenTest {
protected:
    // The screen class shares its namespace's name; spelled out once here.
    using Screen = UI::TechScreen::TechScreen;

    // Reads the technologies from TechList(), not from the scene, so a test can compare the result
    // with the child names of TechGrid and see that both follow the same order.
    std::vector<std::string> Listed(const Screen& screen) {
        std::vector<std::string> names;
        for (const Tech* tech : screen.TechList())
            names.emplace_back(Labels::Name(tech->Label()));
        return names;
    }
    // Gives one flag per item in Items() order. Comparing the whole vector proves both that the
    // right item is highlighted and that no other one is.
    std::vector<bool> Highlighted(const Screen& screen) {
        std::vector<bool> shown;
        for (const Technology* item : screen.Items())
            shown.push_back(Shown(item->ActiveBackground));
        return shown;
    }
    // Gives nullptr when no tab has the category. The tests use the result without a check, so ask
    // only for categories the screen has a tab for.
    SelectCategoryButton* Tab(const Screen& screen, Tech::TechCategory category) {
        for (SelectCategoryButton* tab : screen.selectCategoryBlock->buttons) {
            if (tab->category == category)
                return tab;
        }
        return nullptr;
    }
};

// Sets up one science technology in each state the list sorts by. stoneWorking is researched as
// well but is absent from the expected list, because it belongs to the engineering tab.
TEST_F(TechScreenTest, OpensOnScienceWithRunningThenAvailableThenLockedThenFinished) {
    Model().SetPopulation(40.0f);  // houses needs 30 people
    Research({TechLabel::gathering, TechLabel::fire, TechLabel::stoneWorking,
              TechLabel::flintInstruments, TechLabel::spearHunt});
    // Both must be available before bow is started; that leaves exactly one running and one
    // available entry for the order check.
    ASSERT_EQ(TechOf(TechLabel::houses).Status(), Status::active);
    ASSERT_EQ(TechOf(TechLabel::bow).Status(), Status::active);
    TechOf(TechLabel::bow).StartResearch();

    Screen* screen = Open<Screen>();
    ASSERT_NE(screen, nullptr);

    // Twelve names in four groups: 1 running, 1 available, 7 locked and 3 finished.
    const std::vector<std::string> expected = {
        "bow",     // in progress
        "houses",  // available
        "oreGathering", "ceramics", "copper",    "agriculture", "copperInstruments", "cloth",
        "bronze",                                 // locked
        "gathering",    "fire",     "spearHunt",  // finished
    };
    EXPECT_EQ(screen->SelectedCategory(), Tech::TechCategory::science);
    EXPECT_EQ(Listed(*screen), expected);
    EXPECT_EQ(ChildNames(*screen->TechGrid), expected) << "items follow the list";
    // Twelve flags with only index 0 set: opening the screen selects the first entry, here the
    // running bow, and the card must show the same technology.
    std::vector<bool> firstOnly(expected.size(), false);
    firstOnly[0] = true;
    EXPECT_EQ(Highlighted(*screen), firstOnly);
    ASSERT_NE(screen->Card(), nullptr);
    EXPECT_EQ(screen->Card()->GetTech(), &TechOf(TechLabel::bow));
    EXPECT_EQ(screen->Card()->Name->Text(), "Bow");

    // Each tab has a pair of looks, so both halves are checked: exactly one of Selected and
    // NotSelected may be visible.
    EXPECT_TRUE(Shown(Tab(*screen, Tech::TechCategory::science)->Selected));
    EXPECT_FALSE(Shown(Tab(*screen, Tech::TechCategory::science)->NotSelected));
    EXPECT_FALSE(Shown(Tab(*screen, Tech::TechCategory::social)->Selected));
    EXPECT_TRUE(Shown(Tab(*screen, Tech::TechCategory::social)->NotSelected));
}

// With gathering finished and fire started, one science list holds a running, a locked and a
// finished item, so the three looks are compared on a single screen.
TEST_F(TechScreenTest, ListItemsShowTheLookOfTheirStatus) {
    Research({TechLabel::gathering});
    TechOf(TechLabel::fire).StartResearch();
    Screen* screen = Open<Screen>();
    ASSERT_NE(screen, nullptr);
    // Looks an item up by label, since its position depends on status. GoogleTest's ASSERT macros
    // need a void function, so this lambda throws when nothing matches, and the test then fails
    // with that exception.
    const auto item = [&](TechLabel label) -> Technology& {
        for (Technology* each : screen->Items()) {
            if (each->GetTech()->Label() == label)
                return *each;
        }
        throw std::runtime_error("no item");
    };

    // A running item swaps its description for the progress bar but keeps the opened card and the
    // ordinary background.
    Technology& running = item(TechLabel::fire);
    EXPECT_TRUE(Shown(running.OpenedCard));
    EXPECT_TRUE(Shown(running.ProgressBar));
    EXPECT_FALSE(Shown(running.Description));
    EXPECT_TRUE(Shown(running.InactiveBackground));

    // A locked item takes its caption from ClosedName, a separate label from the Name that an
    // opened card uses.
    Technology& locked = item(TechLabel::spearHunt);
    EXPECT_TRUE(Shown(locked.ClosedCard));
    EXPECT_FALSE(Shown(locked.OpenedCard));
    EXPECT_EQ(locked.ClosedName->Text(), "Spear Hunting");

    // A finished item is an opened card too, but it gets its description back, and its own
    // background replaces the ordinary one.
    Technology& finished = item(TechLabel::gathering);
    EXPECT_TRUE(Shown(finished.OpenedCard));
    EXPECT_TRUE(Shown(finished.Description));
    EXPECT_FALSE(Shown(finished.ProgressBar));
    EXPECT_TRUE(Shown(finished.FinishedBackground));
    EXPECT_TRUE(Shown(finished.FinishedCheck));
    EXPECT_FALSE(Shown(finished.InactiveBackground));
    EXPECT_EQ(finished.Name->Text(), "Gathering");
    EXPECT_EQ(finished.Icon->Picture().assetPath, "Sprites/GameElements/TechCategory/science");
}

TEST_F(TechScreenTest, AnotherTabRebuildsTheListAndTheSameTabRebuildsNothing) {
    Research({TechLabel::gathering, TechLabel::fire});
    Screen* screen = Open<Screen>();
    ASSERT_NE(screen, nullptr);

    Tap("SocialTab");
    EXPECT_EQ(screen->SelectedCategory(), Tech::TechCategory::social);
    // Religion needs only fire; tribe also needs ten people, so it waits among
    // the locked ones, in model order.
    EXPECT_EQ(Listed(*screen),
              (std::vector<std::string>{"religion", "tribe", "cooking", "livestock", "jewelry",
                                        "village", "trade"}));
    // The card has to follow the tab: after the switch it shows the first technology of the new
    // list.
    EXPECT_EQ(screen->Card()->GetTech(), &TechOf(TechLabel::religion));
    EXPECT_TRUE(Shown(Tab(*screen, Tech::TechCategory::social)->Selected));
    EXPECT_FALSE(Shown(Tab(*screen, Tech::TechCategory::science)->Selected));

    // Copied by value, so a later rebuild cannot change what is compared. The vectors hold
    // pointers, so equality means the very same item objects in the same order.
    const std::vector<Technology*> items = screen->Items();
    const TechCard* card = screen->Card();
    Tap("SocialTab");
    EXPECT_EQ(screen->Items(), items) << "the same tab must not rebuild the list";
    EXPECT_EQ(screen->Card(), card);
    // An unchanged pointer alone would not reveal a card that is already marked for destruction,
    // so the object is asked as well.
    EXPECT_FALSE(card->Owner().IsDestroyed());
    EXPECT_TRUE(Shown(Tab(*screen, Tech::TechCategory::social)->Selected));
    EXPECT_FALSE(Shown(Tab(*screen, Tech::TechCategory::engineering)->Selected));
}

TEST_F(TechScreenTest, TappingAnItemMovesTheHighlightAndShowsItsCard) {
    Research({TechLabel::gathering});
    Screen* screen = Open<Screen>();
    ASSERT_NE(screen, nullptr);
    // Fire has to be the selected entry at the start; otherwise the tap on gathering would not
    // move anything.
    ASSERT_EQ(Listed(*screen).front(), "fire");
    const TechCard* before = screen->Card();
    // Kept only as an address to compare with. The old card may be gone after the tap, so nothing
    // may be read through this pointer or through `before` from then on.
    const Engine::SceneObject* beforeObject = &before->Owner();

    Tap("TechGrid/gathering");
    EXPECT_EQ(screen->Card()->GetTech(), &TechOf(TechLabel::gathering));
    EXPECT_NE(screen->Card(), before);
    for (const auto& child : screen->CardPlace->Children())
        EXPECT_NE(child.get(), beforeObject) << "the old card went at the end of the frame";
    // One flag per item, all false except the tapped one, so a highlight left behind on fire would
    // fail the comparison.
    std::vector<bool> expected(screen->Items().size(), false);
    expected.back() = true;  // gathering, finished, is listed last
    EXPECT_EQ(Highlighted(*screen), expected);
    EXPECT_EQ(ChildNames(*screen->CardPlace).size(), 1u) << "one card at a time";
}

// One row of the lock test: what runs, which tab is opened, which technology its card must show,
// and whether the button is locked.
struct LockCase {
    const char* name;
    std::vector<TechLabel> running;  // started before the card is drawn
    Tech::TechCategory tab;          // the tab whose first technology is shown
    TechLabel shown;
    bool locked;
};

// Adds a parameter to the existing fixture, so the cases share its helpers and each one runs as a
// test of its own.
class ResearchLockTest : public TechScreenTest, public ::testing::WithParamInterface<LockCase> {};

// One research at a time: any running research, of any category, locks the
// button of every available technology.
TEST_P(ResearchLockTest, ResearchButtonFollowsWhetherAnyResearchRuns) {
    const LockCase& c = GetParam();
    Research({TechLabel::gathering});
    for (const TechLabel label : c.running)
        TechOf(label).StartResearch();
    Screen* screen = Open<Screen>();
    ASSERT_NE(screen, nullptr);
    // Called directly so that one test body serves every row. In the last row science is already
    // the open category, and the card must still show fire.
    screen->SwitchCategory(c.tab);
    Frame();

    const TechCard& card = *screen->Card();
    // Guards for the checks below: the two research buttons stand for an available technology, so
    // a wrong card or status would make their visibility meaningless.
    ASSERT_EQ(card.GetTech(), &TechOf(c.shown));
    ASSERT_EQ(card.GetTech()->Status(), Status::active);
    EXPECT_EQ(card.IsLocked(), c.locked);
    // The two buttons exclude each other. With nothing running, ResearchButton is shown and can be
    // tapped; with fire running, ResearchButtonLocked takes its place and the tap target is gone.
    EXPECT_EQ(Shown(card.ResearchButtonLocked), c.locked);
    EXPECT_EQ(Shown(card.ResearchButton), !c.locked);
    EXPECT_EQ(CanTap("ResearchButton"), !c.locked);
    EXPECT_TRUE(Shown(card.RequirementsBlock));
    EXPECT_TRUE(Shown(card.Effects));
    // LockedButton belongs to a technology whose requirements are not met. It must stay hidden
    // even when another research blocks this one.
    EXPECT_FALSE(Shown(card.LockedButton));
    EXPECT_FALSE(Shown(card.Progressbar));
}

// clang-format off
const LockCase lockCases[] = {
    // name,                          running,                  tab,                           shown card,              locked
    {"NothingRuns",                   {},                       Tech::TechCategory::engineering, TechLabel::stoneWorking, false},
    {"ScienceRunsEngineeringShown",   {TechLabel::fire},        Tech::TechCategory::engineering, TechLabel::stoneWorking, true},
    {"EngineeringRunsScienceShown",   {TechLabel::stoneWorking}, Tech::TechCategory::science,    TechLabel::fire,         true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, ResearchLockTest, ::testing::ValuesIn(lockCases),
                         [](const ::testing::TestParamInfo<LockCase>& test) {
                             // The row's name ends the test name, as in
                             // Cases/ResearchLockTest.ResearchButtonFollowsWhetherAnyResearchRuns/NothingRuns.
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits or underscores.
                             return std::string(test.param.name);
                         });

// Fire runs in science while the card shows an engineering technology, so the unlock has to reach
// a card whose own status never changes.
TEST_F(TechScreenTest, LockedButtonTurnsBackWhenTheRunningResearchFinishes) {
    Research({TechLabel::gathering});
    TechOf(TechLabel::fire).StartResearch();
    Screen* screen = Open<Screen>();
    ASSERT_NE(screen, nullptr);
    Tap("EngineeringTab");
    // Read again after the research finishes. That works only because the finish keeps the card
    // object, which the test checks by address before reading its state.
    const TechCard* card = screen->Card();
    ASSERT_EQ(card->GetTech(), &TechOf(TechLabel::stoneWorking));
    ASSERT_TRUE(card->IsLocked());

    // The first wait stops short of the 15 points and the second passes them, 14.0 + 1.5 = 15.5,
    // so the lock is seen on both sides of the finish.
    Wait(14.0);
    EXPECT_TRUE(card->IsLocked()) << "fire needs 15 points";
    Wait(1.5);
    ASSERT_EQ(TechOf(TechLabel::fire).Status(), Status::finished);
    Frame();
    EXPECT_EQ(screen->Card(), card) << "the card is kept";
    EXPECT_FALSE(card->IsLocked());
    EXPECT_TRUE(Shown(card->ResearchButton));
    EXPECT_FALSE(Shown(card->ResearchButtonLocked));
    EXPECT_TRUE(Shown(card->RequirementsBlock));
    EXPECT_TRUE(CanTap("ResearchButton"));
}

// Separates the two steps of a start: the tap changes the model at once, while the card and the
// list item change in the frame after it.
TEST_F(TechScreenTest, ResearchButtonStartsTheResearchAndTheViewsRedrawOnTheNextFrame) {
    Screen* screen = Open<Screen>();
    ASSERT_NE(screen, nullptr);
    TechCard* card = screen->Card();
    ASSERT_EQ(card->GetTech(), &TechOf(TechLabel::gathering));
    ASSERT_TRUE(Shown(card->ResearchButton));

    // No frame may run between this tap and the next two checks; the old look could not be
    // observed otherwise.
    TapOnly("ResearchButton");
    EXPECT_EQ(TechOf(TechLabel::gathering).Status(), Status::inProgress);
    EXPECT_TRUE(Shown(card->ResearchButton)) << "nothing redraws inside the tap";
    Frame();

    EXPECT_TRUE(Shown(card->Name));
    EXPECT_TRUE(Shown(card->Icon));
    EXPECT_TRUE(Shown(card->FullDescription));
    EXPECT_TRUE(Shown(card->Progressbar));
    // Collects every part a running card must hide as plain scene objects, so one loop covers
    // views, buttons and bare objects, and a failure prints the name of the one still visible.
    for (const Engine::SceneObject* hidden :
         {&card->RequirementsBlock->Owner(), &card->Effects->Owner(),
          &card->ResearchButton->Owner(), card->ResearchButtonLocked, card->LockedButton,
          card->LockIcon, card->UnlockGrid, card->UnlockedBuildingsHeader, card->ResultsBlock})
        EXPECT_FALSE(Shown(hidden)) << hidden->Name();

    // Gathering is the first entry both before and after the start. The reference stays usable
    // through the wait below because 4.2 is well short of the 10 points; a finish would rebuild
    // the items.
    const Technology& item = *screen->Items().front();
    EXPECT_TRUE(Shown(item.ProgressBar));
    EXPECT_FALSE(Shown(item.Description));

    Wait(4.2);
    // The card and the list item draw the same research, so their bars have to agree on the text.
    EXPECT_EQ(card->Progressbar->percentText->Text(), "5/10");
    EXPECT_EQ(item.ProgressBar->percentText->Text(), "5/10");
}

TEST_F(TechScreenTest, FinishedResearchRebuildsTheListAndKeepsTheCard) {
    Screen* screen = Open<Screen>();
    ASSERT_NE(screen, nullptr);
    Tap("ResearchButton");
    const TechCard* card = screen->Card();
    // A copy of the item pointers from before the finish, used only to show that the screen now
    // holds different objects.
    const std::vector<Technology*> oldItems = screen->Items();

    // Gathering needs 10 points, so 10.5 is enough to finish it.
    Wait(10.5);
    ASSERT_EQ(TechOf(TechLabel::gathering).Status(), Status::finished);
    EXPECT_NE(screen->Items(), oldItems) << "the list is rebuilt";
    EXPECT_EQ(Listed(*screen).front(), "fire") << "fire became available";
    EXPECT_EQ(Listed(*screen).back(), "gathering");
    Frame();
    // Compared only after another frame, because destroyed objects leave their parent at the end
    // of a frame and old items could still be among the children before that.
    EXPECT_EQ(ChildNames(*screen->TechGrid), Listed(*screen));
    // The selection stays on the technology the card shows, now last.
    std::vector<bool> shownOnly(screen->Items().size(), false);
    // Gathering was first and is now last. A selection remembered by position would have jumped to
    // fire.
    shownOnly.back() = true;
    EXPECT_EQ(Highlighted(*screen), shownOnly);

    // Unlike the list, the card is not replaced; the same object redraws itself for the new
    // status.
    EXPECT_EQ(screen->Card(), card);
    EXPECT_EQ(card->GetTech(), &TechOf(TechLabel::gathering));
    EXPECT_TRUE(Shown(card->Effects)) << "the card redrew to the finished look";
    EXPECT_FALSE(Shown(card->Progressbar));
    EXPECT_FALSE(Shown(card->ResearchButton));
}

TEST_F(TechScreenTest, ATapInTheFrameTheListWasRebuiltIsIgnored) {
    Screen* screen = Open<Screen>();
    ASSERT_NE(screen, nullptr);
    Tap("ResearchButton");
    Wait(10.5);  // gathering finishes in this frame and the list is rebuilt
    ASSERT_EQ(TechOf(TechLabel::gathering).Status(), Status::finished);
    // Aimed at the list as it was drawn: nothing happens.
    TapOnly("TechGrid/fire");
    // Fire is available by now and would open its card on an ordinary tap, so an unchanged card
    // shows that the tap was dropped.
    EXPECT_EQ(screen->Card()->GetTech(), &TechOf(TechLabel::gathering));
    Frame();
    // Once a frame has shown the new order, taps act again.
    Tap("TechGrid/fire");
    EXPECT_EQ(screen->Card()->GetTech(), &TechOf(TechLabel::fire));
}

TEST_F(TechScreenTest, TheSelectionStaysOnItsRecordThroughAStatusChange) {
    Screen* screen = Open<Screen>();
    ASSERT_NE(screen, nullptr);
    Tap("TechGrid/fire");  // locked: its ring shows all the same
    // Asks for both the item's own selection state and the visible ring, so the two cannot drift
    // apart unnoticed. A technology missing from the list counts as not selected.
    const auto selectedOf = [&](TechLabel label) {
        for (const Technology* item : screen->Items()) {
            if (item->GetTech()->Label() == label)
                return item->IsSelected() && Shown(item->ActiveBackground);
        }
        return false;
    };
    EXPECT_TRUE(selectedOf(TechLabel::fire));
    // Started through the model, because the card shows the locked fire and offers no research
    // button for gathering.
    TechOf(TechLabel::gathering).StartResearch();
    Frame();
    Wait(10.5);
    Frame();
    ASSERT_EQ(TechOf(TechLabel::fire).Status(), Status::active);
    EXPECT_TRUE(selectedOf(TechLabel::fire)) << "fire opened, moved up, and kept its ring";
    // The finished technology must not pick up the ring on its way to the end of the list.
    EXPECT_FALSE(selectedOf(TechLabel::gathering));
}

TEST_F(TechScreenTest, FinishedCardListsTheBuildingsItOpensInModelOrder) {
    Research({TechLabel::gathering, TechLabel::fire});
    Screen* screen = Open<Screen>();
    ASSERT_NE(screen, nullptr);

    Tap("TechGrid/fire");
    const TechCard& fire = *screen->Card();
    EXPECT_TRUE(Shown(fire.UnlockedBuildingsHeader));
    EXPECT_TRUE(Shown(fire.UnlockGrid));
    std::vector<std::string> names;
    // Reads the caption of each grid entry in child order, so the comparison below checks the
    // order of the buildings as well as their names.
    for (const auto& entry : fire.UnlockGrid->Children())
        names.push_back(entry->FindChild("Name")->GetComponent<Engine::TextLabel>()->Text());
    EXPECT_EQ(names, (std::vector<std::string>{"Bonfire", "Fireplace"}));
    // Fire has one effect, shown on the first line in the colour for good effects; the next line
    // must be blank rather than keep template text.
    EXPECT_EQ(fire.Effects->effectsList[0]->Text(), "Productivity +15%");
    EXPECT_EQ(fire.Effects->effectsList[0]->TextColour(), EffectsList::GoodColour);
    EXPECT_EQ(fire.Effects->effectsList[1]->Text(), "");

    Tap("TechGrid/gathering");
    // The second tap replaces the card, so the `fire` reference above must not be used past this
    // point.
    const TechCard& gathering = *screen->Card();
    EXPECT_FALSE(Shown(gathering.UnlockedBuildingsHeader)) << "no building needs gathering";
    EXPECT_FALSE(Shown(gathering.UnlockGrid));
    // Hiding the grid is not enough; it must hold no entries at all.
    EXPECT_TRUE(gathering.UnlockGrid->Children().empty());
}

TEST_F(TechScreenTest, LockedCardShowsItsRequirementsAndTheLockedButton) {
    Screen* screen = Open<Screen>();
    ASSERT_NE(screen, nullptr);
    Tap("TechGrid/fire");
    const TechCard& card = *screen->Card();
    // Nothing is researched, so fire still lacks gathering and its card has to take the locked
    // look.
    ASSERT_EQ(card.GetTech()->Status(), Status::inactive);
    EXPECT_TRUE(Shown(card.LockIcon));
    EXPECT_TRUE(Shown(card.LockedButton));
    EXPECT_TRUE(Shown(card.RequirementsBlock));
    EXPECT_TRUE(Shown(card.Effects));
    EXPECT_FALSE(Shown(card.ResearchButton));
    EXPECT_FALSE(CanTap("LockedButton")) << "no operation behind the locked button";
    // The requirement line ends in U+2717, a ballot cross, which marks gathering as not yet met.
    // The screen text is repeated as the failure message.
    EXPECT_NE(ScreenText().find("Gathering \u2717"), std::string::npos) << ScreenText();
}

TEST_F(TechScreenTest, CloseClearsTheBadgeAndStopsListening) {
    // The event is shared by the whole program, so the test counts from the present number of
    // subscribers instead of assuming zero.
    const std::size_t listeners = Core::PointsProcessor::ResearchFinished.SubscriberCount();
    Screen* screen = Open<Screen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Core::PointsProcessor::ResearchFinished.SubscriberCount(), listeners + 1);
    // Set after the screen has opened, so the zero read later can only come from closing it.
    StoredSettings().SetInt("menu_buttons_new_technologies", 1);

    Tap("CloseButton");
    EXPECT_EQ(ScreensOpen(), 0u);
    EXPECT_EQ(StoredSettings().GetInt("menu_buttons_new_technologies"), 0);
    // Reading again after a reload tells a saved value from one that was changed only in memory.
    ReloadSettings();
    EXPECT_EQ(StoredSettings().GetInt("menu_buttons_new_technologies"), 0) << "saved at once";
    EXPECT_EQ(Core::PointsProcessor::ResearchFinished.SubscriberCount(), listeners);
}

// Covers the way out that bypasses the close button: destroying the object must remove the
// subscription as well.
TEST_F(TechScreenTest, ScreenDestroyedWithoutClosingStopsListeningToo) {
    const std::size_t listeners = Core::PointsProcessor::ResearchFinished.SubscriberCount();
    Screen* screen = Open<Screen>();
    ASSERT_NE(screen, nullptr);
    // Started before the screen goes away, so that a finish is still due once it no longer exists.
    TechOf(TechLabel::gathering).StartResearch();
    screen->Owner().Destroy();
    Frame();
    EXPECT_EQ(Core::PointsProcessor::ResearchFinished.SubscriberCount(), listeners);
    // 11.0 passes gathering's 10 points. A subscription left behind would be called here for a
    // destroyed screen; the research itself must still finish.
    Wait(11.0);  // the finish is told to nobody
    EXPECT_EQ(TechOf(TechLabel::gathering).Status(), Status::finished);
}

TEST_F(TechScreenTest, TextViewReadsTheScreen) {
    Open<Screen>();
    // Taken once, so every check searches the same text and a failure prints all of it.
    const std::string text = ScreenText();
    EXPECT_NE(text.find("TECHNOLOGIES"), std::string::npos) << text;
    EXPECT_NE(text.find("* SCIENCE"), std::string::npos) << text;
    // Gathering is the entry selected on opening and carries the > mark; fire, locked and not
    // selected, has none.
    EXPECT_NE(text.find("] > Gathering Take what the land gives."), std::string::npos) << text;
    EXPECT_NE(text.find("] Fire (locked)"), std::string::npos) << text;
    EXPECT_NE(text.find("] RESEARCH"), std::string::npos) << text;
    EXPECT_EQ(text.find("--"), std::string::npos) << "a caption without text\n" << text;
}

}  // namespace
}  // namespace Tarvic::UI::TechScreen
