// The progress bar and the requirement rows that the cards share.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/BuildingUpgrade.h"
#include "platform/Log.h"
#include "tests/ui/shared/UiTestFixture.h"
#include "ui/activities/LootItem.h"
#include "ui/shared/ProgressBar.h"
#include "ui/shared/RequirementsBlock.h"
#include "ui/shared/RequirementsItem.h"
#include "ui/shared/Wording.h"

namespace Tarvic::Testing {
namespace {

using Core::Model::Building;
using Core::Model::Requirements;
using Core::Model::Resource;
using Core::Model::Tech;
using Scripts::UI::ProgressBar;
using Scripts::UI::RequirementsBlock;
using Scripts::UI::RequirementsItem;
using Tarvic::LootItem;

class ProgressBarTest : public UiTest {};

TEST_F(ProgressBarTest, TextRoundsBothValuesUpAndFillIsThePlainQuotient) {
    struct Case {
        float current;
        float total;
        const char* text;
        float fill;
    };
    // The text takes the ceiling of each value on its own, so 12.2 of 100 reads 13/100 and a total
    // of 7.5 reads 8. The fill divides the raw values: 12.2 / 100 = 0.122 and 3 / 7.5 = 0.4.
    const Case cases[] = {
        {12.2f, 100.0f, "13/100", 0.122f}, {0.0f, 50.0f, "0/50", 0.0f},
        {49.5f, 50.0f, "50/50", 0.99f},  // reads full while the bar is not
        {0.4f, 10.0f, "1/10", 0.04f},      {10.0f, 10.0f, "10/10", 1.0f},
        {120.0f, 100.0f, "120/100", 1.2f},  // not clamped: the widget draws what fits
        {3.0f, 7.5f, "3/8", 0.4f},
    };
    // One bar serves all the cases, so each SetValue has to replace what the one before it left,
    // such as the fill of 1.2 before 0.4.
    auto& bar = Create<ProgressBar>("shared/ProgressBar");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bar.SetValue(c.current, c.total);
        EXPECT_EQ(bar.percentText->Text(), c.text);
        EXPECT_TRUE(bar.progress->IsFilled());
        EXPECT_FLOAT_EQ(bar.progress->Fill(), c.fill);
    }
}

TEST_F(ProgressBarTest, BrokenNumbersGiveAReadableText) {
    // A zero total never comes from the content; a broken save must not crash the bar.
    auto& bar = Create<ProgressBar>("shared/ProgressBar");
    // In floating point 0 / 0 is not a number; only the text is checked here, not the fill.
    bar.SetValue(0.0f, 0.0f);
    EXPECT_EQ(bar.percentText->Text(), "0/0");
    // 1e30 is far beyond a 64-bit integer, so both sides of the text stop at the largest one, 2^63
    // - 1.
    bar.SetValue(1e30f, 1e30f);
    EXPECT_EQ(bar.percentText->Text(), "9223372036854775807/9223372036854775807");
    // Rounding up takes -0.5 to zero, and the text must not keep the minus sign.
    EXPECT_EQ(ProgressBar::FormatValue(-0.5f, 10.0f), "0/10");
}

TEST_F(ProgressBarTest, TimeFormatRoundsUpAndTheBarShowsTheTimeAtTheSpeedGiven) {
    const std::pair<double, const char*> times[] = {
        {0.0, "0:00"},    {0.2, "0:01"},       {5.0, "0:05"},  {59.5, "1:00"},
        {750.0, "12:30"}, {3723.0, "1:02:03"}, {-3.0, "0:00"},
    };
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(ProgressBar::FormatTimeLeft(seconds), text) << seconds;

    auto& bar = Create<ProgressBar>("shared/ProgressBar");
    ASSERT_NE(bar.TimeLeft, nullptr);
    bar.SetValue(5.0f, 10.0f, 1.0f);
    EXPECT_EQ(bar.percentText->Text(), "5/10");
    EXPECT_EQ(bar.TimeLeft->Text(), "0:05");
    EXPECT_TRUE(bar.TimeLeft->Owner().IsActiveSelf());
    EXPECT_TRUE(bar.Hourglass->IsActiveSelf());
    bar.SetValue(5.0f, 100.0f, 1.15f);  // a research with +15 % speed: 82.6 s
    EXPECT_EQ(bar.TimeLeft->Text(), "1:22");
    bar.SetValue(5.0f, 10.0f, 0.0f);  // no speed known: no time
    EXPECT_FALSE(bar.TimeLeft->Owner().IsActiveSelf());
    EXPECT_FALSE(bar.Hourglass->IsActiveSelf());
}

// The points round up, the seconds down: frame by frame through a research,
// at one point a second they always add up to the total, and at any speed a
// bar that reads full shows no time left.
TEST_F(ProgressBarTest, TimeLeftAgreesWithThePointsShownOnEveryFrame) {
    auto& bar = Create<ProgressBar>("shared/ProgressBar");
    const auto seconds = [&bar] {
        const std::string& text = bar.TimeLeft->Text();
        const auto colon = text.find(':');
        return std::stoi(text.substr(0, colon)) * 60 + std::stoi(text.substr(colon + 1));
    };
    const auto points = [&bar] { return std::stoi(bar.percentText->Text()); };
    for (const float total : {10.0f, 15.0f, 100.0f}) {
        for (const float speed : {1.0f, 1.15f, 0.5f, 3.0f}) {
            SCOPED_TRACE(std::to_string(total) + " points at " + std::to_string(speed));
            float current = 0.0f;
            for (int frame = 0; current < total; ++frame) {
                bar.SetValue(current, total, speed);
                if (speed == 1.0f) {
                    ASSERT_EQ(points() + seconds(), static_cast<int>(total))
                        << bar.percentText->Text() << " \u00b7 " << bar.TimeLeft->Text();
                }
                if (points() == static_cast<int>(total)) {
                    ASSERT_EQ(seconds(), 0) << bar.percentText->Text() << " at frame " << frame;
                }
                // As the progress processor adds a frame's points.
                current += speed / 60.0f;
            }
        }
    }
    bar.SetValue(9.5f, 10.0f, 1.0f);
    EXPECT_EQ(bar.percentText->Text(), "10/10");
    EXPECT_EQ(bar.TimeLeft->Text(), "0:00");
}

// How long a card says a thing takes: the two largest units, the smaller
// rounded up, so that a wait never reads shorter than it is.
TEST_F(ProgressBarTest, WaitsReadInTheTwoLargestUnitsRoundedUp) {
    const std::pair<double, const char*> waits[] = {
        {10.0, "10 s"},         {0.2, "1 s"},
        {0.0, "0 s"},           {-4.0, "0 s"},
        {59.5, "1 min"},        {120.0, "2 min"},
        {86.96, "1 min 27 s"},  {1000.0, "16 min 40 s"},
        {3600.0, "1 h"},        {3630.0, "1 h 1 min"},
        {5400.0, "1 h 30 min"}, {86399.5, "1 d"},
        {93600.0, "1 d 2 h"},   {3.0 * 86400.0 + 1.0, "3 d 1 h"},
    };
    for (const auto& [seconds, text] : waits)
        EXPECT_EQ(UI::Wording::Duration(seconds), text) << seconds;
    EXPECT_EQ(UI::Wording::TakesText(100.0, 1.15), "Takes 1 min 27 s at today's speed");
    EXPECT_EQ(UI::Wording::TakesText(100.0, 0.0), "");
}

TEST_F(ProgressBarTest, TemplateWithoutTheTextIsRefusedAtLoad) {
    Engine::Templates::Define(
        "test/BadBar", R"({ "children": [ { "name": "progress", "image": { "fill": 0 } } ] })");
    // Goes past the fixture's Create, which would throw on the null expected here.
    EXPECT_EQ(Engine::Templates::Create<ProgressBar>("test/BadBar", Root()), nullptr);
    EXPECT_GE(ErrorCount("percentText"), 1u);
}

class RequirementsBlockTest : public UiTest {
protected:
    // The order matters: the base makes the scene that the block is built in, and NewWorld fills
    // the repository that Model() reads.
    void SetUp() override {
        UiTest::SetUp();
        NewWorld();
        block = &Create<RequirementsBlock>("shared/RequirementsBlock");
    }

    // The shown rows as the player reads them: the text of a text row, or
    // "name amount met|unmet" of a resource row.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (RequirementsItem* slot : block->Slots()) {
            // Hidden slots are skipped, so the size of the result is the number of rows on screen.
            if (!slot->Owner().IsActiveSelf())
                continue;
            if (slot->TextBlock->IsActiveSelf()) {
                const bool met = slot->TextMet->IsActiveSelf();
                // Exactly one of the two variants may be on; both on or both off fails here.
                EXPECT_NE(met, slot->TextUnmet->IsActiveSelf());
                EXPECT_FALSE(slot->ResourceBlock->IsActiveSelf());
                // The met and unmet variants each have a label of their own, so the text is read
                // from the one that is showing.
                rows.push_back(
                    Text(slot->Owner(), met ? "TextBlock/TextMet" : "TextBlock/TextUnmet") +
                    (met ? " met" : " unmet"));
            } else if (slot->ResourceBlock->IsActiveSelf()) {
                const bool met = slot->ResourceCheckMet->IsActiveSelf();
                EXPECT_NE(met, slot->ResourceCheckUnmet->IsActiveSelf());
                EXPECT_TRUE(slot->ResourceIcon->Owner().IsActiveSelf());
                rows.push_back(slot->ResourceName->Text() + " " + slot->ResourceAmount->Text() +
                               (met ? " met" : " unmet"));
            } else {
                // A slot left on with neither block inside adds a row of its own, so the caller's
                // comparison fails and the slot does not go unnoticed.
                rows.push_back("(empty slot shown)");
            }
        }
        return rows;
    }

    // Lives in the scene, which the base TearDown destroys, so it is not deleted here.
    RequirementsBlock* block = nullptr;
};

TEST_F(RequirementsBlockTest, NothingRequiredHidesEverySlot) {
    Requirements none;
    block->Init(none);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(RequirementsBlockTest, PopulationRowComparesThePopulationRoundedDown) {
    struct Case {
        float population;
        const char* row;
    };
    // The population is rounded down, unlike the progress bar's values: 29.9 reads 29, so the row
    // never says 30/30 while the need is unmet.
    const Case cases[] = {
        {29.9f, "Population: 29/30 unmet"},
        {30.0f, "Population: 30/30 met"},
        {31.7f, "Population: 31/30 met"},
    };
    Requirements needs;
    needs.SetPopulation(30);
    for (const Case& c : cases) {
        Model().SetPopulation(c.population);
        // The same block is filled again for each case, and its row has to follow the new
        // population.
        block->Init(needs);
        EXPECT_EQ(Rows(), std::vector<std::string>{c.row});
    }
}

TEST_F(RequirementsBlockTest, ResourceRowsShowStockAgainstNeed) {
    // The row reads 25 after 25 are added, so the new world starts without wood; bones are not
    // added and read 0.
    Model().ResourceInventory().AddResource(Resource::ResourceLabel::wood, 25);
    Requirements needs;
    needs.AddResource(Resource::ResourceLabel::wood, 20)
        .AddResource(Resource::ResourceLabel::bones, 7);
    block->Init(needs);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Wood 25/20 met", "Bones 0/7 unmet"}));
    // The icon is the resource's own picture.
    EXPECT_EQ(block->Slots()[1]->ResourceIcon->Picture().assetPath,
              Model().GetResourceByLabel(Resource::ResourceLabel::bones)->Image().assetPath);
}

TEST_F(RequirementsBlockTest, ResourceCheckWritesItsDiagnosticLines) {
    Platform::Log::SetDebugEnabled(true);  // the trace is made of debug lines
    Model().ResourceInventory().AddResource(Resource::ResourceLabel::stone, 3);
    Requirements needs;
    needs.AddResource(Resource::ResourceLabel::stone, 5);
    // Counted just before Init, so that lines logged by the set-up stay out of the comparison.
    const std::size_t before = LogLines().Lines().size();
    block->Init(needs);
    std::vector<std::string> written;
    for (std::size_t i = before; i < LogLines().Lines().size(); ++i)
        written.push_back(LogLines().Lines()[i].text);
    // One resource gives four separate lines, ending with whether the need is met and the stock: 3
    // against a need of 5 is False.
    EXPECT_EQ(written, (std::vector<std::string>{"MET check", "stone", "False", "3"}));
}

TEST_F(RequirementsBlockTest, RowsComeInGroupOrderAndThoseBeyondTheSlotsAreDropped) {
    // With gathering finished and fire not, the two technology rows show both states.
    Model().GetTechnologyByLabel(Tech::TechLabel::gathering)->FinishResearch();
    const auto name = [this](Tech::TechLabel label) {
        return Model().GetTechnologyByLabel(label)->Name();
    };
    const std::string bonfire =
        Model().GetBuildingByLabel(Building::BuildingLabel::bonfire)->Name();
    Model().SetPopulation(12.0f);

    Requirements needs;
    // Given out of group order: the block still lists population first.
    needs.AddResource(Resource::ResourceLabel::wood, 10);
    needs.SetBuildings({Building::BuildingLabel::bonfire});
    needs.SetTechnologies({Tech::TechLabel::fire, Tech::TechLabel::gathering});
    needs.SetPopulation(10);
    needs.AddResource(Resource::ResourceLabel::stone, 4);
    needs.AddResource(Resource::ResourceLabel::flint, 4);
    needs.AddResource(Resource::ResourceLabel::skin, 4);

    const std::size_t slots = block->Slots().size();
    // The record makes 1 + 2 + 1 + 4 = 8 rows. The expected list below is right only for six
    // slots, with the last two resources cut off, so another slot count has to stop the test here.
    ASSERT_EQ(slots, 6u);
    block->Init(needs);
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "Population: 12/10 met", name(Tech::TechLabel::fire) + " unmet",
                          name(Tech::TechLabel::gathering) + " met", bonfire + " unmet",
                          "Wood 0/10 unmet", "Stone 0/4 unmet",
                          // flint and hides find no slot
                      }));
}

TEST_F(RequirementsBlockTest, RefillWithAShorterRecordHidesTheRowsOfTheFirst) {
    Requirements longer;
    longer.SetPopulation(5);
    longer.SetTechnologies({Tech::TechLabel::fire});
    longer.AddResource(Resource::ResourceLabel::wood, 3);
    block->Init(longer);
    // Population comes first, so slot 0 is a text row at this point and slots 1 and 2 are in use
    // as well.
    ASSERT_EQ(Rows().size(), 3u);

    // The first slot turns from a text row into a resource row.
    Requirements shorter;
    shorter.AddResource(Resource::ResourceLabel::wood, 3);
    block->Init(shorter);
    EXPECT_EQ(Rows(), std::vector<std::string>{"Wood 0/3 unmet"});
    EXPECT_FALSE(block->Slots()[0]->TextBlock->IsActiveSelf());
}

TEST_F(RequirementsBlockTest, SlotsHoldEveryRecordOfTheStartingWorld) {
    // A record with more rows than slots would silently lose some on its card.
    const auto rows = [](const Requirements& needs) {
        // Counts rows the way the block lays them out: one for a population need of 1 or more,
        // then one for each technology, building and resource.
        return (needs.Population() >= 1 ? 1u : 0u) + needs.Technologies().size() +
               needs.Buildings().size() + needs.Resources().size();
    };
    std::size_t most = 0;
    for (const auto& tech : Model().GetTechnologies())
        most = std::max(most, rows(tech->Requirements()));
    // An upgrade has a record of its own, so it is measured apart from its building and the two
    // are not added up.
    for (const auto& building : Model().GetBuildings()) {
        most = std::max(most, rows(building->Requirements()));
        for (const auto& upgrade : building->Upgrades())
            most = std::max(most, rows(upgrade->Requirements()));
    }
    // Without this an empty world would pass the upper bound with nothing measured.
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, block->Slots().size());
}

TEST_F(RequirementsBlockTest, TextRowHidesTheResourceIcon) {
    Requirements needs;
    needs.AddResource(Resource::ResourceLabel::wood, 1);
    block->Init(needs);
    RequirementsItem& slot = *block->Slots()[0];
    ASSERT_TRUE(slot.ResourceIcon->Owner().IsActiveSelf());
    // The slot goes straight from resource row to text row with no Clear between, so RenderText
    // itself has to switch the icon off.
    slot.RenderText("Fire", true);
    EXPECT_FALSE(slot.ResourceIcon->Owner().IsActiveSelf());
    EXPECT_TRUE(slot.TextMet->IsActiveSelf());
    EXPECT_FALSE(slot.TextUnmet->IsActiveSelf());
    // Clear turns off both blocks, whichever of them was in use.
    slot.Clear();
    EXPECT_FALSE(slot.TextBlock->IsActiveSelf());
    EXPECT_FALSE(slot.ResourceBlock->IsActiveSelf());
}

class ItemButtonTest : public UiTest {};

TEST_F(ItemButtonTest, AnItemWhoseElementIsNoButtonIsRefusedNamingTheViewAndTheElement) {
    // A loot slot copied without "button": true cannot be picked; the error says where.
    Engine::Templates::Define("test/LootWithoutButton", R"({
        "children": [
            { "name": "UnselectedBackground", "image": {} },
            { "name": "SelectedBackground", "image": {} },
            { "name": "Icon", "image": {} },
            { "name": "Amount", "text": {} } ] })");
    EXPECT_EQ(Engine::Templates::Create<LootItem>("test/LootWithoutButton", Root()), nullptr);
    const auto& lines = LogLines().Lines();
    // One and the same line has to carry the error level, the view and the reason; finding them
    // spread over several lines is not enough.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const Platform::LogLine& line) {
        return line.level == Platform::LogLevel::Error &&
               line.text.find("LootItem on \"") != std::string::npos &&
               line.text.find("the item's element is not a button") != std::string::npos;
    }));
}

}  // namespace
}  // namespace Tarvic::Testing
