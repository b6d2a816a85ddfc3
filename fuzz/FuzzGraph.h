#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"

// A class that can own, share and point at more of itself, so that the
// fuzzers reach the cycle, sharing and depth checks that the game's own
// classes cannot form.
namespace Tarvic::Fuzz {

struct Tip {
    int value = 0;

    static constexpr std::string_view StoredClassName = "Tip";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("value", value);
    }
};

struct Node {
    int level = 0;
    bool flag = false;
    float weight = 0.0f;
    Platform::DateTime when;
    std::vector<int> tags;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::shared_ptr<Node>> shared;
    // Never null, as the serializer expects of owned objects.
    std::unique_ptr<Tip> tip = std::make_unique<Tip>();
    Node* parent = nullptr;

    static constexpr std::string_view StoredClassName = "Node";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("level", level);
        archive.Field("flag", flag);
        archive.Field("weight", weight);
        archive.Field("when", when);
        archive.Field("tags", tags);
        archive.Field("children", children);
        archive.Field("shared", shared);
        archive.Field("tip", tip);
        archive.Field("parent", parent);
    }
};

}  // namespace Tarvic::Fuzz
