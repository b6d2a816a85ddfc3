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
    // The shortest decimal text that reads back as exactly this float.
    static std::string FloatText(float value);
};

}  // namespace Tarvic::Core
