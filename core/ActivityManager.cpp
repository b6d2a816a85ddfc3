#include "core/ActivityManager.h"

#include <string>

#include "core/GlobalRepository.h"
#include "engine/SceneObject.h"
#include "engine/Singleton.h"
#include "model/Activity.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "platform/Log.h"
#include "platform/ProcessState.h"
#include "platform/Services.h"

namespace Tarvic::Core {

ActivityManager* ActivityManager::instance = nullptr;

namespace {
[[maybe_unused]] const bool instanceRegistered = Tarvic::Platform::ProcessState::RegisterSlot(
    "ActivityManager::instance", ActivityManager::instance);
}  // namespace

void ActivityManager::OnCreate() {
    if (!Engine::ClaimInstance(instance, *this)) {
        isDuplicate = true;
        return;
    }
    Init();
    Owner().KeepAcrossSceneLoads();
}

void ActivityManager::OnDestroy() {
    Engine::ReleaseInstance(instance, *this);
}

void ActivityManager::Init() {
    lastTick = Platform::Now();
}

void ActivityManager::OnFrame() {
    if (isDuplicate)
        return;
    // A multiplier of 4 shortens the period from 1000 ms to 250 ms.
    const float period = 1000.0f / GlobalRepository::testSpeedMultiplyer;
    if (Platform::ElapsedBetween(lastTick, Platform::Now()).TotalMilliseconds() <
        static_cast<double>(period))
        return;
    // Restarting from now means a frame that comes five periods late still adds a single point.
    lastTick = Platform::Now();
    auto& model = *GlobalRepository::GameModel;
    for (Model::Activity* activity :
         model.GetActivities(Model::Activity::ActivityStatus::inProgress)) {
        Platform::Log::Debug("activity step: " +
                             std::string(Model::Labels::Name(activity->Label())));
        activity->SetProcessPointsCurrent(activity->ProcessPointsCurrent() + 1.0f);
        if (activity->ProcessPointsTotal() <= activity->ProcessPointsCurrent()) {
            activity->FinishActivity();
            model.UpdateStatuses();
        }
    }
}

}  // namespace Tarvic::Core
