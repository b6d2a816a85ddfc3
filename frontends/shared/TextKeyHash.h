#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace Tarvic::Frontends::Shared {

// The hash of a key made of a text and a few numbers, alike whether the key
// holds the text or views it: a table keyed so (with std::equal_to<>) is
// looked up by a view, with no copy of the text. Hashed once and compared
// once, where an ordered map compares the text at every step down its tree
// (a byte at a time in the browser's build).
struct TextKeyHash {
    using is_transparent = void;

    template <typename... Numbers>
    std::size_t operator()(const std::tuple<std::string_view, Numbers...>& key) const {
        return Hash(key, std::index_sequence_for<Numbers...>{});
    }
    template <typename... Numbers>
    std::size_t operator()(const std::tuple<std::string, Numbers...>& key) const {
        return Hash(key, std::index_sequence_for<Numbers...>{});
    }

private:
    template <typename Key, std::size_t... I>
    static std::size_t Hash(const Key& key, std::index_sequence<I...>) {
        std::size_t hash = std::hash<std::string_view>{}(std::string_view(std::get<0>(key)));
        ((hash ^=
          static_cast<std::size_t>(std::get<I + 1>(key)) + 0x9e3779b9u + (hash << 6) + (hash >> 2)),
         ...);
        return hash;
    }
};

}  // namespace Tarvic::Frontends::Shared
