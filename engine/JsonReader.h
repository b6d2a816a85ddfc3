#pragma once

#include <functional>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Geometry.h"

namespace Tarvic::Engine {

// A value of a data file that is wrong; what() is "<path>: <problem>", or the
// problem alone for the document itself.
class JsonError : public std::runtime_error {
public:
    explicit JsonError(const std::string& what) : std::runtime_error(what) {}
};

// How the game's JSON data files (templates, the style, the window's keys)
// are read, with one set of rules and one wording:
//   - a failure is a JsonError naming the place: "children[2].layout.size[0]: must be a number";
//   - keys starting with "_" are comments, in every object;
//   - an object read through a table of fields may hold those keys only;
//   - numbers are finite and within a range (by default +-Limit).
// A reader is a view of one value and its path; the document must outlive it.
//
//   reader.Read({
//       {"size", [&](const JsonReader& value) { def.size = value.Pair(); }},
//       {"clip", [&](const JsonReader& value) { def.clip = value.Boolean(); }},
//   });
class JsonReader {
public:
    using Setter = std::function<void(const JsonReader&)>;
    struct Field {
        std::string_view key;
        Setter read;
    };

    // Larger numbers in a layout file are taken for a mistake.
    static constexpr double Limit = 1e7;

    // The document, or a JsonError "not valid JSON: ...".
    static nlohmann::json Parse(std::string_view text);
    static bool IsComment(std::string_view key);

    // `path` names the value in errors; empty for a document.
    explicit JsonReader(const nlohmann::json& value, std::string path = {});

    const nlohmann::json& Json() const { return *value_; }
    const std::string& Path() const { return path_; }
    [[noreturn]] void Fail(std::string_view problem) const;
    // This value under another path (a place annotated with an element's name).
    JsonReader WithPath(std::string path) const { return JsonReader(*value_, std::move(path)); }

    bool IsObject() const;
    bool IsString() const;
    bool IsNumber() const;
    bool IsBoolean() const;
    // A list of that many items.
    bool IsList(std::size_t size) const;

    float Number(double min = -Limit, double max = Limit) const;
    int WholeNumber(int min, int max) const;
    bool Boolean() const;
    const std::string& String() const;
    // [x, y], each within the range.
    Vec2 Pair(double min = -Limit, double max = Limit) const;
    // The value of the name given, from a table of names: "left", "center", ...
    template <typename T>
    const T& Choice(std::span<const std::pair<std::string_view, T>> choices) const {
        const std::string& name = String();
        std::string names;
        for (const auto& [candidate, value] : choices) {
            if (name == candidate)
                return value;
            names += (names.empty() ? "" : ", ") + std::string(candidate);
        }
        Fail("must be one of " + names);
    }
    template <typename T>
    T Choice(std::initializer_list<std::pair<std::string_view, T>> choices) const {
        return Choice(std::span(choices.begin(), choices.size()));
    }

    // "must be an object" unless it is one.
    const JsonReader& Object() const;
    bool Has(std::string_view key) const;
    // The member, which must be there.
    JsonReader Member(std::string_view key) const;
    JsonReader Item(std::size_t index) const;

    // An object with no keys but those of the table (and comments); each one
    // present is read by its setter, in the order of the table (so that a
    // style or preset listed first is overridden by the keys after it).
    void Read(std::span<const Field> fields) const;
    void Read(std::initializer_list<Field> fields) const {
        Read(std::span(fields.begin(), fields.size()));
    }
    // Every member but the comments, of an object whose keys are names
    // (palette colours, data values).
    void ForEachMember(
        const std::function<void(const std::string&, const JsonReader&)>& read) const;
    // Every item of a list; "must be a list of <what>" when it is not one.
    void ForEachItem(std::string_view what,
                     const std::function<void(const JsonReader&)>& read) const;

private:
    std::string Below(std::string_view key) const;

    const nlohmann::json* value_;
    std::string path_;
};

}  // namespace Tarvic::Engine
