// Every picture the game names resolves to a file that SDL_image draws at the
// sizes the window asks for, and it is a real drawing, not an empty canvas.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <fstream>

#include <string>
#include <vector>

#include "frontends/window/PictureCache.h"
#include "tests/frontends/window/SdlFixture.h"

namespace Tarvic::Frontends::Window {
namespace {

// The asset paths as the game builds them from its labels.
std::vector<std::string> GamePictures() {
    // Each label is also the picture's file name, so its spelling and capitals must match the
    // assets. A label added to the game but not to these lists is not checked here.
    const char* resources[] = {"wood", "stone", "flint", "copperOre", "bones", "skin"};
    const char* categories[] = {"science", "social", "engineering"};
    const char* buildings[] = {"bonfire", "fireplace", "herbalist", "mainFireplace",
                               "altar",   "hut",       "furnace",   "walls",
                               "mill",    "mine",      "yard",      "barn"};
    const char* activities[] = {"forestGathering", "stoneGathering", "hunting",
                                "livestock",       "agriculture",    "mining"};
    std::vector<std::string> paths;
    for (const char* label : resources)
        paths.push_back(std::string("Sprites/GameElements/Resource/") + label);
    for (const char* category : categories)
        paths.push_back(std::string("Sprites/GameElements/TechCategory/") + category);
    for (const char* label : buildings)
        paths.push_back(std::string("Sprites/GameElements/Building/") + label);
    // Each activity has three pictures: for "hunting" they are CardImage/hunting,
    // ListImage/hunting and, directly under Activity/, hunting_background.
    for (const char* label : activities) {
        paths.push_back(std::string("Sprites/GameElements/Activity/CardImage/") + label);
        paths.push_back(std::string("Sprites/GameElements/Activity/ListImage/") + label);
        paths.push_back(std::string("Sprites/GameElements/Activity/") + label + "_background");
    }
    paths.push_back("Sprites/GameElements/Event/positive");
    paths.push_back("Sprites/GameElements/Event/negative");
    // Stages count from 1 and the last is included, giving background_1 to background_4.
    for (int stage = 1; stage <= 4; ++stage)
        paths.push_back("Sprites/UI/Backgrounds/background_" + std::to_string(stage));
    paths.push_back("icons/tarvic");
    return paths;
}

// The defaults are also what a failed conversion reports, and they fall below both limits in the
// test, so such a picture fails instead of passing unseen.
struct Coverage {
    double opaque = 0.0;  // share of pixels not fully transparent
    int colours = 0;      // distinct colours seen (capped)
};

Coverage Measure(SDL_Surface* surface) {
    // One fixed format lets a pixel be read as a single Uint32 with its alpha in the top byte,
    // whatever format the loader chose. This is a new surface, freed below; the one passed in
    // stays the caller's.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    Coverage coverage;
    if (rgba == nullptr)
        return coverage;
    std::vector<Uint32> seen;
    int opaque = 0;
    for (int y = 0; y < rgba->h; ++y) {
        // The pitch counts bytes and may include padding after the last pixel of a row, so the
        // offset is added to a byte pointer before the cast.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) +
                                                          y * rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) {
            const Uint32 pixel = row[x];
            if ((pixel >> 24) != 0)
                ++opaque;
            // The cap of 64 keeps this linear search short. Alpha is part of the comparison and
            // transparent pixels count too, so a hard-edged box of one colour on an empty canvas
            // yields 2, short of the 3 the test wants.
            if (seen.size() < 64 && std::find(seen.begin(), seen.end(), pixel) == seen.end())
                seen.push_back(pixel);
        }
    }
    // The cast comes first, because dividing the integers would give 0 for anything but a full
    // surface.
    coverage.opaque = static_cast<double>(opaque) / (rgba->w * rgba->h);
    coverage.colours = static_cast<int>(seen.size());
    SDL_FreeSurface(rgba);
    return coverage;
}

class PictureAssetsTest : public Testing::SdlFixture {};

TEST_F(PictureAssetsTest, EveryPictureTheGameNamesLoadsAndShowsADrawing) {
    for (const std::string& path : GamePictures()) {
        const Platform::Picture picture = Platform::Services::GetAssets().LoadPicture(path);
        // Checked before loading, so that a wrong name is reported as such and not as a failed
        // load.
        ASSERT_FALSE(picture.IsPlaceholder()) << path << " resolves to no file";
        // An icon's size on a phone-sized window and on a big high-DPI one.
        for (int side : {48, 256}) {
            std::string error;
            SDL_Surface* surface = PictureCache::LoadSurface(picture.file, side, side, error);
            // Must stop the test here, since the checks below read through the pointer.
            ASSERT_NE(surface, nullptr) << path << ": " << error;
            EXPECT_LE(surface->w, side + 1) << path;
            EXPECT_LE(surface->h, side + 1) << path;
            // Only the longer side has to reach the requested size, as a picture that is not
            // square leaves the other one shorter. One pixel either way allows for rounding: 47 to
            // 49 for 48.
            EXPECT_GE(std::max(surface->w, surface->h), side - 1)
                << path << " is not fitted to the size asked for";
            const Coverage coverage = Measure(surface);
            // At 48 x 48 this asks for at least 346 of the 2304 pixels.
            EXPECT_GT(coverage.opaque, 0.15) << path << " at " << side << " is almost empty";
            EXPECT_GE(coverage.colours, 3) << path << " at " << side << " is a flat box";
            SDL_FreeSurface(surface);
        }
    }
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
}

}  // namespace
}  // namespace Tarvic::Frontends::Window
