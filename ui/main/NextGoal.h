#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/PopulationManager.h"
#include "model/Activity.h"
#include "model/Building.h"
#include "model/BuildingUpgrade.h"
#include "model/Resource.h"
#include "model/Tech.h"
#include "ui/main/RunningTasks.h"

namespace Tarvic::Scripts::UI::MainScreen {

// What the tribe works toward, for the line on the main screen. In this order:
//  1. something that advances the age and can be started now, as its card
//     would let it: a research, then a construction, then an upgrade
//     (research first: it opens the rest);
//  2. else the nearest population gate: the smallest head count a record
//     still needs when everything else it needs is there, with the time the
//     alert's prediction gives the tribe to get there at this food; when the
//     food (or the limit) stops the tribe short of it, what a building or an
//     upgrade that would raise the food (or the limit) still lacks, if one
//     lacks only resources: that is the way to the gate;
//  3. else what a building or the next upgrade lacks when only resources keep
//     it closed ("Walls: 120 Stone still needed");
//  4. else a trip back with loot to choose, then a trip to send;
//  5. else, with work under way, what finishes first (the rows above the menu
//     show it too, but the line then has nothing more useful to say);
// and before all of them, once every technology, building and upgrade is
// finished: the age is complete (trips could go out, but toward nothing).
// Trips come after the waits: one can be sent or is back nearly always, and
// putting them first would hide what the tribe waits for all the hours it
// grows; the activities' badge already tells of loot. Gates come before
// lacking resources: resources are gathered, a gate is waited for, and the
// wait is what the player wants to know.
struct NextGoal {
    enum class Kind {
        none,
        research,
        build,
        upgrade,
        loot,
        trip,
        gate,
        lacks,
        running,
        complete,
    };
    Kind kind = Kind::none;
    // The record the line names and a tap opens.
    Core::Model::Tech* tech = nullptr;
    Core::Model::Building* building = nullptr;
    const Core::Model::BuildingUpgrade* upgrade = nullptr;
    Core::Model::Activity* activity = nullptr;

    // A gate: the people it needs, those there now (rounded down) and how the
    // prediction sees the tribe get there.
    int people = 0;
    int peopleNow = 0;
    Core::PopulationManager::Reach reach;
    // What is lacking, resource by resource in the requirement's order.
    std::vector<std::pair<Core::Model::Resource::ResourceLabel, int>> lacking;
    // The work that finishes first, and the whole seconds it still takes.
    RunningTasks::Task task;
    long long secondsLeft = -1;

    // The goal in the model of the global repository (the cards' rules read
    // it too), with the food a head eats and what runs now.
    static NextGoal Find(float foodPerPop, const std::vector<RunningTasks::Task>& running);
    // The whole seconds a task still takes at its speed, as its row counts
    // them; -1 without a speed.
    static long long WholeSecondsLeft(const RunningTasks::Task& task);
    // Its line in the current language; empty for none.
    std::string Text() const;
};

}  // namespace Tarvic::Scripts::UI::MainScreen
