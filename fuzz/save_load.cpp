// The save loader on arbitrary bytes: the game's reader, the generic reader
// with a self-referential class, and the inspector's dump must never crash,
// and must agree on what is well formed.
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
#include "platform/serialization/SaveDump.h"

using namespace Tarvic;

namespace {

void Check(std::string_view bytes) {
    std::string error;
    const auto model = Core::Model::GameModelStorage::Deserialize(bytes, &error);
    if (!model && error.empty())
        __builtin_trap();

    const auto node = Platform::Serialization::ObjectGraph::Read<Fuzz::Node>(bytes);
    if (!node.root && node.error.empty())
        __builtin_trap();

    // What a reader takes, the dump shows.
    std::string json;
    const bool dumped = Platform::Serialization::SaveDump::ToJson(bytes, json, error);
    if ((model || node.root) && !dumped)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::AsIsAndResealed(std::string_view(reinterpret_cast<const char*>(data), size), Check);
    return 0;
}
