/*
 * Parses the class table from a reader and rejects malformed input through the reader's Fail,
 * which throws. Each class is read as a name, a field count and its fields, and the fields of all
 * classes land in one shared list. Duplicates are looked for once a class's fields are in, and
 * among the class names at the end. The table is returned only when every check has passed.
 */
#include "platform/serialization/ClassTable.h"

#include <algorithm>
#include <string>

namespace Tarvic::Platform::Serialization {

namespace {

// Sorted copy, so that a duplicate is found in n log n even in a hostile table.
std::string_view FindDuplicate(std::vector<std::string_view> names) {
    // Sorting puts equal names side by side. An empty result can mean "none" because the reader
    // refuses empty names.
    std::sort(names.begin(), names.end());
    const auto duplicate = std::adjacent_find(names.begin(), names.end());
    return duplicate == names.end() ? std::string_view{} : *duplicate;
}

}  // namespace

ClassTable ClassTable::Read(ByteReader& reader, const Limits& limits) {
    ClassTable table;
    // A class takes at least three bytes: name length, one character, field count.
    const std::uint32_t classCount = reader.Count(3, "class");
    // Checked before the reserve below, so a large count cannot cause a large allocation.
    if (classCount > limits.maxClasses)
        reader.Fail("the file has " + std::to_string(classCount) + " classes, more than " +
                    std::to_string(limits.maxClasses));
    table.classes_.reserve(classCount);
    std::vector<std::string_view> names;
    for (std::uint32_t c = 0; c < classCount; ++c) {
        Class entry;
        entry.name = reader.Name(limits.maxNameLength, "a class");
        // A field takes at least three bytes: name length, one character, tag.
        entry.fieldCount = reader.Count(3, "field");
        if (entry.fieldCount > limits.maxFieldsPerClass)
            reader.Fail("class " + std::string(entry.name) + " has " +
                        std::to_string(entry.fieldCount) + " fields, more than " +
                        std::to_string(limits.maxFieldsPerClass));
        // Fields of a class are contiguous in the shared list. If the first two classes have 2 and
        // 3 fields, they start at 0 and 2.
        entry.firstField = static_cast<std::uint32_t>(table.fields_.size());
        // Emptied for each class, as two classes may use the same field name.
        names.clear();
        for (std::uint32_t f = 0; f < entry.fieldCount; ++f) {
            Field field;
            field.name = reader.Name(limits.maxNameLength, "a field");
            const std::uint8_t tag = reader.Byte();
            // The raw byte has to be a known tag before the cast, so that no stored field holds an
            // undefined one.
            if (!IsKnownTag(tag))
                reader.Fail("field " + std::string(entry.name) + "." + std::string(field.name) +
                            " has the unknown type tag " + std::to_string(tag));
            field.tag = static_cast<TypeTag>(tag);
            table.fields_.push_back(field);
            names.push_back(field.name);
        }
        if (const auto duplicate = FindDuplicate(names); !duplicate.empty())
            reader.Fail("class " + std::string(entry.name) + " lists the field " +
                        std::string(duplicate) + " twice");
        // The largest field count of any class, or 0 for an empty table.
        table.maxFieldCount_ = std::max(table.maxFieldCount_, entry.fieldCount);
        table.classes_.push_back(entry);
    }
    names.clear();
    for (const Class& entry : table.classes_)
        names.push_back(entry.name);
    if (const auto duplicate = FindDuplicate(names); !duplicate.empty())
        reader.Fail("the class table lists the class " + std::string(duplicate) + " twice");
    return table;
}

}  // namespace Tarvic::Platform::Serialization
