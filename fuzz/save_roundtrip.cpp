// Load -> save -> load: whatever loads must save again (unless it grew past
// the limits), read back, and save to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzGraph.h"
#include "fuzz/Resealed.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "platform/serialization/FileEnvelope.h"
#include "platform/serialization/ObjectGraph.h"

using namespace Tarvic;
namespace Serialization = Platform::Serialization;

namespace {

// Missing owned objects come back as new ones, so a loaded graph can hold
// more than the file did; only the limits may stop it from being saved.
bool OverLimits(const std::string& error) {
    return error.find("more than") != std::string::npos;
}

template <typename Write, typename Read>
void RoundTrip(const Write& write, const Read& read) {
    const Serialization::WriteResult first = write();
    if (!first.error.empty()) {
        if (!OverLimits(first.error))
            __builtin_trap();
        return;
    }
    const Serialization::WriteResult second = read(first.bytes);
    if (!second.error.empty() || second.bytes != first.bytes)
        __builtin_trap();
}

void Check(std::string_view bytes) {
    using Core::Model::GameModelStorage;

    if (const auto model = GameModelStorage::Deserialize(bytes, nullptr)) {
        RoundTrip([&] { return GameModelStorage::Serialize(*model); },
                  [](const std::string& saved) {
                      std::string error;
                      const auto again = GameModelStorage::Deserialize(saved, &error);
                      if (!again)
                          return Serialization::WriteResult{{}, "reload: " + error};
                      return GameModelStorage::Serialize(*again);
                  });
    }

    const auto node = Serialization::ObjectGraph::Read<Fuzz::Node>(bytes);
    if (node.root) {
        RoundTrip([&] { return Serialization::ObjectGraph::Write(*node.root); },
                  [](const std::string& saved) {
                      const auto again = Serialization::ObjectGraph::Read<Fuzz::Node>(saved);
                      if (!again.root)
                          return Serialization::WriteResult{{}, "reload: " + again.error};
                      return Serialization::ObjectGraph::Write(*again.root);
                  });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::AsIsAndResealed(std::string_view(reinterpret_cast<const char*>(data), size), Check);
    return 0;
}
