// The Debian package, built from this build tree with cpack: what it holds,
// what lintian, desktop-file-validate and appstreamcli say of it, and the
// game unpacked from it with dpkg-deb -x playing in the terminal from there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic {
namespace {

namespace fs = std::filesystem;
using Testing::Slurp;

// Runs the packaging once per test and checks the result with outside programs. SetUp calls cpack
// into a folder of the test's own data directory and leaves the path of the one .deb in `deb`,
// which Field and Unpack then hand to dpkg-deb. The first test compares the control fields, the
// unpacked files and the verdicts of the checking tools; the second starts the programs from the
// unpacked tree. SetUp has to succeed first, since without `deb` the helpers have nothing to read.
class PackageTest : public Testing::TestEnvironment {
protected:
    void SetUp() override {
        TestEnvironment::SetUp();
#ifndef TARVIC_CMAKE_COMMAND
        GTEST_SKIP() << "the programs are not built";
#else
        scratch = DataDir() / "scratch";
        output = DataDir() / "package";
        // cpack is taken from the folder of the cmake that is configured here, so another cpack on
        // the PATH is not picked up.
        const fs::path cpack = fs::path(TARVIC_CMAKE_COMMAND).parent_path() / "cpack";
        const Testing::ProgramRun built =
            Run(cpack.string(), {"-G", "DEB", "-B", output.string(), "--config",
                                 std::string(TARVIC_BINARY_DIR) + "/CPackConfig.cmake"});
        ASSERT_EQ(built.status, 0) << built.Text();
        // The file name carries version and architecture, so the package is found by its
        // extension. The iterator does not descend, so working files in subfolders are not
        // counted.
        for (const auto& file : fs::directory_iterator(output)) {
            if (file.path().extension() == ".deb")
                debs.push_back(file.path());
        }
        // Exactly one package must be there before debs[0] is read; a fatal failure in SetUp also
        // keeps the test body from running.
        ASSERT_EQ(debs.size(), 1u);
        deb = debs[0];
#endif
    }

    Testing::ProgramRun Run(const std::string& program, const std::vector<std::string>& arguments,
                            std::optional<fs::path> input = std::nullopt) {
        // Errors are merged into the output, so Text() in a failure message also shows what the
        // tool complained about.
        Testing::ProgramOptions options(scratch);
        options.MergingErrors();
        if (input)
            options.ReadingFrom(*input);
        return Testing::RunProgram(program, arguments, options);
    }

    std::string Field(const std::string& name) {
        const auto run = Run("dpkg-deb", {"--field", deb.string(), name});
        EXPECT_EQ(run.status, 0) << run.Text();
        // Gives the first line only, and an empty string when nothing was printed, so a failed
        // call shows up as a failed comparison instead of a read past the end.
        return run.lines.empty() ? "" : run.lines[0];
    }

    // Unpacked as dpkg would put it, but into a scratch folder.
    fs::path Unpack() {
        const fs::path root = DataDir() / "root";
        const auto run = Run("dpkg-deb", {"-x", deb.string(), root.string()});
        EXPECT_EQ(run.status, 0) << run.Text();
        return root;
    }

    fs::path scratch;
    fs::path output;
    std::vector<fs::path> debs;
    fs::path deb;
};

TEST_F(PackageTest, HoldsTheGameForTheDesktopWithItsDependenciesAndLintianFindsNoError) {
    const std::string version = Field("Version");
    const std::string arch = Run("dpkg", {"--print-architecture"}).lines.at(0);
    EXPECT_EQ(deb.filename(), "tarvic_" + version + "_" + arch + ".deb");
    EXPECT_EQ(Field("Package"), "tarvic");
    EXPECT_EQ(Field("Section"), "games");
    // Worked out from the programs by dpkg-shlibdeps.
    const std::string depends = Field("Depends");
    for (const char* library :
         {"libc6", "libstdc++6", "libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libsdl2-image-2.0-0",
          "libnotify4", "fonts-dejavu-core", "libicu72"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;

    const fs::path root = Unpack();
    for (const char* file :
         {"usr/games/tarvic", "usr/games/tarvic-cli", "usr/games/tarvic-save",
          "usr/games/tarvic-notify", "usr/share/applications/org.tarvic.tarvic.desktop",
          "usr/share/metainfo/org.tarvic.tarvic.metainfo.xml",
          "usr/share/icons/hicolor/scalable/apps/tarvic.svg",
          "usr/share/icons/hicolor/16x16/apps/tarvic.png",
          "usr/share/icons/hicolor/48x48/apps/tarvic.png",
          "usr/share/icons/hicolor/256x256/apps/tarvic.png",
          "usr/share/icons/hicolor/512x512/apps/tarvic.png", "usr/share/man/man6/tarvic.6.gz",
          "usr/share/man/man6/tarvic-cli.6.gz", "usr/share/doc/tarvic/copyright",
          "usr/share/doc/tarvic/changelog.gz", "usr/share/tarvic/assets/Localization/en_us.json",
          "usr/share/tarvic/assets/icons/tarvic.svg"})
        EXPECT_TRUE(fs::exists(root / file)) << file;
    EXPECT_FALSE(fs::exists(root / "usr/share/tarvic/assets/desktop/org.tarvic.tarvic.desktop"))
        << "the menu entry lives where desktops look only";

    const auto desktop =
        Run("desktop-file-validate",
            {(root / "usr/share/applications/org.tarvic.tarvic.desktop").string()});
    EXPECT_EQ(desktop.status, 0) << desktop.Text();
    const auto metainfo = Run(
        "appstreamcli", {"validate", "--no-net",
                         (root / "usr/share/metainfo/org.tarvic.tarvic.metainfo.xml").string()});
    EXPECT_EQ(metainfo.status, 0) << metainfo.Text();
    const auto manual =
        Run("man", {"--warnings", "-l", (root / "usr/share/man/man6/tarvic.6.gz").string()});
    EXPECT_EQ(manual.status, 0);
    EXPECT_NE(manual.Text().find("--notifications"), std::string::npos) << manual.Text();

    // The entry starts the game by its path: /usr/games is not on every PATH.
    const std::string entry = Slurp(root / "usr/share/applications/org.tarvic.tarvic.desktop");
    EXPECT_NE(entry.find("\nExec=/usr/games/tarvic\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nTryExec=/usr/games/tarvic\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nX-GNOME-UsesNotifications=true\n"), std::string::npos) << entry;
    // What software centres need: the licences, the screenshots (shipped in
    // the source tree, by the names the metainfo gives), one id for both.
    const std::string meta = Slurp(root / "usr/share/metainfo/org.tarvic.tarvic.metainfo.xml");
    for (const std::string& wanted : std::vector<std::string>{
             "<id>org.tarvic.tarvic</id>", "<project_license>MIT</project_license>",
             "<metadata_license>CC0-1.0</metadata_license>",
             "<launchable type=\"desktop-id\">org.tarvic.tarvic.desktop</launchable>",
             "<url type=\"homepage\">", "<developer id=", "<branding>",
             "<content_attribute id=\"violence-cartoon\">none</content_attribute>", "<supports>",
             "<requires>", "<release version=\"" + Field("Version") + "\""})
        EXPECT_NE(meta.find(wanted), std::string::npos) << wanted;
    std::size_t shots = 0;
    const std::string marker = "/docs/screenshots/";
    for (auto at = meta.find(marker); at != std::string::npos; at = meta.find(marker, at + 1)) {
        const std::string name =
            meta.substr(at + marker.size(), meta.find('<', at) - at - marker.size());
        EXPECT_TRUE(fs::exists(fs::path(TARVIC_SOURCE_DIR) / "docs/screenshots" / name)) << name;
        ++shots;
    }
    EXPECT_GE(shots, 3u);
    // The licence, as Debian reads it.
    const std::string copyright = Slurp(root / "usr/share/doc/tarvic/copyright");
    EXPECT_NE(copyright.find("\nLicense: Expat\n"), std::string::npos) << copyright;
    EXPECT_EQ(Slurp(fs::path(TARVIC_SOURCE_DIR) / "LICENSE").rfind("MIT License", 0), 0u);

    // Built with Debian's hardening: PIE, stack protector, fortified libc
    // calls, read-only relocations bound at once. Not control-flow marks:
    // Debian 12's own start files (crt1.o) carry none, so no program linked
    // there has them.
    // A sanitizer build is not hardened (its instrumentation stands in), and
    // a debug build cannot fortify: their packages are never shipped.
    const std::string hardened = TARVIC_HARDENED;
    for (const char* program : {"games/tarvic", "games/tarvic-cli", "games/tarvic-save",
                                "games/tarvic-notify", "libexec/tarvic/tarvic-window"}) {
        if (!fs::exists(root / "usr" / program) || hardened == "none")
            continue;  // no window built, or a build not hardened
        std::vector<std::string> arguments{"--nocfprotection"};
        if (hardened == "unfortified")
            arguments.push_back("--nofortify");
        arguments.push_back((root / "usr" / program).string());
        const auto hardening = Run("hardening-check", arguments);
        EXPECT_EQ(hardening.status, 0) << hardening.Text();
    }

    const auto lint = Run("lintian", {deb.string()});
    for (const auto& line : lint.lines)
        EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
    EXPECT_TRUE(lint.status == 0 || lint.status == 2) << lint.Text();
}

TEST_F(PackageTest, TheUnpackedGamePlaysInTheTerminalWithItsOwnAssets) {
    const fs::path root = Unpack();
    // Tell the unpacked texts from the source tree's: rename the technologies.
    const fs::path texts = root / "usr/share/tarvic/assets/Localization/en_us.json";
    std::string content = Slurp(texts);
    const std::string from = "\"value\": \"Technologies\"";
    ASSERT_NE(content.find(from), std::string::npos);
    // The search resumes at the place just replaced. That ends because the new text does not
    // contain the old one.
    for (auto at = content.find(from); at != std::string::npos; at = content.find(from, at))
        content.replace(at, from.size(), "\"value\": \"Lore\"");
    Testing::Put(texts, content);

    const fs::path input = scratch / "keys.txt";
    Testing::Put(input, "h\nq\n");
    const fs::path data = DataDir() / "data";
    const auto played =
        Run((root / "usr/games/tarvic").string(),
            {"--text", "--notifications", "off", "--data-dir", data.string()}, input);
    EXPECT_EQ(played.status, 0) << played.Text();
    // The screen shows the title in capitals, so "Lore" comes out as LORE. Finding it proves the
    // game read the edited file under `root` and no other copy of the texts.
    EXPECT_NE(played.Text().find("LORE"), std::string::npos) << played.Text();
    EXPECT_NE(played.Text().find("Population"), std::string::npos);
    EXPECT_TRUE(fs::exists(data / "game_model.dat"));

    for (const char* program : {"tarvic-notify", "tarvic"}) {
        const auto version = Run((root / "usr/games" / program).string(), {"--version"});
        EXPECT_EQ(version.status, 0) << version.Text();
        // Ties the binaries to the control data: with a Version field of 1.2.0, the first line
        // must be "tarvic-notify 1.2.0".
        EXPECT_EQ(version.lines.at(0), std::string(program) + " " + Field("Version"));
    }
}

}  // namespace
}  // namespace Tarvic
