// tarvic-save: looks into save files, for players, modders and tests.
//   tarvic-save dump FILE    the file's graph as JSON on standard output
//   tarvic-save check FILE   whether the game would load the file, and why not
// Exit codes: 0 done / would load, 1 the file is refused, 2 bad command line.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/serialization/Format.h"
#include "platform/serialization/SaveDump.h"

namespace {

using namespace Tarvic;

constexpr const char* UsageText =
    "usage: tarvic-save dump FILE    print the save's graph as JSON\n"
    "       tarvic-save check FILE   say whether the game would load it\n"
    "       tarvic-save --help\n"
    "Exit status: 0 done (check: the game would load it), 1 the file is refused,\n"
    "2 a bad command line.\n";

int Usage() {
    std::fputs(UsageText, stderr);
    return 2;
}

int Dump(const std::string& file) {
    std::string error;
    const auto bytes =
        Platform::Files::ReadFile(file, Platform::Serialization::Limits{}.maxFileSize, &error);
    std::string json;
    if (bytes && Platform::Serialization::SaveDump::ToJson(*bytes, json, error)) {
        std::fwrite(json.data(), 1, json.size(), stdout);
        return 0;
    }
    std::fprintf(stderr, "tarvic-save: %s: %s\n", file.c_str(), error.c_str());
    return 1;
}

int Check(const std::string& file) {
    // Repairs that the after-load step makes are logged; show them.
    Platform::Log::AddSink(std::make_shared<Platform::StderrLogSink>());
    std::string error;
    const auto model = Core::Model::GameModelStorage::ReadFile(file, &error);
    if (!model) {
        std::printf("%s: the game would not load it: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    std::printf(
        "%s: the game would load it: model version %d, %zu technologies, %zu buildings, %zu "
        "activities, %zu active events, population %g\n",
        file.c_str(), model->Version(), model->GetTechnologies().size(),
        model->GetBuildings().size(), model->GetActivities().size(), model->ActiveEvents().size(),
        static_cast<double>(model->Population()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(UsageText, stdout);
        return 0;
    }
    if (argc != 3)
        return Usage();
    const std::string_view command = argv[1];
    try {
        if (command == "dump")
            return Dump(argv[2]);
        if (command == "check")
            return Check(argv[2]);
    } catch (const std::exception& error) {
        // A fault of the reader, not of the file; the fuzzers hunt these.
        std::fprintf(stderr, "tarvic-save: %s: the reader failed: %s\n", argv[2], error.what());
        return 1;
    }
    return Usage();
}
