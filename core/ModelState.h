#pragma once

#include <string>

namespace Tarvic::Core {

namespace Model {
class GameModel;
}

// The model as one line of JSON, for the scripted driver and tests: names for
// enumerations, ISO-8601 local text for date-times, floats written with the
// shortest digits that read back as the same float.
class ModelState {
public:
    ModelState() = delete;

    static std::string ToJson(const Model::GameModel& model);
    // The chronicle of the model as one line: its start, the samples (minute,
    // people, limit, food balance, time away), the finishes and the firsts.
    static std::string ChronicleJson(const Model::GameModel& model);
    // The shortest decimal text that reads back as exactly this float.
    static std::string FloatText(float value);
};

}  // namespace Tarvic::Core
