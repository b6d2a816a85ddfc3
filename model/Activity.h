#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/BucketItem.h"
#include "model/Requirements.h"
#include "model/ResourceInventory.h"
#include "platform/Assets.h"

namespace Tarvic::Core::Model {

// A gathering trip: runs for a fixed number of points, then offers three loot
// items of which the player collects one; it can run again without limit.
class Activity {
public:
    enum class ActivityLabel : std::int32_t {
        forestGathering = 0,
        stoneGathering = 1,
        hunting = 2,
        livestock = 3,
        agriculture = 4,
        mining = 5,
    };
    enum class ActivityStatus : std::int32_t {
        inactive = 0,
        active = 1,
        inProgress = 2,
        finished = 3,
    };
    using ResourceInventoryItem = ResourceInventory::ResourceInventoryItem;

    Activity() = default;
    explicit Activity(Platform::Serialization::FromFile) : requirements(nullptr) {}
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

    float ProcessPointsTotal() const { return processPointsTotal; }
    void SetProcessPointsTotal(float value) { processPointsTotal = value; }
    float ProcessPointsCurrent() const { return processPointsCurrent; }
    void SetProcessPointsCurrent(float value) { processPointsCurrent = value; }
    ActivityStatus Status() const { return status; }
    void SetStatus(ActivityStatus value) { status = value; }
    const Model::Requirements& Requirements() const { return *requirements; }
    Model::Requirements& Requirements() { return *requirements; }
    void SetRequirements(std::unique_ptr<Model::Requirements> value);
    ActivityLabel Label() const { return label; }
    void SetLabel(ActivityLabel value) { label = value; }
    const std::vector<std::unique_ptr<BucketItem>>& Bucket() const { return bucket; }

    Platform::Picture Image() const;
    Platform::Picture ListImage() const;
    Platform::Picture Background() const;
    std::string Name() const;
    std::string Description() const;
    std::string PlaceName() const;
    std::string ActionTitle() const;

    // An `active` item with an empty requirement set.
    Activity& AddBucketItem(Resource::ResourceLabel resource, int amount);
    // An `inactive` item gated by the given requirements.
    Activity& AddBucketItem(Resource::ResourceLabel resource, int amount,
                            std::unique_ptr<Model::Requirements> itemRequirements);
    Activity& UpdateBucketItem();
    // The loot of the last finished run, not yet collected.
    const std::vector<std::unique_ptr<ResourceInventoryItem>>& GetLoot() const {
        return currentLootList;
    }
    std::vector<BucketItem*> GetActiveBucket() const;

    void UpdateStatus();
    void StartActivity();
    void FinishActivity();
    // Three items drawn from the active bucket; empty when nothing can drop.
    std::vector<std::unique_ptr<ResourceInventoryItem>> GenerateLoot() const;
    // Pays the picked item into the stock and makes the activity ready again.
    void CollectLoot(const ResourceInventoryItem& model);

    static constexpr std::string_view StoredClassName = "Activity";
    template <typename Archive>
    void StoredFields(Archive& archive) {
        archive.Field("processPointsTotal", processPointsTotal);
        archive.Field("processPointsCurrent", processPointsCurrent);
        archive.Field("status", status);
        archive.Field("requirements", requirements);
        archive.Field("label", label);
        archive.Field("bucket", bucket);
        archive.Field("currentLootList", currentLootList);
    }

private:
    static int GetLootItemAmount(const BucketItem& item);
    void MarkNew();

    float processPointsTotal = 15.0f;
    float processPointsCurrent = 0.0f;
    ActivityStatus status = ActivityStatus::inactive;
    std::unique_ptr<Model::Requirements> requirements = std::make_unique<Model::Requirements>();
    ActivityLabel label = ActivityLabel::forestGathering;
    std::vector<std::unique_ptr<BucketItem>> bucket;
    std::vector<std::unique_ptr<ResourceInventoryItem>> currentLootList;
};

}  // namespace Tarvic::Core::Model
