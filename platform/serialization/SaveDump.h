#pragma once

#include <cstdint>
#include <optional>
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
    // A whole number field of the root object when the root is of that
    // class, read as ToJson reads the file (none when it is not well formed
    // or has no such field), with nothing written out.
    static std::optional<std::int64_t> RootInt(std::string_view file, std::string_view className,
                                               std::string_view fieldName,
                                               const Limits& limits = {});
};

}  // namespace Tarvic::Platform::Serialization
