#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"
#include "platform/serialization/FormatError.h"
#include "platform/serialization/StreamingContext.h"

// Small stored classes with every kind of field the serializer knows: owned
// lists and objects, a back pointer (a cycle), shared objects, enums, floats,
// date-times, and a recursive class for nesting.
namespace Tarvic::Testing::Graph {

enum class Color : std::int32_t { red = 0, green = 1, blue = 2 };

struct Leaf {
    int value = 0;
    // Not zero when constructed: a missing field must still read as 0.
    float weight = 15.0f;

    // Counts after-load steps over all leaves.
    static inline int steps = 0;
    void CountStep(const Platform::Serialization::StreamingContext&) { ++steps; }
    // An after-load step that refuses the file, or fails as a bug would.
    void RefuseStep(const Platform::Serialization::StreamingContext&) {
        throw Platform::Serialization::FormatError("the leaf is withered");
    }
    void FaultyStep(const Platform::Serialization::StreamingContext&) {
        throw std::logic_error("a bug in a step");
    }

    static constexpr std::string_view StoredClassName = "Leaf";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("value", value);
        archive.Field("weight", weight);
    }
};

struct Holder;

struct Item {
    Color color = Color::red;
    bool flag = false;
    Platform::DateTime when;
    std::vector<Color> tags;
    std::unique_ptr<Leaf> leaf = std::make_unique<Leaf>();
    // The holder that lists this item; not owned.
    Holder* holder = nullptr;

    static constexpr std::string_view StoredClassName = "Item";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("color", color);
        archive.Field("flag", flag);
        archive.Field("when", when);
        archive.Field("tags", tags);
        archive.Field("leaf", leaf);
        archive.Field("holder", holder);
    }
};

struct Holder {
    int number = 0;
    std::vector<std::unique_ptr<Item>> items;
    // Any item of the graph, or none.
    Item* favourite = nullptr;

    // What the after-load step saw.
    int afterLoadRuns = 0;
    bool linkedWhenStepRan = false;
    void AfterLoad(const Platform::Serialization::StreamingContext&) {
        ++afterLoadRuns;
        linkedWhenStepRan = true;
        for (const auto& item : items)
            linkedWhenStepRan = linkedWhenStepRan && item && item->holder == this;
    }

    static constexpr std::string_view StoredClassName = "Holder";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("number", number);
        archive.Field("items", items);
        archive.Field("favourite", favourite);
    }
};

struct Event {
    int strength = 0;
    Platform::DateTime start;

    static constexpr std::string_view StoredClassName = "Event";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("strength", strength);
        archive.Field("start", start);
    }
};

struct Root {
    int version = 0;
    std::vector<std::unique_ptr<Holder>> holders;
    std::vector<std::shared_ptr<Event>> events;
    std::unique_ptr<Leaf> single = std::make_unique<Leaf>();
    std::vector<int> numbers;
    float ratio = 0.0f;
    bool done = false;

    static constexpr std::string_view StoredClassName = "Root";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("version", version);
        archive.Field("holders", holders);
        archive.Field("events", events);
        archive.Field("single", single);
        archive.Field("numbers", numbers);
        archive.Field("ratio", ratio);
        archive.Field("done", done);
    }
};

// Owns more of itself: only the depth limit bounds it.
struct Node {
    int level = 0;
    std::vector<std::unique_ptr<Node>> children;

    static constexpr std::string_view StoredClassName = "Node";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("level", level);
        archive.Field("children", children);
    }
};

// A later version of Root, as a newer game would write it: its fields in
// another order, a new scalar, and a list of a class this game does not know.
struct Extra {
    int payload = 0;
    std::unique_ptr<Leaf> leaf = std::make_unique<Leaf>();

    static constexpr std::string_view StoredClassName = "Extra";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("payload", payload);
        archive.Field("leaf", leaf);
    }
};

struct RootV2 {
    int version = 0;
    std::vector<std::unique_ptr<Holder>> holders;
    std::vector<std::unique_ptr<Extra>> extras;
    std::vector<std::shared_ptr<Event>> events;
    std::unique_ptr<Leaf> single = std::make_unique<Leaf>();
    // A known class held only by a field this game does not know.
    std::unique_ptr<Leaf> spare = std::make_unique<Leaf>();
    int bonus = 0;
    float ratio = 0.0f;

    static constexpr std::string_view StoredClassName = "Root";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("bonus", bonus);
        archive.Field("ratio", ratio);
        archive.Field("extras", extras);
        archive.Field("single", single);
        archive.Field("spare", spare);
        archive.Field("events", events);
        archive.Field("holders", holders);
        archive.Field("version", version);
    }
};

}  // namespace Tarvic::Testing::Graph
