#include "platform/serialization/SaveDump.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "platform/FloatText.h"
#include "platform/serialization/ByteReader.h"
#include "platform/serialization/ClassTable.h"
#include "platform/serialization/FileEnvelope.h"
#include "platform/serialization/FormatError.h"
#include "platform/serialization/ValueCodec.h"

namespace Tarvic::Platform::Serialization {

namespace {

// Names are printable ASCII (the reader checks), so only quotes and
// backslashes need escaping.
void Quoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}

// Both special cases are handled before FloatText::Format, so that it only sees finite values and
// its result can stand unquoted as a JSON number.
void Number(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "\"NaN\"";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        return;
    }
    out += FloatText::Format(value);
}

const char* KindName(DateTimeKind kind) {
    switch (kind) {
        case DateTimeKind::Local:
            return "local";
        case DateTimeKind::Utc:
            return "utc";
        case DateTimeKind::Unspecified:
            // Shares the return below the switch, which also covers a value that is none of the
            // enumerators.
            break;
    }
    return "unspecified";
}

// Appends a stored count of ids as a JSON array; a count of 0 gives []. Unlike a single object or
// reference value, where 0 means none, a list may not hold 0.
void Ids(std::string& out, ByteReader& reader, std::uint32_t objectCount) {
    const std::uint32_t count = reader.Count(1, "list element");
    out += '[';
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t id = ValueCodec::ReadId(reader, objectCount);
        if (id == 0)
            reader.Fail("a list holds the id 0");
        if (i > 0)
            out += ", ";
        out += std::to_string(id);
    }
    out += ']';
}

// Consumes exactly one value. The bytes carry no type of their own, so a wrong tag or a partly
// read value would shift everything after it. A change to an encoding here has to be matched in
// ValueCodec::Skip.
void Value(std::string& out, ByteReader& reader, TypeTag tag, std::uint32_t objectCount) {
    switch (tag) {
        case TypeTag::Bool:
            out += ValueCodec::ReadBool(reader) ? "true" : "false";
            return;
        case TypeTag::Int32:
            out += std::to_string(reader.ZigZag());
            return;
        case TypeTag::Float32:
            Number(out, reader.Float());
            return;
        case TypeTag::DateTime: {
            const DateTime value = ValueCodec::ReadDateTime(reader);
            out += "{\"date\": ";
            Quoted(out, value.ToIsoString());
            out += ", \"kind\": \"";
            out += KindName(value.Kind());
            out += "\", \"ticks\": " + std::to_string(value.Ticks()) + "}";
            return;
        }
        case TypeTag::Object:
        // Both tags are stored as one id and differ only in the key written: id 5 as Object gives
        // {"object": 5}, id 0 as Reference gives {"ref": null}.
        case TypeTag::Reference: {
            const std::uint32_t id = ValueCodec::ReadId(reader, objectCount);
            out += tag == TypeTag::Object ? "{\"object\": " : "{\"ref\": ";
            out += id == 0 ? std::string("null") : std::to_string(id);
            out += '}';
            return;
        }
        case TypeTag::ObjectList:
        case TypeTag::SharedList:
            out += tag == TypeTag::ObjectList ? "{\"objects\": " : "{\"shared\": ";
            Ids(out, reader, objectCount);
            out += '}';
            return;
        // Written as a bare array, since these are plain numbers and not ids: [4, -1].
        case TypeTag::Int32List: {
            const std::uint32_t count = reader.Count(1, "list element");
            out += '[';
            for (std::uint32_t i = 0; i < count; ++i) {
                if (i > 0)
                    out += ", ";
                out += std::to_string(reader.ZigZag());
            }
            out += ']';
            return;
        }
    }
    // Reached only for a tag outside the cases above, as each of them returns.
    reader.Fail("unknown type tag");
}

// A whole number field of the root object, looked for while the file is read.
struct RootProbe {
    std::string_view className;
    std::string_view fieldName;
    std::optional<std::int64_t> found;
};

// Reads the whole file as the reader checks it, writing the JSON when there
// is somewhere to write it and filling the probe when there is one.
void Walk(std::string_view file, const Limits& limits, std::string* json, RootProbe* probe) {
    std::string scratch;
    const FileEnvelope::Opened opened = FileEnvelope::Open(file, limits);
    ByteReader reader(opened.body);
    const ClassTable table = ClassTable::Read(reader, limits);
    std::string& out = json != nullptr ? *json : scratch;
    out += "{\n  \"format\": " + std::to_string(opened.version) + ",\n  \"classes\": [";
    for (std::size_t c = 0; c < table.Size(); ++c) {
        out += c == 0 ? "\n    {\"name\": " : ",\n    {\"name\": ";
        Quoted(out, table.At(c).name);
        out += ", \"fields\": [";
        bool first = true;
        for (const auto& field : table.FieldsOf(c)) {
            out += first ? "{\"name\": " : ", {\"name\": ";
            first = false;
            Quoted(out, field.name);
            out += ", \"type\": ";
            Quoted(out, TagName(field.tag));
            out += '}';
        }
        out += "]}";
    }
    out += "\n  ],\n  \"objects\": [";
    if (json == nullptr)
        out.clear();

    const std::uint32_t objectCount = reader.Count(2, "object");
    if (objectCount == 0)
        reader.Fail("the file holds no objects");
    if (objectCount > limits.maxObjects)
        reader.Fail("the file holds " + std::to_string(objectCount) + " objects, more than " +
                    std::to_string(limits.maxObjects));
    for (std::uint32_t i = 0; i < objectCount; ++i) {
        const std::uint32_t id = reader.Varint();
        if (id != i + 1)
            reader.Fail("object " + std::to_string(i + 1) + " is stored with the id " +
                        std::to_string(id));
        const std::uint32_t classIndex = reader.Varint();
        if (classIndex >= table.Size())
            reader.Fail("object " + std::to_string(id) + " has the class index " +
                        std::to_string(classIndex) + ", but there are " +
                        std::to_string(table.Size()) + " classes");
        out += i == 0 ? "\n    {\"id\": " : ",\n    {\"id\": ";
        out += std::to_string(id) + ", \"class\": ";
        Quoted(out, table.At(classIndex).name);
        out += ", \"fields\": {";
        bool first = true;
        const bool probed =
            probe != nullptr && i == 0 && table.At(classIndex).name == probe->className;
        for (const auto& field : table.FieldsOf(classIndex)) {
            out += first ? "\n      " : ",\n      ";
            first = false;
            Quoted(out, field.name);
            out += ": ";
            if (probed && field.tag == TypeTag::Int32 && field.name == probe->fieldName) {
                const std::int32_t value = reader.ZigZag();
                probe->found = value;
                out += std::to_string(value);
            } else {
                Value(out, reader, field.tag, objectCount);
            }
            // Probing, nothing is kept.
            if (json == nullptr)
                out.clear();
        }
        out += first ? "}}" : "\n    }}";
    }
    if (!reader.AtEnd())
        reader.Fail("the body goes on for " + ByteCount(reader.Remaining()) +
                    " after the last object");
    out += "\n  ]\n}\n";
}

}  // namespace

bool SaveDump::ToJson(std::string_view file, std::string& json, std::string& error,
                      const Limits& limits) {
    try {
        std::string out;
        Walk(file, limits, &out, nullptr);
        json = std::move(out);
        return true;
    } catch (const FormatError& failure) {
        error = failure.what();
    } catch (const std::bad_alloc&) {
        error = "not enough memory to read the file";
    }
    return false;
}

}  // namespace Tarvic::Platform::Serialization

namespace Tarvic::Platform::Serialization {

std::optional<std::int64_t> SaveDump::RootInt(std::string_view file, std::string_view className,
                                              std::string_view fieldName, const Limits& limits) {
    RootProbe probe{className, fieldName, std::nullopt};
    try {
        Walk(file, limits, nullptr, &probe);
    } catch (const FormatError&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    return probe.found;
}

}  // namespace Tarvic::Platform::Serialization
