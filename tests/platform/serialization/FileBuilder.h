#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/serialization/ByteWriter.h"
#include "platform/serialization/FileEnvelope.h"
#include "platform/serialization/Format.h"

namespace Tarvic::Testing {

// Writes files by hand, byte for byte, to make the ones a writer never would.
class FileBuilder {
public:
    using Values = std::function<void(Platform::Serialization::ByteWriter&)>;
    using Tag = Platform::Serialization::TypeTag;

    // A class's index is its place in the order of these calls, from 0. Duplicates and odd names
    // are kept as given.
    FileBuilder& Class(std::string name, std::vector<std::pair<std::string, Tag>> fields) {
        classes_.push_back({std::move(name), std::move(fields)});
        return *this;
    }

    // The next object; its id is its position (from 1) unless `id` says otherwise.
    FileBuilder& Object(std::uint32_t classIndex, Values values,
                        std::optional<std::uint32_t> id = std::nullopt) {
        objects_.push_back({classIndex, std::move(values), id});
        return *this;
    }

    std::string Body() const {
        std::string body;
        WriteBody(body);
        return body;
    }

    std::string File(std::uint32_t version = Platform::Serialization::FormatVersion) const {
        return Platform::Serialization::FileEnvelope::Seal(Body(), version);
    }

private:
    void WriteBody(std::string& body) const {
        Platform::Serialization::ByteWriter out(body);
        out.Varint(static_cast<std::uint32_t>(classes_.size()));
        for (const auto& [name, fields] : classes_) {
            out.Name(name);
            out.Varint(static_cast<std::uint32_t>(fields.size()));
            for (const auto& [fieldName, tag] : fields) {
                out.Name(fieldName);
                out.Byte(static_cast<std::uint8_t>(tag));
            }
        }
        out.Varint(static_cast<std::uint32_t>(objects_.size()));
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            const auto& object = objects_[i];
            out.Varint(object.id.value_or(static_cast<std::uint32_t>(i + 1)));
            out.Varint(object.classIndex);
            if (object.values)
                object.values(out);
        }
    }

    struct PlannedObject {
        std::uint32_t classIndex;
        Values values;
        std::optional<std::uint32_t> id;
    };
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, Tag>>>> classes_;
    std::vector<PlannedObject> objects_;
};

}  // namespace Tarvic::Testing
