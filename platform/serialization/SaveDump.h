#pragma once

#include <string>
#include <string_view>

#include "platform/serialization/Format.h"

namespace Tarvic::Platform::Serialization {

// A file's graph as readable JSON, from the file's own class table: no
// knowledge of the classes is needed. Objects are listed by id with their
// class and fields; an owned object or list shows ids ("object",
// "objects"), shared lists "shared", non-owning references "ref" (null for
// none). Floats that JSON cannot hold (NaN, infinities) are strings.
class SaveDump {
public:
    SaveDump() = delete;

    // False, with `error` set, when the file is not well formed; the checks
    // are those of the reader, short of matching the game's classes.
    static bool ToJson(std::string_view file, std::string& json, std::string& error,
                       const Limits& limits = {});
};

}  // namespace Tarvic::Platform::Serialization
