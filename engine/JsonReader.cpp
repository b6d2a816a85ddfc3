/*
 * Checks and converts values of a parsed JSON document, turning each mismatch into a JsonError
 * that carries the path walked so far. Member and Item make a child reader with a longer path, and
 * the typed getters test the value before converting it. Failures in these checks go through Fail,
 * which puts the path in front of the problem. Read and the ForEach methods hand such child
 * readers to callbacks, so nested tables report full paths without extra work by the caller.
 */
#include "engine/JsonReader.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace Tarvic::Engine {

namespace {

// Ten significant digits without trailing zeros, so a limit of 1e7 reads "10000000" and 0.5 reads
// "0.5" in the message.
std::string Format(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", number);
    return text;
}

std::string Range(double min, double max) {
    return "from " + Format(min) + " to " + Format(max);
}

}  // namespace

// The library's exception is translated here, so that a caller has to catch only JsonError for
// malformed text.
nlohmann::json JsonReader::Parse(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw JsonError(std::string("not valid JSON: ") + error.what());
    }
}

bool JsonReader::IsComment(std::string_view key) {
    return key.starts_with('_');
}

JsonReader::JsonReader(const nlohmann::json& value, std::string path)
    : value_(&value), path_(std::move(path)) {}

void JsonReader::Fail(std::string_view problem) const {
    if (path_.empty())
        throw JsonError(std::string(problem));
    std::string what = path_;
    what.append(": ").append(problem);
    throw JsonError(what);
}

// At the document itself the path is empty and no dot is added: "size" stays "size", while under
// "layout" it becomes "layout.size".
std::string JsonReader::Below(std::string_view key) const {
    std::string path = path_;
    if (!path.empty())
        path += '.';
    return path.append(key);
}

bool JsonReader::IsObject() const {
    return value_->is_object();
}

bool JsonReader::IsString() const {
    return value_->is_string();
}

bool JsonReader::IsNumber() const {
    return value_->is_number();
}

bool JsonReader::IsBoolean() const {
    return value_->is_boolean();
}

bool JsonReader::IsList(std::size_t size) const {
    return value_->is_array() && value_->size() == size;
}

float JsonReader::Number(double min, double max) const {
    if (!value_->is_number())
        Fail("must be a number");
    const double number = value_->get<double>();
    // Written as a negated "inside" test because every comparison with NaN is false, so NaN fails
    // here too.
    if (!(number >= min && number <= max))
        Fail("must be " + Range(min, max));
    return static_cast<float>(number);
}

// Goes through double, so 3.0 is accepted and 3.5 is not. The range is checked before the cast,
// which keeps the conversion to int within what an int can hold.
int JsonReader::WholeNumber(int min, int max) const {
    const std::string wanted = "must be a whole number " + Range(min, max);
    if (!value_->is_number())
        Fail(wanted);
    const double number = value_->get<double>();
    if (!(number >= min && number <= max) || number != std::floor(number))
        Fail(wanted);
    return static_cast<int>(number);
}

bool JsonReader::Boolean() const {
    if (!value_->is_boolean())
        Fail("must be true or false");
    return value_->get<bool>();
}

// The reference points into the document, so it lasts only as long as that string does.
const std::string& JsonReader::String() const {
    if (!value_->is_string())
        Fail("must be a string");
    return value_->get_ref<const std::string&>();
}

Vec2 JsonReader::Pair(double min, double max) const {
    // The length is checked first, since Item on a shorter list would raise the library's
    // exception instead of a JsonError.
    if (!IsList(2))
        Fail("must be [x, y]");
    return {Item(0).Number(min, max), Item(1).Number(min, max)};
}

const JsonReader& JsonReader::Object() const {
    if (!value_->is_object())
        Fail("must be an object");
    return *this;
}

bool JsonReader::Has(std::string_view key) const {
    return value_->is_object() && value_->contains(key);
}

JsonReader JsonReader::Member(std::string_view key) const {
    Object();
    const auto it = value_->find(key);
    if (it == value_->end())
        Fail("needs \"" + std::string(key) + "\"");
    return JsonReader(*it, Below(key));
}

// An index past the end throws from at(), without a path; Pair and ForEachItem check the value
// before they come here.
JsonReader JsonReader::Item(std::size_t index) const {
    return JsonReader(value_->at(index), path_ + "[" + std::to_string(index) + "]");
}

void JsonReader::Read(std::span<const Field> fields) const {
    Object();
    // Every key is checked before any is read: a misspelt one is reported
    // as such, whatever else is wrong.
    for (const auto& [key, unused] : value_->items()) {
        bool known = IsComment(key);
        for (const Field& field : fields)
            known = known || key == field.key;
        // The reader made here exists only for its path, so the error names the key ("layout.siez:
        // unknown key") and not the object around it.
        if (!known)
            JsonReader(*value_, Below(key)).Fail("unknown key");
    }
    // A key that is absent never calls its setter, so the target keeps whatever value it had
    // before.
    for (const Field& field : fields) {
        const auto it = value_->find(field.key);
        if (it != value_->end())
            field.read(JsonReader(*it, Below(field.key)));
    }
}

void JsonReader::ForEachMember(
    const std::function<void(const std::string&, const JsonReader&)>& read) const {
    Object();
    // The library's default object type sorts its keys, so members arrive in key order and not in
    // the order of the file.
    for (const auto& [key, value] : value_->items()) {
        if (!IsComment(key))
            read(key, JsonReader(value, Below(key)));
    }
}

void JsonReader::ForEachItem(std::string_view what,
                             const std::function<void(const JsonReader&)>& read) const {
    if (!value_->is_array())
        Fail("must be a list of " + std::string(what));
    for (std::size_t i = 0; i < value_->size(); ++i)
        read(Item(i));
}

}  // namespace Tarvic::Engine
