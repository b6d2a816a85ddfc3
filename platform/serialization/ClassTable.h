#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/serialization/ByteReader.h"
#include "platform/serialization/Format.h"

namespace Tarvic::Platform::Serialization {

// The class table at the start of a body: each class that the file holds,
// with its field names and type tags, once per file. Names point into the
// bytes that were read, which must outlive the table.
class ClassTable {
public:
    struct Field {
        std::string_view name;
        TypeTag tag;
    };
    struct Class {
        std::string_view name;
        std::uint32_t firstField = 0;
        std::uint32_t fieldCount = 0;
    };

    // Refuses duplicate class names, duplicate field names within a class,
    // unknown tags and anything over the limits.
    static ClassTable Read(ByteReader& reader, const Limits& limits);

    std::size_t Size() const { return classes_.size(); }
    const Class& At(std::size_t index) const { return classes_[index]; }
    std::span<const Field> FieldsOf(std::size_t index) const {
        const Class& entry = classes_[index];
        return std::span<const Field>(fields_).subspan(entry.firstField, entry.fieldCount);
    }
    std::uint32_t MaxFieldCount() const { return maxFieldCount_; }

private:
    std::vector<Class> classes_;
    std::vector<Field> fields_;
    std::uint32_t maxFieldCount_ = 0;
};

}  // namespace Tarvic::Platform::Serialization
