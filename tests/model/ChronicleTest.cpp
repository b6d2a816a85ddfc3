// The chronicle kept in the save: samples that thin with age so that years
// stay small, finishes dated once, the tribe's firsts, and saves from before
// it was kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "model/Chronicle.h"
#include "model/GameModelStorage.h"
#include "platform/TimeSpan.h"
#include "tests/model/ModelTestFixture.h"

namespace Tarvic::Testing {
namespace {

using Core::Model::Chronicle;
using Core::Model::GameModelStorage;
using Milestone = Chronicle::Milestone;
namespace fs = std::filesystem;

class ChronicleTest : public ModelTest {
protected:
    Chronicle& History() { return Model().History(); }
    void Minutes(int minutes) {
        Clock().Advance(Platform::TimeSpan(minutes * Platform::TimeSpan::TicksPerMinute));
    }
    // What the chronicle adds to the file.
    std::size_t ChronicleBytes() {
        Platform::Serialization::WriteOptions without;
        without.omittedFields = {{"GameModel", "chronicle"}};
        return GameModelStorage::Serialize(Model()).bytes.size() -
               GameModelStorage::Serialize(Model(), without).bytes.size();
    }
};

TEST_F(ChronicleTest, TenYearsOfVisitsStayUnderEightKilobytesWithEveryAgeCovered) {
    NewWorld();
    History().Begin(Model(), Clock().Now());
    // A player who looks in for ten minutes every six hours, for ten years,
    // the tribe rising and falling.
    constexpr int Visits = 10 * 365 * 4;
    for (int visit = 0; visit < Visits; ++visit) {
        const float people = 20.0f + static_cast<float>(visit % 97);
        Minutes(350);
        History().Record(Clock().Now(), people, 150, 3.0f, true);
        for (int minute = 0; minute < 10; ++minute) {
            Minutes(1);
            History().Record(Clock().Now(), people + 0.1f, 150, 2.5f, false);
        }
    }
    const auto samples = History().Samples();
    EXPECT_LT(ChronicleBytes(), 8u * 1024u) << samples.size() << " samples";
    RecordProperty("chronicle_bytes", static_cast<int>(ChronicleBytes()));
    ASSERT_GT(samples.size(), 100u);
    const int now = History().MinuteOf(Clock().Now());
    EXPECT_EQ(samples.front().minute, 0) << "the whole game stays in sight";
    EXPECT_EQ(samples.back().minute, now) << "the line ends at the present";
    // Dense where it is young: every visit of the last day is there.
    int lastDay = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        ASSERT_GT(samples[i].minute, samples[i - 1].minute);
        if (now - samples[i].minute <= Chronicle::DayMinutes)
            ++lastDay;
    }
    EXPECT_GE(lastDay, 8);
    // Mostly away, and the thinned spans say so.
    int away = 0;
    for (const auto& sample : samples)
        away += sample.away > 0.5f ? 1 : 0;
    EXPECT_GT(away, static_cast<int>(samples.size()) / 2);
}

TEST_F(ChronicleTest, FinishesAreDatedOnceAndTheFirstsFollowThem) {
    NewWorld();
    History().Begin(Model(), Clock().Now());
    EXPECT_TRUE(History().TakeNewMilestones(Model()).empty());

    Minutes(30);
    TechOf(T::fire).StartResearch();
    Force(T::fire, TechStatus::active);
    TechOf(T::fire).StartResearch();
    Minutes(2);
    TechOf(T::fire).FinishResearch();
    Model().UpdateStatuses();
    Minutes(60);
    Model().UpdateStatuses();  // nothing new: fire keeps its minute
    const auto finishes = History().Finishes();
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].minute, 32);
    EXPECT_EQ(History().MilestoneMinute(Model(), Milestone::firstFire), 32);
    ASSERT_TRUE(History().FastestResearchSeconds());
    EXPECT_DOUBLE_EQ(*History().FastestResearchSeconds(), 120.0);
    EXPECT_EQ(History().FastestResearch(), T::fire);

    History().Record(Clock().Now(), 10.5f, 50, 1.0f, false);
    const auto fresh = History().TakeNewMilestones(Model());
    EXPECT_EQ(fresh, (std::vector<Milestone>{Milestone::firstFire, Milestone::people10}));
    EXPECT_TRUE(History().TakeNewMilestones(Model()).empty()) << "announced once";
    EXPECT_FALSE(History().MilestoneMinute(Model(), Milestone::lastTechnology));
}

TEST_F(ChronicleTest, ASaveFromBeforeTheChronicleLoadsWithAnEmptyOneThatAdoptsItsPast) {
    const fs::path file =
        fs::path(TARVIC_SOURCE_DIR) / "tests" / "model" / "data" / "old-limit-save.dat";
    std::string error;
    auto loaded = GameModelStorage::ReadFile(file, &error);
    ASSERT_NE(loaded, nullptr) << error;
    auto& history = loaded->History();
    EXPECT_FALSE(history.Started());
    EXPECT_TRUE(history.Samples().empty());
    EXPECT_TRUE(history.Finishes().empty());

    history.Begin(*loaded, Clock().Now());
    // Religion, cooking and the great hearth were there before: undated, and
    // no news.
    EXPECT_FALSE(history.Finishes().empty());
    for (const auto& finish : history.Finishes())
        EXPECT_EQ(finish.minute, Chronicle::Before);
    EXPECT_TRUE(history.TakeNewMilestones(*loaded).empty());
}

}  // namespace
}  // namespace Tarvic::Testing
