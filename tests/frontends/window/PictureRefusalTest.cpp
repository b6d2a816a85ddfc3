// Files the window's picture loader refuses. Apart from the other window
// tests: this one runs with the slow unwinder (see tests/CMakeLists.txt), so
// that the leak suppression can name the one SDL_image function it covers,
// and a leak of the game's own loader on this path still shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <string>

#include "frontends/window/PictureCache.h"
#include "tests/frontends/window/SdlFixture.h"

namespace Tarvic::Frontends::Window {
namespace {

class PictureRefusalTest : public Testing::SdlFixture {};

TEST_F(PictureRefusalTest, UnreadablePicturesAreRefusedWithAReason) {
    const auto broken = DataDir() / "broken.svg";
    { std::ofstream(broken) << "<svg this is not"; }
    const auto notAPicture = DataDir() / "text.png";
    { std::ofstream(notAPicture) << "hello"; }
    for (const auto& file : {broken, notAPicture, DataDir() / "missing.svg"}) {
        std::string error;
        SDL_Surface* surface = PictureCache::LoadSurface(file, 64, 64, error);
        EXPECT_EQ(surface, nullptr) << file;
        if (surface != nullptr)
            SDL_FreeSurface(surface);
        else
            EXPECT_FALSE(error.empty()) << file;
    }
}

}  // namespace
}  // namespace Tarvic::Frontends::Window
