// The activities screen on the game scene: list order, item and card looks,
// how many activities may run at once for the population, the loot pick and
// collect, and the badge that stays while loot waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/TextLabel.h"
#include "tests/ui/shared/ScreenFixture.h"
#include "ui/activities/ActivitiesScreen.h"
#include "ui/activities/ActivityCard.h"
#include "ui/activities/ActivityItem.h"
#include "ui/activities/LootBlock.h"
#include "ui/activities/LootItem.h"
#include "ui/shared/ProgressBar.h"

namespace Tarvic {
namespace {

using Core::Model::Activity;
using Core::Model::Labels;
using Core::Model::Resource;
using Status = Activity::ActivityStatus;
using ActivityLabel = Activity::ActivityLabel;

// Tests prepare activities on the model, open the screen and read the widgets. In the model,
// `active` means available to start, `inProgress` means running, and `finished` means that loot
// waits.
class ActivitiesScreenTest : public Testing::ScreenTest {
protected:
    // Reads the screen's own list, not the widgets, so a test can compare it with the children of
    // the grid.
    std::vector<std::string> Listed(const ActivitiesScreen& screen) {
        std::vector<std::string> names;
        for (const Activity* activity : screen.Activities())
            names.emplace_back(Labels::Name(activity->Label()));
        return names;
    }
    // forestGathering and stoneGathering available through research; hunting
    // and livestock made available directly (their own roads are long).
    void FourAvailable() {
        Research({TechLabel::gathering, TechLabel::stoneWorking});
        ActivityOf(ActivityLabel::hunting).SetStatus(Status::active);
        ActivityOf(ActivityLabel::livestock).SetStatus(Status::active);
        // A failed ASSERT leaves only this helper; the calling test goes on. The checks make a
        // research setup that no longer unlocks these two visible at its source.
        ASSERT_EQ(ActivityOf(ActivityLabel::forestGathering).Status(), Status::active);
        ASSERT_EQ(ActivityOf(ActivityLabel::stoneGathering).Status(), Status::active);
    }
    ActivityItem& ItemOf(const ActivitiesScreen& screen, ActivityLabel label) {
        for (ActivityItem* item : screen.Items()) {
            if (item->GetActivity()->Label() == label)
                return *item;
        }
        // Throwing lets the helper return a reference. gtest reports the exception as a failure of
        // the test.
        throw std::runtime_error("no item");
    }
    // Runs forestGathering to its loot through the card and the game loop.
    ActivitiesScreen* ForestLootWaits() {
        Research({TechLabel::gathering});
        ActivitiesScreen* screen = Open<ActivitiesScreen>();
        // Callers check for null themselves: an ASSERT cannot be used here, as it needs a function
        // returning void.
        if (screen == nullptr)
            return nullptr;
        Tap("StartActivityButton");
        // The run takes 15 seconds, so 15.5 carries it past the end; the extra frame lets the
        // views catch up with the finished status.
        Wait(15.5);
        Frame();
        EXPECT_EQ(ActivityOf(ActivityLabel::forestGathering).Status(), Status::finished);
        return screen;
    }
};

TEST_F(ActivitiesScreenTest, ListsTheAvailableInModelOrderThenTheLocked) {
    Platform::Log::SetDebugEnabled(true);  // the trace is made of debug lines
    Research({TechLabel::gathering, TechLabel::stoneWorking});
    ActivityOf(ActivityLabel::forestGathering).StartActivity();
    // Running, finished and merely startable activities all count as available, so the three
    // statuses set here must not affect the order.
    ActivityOf(ActivityLabel::stoneGathering).SetStatus(Status::finished);
    ActivityOf(ActivityLabel::mining).SetStatus(Status::active);
    ActivitiesScreen* screen = Open<ActivitiesScreen>();
    ASSERT_NE(screen, nullptr);

    // Model order is forest, stone, hunting, livestock, mining, agriculture.
    const std::vector<std::string> expected = {"forestGathering", "stoneGathering", "mining",
                                               "hunting",         "livestock",      "agriculture"};
    EXPECT_EQ(Listed(*screen), expected);
    // The grid's children are compared as well, since the list could be right while the widgets
    // stand in another order.
    EXPECT_EQ(ChildNames(*screen->ItemsGrid), expected);
    for (std::size_t i = 0; i < screen->Items().size(); ++i) {
        // Exactly one border shows on each item, and right after opening the selected one is the
        // first item's.
        EXPECT_EQ(Shown(screen->Items()[i]->SelectedBorder), i == 0) << i;
        EXPECT_EQ(Shown(screen->Items()[i]->UnselectedBorder), i != 0) << i;
    }
    EXPECT_EQ(screen->Card()->GetActivity(), &ActivityOf(ActivityLabel::forestGathering));
    EXPECT_TRUE(LogLines().Contains("ShowSelectedBorderTrue"));
    EXPECT_TRUE(LogLines().Contains("ShowSelectedBorderFalse"));
}

TEST_F(ActivitiesScreenTest, ItemsAndCardsShowTheLookOfTheirStatus) {
    Research({TechLabel::gathering, TechLabel::stoneWorking});
    ActivityOf(ActivityLabel::forestGathering).StartActivity();
    ActivityOf(ActivityLabel::stoneGathering).SetStatus(Status::finished);
    ActivitiesScreen* screen = Open<ActivitiesScreen>();
    ASSERT_NE(screen, nullptr);

    // One row for each status under test, with the widgets expected on the list item and the one
    // group expected on the card.
    struct Look {
        ActivityLabel label;
        bool inactiveBack, picture, running, locked, loot;
        const char* cardGroup;
    };
    // clang-format off
    const Look looks[] = {
        // activity,                     locked bg, picture, running, locked, loot,  card group
        {ActivityLabel::forestGathering, false,     true,    true,    false,  false, "InProgress"},
        {ActivityLabel::stoneGathering,  false,     true,    false,   false,  true,  "Finished"},
        {ActivityLabel::hunting,         true,      false,   false,   true,   false, "Inactive"},
    };
    // clang-format on
    for (const Look& look : looks) {
        const std::string name(Labels::Name(look.label));
        ActivityItem& item = ItemOf(*screen, look.label);
        EXPECT_EQ(Shown(item.InactiveBackground), look.inactiveBack) << name;
        EXPECT_EQ(Shown(item.ImageBackground), look.picture) << name;
        EXPECT_EQ(Shown(item.StatusIconInProgress), look.running) << name;
        EXPECT_EQ(Shown(item.StatusIconInactive), look.locked) << name;
        EXPECT_EQ(Shown(item.StatusIconFinished), look.loot) << name;
        EXPECT_EQ(item.Name->Text(), ActivityOf(look.label).Name()) << name;
        EXPECT_EQ(item.ShadowName->Text(), ActivityOf(look.label).Name()) << name;

        // Selects the item, so the single card is redrawn for this activity before its groups are
        // checked.
        Tap("ItemsGrid/" + name);
        const ActivityCard& card = *screen->Card();
        ASSERT_EQ(card.GetActivity(), &ActivityOf(look.label));
        // Made a std::string so that the comparisons below look at the characters and not at
        // pointers.
        const std::string group = look.cardGroup;
        EXPECT_EQ(Shown(card.Inactive), group == "Inactive") << name;
        // No row names "Active", so this group has to be hidden for all three activities.
        EXPECT_EQ(Shown(card.Active), group == "Active") << name;
        EXPECT_EQ(Shown(card.InProgress), group == "InProgress") << name;
        EXPECT_EQ(Shown(card.Finished), group == "Finished") << name;
        EXPECT_EQ(card.Name->Text(), ActivityOf(look.label).Name()) << name;
    }
    EXPECT_EQ(ItemOf(*screen, ActivityLabel::forestGathering).ImageBackground->Picture().assetPath,
              ActivityOf(ActivityLabel::forestGathering).ListImage().assetPath);
}

struct LimitCase {
    const char* name;
    // Leaves out forestGathering, whose card is the one examined. At most 3, the length of the
    // list of others in the test.
    int running;       // how many of the other activities are out
    float population;  // people in the camp
    bool locked;       // the card of an available activity offers no start
};

// Deriving from the screen fixture gives the parameterized test its helpers, such as
// FourAvailable().
class StartLimitTest : public ActivitiesScreenTest,
                       public ::testing::WithParamInterface<LimitCase> {};

// One activity always, a second from 100 people, a third from 200, never a
// fourth; people are counted whole, so 99.9 is 99.
TEST_P(StartLimitTest, StartButtonFollowsHowManyRunAndThePopulation) {
    const LimitCase& c = GetParam();
    FourAvailable();
    const ActivityLabel others[] = {ActivityLabel::stoneGathering, ActivityLabel::hunting,
                                    ActivityLabel::livestock};
    // forestGathering is left unstarted. Being first in the list, it is the one the card shows on
    // opening.
    for (int i = 0; i < c.running; ++i)
        ActivityOf(others[i]).StartActivity();
    // Both the runs and the population are settled before the screen opens, so the card's first
    // drawing already reflects them.
    Model().SetPopulation(c.population);
    ActivitiesScreen* screen = Open<ActivitiesScreen>();
    ASSERT_NE(screen, nullptr);
    const ActivityCard& card = *screen->Card();
    ASSERT_EQ(card.GetActivity(), &ActivityOf(ActivityLabel::forestGathering));
    // Makes sure the model kept the fraction. Were 99.9 stored as 100, the case would no longer
    // test that people are counted whole.
    ASSERT_FLOAT_EQ(Model().Population(), c.population);

    EXPECT_TRUE(Shown(card.Active));
    // With one out, 99.9 people count as 99, short of the 100 needed for a second, so the card is
    // locked; at 100 it is not. With three out, even 5000 people do not open it.
    EXPECT_EQ(card.IsLocked(), c.locked);
    // The two buttons replace each other: exactly one is shown, and only the open one takes a tap.
    EXPECT_EQ(Shown(card.StartActivityButton), !c.locked);
    EXPECT_EQ(Shown(card.StartActivityButtonLocked), c.locked);
    EXPECT_EQ(CanTap("StartActivityButton"), !c.locked);
}

// clang-format off
const LimitCase limitCases[] = {
    // name,               running, population, locked
    {"NoneOut",             0,       1.0f,      false},
    {"OneOut99_9People",    1,       99.9f,     true},
    {"OneOut100People",     1,       100.0f,    false},
    {"TwoOut199_9People",   2,       199.9f,    true},
    {"TwoOut200People",     2,       200.0f,    false},
    {"ThreeOutManyPeople",  3,       5000.0f,   true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, StartLimitTest, ::testing::ValuesIn(limitCases),
                         [](const ::testing::TestParamInfo<LimitCase>& test) {
                             // The name becomes part of the test's name, where gtest accepts no
                             // point; hence 99_9 for 99.9 in the table.
                             return std::string(test.param.name);
                         });

TEST_F(ActivitiesScreenTest, LockedStartButtonOpensOnTheFrameThePopulationReachesTheThreshold) {
    FourAvailable();
    ActivityOf(ActivityLabel::stoneGathering).StartActivity();
    // One activity is out and 99 whole people are counted, so the second start is still locked
    // when the screen opens.
    Model().SetPopulation(99.9f);
    ActivitiesScreen* screen = Open<ActivitiesScreen>();
    ASSERT_NE(screen, nullptr);
    const ActivityCard& card = *screen->Card();
    ASSERT_TRUE(card.IsLocked());

    Model().SetPopulation(100.0f);
    // One frame is enough: the open card checks the population itself, without being reopened or
    // selected again.
    Frame();
    EXPECT_FALSE(card.IsLocked());
    EXPECT_TRUE(Shown(card.StartActivityButton));
    EXPECT_FALSE(Shown(card.StartActivityButtonLocked));

    // Nothing locks it again until the card redraws.
    Model().SetPopulation(50.0f);
    Frame();
    // With one out, 50 people would lock a newly drawn card. The check made on each frame only
    // unlocks, so this one stays open.
    EXPECT_TRUE(Shown(card.StartActivityButton));
}

// "Too few hands" says how many hands: the people the next trip waits for
// and the head count now, which it follows frame by frame.
TEST_F(ActivitiesScreenTest, LockedStartButtonSaysHowManyPeopleTheNextTripNeeds) {
    FourAvailable();
    ActivityOf(ActivityLabel::stoneGathering).StartActivity();
    Model().SetPopulation(87.6f);
    ActivitiesScreen* screen = Open<ActivitiesScreen>();
    ASSERT_NE(screen, nullptr);
    const ActivityCard& card = *screen->Card();
    ASSERT_TRUE(card.IsLocked());
    ASSERT_NE(card.Needs, nullptr);
    EXPECT_TRUE(Shown(card.Needs));
    EXPECT_EQ(card.Needs->Text(), "needs 100 people; 87 now");
    EXPECT_TRUE(ScreenText().find("TOO FEW HANDS needs 100 people; 87 now") != std::string::npos)
        << ScreenText();
    Model().SetPopulation(93.0f);
    Frame();
    EXPECT_EQ(card.Needs->Text(), "needs 100 people; 93 now");

    struct Case {
        std::size_t running;
        int people;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, ""},   {1, 99, "needs 100 people; 99 now"},
        {1, 100, ""}, {2, 150, "another trip needs 200 people, but the camp holds 155 at most"},
        {2, 200, ""}, {3, 5000, "3 trips at once is the most"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActivityCard::NeedsText(c.running, c.people, 155), c.text)
            << c.running << " out, " << c.people << " people";
    // Where the camp could hold them, the count is all there is to say.
    EXPECT_EQ(ActivityCard::NeedsText(2, 150, 250), "needs 200 people; 150 now");
}

// The rules allow a third trip at 200 people, but everything the tribe can
// build and learn lifts the limit to 155: the card says so instead of
// letting the player wait for it.
TEST_F(ActivitiesScreenTest, TheThirdTripIsOutOfReachAndTheCardSaysWhy) {
    EXPECT_EQ(ActivityCard::HighestPopulationLimit(Model()), 155);
    FourAvailable();
    ActivityOf(ActivityLabel::stoneGathering).StartActivity();
    ActivityOf(ActivityLabel::hunting).StartActivity();
    Model().SetPopulation(155.0f);
    ActivitiesScreen* screen = Open<ActivitiesScreen>();
    ASSERT_NE(screen, nullptr);
    const ActivityCard& card = *screen->Card();
    ASSERT_TRUE(card.IsLocked());
    EXPECT_EQ(card.Needs->Text(), "another trip needs 200 people, but the camp holds 155 at most");

    // The README promises what the content gives, not what the rule allows.
    std::ifstream file(std::filesystem::path(TARVIC_SOURCE_DIR) / "README.md");
    const std::string readme((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
    const auto activities = readme.find("- **Activities**");
    ASSERT_NE(activities, std::string::npos);
    const std::string entry =
        readme.substr(activities, readme.find("\n- **", activities + 1) - activities);
    EXPECT_NE(
        entry.find(std::to_string(ActivityCard::HighestPopulationLimit(Model())) + " at most"),
        std::string::npos)
        << entry;
    EXPECT_EQ(entry.find("with 200 three"), std::string::npos) << entry;
}

TEST_F(ActivitiesScreenTest, StartButtonSendsTheTribeAndTheViewsFollowOnTheNextFrame) {
    Research({TechLabel::gathering});
    ActivitiesScreen* screen = Open<ActivitiesScreen>();
    ASSERT_NE(screen, nullptr);
    const ActivityCard& card = *screen->Card();
    ActivityItem& item = ItemOf(*screen, ActivityLabel::forestGathering);
    ASSERT_TRUE(Shown(card.StartActivityButton));

    // The model has to change with the tap itself. The frame is run separately below, because the
    // views follow only then.
    TapOnly("StartActivityButton");
    EXPECT_EQ(ActivityOf(ActivityLabel::forestGathering).Status(), Status::inProgress);
    Frame();
    EXPECT_TRUE(Shown(card.InProgress));
    EXPECT_FALSE(Shown(card.Active));
    // The running card has a description label of its own, filled from the same activity text.
    EXPECT_EQ(card.InProgressDesctiption->Text(),
              ActivityOf(ActivityLabel::forestGathering).Description());
    EXPECT_TRUE(Shown(item.StatusIconInProgress));
    EXPECT_TRUE(Shown(item.SelectedBorder)) << "the selection stays through a status change";
    EXPECT_FALSE(Shown(item.UnselectedBorder));

    Wait(6.0);
    // Elapsed and total seconds: 6 of the 15 that the run takes.
    EXPECT_EQ(card.ProgressBar->percentText->Text(), "6/15");
}

TEST_F(ActivitiesScreenTest, OneLootItemIsPickedAndOnlyItsAmountIsCollected) {
    ActivitiesScreen* screen = ForestLootWaits();
    ASSERT_NE(screen, nullptr);
    const ActivityCard& card = *screen->Card();
    const LootBlock& block = *card.Finished;
    ASSERT_TRUE(Shown(card.Finished));
    // A reference to the activity's own list, which collecting empties; it must not be indexed
    // after the tap on CollectButton.
    const auto& loot = ActivityOf(ActivityLabel::forestGathering).GetLoot();
    ASSERT_EQ(loot.size(), 3u);
    ASSERT_EQ(block.LootItems.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Shown(block.LootItems[i])) << i;
        EXPECT_EQ(block.LootItems[i]->Amount->Text(), std::to_string(loot[i]->amount)) << i;
        // All three slots hold wood, so they differ only in amount, and the stock check below has
        // a single resource to watch.
        EXPECT_EQ(block.LootItems[i]->Icon->Picture().assetPath,
                  "Sprites/GameElements/Resource/wood");
        EXPECT_FALSE(Shown(block.LootItems[i]->SelectedBackground)) << i;
    }
    // Until a slot is picked, the locked button stands in place of the collect button and takes no
    // tap.
    EXPECT_TRUE(Shown(block.LockedButton));
    EXPECT_FALSE(Shown(block.CollectButton));
    EXPECT_FALSE(CanTap("LockedButton"));

    // Reads the widgets anew on each call, giving one flag per slot in slot order.
    const auto highlighted = [&] {
        std::vector<bool> shown;
        for (const LootItem* item : block.LootItems)
            shown.push_back(Shown(item->SelectedBackground));
        return shown;
    };
    // Slot names count from 1, so Loot2 is index 1 and the flags read false, true, false.
    Tap("Loot2");
    EXPECT_EQ(highlighted(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(Shown(block.LockedButton));
    EXPECT_TRUE(Shown(block.CollectButton));
    // A second pick moves the highlight instead of adding to it, so one slot at most is chosen.
    Tap("Loot1");
    EXPECT_EQ(highlighted(), (std::vector<bool>{true, false, false}));
    ASSERT_TRUE(block.SelectedItem().has_value());
    // Copied now, because the list it comes from is empty once the loot is collected.
    const int picked = loot[0]->amount;
    EXPECT_EQ(block.SelectedItem()->amount, picked);

    auto& stock = Model().ResourceInventory();
    const int wood = stock.GetAmount(Resource::ResourceLabel::wood);
    TapOnly("CollectButton");
    // Only the picked share is added, not the sum: with shares of 3, 5 and 4 and the first one
    // picked, the stock would grow by 3.
    EXPECT_EQ(stock.GetAmount(Resource::ResourceLabel::wood), wood + picked);
    // Collecting makes the activity startable again at once in the model; the card changes over on
    // the next frame.
    EXPECT_EQ(ActivityOf(ActivityLabel::forestGathering).Status(), Status::active);
    EXPECT_TRUE(ActivityOf(ActivityLabel::forestGathering).GetLoot().empty());
    Frame();
    EXPECT_TRUE(Shown(card.Active));
    EXPECT_FALSE(Shown(card.Finished));
    EXPECT_TRUE(Shown(card.StartActivityButton));
}

TEST_F(ActivitiesScreenTest, FinishedRunWithoutLootShowsNoSlot) {
    ActivitiesScreen* screen = ForestLootWaits();
    ASSERT_NE(screen, nullptr);
    LootBlock& block = *screen->Card()->Finished;
    Activity& forest = ActivityOf(ActivityLabel::forestGathering);
    // What a damaged save can leave: finished, with the loot list gone.
    forest.CollectLoot(*forest.GetLoot().front());
    // Has to come after the collecting, which empties the loot but also sets the status back to
    // active.
    forest.SetStatus(Status::finished);
    // Fills the block directly from the altered activity, with no frame or selection in between.
    block.Init(forest);
    for (const LootItem* item : block.LootItems)
        EXPECT_FALSE(Shown(item));
    // With no slot to pick, the block has to stay in its locked state and must not offer an empty
    // collection.
    EXPECT_TRUE(Shown(block.LockedButton));
    EXPECT_FALSE(Shown(block.CollectButton));
}

// The stored badge starts at 1 in both cases: 1 after closing means it was kept, 0 that it was
// cleared.
struct BadgeCase {
    const char* name;
    bool lootWaits;
    int badgeAfterClose;
};

class ActivitiesBadgeTest : public ActivitiesScreenTest,
                            public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(ActivitiesBadgeTest, CloseClearsTheBadgeOnlyWhenNoLootWaits) {
    const BadgeCase& c = GetParam();
    Research({TechLabel::gathering});
    if (c.lootWaits) {
        Activity& forest = ActivityOf(ActivityLabel::forestGathering);
        forest.StartActivity();
        // Fills the progress to its total, so the next frame completes the run without waiting out
        // its 15 seconds.
        forest.SetProcessPointsCurrent(forest.ProcessPointsTotal());
        Frame();  // the game loop finishes it
        ASSERT_EQ(forest.Status(), Status::finished);
    }
    // Stored before the screen opens, as if new activities had been announced on the menu button.
    StoredSettings().SetInt("menu_buttons_new_activities", 1);
    StoredSettings().Save();
    Open<ActivitiesScreen>();
    Tap("CloseButton");
    EXPECT_EQ(ScreensOpen(), 0u);
    // Reads the settings back from the file, so the check covers what closing the screen saved and
    // not just a value in memory.
    ReloadSettings();
    EXPECT_EQ(StoredSettings().GetInt("menu_buttons_new_activities"), c.badgeAfterClose);
}

// The two cases differ only in waiting loot, so a different badge afterwards can come from nothing
// else.
INSTANTIATE_TEST_SUITE_P(Cases, ActivitiesBadgeTest,
                         ::testing::Values(BadgeCase{"LootWaits", true, 1},
                                           BadgeCase{"NothingWaits", false, 0}),
                         [](const ::testing::TestParamInfo<BadgeCase>& test) {
                             return std::string(test.param.name);
                         });

TEST_F(ActivitiesScreenTest, TextViewReadsTheScreen) {
    ActivitiesScreen* screen = ForestLootWaits();
    ASSERT_NE(screen, nullptr);
    const std::string text = ScreenText();
    EXPECT_NE(text.find("ACTIVITIES"), std::string::npos) << text;
    // The mark > stands on the first item, which is selected on opening; the status follows the
    // name in brackets.
    EXPECT_NE(text.find("] > Forest Gathering (loot waits)"), std::string::npos) << text;
    EXPECT_NE(text.find("] Stone Gathering (locked)"), std::string::npos) << text;
    EXPECT_NE(text.find("] <wood> "), std::string::npos) << text;
    // The button's caption before any share is picked, matching the locked state of the loot
    // block.
    EXPECT_NE(text.find("[-] PICK A SHARE"), std::string::npos) << text;
    // "--" is the text shown for a missing translation. The "[-]" above holds a single hyphen and
    // does not trip this check.
    EXPECT_EQ(text.find("--"), std::string::npos) << "a caption without text\n" << text;
}

}  // namespace
}  // namespace Tarvic
