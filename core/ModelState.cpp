#include "core/ModelState.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "model/GameModel.h"
#include "model/Labels.h"
#include "platform/FloatText.h"
#include "platform/NumberText.h"
#include "platform/Services.h"

namespace Tarvic::Core {

namespace {

using Json = nlohmann::ordered_json;

// The double nearest to the float's shortest text: the JSON writer then gives
// that short text back (0.1f is written 0.1, not 0.10000000149011612).
Json FloatValue(float value) {
    // JSON has no number for infinity or NaN, so these become null.
    if (!std::isfinite(value))
        return nullptr;
    const std::string text = ModelState::FloatText(value);
    // Parsing the short text as a double matters because the JSON library stores floating-point
    // numbers as doubles; a float widened directly would bring its extra digits along. Text that
    // does not parse gives 0.
    return Platform::NumberText::Parse<double>(text).value_or(0.0);
}

template <typename Enum>
Json Name(Enum value) {
    // Labels are copied into a string, which the JSON value then holds as its own.
    return std::string(Model::Labels::Name(value));
}

}  // namespace

std::string ModelState::FloatText(float value) {
    return Platform::FloatText::Format(value);
}

std::string ModelState::ToJson(const Model::GameModel& model) {
    // The ordered JSON type keeps keys in the order they are added, so moving a line here changes
    // the output text.
    Json state;
    state["version"] = model.Version();
    state["population"] = FloatValue(model.Population());
    state["populationLimit"] = model.PopulationLimit();
    state["foodIncome"] = FloatValue(model.GetFoodIncome());
    state["researchSpeedModificator"] = model.ResearchSpeedModificator();
    state["productivityModificator"] = model.ProductivityModificator();

    // Starts as an explicit object so that an empty inventory is written as {} and not null. The
    // label name is the key, so if two items shared a label the later amount would replace the
    // earlier one.
    Json stock = Json::object();
    for (const auto& item : model.ResourceInventory().Inventory())
        stock[std::string(Model::Labels::Name(item->label))] = item->amount;
    state["stock"] = std::move(stock);

    // Likewise an explicit array: with no technologies the result is [] and not null. The lists
    // below do the same.
    Json technologies = Json::array();
    for (const auto& tech : model.GetTechnologies()) {
        // Every inner pair begins with a string, which makes the library read the braces as an
        // object with those keys, not as an array of arrays.
        technologies.push_back({{"label", Name(tech->Label())},
                                {"status", Name(tech->Status())},
                                {"points", FloatValue(tech->GeneratedSearchPoints())}});
    }
    state["technologies"] = std::move(technologies);

    Json buildings = Json::array();
    for (const auto& building : model.GetBuildings()) {
        Json upgrades = Json::array();
        for (const auto& upgrade : building->Upgrades()) {
            upgrades.push_back({{"level", upgrade->Level()},
                                {"status", Name(upgrade->Status())},
                                {"points", FloatValue(upgrade->GeneratedPoints())}});
        }
        buildings.push_back({{"label", Name(building->Label())},
                             {"status", Name(building->Status())},
                             {"points", FloatValue(building->GeneratedBuildingPoints())},
                             {"upgrades", std::move(upgrades)}});
    }
    state["buildings"] = std::move(buildings);

    Json activities = Json::array();
    for (const auto& activity : model.GetActivities()) {
        Json loot = Json::array();
        for (const auto& item : activity->GetLoot())
            loot.push_back({{"label", Name(item->label)}, {"amount", item->amount}});
        Json bucket = Json::array();
        for (const auto& item : activity->Bucket()) {
            bucket.push_back({{"resource", Name(item->resource)},
                              {"amount", item->amount},
                              {"status", Name(item->status)}});
        }
        activities.push_back({{"label", Name(activity->Label())},
                              {"status", Name(activity->Status())},
                              {"points", FloatValue(activity->ProcessPointsCurrent())},
                              {"loot", std::move(loot)},
                              {"bucket", std::move(bucket)}});
    }
    state["activities"] = std::move(activities);

    // The record keeps its finish to itself; now plus the time left is the same instant.
    const Platform::DateTime now = Platform::Now();
    Json events = Json::array();
    for (const auto& eventItem : model.ActiveEvents()) {
        events.push_back({{"label", Name(eventItem->Label())},
                          {"type", Name(eventItem->Type())},
                          {"startTime", eventItem->StartTime().ToIsoString()},
                          {"finishTime", (now + eventItem->RemainingTime()).ToIsoString()}});
    }
    state["activeEvents"] = std::move(events);
    // Without an indent argument dump() puts no line breaks between the values, which keeps the
    // state on one line.
    return state.dump();
}

std::string ModelState::ChronicleJson(const Model::GameModel& model) {
    using Model::Chronicle;
    const Chronicle& chronicle = model.History();
    Json out = Json::object();
    out["origin"] = chronicle.Started() ? chronicle.Origin().ToLocalTime().ToIsoString() : "";
    Json samples = Json::array();
    for (const auto& sample : chronicle.Samples())
        samples.push_back(Json::array({sample.minute, FloatValue(sample.population), sample.limit,
                                       FloatValue(sample.foodBalance), FloatValue(sample.away)}));
    out["samples"] = std::move(samples);
    Json finishes = Json::array();
    for (const auto& finish : chronicle.Finishes())
        finishes.push_back(Json::array(
            {finish.minute, static_cast<int>(finish.kind), finish.label, finish.level}));
    out["finishes"] = std::move(finishes);
    Json firsts = Json::object();
    for (int m = 0; m < Chronicle::MilestoneCount; ++m) {
        const auto milestone = static_cast<Chronicle::Milestone>(m);
        const auto minute = chronicle.MilestoneMinute(model, milestone);
        firsts[std::string(Chronicle::MilestoneName(milestone))] =
            minute ? Json(*minute) : Json(nullptr);
    }
    out["firsts"] = std::move(firsts);
    out["played"] = chronicle.PlayedSeconds();
    out["away"] = chronicle.AwaySeconds();
    out["trips"] = chronicle.Trips();
    out["largest"] = chronicle.LargestTribe();
    out["endingShown"] = chronicle.EndingShown();
    return out.dump();
}

}  // namespace Tarvic::Core
