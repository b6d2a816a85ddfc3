#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Tarvic::Platform {

// Every global that lives in memory for one run (a singleton's slot, a static
// event, the game model's slot, a module's own statics) registers itself here
// where it is defined, with how to put it back as a new process has it and how
// to tell that it is so. Reset puts them all back: what a quit or a relaunch
// does after the scene is gone, and what tests do between cases. The platform
// services (clock, random source, data directory, settings file) belong to the
// device and are not in here.
//
//   PopulationManager* PopulationManager::instance = nullptr;
//   static const bool registered =
//       Platform::ProcessState::RegisterSlot("PopulationManager::instance",
//                                            PopulationManager::instance);
class ProcessState {
public:
    ProcessState() = delete;

    // Returns true, so that it can initialise a static where the global is.
    static bool Register(std::string name, std::function<void()> reset,
                         std::function<bool()> isFresh);

    // A raw pointer slot, emptied.
    template <typename T>
    static bool RegisterSlot(std::string name, T*& slot) {
        return Register(
            std::move(name), [&slot] { slot = nullptr; }, [&slot] { return slot == nullptr; });
    }
    // An owning pointer (unique or shared), released.
    template <typename P>
    static bool RegisterOwner(std::string name, P& owner) {
        return Register(
            std::move(name), [&owner] { owner.reset(); }, [&owner] { return owner == nullptr; });
    }
    // A static event, its handlers dropped.
    template <typename E>
    static bool RegisterEvent(std::string name, E& event) {
        return Register(
            std::move(name), [&event] { event.Clear(); },
            [&event] { return !event.HasSubscribers(); });
    }

    // Every registered reset, in the order registered.
    static void Reset();
    // The names of the globals that are not as a new process has them.
    static std::vector<std::string> NotFresh();
    static std::vector<std::string> Names();
};

}  // namespace Tarvic::Platform
