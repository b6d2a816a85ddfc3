// The driver's picture of the model: names for enumerations, exact floats,
// ISO-8601 local times, the stock as it stands.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <random>

#include "core/ModelState.h"
#include "model/Labels.h"
#include "tests/core/GameLoopFixture.h"

namespace Tarvic::Core {
namespace {

using Json = nlohmann::json;

// Checks the two conversions of ModelState: FloatText must give text that parses back to the same
// float, and ToJson must describe a model faithfully once its output is parsed again. The float
// test needs no world. The JSON test builds one on the fake clock, changes its population, stock
// and active events, and compares the parsed result partly with fixed values and partly with the
// model itself.
TEST(ModelStateFloats, ShortestTextReadsBackAsTheSameFloat) {
    EXPECT_EQ(ModelState::FloatText(0.1f), "0.1");
    // Eight digits are needed here: 0.03333333 would read back as the neighbouring float.
    EXPECT_EQ(ModelState::FloatText(1.0f / 30.0f), "0.033333335");
    EXPECT_EQ(ModelState::FloatText(15.0f), "15");
    // The fixed seed repeats the same bit patterns on every run. Raw bits reach negative, tiny and
    // huge values that a uniform range would hardly touch.
    std::mt19937 bits(3);
    for (int i = 0; i < 10000; ++i) {
        const auto raw = static_cast<std::uint32_t>(bits());
        float value = 0.0f;
        std::memcpy(&value, &raw, sizeof value);
        // Infinities and NaN are skipped; a NaN would fail the comparison even with itself.
        if (!std::isfinite(value))
            continue;
        const std::string text = ModelState::FloatText(value);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    }
}

class ModelStateTest : public Testing::GameLoopTest {};

TEST_F(ModelStateTest, DescribesTheModel) {
    auto& model = NewWorld();
    model.SetPopulation(4.0333333f);
    model.ResourceInventory().AddResource(Model::Resource::ResourceLabel::flint, 12);
    auto eventItem =
        GlobalRepository::EventsPool->GetEventByLabel(Model::EffectEvent::EventLabel::eclipse);
    eventItem->StartEvent();
    model.AddEvent(eventItem);

    const Json state = Json::parse(ModelState::ToJson(model));
    EXPECT_EQ(state["version"], 1);
    // JSON numbers are read as double, so the value is narrowed to float before the exact
    // comparison.
    EXPECT_EQ(static_cast<float>(state["population"].get<double>()), model.Population());
    EXPECT_EQ(state["populationLimit"], 50);
    EXPECT_EQ(state["productivityModificator"], -10);
    // The entries the stock has, and no others.
    const auto& inventory = model.ResourceInventory().Inventory();
    EXPECT_EQ(state["stock"].size(), inventory.size());
    for (const auto& item : inventory)
        EXPECT_EQ(state["stock"][std::string(Model::Labels::Name(item->label))], item->amount);
    // The loop takes its key names from the same label table; this literal also pins the spelling.
    EXPECT_EQ(state["stock"]["flint"], 12);
    EXPECT_EQ(state["technologies"].size(), 30u);
    EXPECT_EQ(state["technologies"][1],
              Json({{"label", "fire"}, {"status", "inactive"}, {"points", 0.0}}));
    const Json& bonfire = state["buildings"][0];
    EXPECT_EQ(bonfire["label"], "bonfire");
    EXPECT_EQ(bonfire["upgrades"][0],
              Json({{"level", 2}, {"status", "inactive"}, {"points", 0.0}}));
    const Json& stones = state["activities"][1];
    EXPECT_EQ(stones["bucket"][2],
              Json({{"resource", "copperOre"}, {"amount", 50}, {"status", "inactive"}}));
    ASSERT_EQ(state["activeEvents"].size(), 1u);
    // Both times follow from the fake clock: started at 12:00, the eclipse ends ten minutes later.
    EXPECT_EQ(state["activeEvents"][0], Json({{"label", "eclipse"},
                                              {"type", "timed"},
                                              {"startTime", "2026-06-15T12:00:00"},
                                              {"finishTime", "2026-06-15T12:10:00"}}));
}

}  // namespace
}  // namespace Tarvic::Core
