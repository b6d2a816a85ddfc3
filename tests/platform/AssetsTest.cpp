/*
 * Checks how asset names without an extension are turned into files under an ordered list of root
 * folders. The fixture fills two temporary roots with files that compete by extension or by root,
 * and each test loads from them through an Assets object. Failures do not throw: a text comes back
 * empty, a picture becomes a placeholder, and one error line is logged. The tests count those
 * lines, so the log has to be cleared before each counted step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Platform {
namespace {

namespace fs = std::filesystem;

class AssetsTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        first_ = DataDir() / "first";
        second_ = DataDir() / "second";
        Put(first_ / "Localization/en_us.json", R"({"items":{}})");
        Put(first_ / "Localization/en_us.txt", "shadowed by the .json");
        Put(first_ / "Notes/readme.txt", "plain text");
        Put(first_ / "Raw/data.csv", "a,b");
        Put(first_ / "Sprites/both.svg", "<svg/>");
        Put(first_ / "Sprites/both.png", "png");
        Put(first_ / "Sprites/only.png", "png");
        Put(second_ / "Sprites/fallback.svg", "<svg/>");
        Put(second_ / "Notes/readme.txt", "shadowed by the first root");
        // A folder whose name looks like a picture. It matches by extension but must still count
        // as missing.
        fs::create_directories(first_ / "Sprites/folder.svg");
        // Outside both roots: must never be reachable.
        Put(DataDir() / "secret.json", "secret");
        // Leaves the error count at zero when the test body starts.
        LogLines().Clear();
    }
    static void Put(const fs::path& file, const std::string& content) {
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the content is written
        // before anything reads the file.
        std::ofstream(file, std::ios::binary) << content;
    }
    // The order of the roots is their priority, with first_ ahead of second_.
    Assets Make() const { return Assets({first_, second_}); }

    fs::path first_;
    fs::path second_;
};

// The .json file wins over the .txt beside it, and the readme of the first root over that of the
// second. data.csv is found only as named, after the added extensions have failed.
TEST_F(AssetsTest, TextsAreFoundByExtensionThenAsNamed) {
    const Assets assets = Make();
    EXPECT_EQ(assets.LoadText("Localization/en_us"), R"({"items":{}})");
    EXPECT_EQ(assets.LoadText("Notes/readme"), "plain text");
    EXPECT_EQ(assets.LoadText("Raw/data.csv"), "a,b");
    EXPECT_EQ(ErrorCount(), 0u);
}

// The picture keeps the requested name without its extension, next to the file that was found.
// Misses on the way, such as the first root for "fallback", log nothing.
TEST_F(AssetsTest, PicturesPreferSvgAndFallBackToLaterRoots) {
    const Assets assets = Make();
    struct Case {
        const char* path;
        fs::path file;
    };
    const std::vector<Case> cases = {
        {"Sprites/both", first_ / "Sprites/both.svg"},
        {"Sprites/only", first_ / "Sprites/only.png"},
        {"Sprites/fallback", second_ / "Sprites/fallback.svg"},
    };
    for (const auto& c : cases) {
        const Picture picture = assets.LoadPicture(c.path);
        EXPECT_EQ(picture.file, c.file);
        EXPECT_EQ(picture.assetPath, c.path);
        EXPECT_FALSE(picture.IsPlaceholder());
    }
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(AssetsTest, MissingAssetsGiveOneErrorLineEach) {
    const Assets assets = Make();
    const std::vector<std::string> missing = {"Localization/fr_fr", "Sprites/nothing",
                                              "Sprites/folder", "Sprites"};
    for (const auto& path : missing) {
        SCOPED_TRACE(path);
        LogLines().Clear();
        EXPECT_EQ(assets.LoadText(path), "");
        EXPECT_EQ(ErrorCount(), 1u);
        LogLines().Clear();
        const Picture picture = assets.LoadPicture(path);
        EXPECT_TRUE(picture.IsPlaceholder());
        EXPECT_EQ(picture.assetPath, path);
        // Stops here when no line was logged, because the next check reads the first one.
        ASSERT_EQ(ErrorCount(), 1u);
        EXPECT_NE(LogLines().Lines()[0].text.find(path), std::string::npos);
    }
}

TEST_F(AssetsTest, PathsLeavingTheRootsAreRefused) {
    const Assets assets = Make();
    // The form of the path decides, not where it ends up: "a/../Notes/readme" would lead to an
    // existing file inside the root and is still refused. The last entry gives its length, 12 + 1
    // + 4 = 17 characters, because a plain literal would end at the zero character and leave the
    // valid "Notes/readme".
    const std::vector<std::string> refused = {"../secret",
                                              "Sprites/../../secret",
                                              "..",
                                              "a/../Notes/readme",
                                              (DataDir() / "secret").string(),
                                              "",
                                              std::string("Notes/readme\0.txt", 17)};
    for (const auto& path : refused) {
        SCOPED_TRACE(path);
        LogLines().Clear();
        EXPECT_EQ(assets.LoadText(path), "");
        EXPECT_EQ(ErrorCount(), 1u);
        LogLines().Clear();
        EXPECT_TRUE(assets.LoadPicture(path).IsPlaceholder());
        EXPECT_EQ(ErrorCount(), 1u);
        // Resolve has to refuse on its own too. With ".json" added, "../secret" would otherwise
        // name an existing file.
        EXPECT_FALSE(assets.Resolve(path, {".json", ""}));
    }
}

TEST_F(AssetsTest, NoRootsFindNothing) {
    const Assets assets({});
    EXPECT_EQ(assets.LoadText("Localization/en_us"), "");
    EXPECT_TRUE(assets.LoadPicture("Sprites/both").IsPlaceholder());
    // An empty list of roots is an ordinary miss, with one error line for each of the two loads.
    EXPECT_EQ(ErrorCount(), 2u);
}

// Each block ends the life of its ScopedEnv before the next one starts, so the three settings do
// not overlap.
TEST_F(AssetsTest, DefaultRootsPutTheEnvironmentFirst) {
    {
        Testing::ScopedEnv unset("TARVIC_ASSETS", std::nullopt);
        const auto roots = Assets::DefaultRoots();
        // Calling front on an empty vector is undefined, so the test stops here if there are no
        // roots.
        ASSERT_FALSE(roots.empty());
        EXPECT_EQ(roots.front(), fs::path(TARVIC_SOURCE_ASSETS));
        for (const auto& root : roots)
            EXPECT_TRUE(fs::is_directory(root)) << root;
        // The game's own pictures are found through them.
        EXPECT_FALSE(Assets(roots)
                         .LoadPicture("Sprites/GameElements/Activity/CardImage/hunting")
                         .IsPlaceholder());
    }
    {
        Testing::ScopedEnv set("TARVIC_ASSETS", first_.string());
        const auto roots = Assets::DefaultRoots();
        // A folder from the environment is put in front of the source assets and does not replace
        // them, so files it lacks can still be found.
        ASSERT_GE(roots.size(), 2u);
        EXPECT_EQ(roots[0], first_);
        EXPECT_EQ(roots[1], fs::path(TARVIC_SOURCE_ASSETS));
    }
    {
        // An empty variable counts as unset. Otherwise an empty path would become the first root.
        Testing::ScopedEnv empty("TARVIC_ASSETS", "");
        EXPECT_EQ(Assets::DefaultRoots().front(), fs::path(TARVIC_SOURCE_ASSETS));
    }
    EXPECT_EQ(ErrorCount(), 0u);
}

}  // namespace
}  // namespace Tarvic::Platform
