// tarvic-save: looks into save files and carries games, for players, modders
// and tests.
//   tarvic-save dump FILE      the file's graph as JSON on standard output
//   tarvic-save check FILE     whether the game would load the file (a save, or
//                              an export checked as an import), and why not
//   tarvic-save export FILE    the game of the data directory as one portable file
//   tarvic-save export --text  the same as base64 text on standard output
//   tarvic-save import FILE    that game instead of the current one, which is
//                              kept as a dated copy in the data directory
//   tarvic-save import --text  the text form, from standard input
// Exit codes: 0 done / would load, 1 the file is refused or cannot be
// written, 2 bad command line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SaveTransfer.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "platform/Base64.h"
#include "platform/CommandLine.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/GameLock.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/serialization/Format.h"
#include "platform/serialization/SaveDump.h"

namespace {

using namespace Tarvic;
using Core::SaveTransfer;

constexpr const char* UsageText =
    "usage: tarvic-save dump FILE            print the save's graph as JSON\n"
    "       tarvic-save check FILE           say whether the game would load it (a\n"
    "                                        save, or an export file as an import)\n"
    "       tarvic-save [--data-dir DIR] export FILE|--text\n"
    "                                        the game as one portable file, or as\n"
    "                                        base64 text on standard output\n"
    "       tarvic-save [--data-dir DIR] import FILE|--text\n"
    "                                        play that game instead (--text: from\n"
    "                                        standard input); the current one is\n"
    "                                        kept as a dated copy in the data directory\n"
    "The data directory is $XDG_DATA_HOME/tarvic (or ~/.local/share/tarvic) unless\n"
    "--data-dir names another. Close the game before an import.\n"
    "       tarvic-save --help, --version\n";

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

// An export file, checked as an import checks it.
int CheckExport(const std::string& file, const std::string& bytes) {
    const auto checked = SaveTransfer::Check(bytes);
    if (!checked) {
        std::printf("%s: an export file the game would refuse: %s\n", file.c_str(),
                    checked.error.c_str());
        return 1;
    }
    std::printf("%s: an export file the game would import: %s\n", file.c_str(),
                SaveTransfer::Describe(checked).c_str());
    return 0;
}

int Check(const std::string& file) {
    // Repairs that the after-load step makes are logged; show them.
    Platform::Log::AddSink(std::make_shared<Platform::StderrLogSink>());
    std::string error;
    // An export carries a save inside; it is told by its own magic number, or
    // as its base64 text form when it is no save.
    const auto bytes = Platform::Files::ReadFile(file, 16u * 1024u * 1024u, &error);
    if (bytes &&
        std::string_view(*bytes).substr(0, SaveTransfer::Magic.size()) == SaveTransfer::Magic)
        return CheckExport(file, *bytes);
    const auto model = Core::Model::GameModelStorage::ReadFile(file, &error);
    if (!model) {
        if (bytes && SaveTransfer::Check(*bytes))
            return CheckExport(file, *bytes);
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

// Whether `file` would lie directly in the data directory, by whatever path.
bool InDataDirectory(const std::filesystem::path& file) {
    std::error_code failed;
    const auto folder =
        std::filesystem::weakly_canonical(std::filesystem::absolute(file, failed), failed)
            .parent_path();
    const auto data =
        std::filesystem::weakly_canonical(Platform::Services::GetDataDirectory(), failed);
    return !failed && folder == data;
}

int Export(const std::string& target) {
    std::string error;
    const auto package = SaveTransfer::FromDataDirectory(&error);
    if (!package) {
        std::fprintf(stderr, "tarvic-save: nothing to export: %s\n", error.c_str());
        return 1;
    }
    const std::string bytes = SaveTransfer::Encode(*package);
    if (target != "--text" && InDataDirectory(target)) {
        // It would replace the save itself, its backup, or a kept game.
        std::fprintf(stderr,
                     "tarvic-save: %s: that is in the game's data directory, beside its own "
                     "files; export somewhere else\n",
                     target.c_str());
        return 1;
    }
    if (target == "--text") {
        const std::string text = Platform::Base64::Encode(bytes);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!Platform::Files::WriteAtomically(target, bytes, &error)) {
        std::fprintf(stderr, "tarvic-save: %s: %s\n", target.c_str(), error.c_str());
        return 1;
    }
    std::printf("exported the game of %s to %s\n",
                Platform::Services::GetDataDirectory().string().c_str(), target.c_str());
    return 0;
}

int Import(const std::string& source) {
    std::string error;
    std::optional<std::string> bytes;
    if (source == "--text") {
        std::string text((std::istreambuf_iterator<char>(std::cin)),
                         std::istreambuf_iterator<char>());
        bytes = Platform::Base64::Decode(text, &error);
        if (bytes)
            error.clear();
        else
            error = "the text is not an export: " + error;
    } else {
        bytes = Platform::Files::ReadFile(source, 16u * 1024u * 1024u, &error);
    }
    const std::string name = source == "--text" ? "the pasted text" : source;
    if (!bytes) {
        std::fprintf(stderr, "tarvic-save: %s: refused: %s; nothing was changed\n", name.c_str(),
                     error.c_str());
        return 1;
    }
    const auto checked = SaveTransfer::Check(*bytes);
    if (!checked) {
        std::fprintf(stderr, "tarvic-save: %s: refused: %s; nothing was changed\n", name.c_str(),
                     checked.error.c_str());
        return 1;
    }
    const auto installed = SaveTransfer::Install(*checked.package);
    if (!installed.ok) {
        std::fprintf(stderr, "tarvic-save: %s: %s; the current game is as it was\n", name.c_str(),
                     installed.error.c_str());
        return 1;
    }
    std::printf("imported %s (%s)\n", name.c_str(), SaveTransfer::Describe(checked).c_str());
    if (installed.keptCopy)
        std::printf("the game it replaced is kept as %s\nto bring it back: tarvic-save import %s\n",
                    installed.keptCopy->string().c_str(), installed.keptCopy->string().c_str());
    return 0;
}

// export and import work on a data directory: the device's services for it.
int WithDataDirectory(const std::optional<std::filesystem::path>& directory,
                      std::string_view command, const std::string& argument) {
    try {
        Platform::Device::Options options;
        options.dataDirectory = directory;
        // A running game would write its own save over an import: an import
        // holds the game's lock for its run; an export only reads.
        options.holdGameLock = command == "import";
        const Platform::Device device(std::move(options));
        return command == "export" ? Export(argument) : Import(argument);
    } catch (const Platform::GameLock::AlreadyRunning& running) {
        std::fprintf(stderr, "%s\n", running.what());
        return 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tarvic-save: %s\n", failure.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::filesystem::path> directory;
    bool text = false;
    Platform::CommandLine line("tarvic-save", UsageText);
    line.Value("--data-dir", "takes a directory",
               [&](std::string_view named) {
                   directory = std::filesystem::path(named);
                   return !named.empty();
               })
        .Flag("--text", [&] { text = true; })
        .AcceptWords(2);
    if (const auto status = line.Read(argc, argv, std::cout, std::cerr))
        return *status;
    const auto& words = line.Words();
    if (words.empty())
        return line.Fail("no command: dump, check, export or import", std::cerr);
    const std::string& command = words[0];
    const bool carries = command == "export" || command == "import";
    if (!carries && command != "dump" && command != "check")
        return line.Fail("unknown command " + command, std::cerr);
    if (text && !carries)
        return line.Fail("--text goes with export and import", std::cerr);
    if (directory && !carries)
        return line.Fail("--data-dir goes with export and import", std::cerr);
    if (words.size() != (text ? 1u : 2u))
        return line.Fail(command + (text ? " --text takes no file" : " takes a FILE"), std::cerr);
    const std::string argument = text ? std::string("--text") : words[1];
    try {
        if (command == "dump")
            return Dump(argument);
        if (command == "check")
            return Check(argument);
    } catch (const std::exception& error) {
        // A fault of the reader, not of the file; the fuzzers hunt these.
        std::fprintf(stderr, "tarvic-save: %s: the reader failed: %s\n", argument.c_str(),
                     error.what());
        return 1;
    }
    return WithDataDirectory(directory, command, argument);
}
