#include "platform/ProcessState.h"

#include <utility>

namespace Tarvic::Platform {

namespace {

struct Global {
    std::string name;
    std::function<void()> reset;
    std::function<bool()> isFresh;
};

// Built on first use: registrations run while statics are being initialised.
std::vector<Global>& Globals() {
    static std::vector<Global> globals;
    return globals;
}

}  // namespace

bool ProcessState::Register(std::string name, std::function<void()> reset,
                            std::function<bool()> isFresh) {
    Globals().push_back(Global{std::move(name), std::move(reset), std::move(isFresh)});
    return true;
}

void ProcessState::Reset() {
    for (const Global& global : Globals())
        global.reset();
}

std::vector<std::string> ProcessState::NotFresh() {
    std::vector<std::string> names;
    for (const Global& global : Globals()) {
        if (!global.isFresh())
            names.push_back(global.name);
    }
    return names;
}

std::vector<std::string> ProcessState::Names() {
    std::vector<std::string> names;
    for (const Global& global : Globals())
        names.push_back(global.name);
    return names;
}

}  // namespace Tarvic::Platform
