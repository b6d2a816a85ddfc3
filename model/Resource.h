#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Assets.h"

namespace Tarvic::Core::Model {

// One kind of resource the tribe gathers.
class Resource {
public:
    enum class ResourceLabel : std::int32_t {
        wood = 0,
        stone = 1,
        flint = 2,
        copperOre = 3,
        bones = 4,
        skin = 5,
    };

    explicit Resource(ResourceLabel resourceLabel) : label(resourceLabel) {}
    // The save file reader builds records empty and then fills their fields.
    Resource() = default;

    ResourceLabel Label() const { return label; }
    // Text of "resource_<label>_name".
    std::string Name() const;
    // Picture "Sprites/GameElements/Resource/<label>".
    Platform::Picture Image() const;

    static constexpr std::string_view StoredClassName = "Resource";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("label", label);
    }

private:
    ResourceLabel label = ResourceLabel::wood;
};

}  // namespace Tarvic::Core::Model
