// Pictures drawn at a size are kept on the disk and read back at the next
// start instead of being drawn again, keyed by the file's content and the size.
#include "frontends/window/PictureCache.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/frontends/window/SdlFixture.h"

namespace Tarvic::Frontends::Window {
namespace {

namespace fs = std::filesystem;

class PictureCacheTest : public Testing::SdlFixture {
protected:
    static void WriteSvg(const fs::path& file, const char* colour) {
        std::ofstream(file)
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
            << "<rect width=\"10\" height=\"10\" fill=\"" << colour << "\"/></svg>";
    }
    static std::size_t Kept(const fs::path& folder) {
        std::size_t count = 0;
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator(folder, missing))
            count += entry.path().extension() == ".png" ? 1u : 0u;
        return count;
    }
    // The colour of the texture's middle pixel, as the renderer draws it.
    Uint32 MiddlePixel(SDL_Texture* texture) {
        SDL_SetRenderDrawColor(Renderer(), 0, 0, 0, 255);
        SDL_RenderClear(Renderer());
        const SDL_Rect where{0, 0, 32, 32};
        SDL_RenderCopy(Renderer(), texture, nullptr, &where);
        const SDL_Color colour = canvas.At(16, 16);
        return 0xFF000000u | Uint32{colour.r} << 16 | Uint32{colour.g} << 8 | colour.b;
    }
    SDL_Renderer* Renderer() const { return canvas.Renderer(); }

    Testing::Canvas canvas{32, 32};
};

TEST_F(PictureCacheTest, ASecondStartReadsWhatTheFirstDrewAndANewPictureIsDrawnAgain) {
    const fs::path picture = DataDir() / "sun.svg";
    const fs::path folder = DataDir() / "cache" / "pictures";
    WriteSvg(picture, "#ff0000");
    Uint32 drawn = 0;
    {
        PictureCache first(Renderer());
        first.KeepDrawnPicturesIn(folder);
        SDL_Texture* texture = first.Get(picture, 32, 32);
        ASSERT_NE(texture, nullptr);
        drawn = MiddlePixel(texture);
        EXPECT_EQ(first.ReadFromDisk(), 0u);
        // Another size is another picture.
        ASSERT_NE(first.Get(picture, 16, 16), nullptr);
    }
    EXPECT_EQ(Kept(folder), 2u);
    EXPECT_EQ(drawn, 0xFFFF0000u);
    {
        PictureCache second(Renderer());
        second.KeepDrawnPicturesIn(folder);
        SDL_Texture* texture = second.Get(picture, 32, 32);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(second.ReadFromDisk(), 1u);
        EXPECT_EQ(MiddlePixel(texture), drawn);
    }
    // The file changed (a new version of the game): drawn again, not read.
    WriteSvg(picture, "#0000ff");
    PictureCache third(Renderer());
    third.KeepDrawnPicturesIn(folder);
    SDL_Texture* texture = third.Get(picture, 32, 32);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(third.ReadFromDisk(), 0u);
    EXPECT_EQ(MiddlePixel(texture), 0xFF0000FFu);
    EXPECT_EQ(Kept(folder), 3u);
}

}  // namespace
}  // namespace Tarvic::Frontends::Window
