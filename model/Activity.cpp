#include "model/Activity.h"

#include <algorithm>

#include "model/CurrentModel.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "model/ModelMath.h"
#include "model/ModelText.h"
#include "model/NewBadge.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "services/AnalyticsReporter.h"

namespace Tarvic::Core::Model {

namespace {

// Writes nothing when there is no current model, so it can be called at any point of the cycle.
void LogWoodStock(std::string_view prefix) {
    if (GameModel* model = CurrentModel()) {
        const int wood = model->ResourceInventory().GetAmount(Resource::ResourceLabel::wood);
        Platform::Log::Debug(std::string(prefix) + std::to_string(wood));
    }
}

}  // namespace

// A null value becomes an empty set, because Requirements() and UpdateStatus dereference the
// pointer without a check.
void Activity::SetRequirements(std::unique_ptr<Model::Requirements> value) {
    requirements = value ? std::move(value) : std::make_unique<Model::Requirements>();
}

Platform::Picture Activity::Image() const {
    return Platform::Services::GetAssets().LoadPicture(
        Labels::Compose("Sprites/GameElements/Activity/CardImage/", label));
}

Platform::Picture Activity::ListImage() const {
    return Platform::Services::GetAssets().LoadPicture(
        Labels::Compose("Sprites/GameElements/Activity/ListImage/", label));
}

// Unlike the two pictures above, this one sits directly in the Activity folder and is told apart
// by its suffix.
Platform::Picture Activity::Background() const {
    return Platform::Services::GetAssets().LoadPicture(
        Labels::Compose("Sprites/GameElements/Activity/", label, "_background"));
}

// The text is looked up by a key built from the label at each call, so nothing here has to be
// refreshed or saved.
std::string Activity::Name() const {
    return ModelText::Get(Labels::Compose("activity_", label, "_label"));
}

std::string Activity::Description() const {
    return ModelText::Get(Labels::Compose("activity_", label, "_description"));
}

std::string Activity::PlaceName() const {
    return ModelText::Get(Labels::Compose("activity_", label, "_place_name"));
}

std::string Activity::ActionTitle() const {
    return ModelText::Get(Labels::Compose("activity_", label, "_action_title"));
}

Activity& Activity::AddBucketItem(Resource::ResourceLabel resource, int amount) {
    auto item = std::make_unique<BucketItem>();
    item->resource = resource;
    item->amount = amount;
    item->status = BucketItem::BucketItemStatus::active;
    bucket.push_back(std::move(item));
    return *this;
}

// The item starts locked even when the requirements passed in are null. In that case it keeps the
// set it was constructed with, so UpdateStatus still has something to ask.
Activity& Activity::AddBucketItem(Resource::ResourceLabel resource, int amount,
                                  std::unique_ptr<Model::Requirements> itemRequirements) {
    auto item = std::make_unique<BucketItem>();
    item->resource = resource;
    item->amount = amount;
    item->status = BucketItem::BucketItemStatus::inactive;
    if (itemRequirements)
        item->requirements = std::move(itemRequirements);
    bucket.push_back(std::move(item));
    return *this;
}

Activity& Activity::UpdateBucketItem() {
    return *this;
}

// The pointers stay owned by the bucket. Adding further items does not invalidate them, since the
// vector moves the owning pointers and not the items themselves.
std::vector<BucketItem*> Activity::GetActiveBucket() const {
    std::vector<BucketItem*> result;
    for (const auto& item : bucket) {
        if (item->status == BucketItem::BucketItemStatus::active)
            result.push_back(item.get());
    }
    return result;
}

void Activity::MarkNew() {
    NewBadge::Raise(NewBadge::Activities);
}

void Activity::UpdateStatus() {
    // This step goes first so that a trip opened here can unlock its loot items in the same call.
    // There is no way back to inactive in this method, even if the requirements stop being met.
    if (status == ActivityStatus::inactive && requirements->IsAllRequirementsMet()) {
        status = ActivityStatus::active;
        MarkNew();
    }
    // Loot entries unlock only while the activity is idle and ready, and never lock again.
    if (status == ActivityStatus::active) {
        for (const auto& item : bucket) {
            if (item->status != BucketItem::BucketItemStatus::active &&
                item->requirements->IsAllRequirementsMet()) {
                item->status = BucketItem::BucketItemStatus::active;
            }
        }
    }
}

void Activity::StartActivity() {
    if (status != ActivityStatus::active)
        return;
    processPointsCurrent = 0.0f;
    status = ActivityStatus::inProgress;
    if (GameModel* model = CurrentModel())
        model->NoteChange();
    LogWoodStock("StartActivity wood: ");
}

void Activity::FinishActivity() {
    // The loot is rolled before the status changes, because an empty result must send the trip
    // back to active instead of finished. No badge is set and no event is logged in that case.
    currentLootList = GenerateLoot();
    if (currentLootList.empty()) {
        // Nothing to collect would keep it finished for good; it can run again.
        Platform::Log::Error(
            Labels::Compose("", label, " finished without loot; it is ready to start again"));
        status = ActivityStatus::active;
        return;
    }
    status = ActivityStatus::finished;
    MarkNew();
    const std::string name(Labels::Name(label));
    // Logged twice: once under a name of its own for each activity, once under a common name with
    // the activity as parameter.
    Memdra::Analytics::AnalyticsReporter::LogEvent("activity_finished_" + name);
    Memdra::Analytics::AnalyticsReporter::LogEvent("activities_finished", "label", name);
}

std::vector<std::unique_ptr<Activity::ResourceInventoryItem>> Activity::GenerateLoot() const {
    std::vector<std::unique_ptr<ResourceInventoryItem>> result;
    const std::vector<BucketItem*> pool = GetActiveBucket();
    if (pool.empty()) {
        Platform::Log::Error(Labels::Compose("no loot can drop: no active bucket item in ", label));
        return result;
    }
    auto& random = Platform::Services::GetRandom();
    const int size = static_cast<int>(pool.size());
    // Items are drawn with replacement, so one may come up more than once. With a single active
    // item all three entries come from it, each with its own rolled amount.
    for (int draw = 0; draw < 3; ++draw) {
        const int index = random.Range(0, size);
        // The clamp keeps the index inside the pool whatever the generator returns at its upper
        // bound.
        const BucketItem& item = *pool[static_cast<std::size_t>(std::clamp(index, 0, size - 1))];
        auto loot = std::make_unique<ResourceInventoryItem>();
        loot->label = item.resource;
        loot->amount = GetLootItemAmount(item);
        result.push_back(std::move(loot));
    }
    return result;
}

// Rolls an amount within 20 percent either side of the item's base amount, with both bounds
// shifted by the productivity bonus. For a base of 10 and a productivity of 50 the bonus is 5, so
// the bounds are 13 and 17. Without a current model the productivity counts as 0.
int Activity::GetLootItemAmount(const BucketItem& item) {
    const GameModel* model = CurrentModel();
    // Single-precision floats, in this order: the bounds must match to the unit.
    const float productivity =
        static_cast<float>(model != nullptr ? model->ProductivityModificator() : 0);
    const float amount = static_cast<float>(item.amount);
    // The bonus is rounded on its own before it enters the bounds. A base of 5 at productivity 50
    // gives 2.5, which rounds to the even 2, so the bounds become 6 and 8.
    const float bonus = ModelMath::RoundHalfEvenFloat((productivity / 100.0f) * amount);
    const int low = ModelMath::RoundHalfEven((amount + amount * (-0.2f)) + bonus);
    const int high = ModelMath::RoundHalfEven((amount * 0.2f + amount) + bonus);
    const int value = Platform::Services::GetRandom().Range(low, high);
    // A base amount of 0 or a strongly negative productivity can bring the roll to zero or below;
    // the player then still gets one unit.
    if (value > 0)
        return value;
    Platform::Log::Error("resource amount less than 1");
    return 1;
}

void Activity::CollectLoot(const ResourceInventoryItem& model) {
    if (status != ActivityStatus::finished)
        return;
    // The picked item usually lives in the loot list that is dropped below.
    const Resource::ResourceLabel pickedLabel = model.label;
    const int pickedAmount = model.amount;
    if (GameModel* gameModel = CurrentModel()) {
        gameModel->ResourceInventory().AddResource(pickedLabel, pickedAmount);
        gameModel->History().NoteTrip(pickedLabel, pickedAmount);
    }
    currentLootList.clear();
    status = ActivityStatus::active;
    Platform::Log::Debug("loot list count: " + std::to_string(currentLootList.size()));
    LogWoodStock("wood: ");
}

}  // namespace Tarvic::Core::Model
