/*
 * Carries named text calls both ways between the module and the page's script. Add, Remove and
 * Call share one process-wide map of hooks; tarvic_call looks a hook up through Call and hands its
 * answer out as a C string, while Page goes the other way and takes over the C string it receives.
 * No answer is nullopt on the C++ side and null on the C side, so an empty answer stays distinct
 * from none.
 */
#include "frontends/web/Bridge.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <utility>

#include "frontends/web/PageCalls.h"
#include "platform/Log.h"

namespace Tarvic::Frontends::Web {

namespace {

std::map<std::string, Bridge::Hook, std::less<>>& Hooks() {
    // Built on first use, so a hook can be added even during static initialisation.
    static std::map<std::string, Bridge::Hook, std::less<>> hooks;
    return hooks;
}

}  // namespace

void Bridge::Add(std::string name, Hook hook) {
    Hooks()[std::move(name)] = std::move(hook);
}

void Bridge::Remove(const std::string& name) {
    Hooks().erase(name);
}

std::optional<std::string> Bridge::Call(const std::string& name, std::string_view argument) {
    const auto found = Hooks().find(name);
    if (found == Hooks().end())
        return std::nullopt;
    try {
        // The hook runs in place in the map, so it must not remove or replace itself while
        // running.
        return found->second(argument);
    } catch (const std::exception& error) {
        Platform::Log::Error("page: " + name + ": " + error.what());
        return std::nullopt;
    }
}

std::optional<std::string> Bridge::Page(std::string_view name, std::string_view argument) {
    char* answer = tarvic_page_call(std::string(name).c_str(), std::string(argument).c_str());
    if (answer == nullptr)
        return std::nullopt;
    std::string text(answer);
    std::free(answer);
    return text;
}

}  // namespace Tarvic::Frontends::Web

// The page's way in: a malloc'd answer the page frees, or null.
extern "C" __attribute__((used, visibility("default"))) char* tarvic_call(const char* name,
                                                                          const char* argument) {
    const auto answer = Tarvic::Frontends::Web::Bridge::Call(name != nullptr ? name : "",
                                                             argument != nullptr ? argument : "");
    if (!answer)
        return nullptr;
    // The extra byte holds the terminator, so an empty answer still gets a block of its own.
    char* copy = static_cast<char*>(std::malloc(answer->size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, answer->c_str(), answer->size() + 1);
    return copy;
}
