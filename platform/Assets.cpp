#include "platform/Assets.h"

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
    if (assetPath.empty() || assetPath.front() == '/' ||
        assetPath.find('\0') != std::string_view::npos)
        return false;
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

}  // namespace

Assets::Assets(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

std::vector<std::filesystem::path> Assets::DefaultRoots() {
    std::vector<std::filesystem::path> roots;
    if (const char* fromEnvironment = std::getenv("TARVIC_ASSETS");
        fromEnvironment != nullptr && *fromEnvironment != '\0') {
        roots.emplace_back(fromEnvironment);
        if (!IsDirectory(roots.back()))
            Log::Error(std::string("assets: TARVIC_ASSETS names no directory: ") + fromEnvironment);
    }
    for (const char* candidate : {TARVIC_SOURCE_ASSETS, TARVIC_INSTALLED_ASSETS}) {
        if (IsDirectory(candidate))
            roots.emplace_back(candidate);
    }
    return roots;
}

std::optional<std::filesystem::path> Assets::Resolve(
    std::string_view assetPath, const std::vector<std::string>& extensions) const {
    if (!IsSafeAssetPath(assetPath))
        return std::nullopt;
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
    if (!IsSafeAssetPath(assetPath)) {
        Log::Error("assets: refusing text asset path \"" + std::string(assetPath) + "\"");
        return {};
    }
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
