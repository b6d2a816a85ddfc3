/*
 * Finds asset files by trying a logical path with several extensions under an ordered list of root
 * directories. The default roots are worked out from an environment variable, the program's own
 * location and paths fixed at build time. Loading checks the path, resolves it to a file and then
 * reads the text or records the picture's location. Failures are logged and give an empty result
 * instead of an exception, so callers must expect empty text or a picture without a file.
 */
#include "platform/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/Files.h"
#include "platform/Log.h"

namespace Tarvic::Platform {

namespace {

// The largest text asset is the localization file, well below this.
constexpr std::size_t MaxTextSize = 16 * 1024 * 1024;

// Asset paths come from data files; keep them inside the roots.
bool IsSafeAssetPath(std::string_view assetPath) {
    // A leading slash would make the later join with a root discard that root.
    if (assetPath.empty() || assetPath.front() == '/' ||
        assetPath.find('\0') != std::string_view::npos)
        return false;
    // Compares whole path components: "a/../b" is refused, while "a..b" passes.
    for (const auto& part : std::filesystem::path(assetPath)) {
        if (part == "..")
            return false;
    }
    return true;
}

bool IsDirectory(const std::filesystem::path& path) {
    std::error_code code;
    return std::filesystem::is_directory(path, code);
}

// The directory of the running program; empty when it cannot be told.
std::filesystem::path ProgramDirectory() {
    std::error_code code;
    // On Linux this link leads to the running executable.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", code);
    return code ? std::filesystem::path() : program.parent_path();
}

bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& directory) {
    std::error_code code;
    // Resolves symbolic links on both sides first, so that the textual comparison below is
    // meaningful.
    const auto inner = std::filesystem::weakly_canonical(path, code);
    if (code)
        return false;
    const auto outer = std::filesystem::weakly_canonical(directory, code);
    if (code)
        return false;
    const auto relative = inner.lexically_relative(outer);
    // Within /b, /b/bin/game becomes "bin/game" and counts as inside; /c/game becomes "../c/game"
    // and does not.
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

Assets::Assets(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

std::vector<std::filesystem::path> Assets::DefaultRoots() {
    std::vector<std::filesystem::path> roots;
    if (const char* fromEnvironment = std::getenv("TARVIC_ASSETS");
        fromEnvironment != nullptr && *fromEnvironment != '\0') {
        // Added first, so it wins over the other roots, and kept even when it is no directory.
        roots.emplace_back(fromEnvironment);
        if (!IsDirectory(roots.back()))
            Log::Error(std::string("assets: TARVIC_ASSETS names no directory: ") + fromEnvironment);
    }
    const auto add = [&roots](const std::filesystem::path& candidate) {
        if (IsDirectory(candidate) &&
            std::find(roots.begin(), roots.end(), candidate) == roots.end())
            roots.push_back(candidate);
    };
    // A program of the build tree plays with the assets being worked on; an
    // installed one with its own, even while the source tree is there.
    const std::filesystem::path program = ProgramDirectory();
    // A program whose location is unknown is treated like one from the build tree.
    if (program.empty() || IsWithin(program, TARVIC_BUILD_DIR))
        add(TARVIC_SOURCE_ASSETS);
    if (!program.empty())
        add((program / TARVIC_ASSETS_FROM_BINDIR).lexically_normal());
    add(TARVIC_INSTALLED_ASSETS);
    return roots;
}

std::optional<std::filesystem::path> Assets::Resolve(
    std::string_view assetPath, const std::vector<std::string>& extensions) const {
    if (!IsSafeAssetPath(assetPath))
        return std::nullopt;
    // Root order outranks extension order: a .png in the first root is chosen before an .svg in
    // the second.
    for (const auto& root : roots_) {
        for (const auto& extension : extensions) {
            std::filesystem::path candidate = root / (std::string(assetPath) + extension);
            std::error_code code;
            if (std::filesystem::is_regular_file(candidate, code))
                return candidate;
        }
    }
    return std::nullopt;
}

std::string Assets::LoadText(std::string_view assetPath) const {
    // Resolve makes the same check, but its empty result could not tell a refused path from a
    // missing file in the log.
    if (!IsSafeAssetPath(assetPath)) {
        Log::Error("assets: refusing text asset path \"" + std::string(assetPath) + "\"");
        return {};
    }
    // The empty extension comes last, for paths that already carry their own: "data/a" tries
    // "data/a.json", "data/a.txt", then "data/a".
    const auto file = Resolve(assetPath, {".json", ".txt", ""});
    if (!file) {
        Log::Error("assets: text asset not found: \"" + std::string(assetPath) + "\"");
        return {};
    }
    std::string problem;
    auto text = Files::ReadFile(*file, MaxTextSize, &problem);
    if (!text) {
        Log::Error("assets: text asset \"" + std::string(assetPath) + "\": " + problem);
        return {};
    }
    return std::move(*text);
}

Picture Assets::LoadPicture(std::string_view assetPath) const {
    // The asset path is filled in up front, so even a failed load tells which picture was wanted.
    Picture picture{std::string(assetPath), {}};
    if (!IsSafeAssetPath(assetPath)) {
        Log::Error("assets: refusing picture asset path \"" + picture.assetPath + "\"");
        return picture;
    }
    if (auto file = Resolve(assetPath, {".svg", ".png"}))
        picture.file = std::move(*file);
    else
        Log::Error("assets: picture not found: \"" + picture.assetPath + "\"");
    return picture;
}

}  // namespace Tarvic::Platform
