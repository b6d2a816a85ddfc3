#include "platform/serialization/ClassTable.h"

#include <algorithm>
#include <span>
#include <string>

namespace Tarvic::Platform::Serialization {

namespace {

// A few names are compared pairwise; more are sorted, so that a duplicate
// is found in n log n even in a hostile table.
std::string_view FindDuplicate(std::span<const std::string_view> names,
                               std::vector<std::string_view>& scratch) {
    constexpr std::size_t pairwise = 24;
    if (names.size() <= pairwise) {
        for (std::size_t i = 1; i < names.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (names[i] == names[j])
                    return names[i];
            }
        }
        return {};
    }
    scratch.assign(names.begin(), names.end());
    std::sort(scratch.begin(), scratch.end());
    const auto duplicate = std::adjacent_find(scratch.begin(), scratch.end());
    return duplicate == scratch.end() ? std::string_view{} : *duplicate;
}

}  // namespace

ClassTable ClassTable::Read(ByteReader& reader, const Limits& limits) {
    ClassTable table;
    // A class takes at least three bytes: name length, one character, field count.
    const std::uint32_t classCount = reader.Count(3, "class");
    if (classCount > limits.maxClasses)
        reader.Fail("the file has " + std::to_string(classCount) + " classes, more than " +
                    std::to_string(limits.maxClasses));
    table.classes_.reserve(classCount);
    // Room for a usual table at once: growing it step by step costs more than reading it.
    table.fields_.reserve(
        std::min<std::size_t>(reader.Remaining() / 3, std::size_t{classCount} * 12));
    std::vector<std::string_view> names;
    names.reserve(std::max<std::size_t>(classCount, 32));
    std::vector<std::string_view> scratch;
    for (std::uint32_t c = 0; c < classCount; ++c) {
        Class entry;
        entry.name = reader.Name(limits.maxNameLength, "a class");
        // A field takes at least three bytes: name length, one character, tag.
        entry.fieldCount = reader.Count(3, "field");
        if (entry.fieldCount > limits.maxFieldsPerClass)
            reader.Fail("class " + std::string(entry.name) + " has " +
                        std::to_string(entry.fieldCount) + " fields, more than " +
                        std::to_string(limits.maxFieldsPerClass));
        entry.firstField = static_cast<std::uint32_t>(table.fields_.size());
        names.clear();
        for (std::uint32_t f = 0; f < entry.fieldCount; ++f) {
            Field field;
            field.name = reader.Name(limits.maxNameLength, "a field");
            const std::uint8_t tag = reader.Byte();
            if (!IsKnownTag(tag))
                reader.Fail("field " + std::string(entry.name) + "." + std::string(field.name) +
                            " has the unknown type tag " + std::to_string(tag));
            field.tag = static_cast<TypeTag>(tag);
            table.fields_.push_back(field);
            names.push_back(field.name);
        }
        if (const auto duplicate = FindDuplicate(names, scratch); !duplicate.empty())
            reader.Fail("class " + std::string(entry.name) + " lists the field " +
                        std::string(duplicate) + " twice");
        table.maxFieldCount_ = std::max(table.maxFieldCount_, entry.fieldCount);
        table.classes_.push_back(entry);
    }
    names.clear();
    for (const Class& entry : table.classes_)
        names.push_back(entry.name);
    if (const auto duplicate = FindDuplicate(names, scratch); !duplicate.empty())
        reader.Fail("the class table lists the class " + std::string(duplicate) + " twice");
    return table;
}

}  // namespace Tarvic::Platform::Serialization
