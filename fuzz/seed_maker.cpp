// Writes the fuzzers' seed files: real saves of the game at a few stages
// (played by the scripted driver), a save as a game before versions wrote
// it, and graphs of the fuzzers' own self-referential class.
//   fuzz_seed_maker DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/GlobalRepository.h"
#include "frontends/script/Driver.h"
#include "fuzz/FuzzGraph.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "platform/Files.h"
#include "platform/serialization/ObjectGraph.h"

namespace fs = std::filesystem;
using namespace Tarvic;

namespace {

// Being a raw string, it gives the driver one script line per line break, and indentation added
// here would become part of the script.
const char* const midGame = R"(do add wood 5000
do add stone 5000
do add flint 5000
do add bones 5000
do add skin 5000
do research gathering
wait 2m
do research fire
wait 2m
do build bonfire
wait 10m
do upgrade bonfire
wait 20m
do research stoneWorking
do start forestGathering
wait 1m
do event goodOmens
do event hotSummer
do event goodOmens
)";

bool Write(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    std::printf("%s: %zu bytes\n", file.c_str(), bytes.size());
    return static_cast<bool>(out);
}

// Plays a script on a fresh data directory; gives the save it left.
std::string Play(const std::string& script, bool legacy) {
    // The directory has a fixed name, so whatever an interrupted run left there is cleared before
    // the game starts.
    const fs::path directory = fs::temp_directory_path() / "tarvic-seeds";
    fs::remove_all(directory);
    fs::create_directories(directory);
    std::string bytes;
    {
        Frontends::Script::Driver::Options options;
        options.dataDirectory = directory;
        // With the clock and the seed fixed, a script starts from the same state on each run.
        options.clock = *Platform::DateTime::FromParts(2026, 6, 15, 12);
        options.seed = 7;
        Frontends::Script::Driver driver(options);
        std::istringstream in(script);
        std::ostringstream out;
        if (driver.Run(in, out) != 0)
            std::fprintf(stderr, "script failed: %s\n", out.str().c_str());
        if (legacy) {
            // The older layout comes from serialising the model in memory with these class and
            // field pairs left out, so it is done while the driver is still alive.
            Platform::Serialization::WriteOptions old;
            old.omittedFields = {{"GameModel", "version"},
                                 {"GameModel", "populationf"},
                                 {"GameModel", "basicFoodIncome"},
                                 {"Building", "upgrades"}};
            bytes =
                Core::Model::GameModelStorage::Serialize(*Core::GlobalRepository::GameModel, old)
                    .bytes;
        }
    }
    // Read only after the block above has destroyed the driver. A file that cannot be read becomes
    // an empty string here.
    if (!legacy)
        bytes = Platform::Files::ReadFile(directory / "game_model.dat", 1u << 22).value_or("");
    fs::remove_all(directory);
    return bytes;
}

// Builds six nodes: the root, three children, one grandchild and one shared node. The shared node
// is listed seven times, twice by each child and once by the root, yet is a single object. The
// children's parent pointers lead back to the root, so the graph has cycles.
std::string Tree() {
    Fuzz::Node root;
    root.level = 1;
    root.flag = true;
    root.weight = 2.5f;
    root.when = *Platform::DateTime::FromParts(2026, 1, 2, 3, 4, 5);
    root.tags = {1, -2, 3};
    auto common = std::make_shared<Fuzz::Node>();
    common->level = 99;
    for (int i = 0; i < 3; ++i) {
        auto child = std::make_unique<Fuzz::Node>();
        child->level = i;
        child->parent = &root;
        child->shared = {common, common};
        child->tip->value = i * 7;
        root.children.push_back(std::move(child));
    }
    root.children[2]->children.push_back(std::make_unique<Fuzz::Node>());
    // This parent is a sibling of the node's owner, so the pointer crosses the tree instead of
    // following ownership.
    root.children[2]->children[0]->parent = root.children[1].get();
    root.shared = {common};
    return Platform::Serialization::ObjectGraph::Write(root).bytes;
}

// Nests depth nodes below the root, each owned by the one before and pointing back at it. A depth
// of 60 gives 61 nodes with levels 0 to 60; a depth of 0 gives the root alone.
std::string Chain(int depth) {
    Fuzz::Node root;
    Fuzz::Node* last = &root;
    for (int level = 1; level <= depth; ++level) {
        last->children.push_back(std::make_unique<Fuzz::Node>());
        last->children.back()->parent = last;
        last = last->children.back().get();
        last->level = level;
    }
    return Platform::Serialization::ObjectGraph::Write(root).bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: fuzz_seed_maker DIR\n", stderr);
        return 2;
    }
    const fs::path directory = argv[1];
    fs::create_directories(directory);
    bool ok = true;
    // Write stands left of && so that it runs even after an earlier failure; the other way round,
    // one failure would skip the remaining files.
    ok = Write(directory / "new-world.dat", Play("", false)) && ok;
    ok = Write(directory / "early.dat", Play("do research gathering\nwait 1m\n", false)) && ok;
    ok = Write(directory / "mid-game.dat", Play(midGame, false)) && ok;
    ok = Write(directory / "before-versions.dat", Play("", true)) && ok;
    ok = Write(directory / "node-tree.dat", Tree()) && ok;
    ok = Write(directory / "node-chain.dat", Chain(60)) && ok;
    return ok ? 0 : 1;
}
