#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/Requirements.h"
#include "model/Resource.h"
#include "platform/serialization/StreamingContext.h"

namespace Tarvic::Core::Model {

// One possible loot entry of an activity.
class BucketItem {
public:
    // Note the order: the reverse of the other statuses.
    enum class BucketItemStatus : std::int32_t {
        active = 0,
        inactive = 1,
    };

    BucketItem() = default;
    explicit BucketItem(Platform::Serialization::FromFile) : requirements(nullptr) {}

    Resource::ResourceLabel resource = Resource::ResourceLabel::wood;
    int amount = 0;
    BucketItemStatus status = BucketItemStatus::active;
    std::unique_ptr<Model::Requirements> requirements = std::make_unique<Model::Requirements>();

    static constexpr std::string_view StoredClassName = "BucketItem";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("resource", resource);
        archive.Field("amount", amount);
        archive.Field("status", status);
        archive.Field("requirements", requirements);
    }
};

}  // namespace Tarvic::Core::Model
