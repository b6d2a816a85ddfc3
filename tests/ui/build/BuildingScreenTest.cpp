// The building screen on the game scene: every building in model order, the
// item looks, the card's build and upgrade buttons with their lock while any
// construction or upgrade runs, the level text, the redraw on the upgrade
// event, the last upgrade's look, unlocks and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/TextLabel.h"
#include "model/BuildingUpgrade.h"
#include "tests/ui/shared/ScreenFixture.h"
#include "ui/build/BuildingCard.h"
#include "ui/build/BuildingItem.h"
#include "ui/build/BuildingScreen.h"
#include "ui/shared/EffectsList.h"
#include "ui/shared/ProgressBar.h"
#include "ui/shared/RequirementsBlock.h"

namespace Tarvic::UI::BuildScreen {
namespace {

using Core::Model::Building;
using Core::Model::BuildingUpgrade;
using Core::Model::Labels;
using Status = Building::BuildingStatus;
using BuildingLabel = Building::BuildingLabel;

// Shared fixture: the helpers bring the model into a known state first, and the test opens the
// screen afterwards. Widgets are then compared with that model, which the tests also change
// directly to imitate events outside the screen.
class BuildingScreenTest : public Testing::ScreenTest {
protected:
    // fire and stoneWorking researched and wood for everything early: the
    // bonfire and the fireplace can be built.
    void EarlyCamp() {
        Research({TechLabel::gathering, TechLabel::fire, TechLabel::stoneWorking});
        // A large stock keeps wood from becoming the limit: the bonfire alone takes 70, and a test
        // may start several jobs in a row.
        Model().ResourceInventory().AddResource(Core::Model::Resource::ResourceLabel::wood, 5000);
    }
    // The bonfire built; its level 2 can start and the fireplace can be built.
    void BonfireBuilt() {
        EarlyCamp();
        Construct(BuildingLabel::bonfire);
        // These asserts check the precondition the callers build on. A failing ASSERT in a void
        // helper returns from the helper only, so the test body still runs on, with the failure
        // recorded.
        ASSERT_EQ(BuildingOf(BuildingLabel::bonfire).GetNextUpgrade()->Status(), Status::active);
        ASSERT_EQ(BuildingOf(BuildingLabel::fireplace).Status(), Status::active);
    }

    // Opens the screen and selects the building by tapping its item, the way a player would. The
    // result is null when the screen did not open, so callers assert on it before use. The check
    // inside is an EXPECT because ASSERT macros need a function returning void.
    BuildingScreen* OpenOn(BuildingLabel label) {
        BuildingScreen* screen = Open<BuildingScreen>();
        if (screen == nullptr)
            return nullptr;
        // Grid children are named after the building label, so the path for the fireplace is
        // "BuildingsItemsGrid/fireplace".
        Tap("BuildingsItemsGrid/" + std::string(Labels::Name(label)));
        EXPECT_EQ(screen->Card()->GetBuilding(), &BuildingOf(label));
        return screen;
    }
    BuildingItem& ItemOf(const BuildingScreen& screen, BuildingLabel label) {
        for (BuildingItem* item : screen.Items()) {
            if (item->GetBuilding()->Label() == label)
                return *item;
        }
        // A reference cannot stand for "not found", so a missing item ends the test with an
        // exception instead.
        throw std::runtime_error("no item");
    }
    // Ends an upgrade at once, without waiting for its points. The statuses are recomputed
    // afterwards so that whatever depends on the finished level is up to date. Callers pass an
    // upgrade that has already been started.
    void FinishUpgrade(BuildingUpgrade& upgrade) {
        upgrade.FinishUpgrade();
        Model().UpdateStatuses();
    }
};

TEST_F(BuildingScreenTest, ListsEveryBuildingInModelOrderWithTheFirstSelected) {
    BuildingScreen* screen = Open<BuildingScreen>();
    ASSERT_NE(screen, nullptr);
    // Comparing whole vectors checks names, count and order together, so a new building or a
    // changed model order has to be entered here too.
    EXPECT_EQ(
        ChildNames(*screen->BuildingsItemsGrid),
        (std::vector<std::string>{"bonfire", "fireplace", "herbalist", "mainFireplace", "altar",
                                  "hut", "furnace", "yard", "walls", "barn", "mine", "mill"}));
    ASSERT_EQ(screen->Items().size(), 12u);
    for (std::size_t i = 0; i < screen->Items().size(); ++i) {
        // True for index 0 alone, so this also proves that no second item is marked as selected.
        EXPECT_EQ(Shown(screen->Items()[i]->BorderSelected), i == 0) << i;
        EXPECT_TRUE(Shown(screen->Items()[i]->Lock)) << "nothing can be built yet";
    }
    // The addresses are compared: the card must refer to the model's own building, not to a copy
    // that would miss later status changes.
    EXPECT_EQ(screen->Card()->GetBuilding(), &BuildingOf(BuildingLabel::bonfire));
    EXPECT_EQ(screen->Card()->Name->Text(), "Bonfire");
}

TEST_F(BuildingScreenTest, ItemsShowTheLookOfTheirStatus) {
    EarlyCamp();
    Construct(BuildingLabel::bonfire);
    // Started only after the bonfire is complete, since one construction runs at a time. It is
    // left unfinished to supply the in-progress row of the table.
    BuildingOf(BuildingLabel::fireplace).StartBuilding();
    Research({TechLabel::religion});
    Model().ResourceInventory().AddResource(Core::Model::Resource::ResourceLabel::flint, 200);
    Model().ResourceInventory().AddResource(Core::Model::Resource::ResourceLabel::bones, 200);
    // The altar counts as active although the fireplace is under construction: a running job locks
    // buttons but does not take the status away. Without this precondition the "can be built" row
    // would test nothing.
    ASSERT_EQ(BuildingOf(BuildingLabel::altar).Status(), Status::active);
    BuildingScreen* screen = Open<BuildingScreen>();
    ASSERT_NE(screen, nullptr);

    // One row gives the expected visibility of five parts of an item. Each of the four rows stands
    // for a different building status, so a part shown in the wrong status fails with the
    // building's name in the message.
    struct Look {
        BuildingLabel label;
        bool icon, active, inProgress, rays, lock;
    };
    // clang-format off
    const Look looks[] = {
        // building,               icon,  active, inProgress, rays,  lock
        {BuildingLabel::bonfire,   true,  false,  false,      true,  false},  // finished
        {BuildingLabel::fireplace, true,  false,  true,       false, false},  // in progress
        {BuildingLabel::altar,     true,  true,   false,      false, false},  // can be built
        {BuildingLabel::hut,       false, false,  false,      false, true},   // locked
    };
    // clang-format on
    for (const Look& look : looks) {
        const BuildingItem& item = ItemOf(*screen, look.label);
        const std::string name(Labels::Name(look.label));
        EXPECT_EQ(Shown(item.Icon), look.icon) << name;
        EXPECT_EQ(Shown(item.Active), look.active) << name;
        EXPECT_EQ(Shown(item.InProgress), look.inProgress) << name;
        EXPECT_EQ(Shown(item.BackgroundRays), look.rays) << name;
        EXPECT_EQ(Shown(item.Lock), look.lock) << name;
        // The picture is compared only where the icon is visible. The locked hut skips this check
        // and has its picture checked on LockedIcon below.
        if (look.icon) {
            EXPECT_EQ(item.Icon->Picture().assetPath, "Sprites/GameElements/Building/" + name);
        }
        // Every tile names its building; a locked one shows its picture, dimmed.
        EXPECT_EQ(item.Caption->Text(), item.GetBuilding()->Name()) << name;
        if (look.lock) {
            ASSERT_NE(item.LockedIcon, nullptr);
            EXPECT_EQ(item.LockedIcon->Picture().assetPath,
                      "Sprites/GameElements/Building/" + name);
            // Only some transparency is required, so the exact alpha can be tuned without touching
            // the test.
            EXPECT_LT(item.LockedIcon->Tint().a, 255) << "dimmed";
        }
    }
}

TEST_F(BuildingScreenTest, TheSelectionStaysOnItsBuildingThroughAStatusChange) {
    EarlyCamp();
    BuildingScreen* screen = OpenOn(BuildingLabel::fireplace);
    ASSERT_NE(screen, nullptr);
    TapOnly("BuildButton");
    // The tap changes the model; the items follow on this frame.
    Frame();
    // Looked up after the frame, so the check holds whether the redraw reuses the item or makes a
    // new one.
    const BuildingItem& item = ItemOf(*screen, BuildingLabel::fireplace);
    ASSERT_EQ(BuildingOf(BuildingLabel::fireplace).Status(), Status::inProgress);
    EXPECT_TRUE(Shown(item.BorderSelected)) << "a redraw keeps the selection";
    EXPECT_FALSE(Shown(ItemOf(*screen, BuildingLabel::bonfire).BorderSelected));
}

// Follows the food income through two steps. The built bonfire gives 2 and level 2 adds 3, so
// after that upgrade the card must show 2 + 3 = 5 as current and the 4 of level 3 as next.
TEST_F(BuildingScreenTest, BeforeAnUpgradeTheCardNamesTheStepAndWhatItAdds) {
    BonfireBuilt();
    BuildingScreen* screen = OpenOn(BuildingLabel::bonfire);
    ASSERT_NE(screen, nullptr);
    const BuildingCard& card = *screen->Card();
    ASSERT_NE(card.NextLevel, nullptr);
    ASSERT_NE(card.NextEffects, nullptr);
    EXPECT_EQ(card.NextLevel->Text(), "Level 1 \u2192 2");
    EXPECT_EQ(card.NextEffects->effectsList[0]->Text(), "Food income +3") << "level 2 adds 3";
    EXPECT_TRUE(Shown(card.NextEffects));
    EXPECT_EQ(card.Effects->effectsList[0]->Text(), "Food income +2") << "what it gives now";
    // Level 2 done: the next step.
    FinishUpgrade(*StartNextUpgrade(BuildingLabel::bonfire));
    // The screen is opened anew to read a freshly made card. The card reference above belongs to
    // the closed screen, so the checks below go through screen->Card() again.
    screen->Close();
    Frame();
    screen = OpenOn(BuildingLabel::bonfire);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Card()->NextLevel->Text(), "Level 2 \u2192 3");
    EXPECT_EQ(screen->Card()->NextEffects->effectsList[0]->Text(), "Food income +4");
    EXPECT_EQ(screen->Card()->Effects->effectsList[0]->Text(), "Food income +5");
}

// What runs elsewhere, and which card is shown.
enum class Job { none, fireplaceConstruction, bonfireUpgrade };

// One row of the lock table. Where a job runs, it belongs to another building than the one shown,
// so the lock has to come from the state of the whole game and not from the card's own building.
struct CardLockCase {
    const char* name;
    Job running;
    BuildingLabel shown;
    // Expected lock state while the job runs; after the job ends every case expects the unlocked
    // button.
    bool locked;
};

class CardLockTest : public BuildingScreenTest,
                     public ::testing::WithParamInterface<CardLockCase> {};

// One construction or upgrade at a time in the whole game: while one runs, an
// available building offers the locked build button and a built one the
// locked upgrade button; when the job ends the button comes back on the next
// frame.
TEST_P(CardLockTest, ButtonsLockWhileAJobRunsAndUnlockWhenItEnds) {
    const CardLockCase& c = GetParam();
    BonfireBuilt();
    // Stays null unless the bonfire upgrade is the running job; the same condition guards its use
    // further down.
    BuildingUpgrade* upgrade = nullptr;
    if (c.running == Job::fireplaceConstruction)
        BuildingOf(BuildingLabel::fireplace).StartBuilding();
    if (c.running == Job::bonfireUpgrade) {
        upgrade = StartNextUpgrade(BuildingLabel::bonfire);
        ASSERT_NE(upgrade, nullptr);
    }
    BuildingScreen* screen = OpenOn(c.shown);
    ASSERT_NE(screen, nullptr);
    const BuildingCard& card = *screen->Card();

    // Picks the pair of buttons to check. The finished bonfire is not active and gives the upgrade
    // pair; the fireplace gives the build pair, as it stays active even while the bonfire is being
    // upgraded.
    const bool builds = card.GetBuilding()->Status() == Status::active;
    Engine::Button* button = builds ? card.BuildButton : card.UpgradeButton;
    Engine::SceneObject* lockedButton = builds ? card.BuildButtonLocked : card.UpgradeButtonLocked;
    EXPECT_EQ(card.IsLocked(), c.locked);
    EXPECT_EQ(Shown(button), !c.locked);
    EXPECT_EQ(Shown(lockedButton), c.locked);
    // Being visible is not enough: the button must also accept a tap exactly when it is unlocked.
    EXPECT_EQ(CanTap(builds ? "BuildButton" : "UpgradeButton"), !c.locked);
    EXPECT_TRUE(Shown(card.RequirementsBlock));
    EXPECT_FALSE(Shown(card.LockIcon)) << "no lock on a building that can be built";
    EXPECT_FALSE(Shown(card.Progressbar));

    if (c.running == Job::fireplaceConstruction) {
        // Brackets the end of the construction at one point per second: after 29 of 30 points the
        // card must still be locked, and 30.5 seconds are past the end.
        Wait(29.0);
        EXPECT_TRUE(card.IsLocked()) << "the fireplace needs 30 points";
        Wait(1.5);
        ASSERT_EQ(BuildingOf(BuildingLabel::fireplace).Status(), Status::finished);
    } else if (c.running == Job::bonfireUpgrade) {
        FinishUpgrade(*upgrade);
    }
    Frame();
    // The same card object must still be in place. This also keeps the button pointers taken
    // before the job ended valid for the checks below.
    EXPECT_EQ(screen->Card(), &card) << "no redraw is needed for the unlock";
    EXPECT_FALSE(card.IsLocked());
    EXPECT_TRUE(Shown(button));
    EXPECT_FALSE(Shown(lockedButton));
}

// clang-format off
const CardLockCase cardLockCases[] = {
    // name,                       running elsewhere,          card,                     locked
    {"QuietBuild",                 Job::none,                  BuildingLabel::fireplace, false},
    {"QuietUpgrade",               Job::none,                  BuildingLabel::bonfire,   false},
    {"UpgradeWhileConstruction",   Job::fireplaceConstruction, BuildingLabel::bonfire,   true},
    {"BuildWhileUpgrade",          Job::bonfireUpgrade,        BuildingLabel::fireplace, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, CardLockTest, ::testing::ValuesIn(cardLockCases),
                         [](const ::testing::TestParamInfo<CardLockCase>& test) {
                             // The row name becomes part of the test name, so it must be unique
                             // and made of letters, digits and underscores, or GoogleTest rejects
                             // it.
                             return std::string(test.param.name);
                         });

// Unlike the table cases, the job starts after the card has been drawn unlocked, so the card has
// to notice the change itself.
TEST_F(BuildingScreenTest, ShownUpgradeButtonLocksWhenAConstructionStartsElsewhere) {
    BonfireBuilt();
    BuildingScreen* screen = OpenOn(BuildingLabel::bonfire);
    ASSERT_NE(screen, nullptr);
    const BuildingCard& card = *screen->Card();
    ASSERT_TRUE(Shown(card.UpgradeButton));

    BuildingOf(BuildingLabel::fireplace).StartBuilding();  // from another screen
    Frame();
    EXPECT_TRUE(card.IsLocked());
    EXPECT_FALSE(Shown(card.UpgradeButton));
    EXPECT_TRUE(Shown(card.UpgradeButtonLocked));
}

TEST_F(BuildingScreenTest, BuildButtonStartsConstructionAndTheCardRedrawsOnTheNextFrame) {
    EarlyCamp();
    BuildingScreen* screen = Open<BuildingScreen>();
    ASSERT_NE(screen, nullptr);
    const BuildingCard& card = *screen->Card();
    ASSERT_TRUE(Shown(card.BuildButton));
    // Read before the tap, so that the cost can be checked as a difference whatever the starting
    // stock is.
    const int wood =
        Model().ResourceInventory().GetAmount(Core::Model::Resource::ResourceLabel::wood);

    TapOnly("BuildButton");
    EXPECT_EQ(BuildingOf(BuildingLabel::bonfire).Status(), Status::inProgress);
    // The price is taken when construction starts, not when it ends: 70 wood are gone while the
    // bonfire is still in progress.
    EXPECT_EQ(Model().ResourceInventory().GetAmount(Core::Model::Resource::ResourceLabel::wood),
              wood - 70);
    // Construction reaches the card through the frame, unlike an upgrade, whose event redraws it
    // within the tap. The card reference stays usable because the card is redrawn in place.
    Frame();
    EXPECT_TRUE(Shown(card.Progressbar));
    EXPECT_TRUE(Shown(card.Description));
    EXPECT_EQ(card.Description->Text(), BuildingOf(BuildingLabel::bonfire).Description());
    EXPECT_FALSE(Shown(card.BuildButton));
    EXPECT_FALSE(Shown(card.RequirementsBlock));
    EXPECT_FALSE(Shown(card.LockIcon));
    EXPECT_TRUE(Shown(ItemOf(*screen, BuildingLabel::bonfire).InProgress));
    Wait(4.0);
    // Four seconds give 4 of the bonfire's 10 points.
    EXPECT_EQ(card.Progressbar->percentText->Text(), "4/10");
}

TEST_F(BuildingScreenTest, LevelTextNamesTheHighestFinishedUpgrade) {
    BonfireBuilt();
    // upgrades finished so far -> the level text
    const std::vector<std::string> expected = {"", "Level: 2", "Level: 3", "Level: 4", "Level: 5"};
    // The index is the number of finished upgrades, and the level is one higher: after one upgrade
    // the text is "Level: 2". With none finished the text is empty, not "Level: 1".
    for (std::size_t finished = 0; finished < expected.size(); ++finished) {
        if (finished > 0) {
            BuildingUpgrade* next = StartNextUpgrade(BuildingLabel::bonfire);
            ASSERT_NE(next, nullptr) << finished;
            FinishUpgrade(*next);
        }
        // No tap is needed, since the bonfire is first in the grid and so is selected on opening.
        BuildingScreen* screen = Open<BuildingScreen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->Card()->CurrentUpgrade->Text(), expected[finished]) << finished;
        screen->Close();
        Frame();
    }
}

TEST_F(BuildingScreenTest, UpgradeButtonRedrawsTheCardInsideTheTap) {
    BonfireBuilt();
    BuildingScreen* screen = OpenOn(BuildingLabel::bonfire);
    ASSERT_NE(screen, nullptr);
    const BuildingCard& card = *screen->Card();
    ASSERT_TRUE(Shown(card.UpgradeButton));
    ASSERT_TRUE(Shown(card.Effects));
    // Drops the lines logged during setup, so the log check below can be met only by the tap.
    LogLines().Clear();

    TapOnly("UpgradeButton");
    BuildingUpgrade& upgrade = *BuildingOf(BuildingLabel::bonfire).GetInProgressUpgrade();
    EXPECT_EQ(upgrade.Level(), 2);
    // No frame yet: the upgrade event redrew the card.
    EXPECT_TRUE(Shown(card.Progressbar));
    EXPECT_FALSE(Shown(card.UpgradeButton));
    EXPECT_FALSE(Shown(card.UpgradeButtonLocked));
    EXPECT_FALSE(Shown(card.RequirementsBlock));
    EXPECT_FALSE(Shown(card.Effects));
    EXPECT_FALSE(Shown(card.Description));
    EXPECT_TRUE(Shown(card.Name));
    EXPECT_TRUE(Shown(card.CurrentUpgrade));
    EXPECT_TRUE(LogLines().Contains("Upgrade!!!!!!!"));

    // The waits add up: 3 points fill the bar to 0.3, and 4 more bring it to 0.7, which is the
    // "7/10" read at the end.
    for (const double seconds : {3.0, 4.0}) {
        Wait(seconds);
        EXPECT_FALSE(Shown(card.UpgradeButton));
        EXPECT_TRUE(Shown(card.Progressbar));
        EXPECT_FLOAT_EQ(card.Progressbar->progress->Fill(), upgrade.GeneratedPoints() / 10.0f);
    }
    EXPECT_EQ(card.Progressbar->percentText->Text(), "7/10");
}

// Raises the shared event by hand, so no upgrade really starts and only the card's filter on the
// building is tested.
TEST_F(BuildingScreenTest, OnlyTheShownBuildingsUpgradeEventsRedrawTheCard) {
    BonfireBuilt();
    BuildingScreen* screen = OpenOn(BuildingLabel::bonfire);
    ASSERT_NE(screen, nullptr);
    BuildingCard& card = *screen->Card();
    BuildingUpgrade& millUpgrade = *BuildingOf(BuildingLabel::mill).Upgrades().front();
    BuildingUpgrade& bonfireUpgrade = *BuildingOf(BuildingLabel::bonfire).Upgrades().front();

    // A marker text: a redraw writes the real name back, so "stale" surviving means that no redraw
    // took place.
    card.Name->SetText("stale");
    Core::Model::BuildingUpgradeEventAgrs other;
    other.upgrade = &millUpgrade;
    BuildingUpgrade::BuildingUpgradeStatusChanged.Raise(&millUpgrade, other);
    EXPECT_EQ(card.Name->Text(), "stale") << "another building's upgrade";

    Core::Model::BuildingUpgradeEventAgrs own;
    own.upgrade = &bonfireUpgrade;
    BuildingUpgrade::BuildingUpgradeStatusChanged.Raise(&bonfireUpgrade, own);
    EXPECT_EQ(card.Name->Text(), "Bonfire");

    Tap("BuildingsItemsGrid/fireplace");  // a building without upgrades ignores them all
    BuildingCard& fireplace = *screen->Card();
    fireplace.Name->SetText("stale");
    // The very event that redrew the bonfire's card a moment ago must leave the fireplace's card
    // alone.
    BuildingUpgrade::BuildingUpgradeStatusChanged.Raise(&bonfireUpgrade, own);
    EXPECT_EQ(fireplace.Name->Text(), "stale");
}

TEST_F(BuildingScreenTest, LastUpgradeShowsDescriptionAndEffectsOfEveryLevel) {
    BonfireBuilt();
    BuildingScreen* screen = OpenOn(BuildingLabel::bonfire);
    ASSERT_NE(screen, nullptr);
    const BuildingCard& card = *screen->Card();
    // Runs four times, for levels 2 to 5. After the last one GetNextUpgrade returns null, which is
    // also what puts the card into its final look.
    while (BuildingOf(BuildingLabel::bonfire).GetNextUpgrade() != nullptr) {
        BuildingUpgrade* next = StartNextUpgrade(BuildingLabel::bonfire);
        ASSERT_NE(next, nullptr);
        FinishUpgrade(*next);
        Frame();
    }
    EXPECT_EQ(card.CurrentUpgrade->Text(), "Level: 5");
    EXPECT_TRUE(Shown(card.Description));
    EXPECT_TRUE(Shown(card.Effects));
    EXPECT_EQ(card.Effects->effectsList[0]->Text(), "Food income +21") << "2 + 3 + 4 + 5 + 7";
    // Gains of the same kind are summed into one line, so the second line stays empty instead of
    // listing each level.
    EXPECT_EQ(card.Effects->effectsList[1]->Text(), "");
    EXPECT_FALSE(Shown(card.UnlockedHeader)) << "no building needs the bonfire";
    EXPECT_FALSE(Shown(card.Unlocks));
    // The list needs a single pointer type: components are reduced to their owning scene object,
    // while the locked button and the lock icon are scene objects already.
    for (const Engine::SceneObject* hidden :
         {&card.UpgradeButton->Owner(), card.UpgradeButtonLocked, &card.Progressbar->Owner(),
          &card.RequirementsBlock->Owner(), &card.BuildButton->Owner(), card.LockIcon})
        EXPECT_FALSE(Shown(hidden)) << hidden->Name();
}

TEST_F(BuildingScreenTest, FinishedBuildingListsTheBuildingsItOpens) {
    EarlyCamp();
    Construct(BuildingLabel::fireplace);
    BuildingScreen* screen = OpenOn(BuildingLabel::fireplace);
    ASSERT_NE(screen, nullptr);
    const BuildingCard& card = *screen->Card();
    EXPECT_TRUE(Shown(card.UnlockedHeader));
    EXPECT_TRUE(Shown(card.Unlocks));
    // Asserted first because front() below needs at least one row.
    ASSERT_EQ(ChildNames(*card.Unlocks).size(), 1u);
    EXPECT_EQ(card.Unlocks->Children()
                  .front()
                  ->FindChild("Name")
                  ->GetComponent<Engine::TextLabel>()
                  ->Text(),
              "Great Hearth");
    EXPECT_EQ(card.CurrentUpgrade->Text(), "") << "no upgrades at all";
}

TEST_F(BuildingScreenTest, ItemMarksARunningUpgradeUntilTheFrameAfterItEnds) {
    BonfireBuilt();
    BuildingScreen* screen = Open<BuildingScreen>();
    ASSERT_NE(screen, nullptr);
    const BuildingItem& item = ItemOf(*screen, BuildingLabel::bonfire);
    ASSERT_FALSE(Shown(item.InProgress));

    BuildingUpgrade* upgrade = StartNextUpgrade(BuildingLabel::bonfire);
    ASSERT_NE(upgrade, nullptr);
    Frame();
    EXPECT_TRUE(Shown(item.InProgress));
    EXPECT_TRUE(Shown(item.BackgroundRays)) << "still a finished building";

    FinishUpgrade(*upgrade);
    // FinishUpgrade touches the model only, so the mark remains until the next frame reads the new
    // state.
    EXPECT_TRUE(Shown(item.InProgress)) << "items poll";
    Frame();
    EXPECT_FALSE(Shown(item.InProgress));
}

TEST_F(BuildingScreenTest, CardsListenOnlyWhileTheyLive) {
    // Taken before the screen opens, so the test counts only what the screen adds and does not
    // depend on other subscribers.
    const std::size_t listeners = BuildingUpgrade::BuildingUpgradeStatusChanged.SubscriberCount();
    BonfireBuilt();
    BuildingScreen* screen = Open<BuildingScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(BuildingUpgrade::BuildingUpgradeStatusChanged.SubscriberCount(), listeners + 1);
    Tap("BuildingsItemsGrid/fireplace");
    Tap("BuildingsItemsGrid/bonfire");
    // Two cards have been replaced by now. If they kept their subscriptions the count would be
    // listeners + 3.
    EXPECT_EQ(BuildingUpgrade::BuildingUpgradeStatusChanged.SubscriberCount(), listeners + 1)
        << "a replaced card lets go";

    // Set to a non-zero value so that the zero read at the end must come from closing the screen.
    StoredSettings().SetInt("menu_buttons_new_buildings", 1);
    Tap("CloseButton");
    EXPECT_EQ(ScreensOpen(), 0u);
    EXPECT_EQ(BuildingUpgrade::BuildingUpgradeStatusChanged.SubscriberCount(), listeners);
    // Reads the settings back from storage, which proves that the reset was saved and not just
    // held in memory.
    ReloadSettings();
    EXPECT_EQ(StoredSettings().GetInt("menu_buttons_new_buildings"), 0);
}

TEST_F(BuildingScreenTest, ReplacedCardIgnoresUpgradeEventsUntilItIsGone) {
    BonfireBuilt();
    BuildingScreen* screen = OpenOn(BuildingLabel::bonfire);
    ASSERT_NE(screen, nullptr);
    BuildingCard* old = screen->Card();
    old->Name->SetText("stale");
    // Replaced between frames: the old card waits for the end of the next frame.
    screen->RenderActiveCard(BuildingOf(BuildingLabel::fireplace));
    // A bonfire upgrade is the event the old card would react to if it were still listening.
    ASSERT_NE(StartNextUpgrade(BuildingLabel::bonfire), nullptr);
    // The old pointer may be read only here, before the frame that removes the card.
    EXPECT_EQ(old->Name->Text(), "stale");
    Frame();
}

TEST_F(BuildingScreenTest, TextViewReadsTheScreen) {
    EarlyCamp();
    Open<BuildingScreen>();
    const std::string text = ScreenText();
    EXPECT_NE(text.find("BUILDINGS"), std::string::npos) << text;
    // The ">" marks the selected item; the hut's line below is without it.
    EXPECT_NE(text.find("] > Bonfire (can build)"), std::string::npos) << text;
    EXPECT_NE(text.find("] Herbalist's Hut (locked)"), std::string::npos) << text;
    EXPECT_NE(text.find("] BUILD"), std::string::npos) << text;
    EXPECT_EQ(text.find("--"), std::string::npos) << "a caption without text\n" << text;
}

}  // namespace
}  // namespace Tarvic::UI::BuildScreen
