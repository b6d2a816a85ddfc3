#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

namespace Tarvic::Platform {
namespace {

namespace fs = std::filesystem;

using Testing::Put;
using Testing::Slurp;

class SettingsStoreTest : public Testing::TestEnvironment {
protected:
    void TearDown() override {
        // The injector is set through a static function and outlives the test, so one left in
        // place would go on failing writes in the tests after it.
        Files::SetFaultInjector(nullptr);
        TestEnvironment::TearDown();
    }
    fs::path File() const { return DataDir() / "settings.json"; }
    // The fake clock's time, as the set-aside copy is named.
    fs::path Aside() const { return DataDir() / "settings.json.corrupt-20260615-120000"; }
};

TEST_F(SettingsStoreTest, MissingFileIsAnEmptyStore) {
    EXPECT_FALSE(Settings().HasKey("tutorial_finished"));
    EXPECT_EQ(Settings().ToJson(), "{}");
    EXPECT_EQ(ErrorCount(), 0u);
    EXPECT_EQ(Settings().File(), File());
}

TEST_F(SettingsStoreTest, SavedValuesComeBackAfterARelaunch) {
    Settings().SetInt("menu_buttons_new_buildings", 1);
    Settings().SetInt("lowest", INT_MIN);
    Settings().SetInt("highest", INT_MAX);
    Settings().SetString("points_processor_last_tick", "-8584200820854775808");
    Settings().SetString("Locale", "en_us");
    Settings().SetString("odd", "quote \" backslash \\ newline \n ünïcödé");
    Settings().SetString("empty", "");
    ASSERT_TRUE(Settings().Save());

    ReloadSettings();
    EXPECT_EQ(Settings().GetInt("menu_buttons_new_buildings"), 1);
    EXPECT_EQ(Settings().GetInt("lowest"), INT_MIN);
    EXPECT_EQ(Settings().GetInt("highest"), INT_MAX);
    EXPECT_EQ(Settings().GetString("points_processor_last_tick"), "-8584200820854775808");
    EXPECT_EQ(Settings().GetString("odd"), "quote \" backslash \\ newline \n ünïcödé");
    EXPECT_TRUE(Settings().HasKey("empty"));
    EXPECT_EQ(Settings().Get("Locale"), SettingsStore::Value(std::string("en_us")));
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(SettingsStoreTest, ValuesOfTheOtherTypeGiveTheDefault) {
    Settings().SetString("text", "5");
    Settings().SetInt("number", 5);
    EXPECT_EQ(Settings().GetInt("text", -1), -1);
    EXPECT_EQ(Settings().GetString("number", "none"), "none");
    EXPECT_EQ(Settings().GetInt("absent", 7), 7);
    EXPECT_FALSE(Settings().Get("absent"));
    // Setting replaces the value and its type.
    Settings().SetInt("text", 3);
    EXPECT_EQ(Settings().GetInt("text"), 3);
    EXPECT_EQ(Settings().ToJson(), R"({"number":5,"text":3})");
}

TEST_F(SettingsStoreTest, JsonIsOneSortedLine) {
    Settings().SetString("b", "x");
    Settings().SetInt("a", 1);
    Settings().SetInt("C", -2);
    // Keys sort by byte, not alphabetically: C is 67 and a is 97, so C comes first although it was
    // set last.
    EXPECT_EQ(Settings().ToJson(), R"({"C":-2,"a":1,"b":"x"})");
    ASSERT_TRUE(Settings().Save());
    EXPECT_EQ(Slurp(File()), "{\"C\":-2,\"a\":1,\"b\":\"x\"}\n");
}

TEST_F(SettingsStoreTest, DeletionsAreSaved) {
    Settings().SetInt("keep", 1);
    Settings().SetInt("drop", 2);
    Settings().DeleteKey("drop");
    Settings().DeleteKey("never there");
    ASSERT_TRUE(Settings().Save());
    ReloadSettings();
    EXPECT_TRUE(Settings().HasKey("keep"));
    EXPECT_FALSE(Settings().HasKey("drop"));
    Settings().DeleteAll();
    ASSERT_TRUE(Settings().Save());
    ReloadSettings();
    EXPECT_EQ(Settings().ToJson(), "{}");
}

TEST_F(SettingsStoreTest, BrokenFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::vector<std::string> broken = {
        "", "{", R"({"a":1,})", "[1,2]", R"("text")", "42", "\xff\xfe{}", R"({"a":"\ud800"})",
    };
    for (const auto& content : broken) {
        SCOPED_TRACE(content);
        fs::remove(Aside());
        Put(File(), content);
        LogLines().Clear();
        ReloadSettings();

        EXPECT_EQ(Settings().ToJson(), "{}");
        EXPECT_EQ(ErrorCount(), 1u);
        EXPECT_FALSE(fs::exists(File()));
        ASSERT_TRUE(fs::exists(Aside()));
        EXPECT_EQ(Slurp(Aside()), content);

        // The next save writes a fresh file and keeps the broken copy.
        Settings().SetInt("tutorial_finished", 1);
        ASSERT_TRUE(Settings().Save());
        EXPECT_EQ(Slurp(Aside()), content);
        fs::remove(File());
    }
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsNeverOverwrittenUnseen) {
    fs::create_directory(File());  // in the way, and not readable as a file
    ReloadSettings();
    EXPECT_EQ(ErrorCount(), 1u);
    // Moving aside works on a directory too, so the path is free for the next save.
    EXPECT_TRUE(fs::is_directory(Aside()));
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(SettingsStoreTest, IntegersOutOfRangeAreSkippedOneByOne) {
    // 2147483648 is INT_MAX + 1 and -2147483649 is INT_MIN - 1. Unlike 1.5 or 1e3 these are plain
    // whole numbers, so they are dropped singly and the file stays where it is.
    Put(File(), R"({"big":2147483648,"small":-2147483649,"huge":18446744073709551615,)"
                R"("max":2147483647,"min":-2147483648,"s":"t"})");
    ReloadSettings();
    EXPECT_EQ(Settings().ToJson(), R"({"max":2147483647,"min":-2147483648,"s":"t"})");
    EXPECT_EQ(ErrorCount(), 3u);
    for (const char* key : {"big", "small", "huge"}) {
        // Three errors alone would not tell which keys were lost, so a log line has to quote each
        // name.
        bool named = false;
        for (const auto& line : LogLines().Lines())
            named = named || line.text.find(std::string("\"") + key + "\"") != std::string::npos;
        EXPECT_TRUE(named) << key;
    }
    EXPECT_FALSE(fs::exists(Aside()));
}

// One odd value (a fraction, a flag) once cost the whole file: the guide's
// flag, the badges and the switches, without a word in the log.
TEST_F(SettingsStoreTest, AValueOfAnotherKindCostsItsKeyAloneAndIsNamedInTheLog) {
    const std::vector<std::string> odd = {
        "1.5", "3.7", "1e3", "true", "false", "null", "[1]", R"({"b":1})",
    };
    for (const auto& value : odd) {
        SCOPED_TRACE(value);
        fs::remove(Aside());
        Put(File(), R"({"Locale":"en_us","tutorial_finished":1,"xx":)" + value +
                        R"(,"menu_buttons_new_buildings":1})");
        LogLines().Clear();
        ReloadSettings();
        EXPECT_EQ(Settings().ToJson(),
                  R"({"Locale":"en_us","menu_buttons_new_buildings":1,"tutorial_finished":1})");
        const auto errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("\"xx\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(File().string()), std::string::npos) << errors[0];
        EXPECT_FALSE(fs::exists(Aside())) << "the file is the player's, not damage";
    }
    // A planted giant is named, not copied whole into the log.
    std::string giant = "[0";
    for (int item = 0; item < 5000; ++item)
        giant += ",1";
    Put(File(), R"({"a":1,"long":)" + giant + "]}");
    LogLines().Clear();
    ReloadSettings();
    EXPECT_EQ(Settings().GetInt("a"), 1);
    ASSERT_EQ(ErrorCount(), 1u);
    EXPECT_LT(ErrorLines()[0].size(), 200u);
}

TEST_F(SettingsStoreTest, TextThatIsNotUtf8StillSaves) {
    // The byte 0xff cannot occur in UTF-8. It comes back as U+FFFD, the bytes ef bf bd, so one bad
    // text does not block the saving of the other keys.
    Settings().SetString("name", "bad \xff byte");
    Settings().SetInt("flag", 1);
    ASSERT_TRUE(Settings().Save());
    ReloadSettings();
    EXPECT_EQ(Settings().GetInt("flag"), 1);
    EXPECT_EQ(Settings().GetString("name"), "bad \xef\xbf\xbd byte");
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(SettingsStoreTest, FailedSaveKeepsTheOldFileAndSaysSo) {
    Settings().SetInt("a", 1);
    ASSERT_TRUE(Settings().Save());
    Files::SetFaultInjector(
        [](Files::WriteStep step, const fs::path&) { return step == Files::WriteStep::Rename; });
    Settings().SetInt("a", 2);
    EXPECT_FALSE(Settings().Save());
    EXPECT_EQ(ErrorCount(), 1u);
    EXPECT_EQ(Slurp(File()), "{\"a\":1}\n");
    // What the game shows the player, until a save goes through.
    EXPECT_FALSE(Settings().LastSaveOutcome().ok);
    EXPECT_NE(Settings().LastSaveOutcome().error.find("rename"), std::string::npos)
        << Settings().LastSaveOutcome().error;
    Files::SetFaultInjector(nullptr);
    EXPECT_TRUE(Settings().Save());
    EXPECT_TRUE(Settings().LastSaveOutcome().ok);
    EXPECT_EQ(Slurp(File()), "{\"a\":2}\n");
}

// Each write costs two flushes of the disk: a store the file already holds,
// as it was read or last written, is not written again.
TEST_F(SettingsStoreTest, OnlyAStoreTheFileDoesNotHoldIsWritten) {
    int writes = 0;
    bool failing = false;
    Files::SetFaultInjector([&](Files::WriteStep step, const fs::path&) {
        if (step == Files::WriteStep::Rename && !failing)
            ++writes;
        return failing && step == Files::WriteStep::Write;
    });
    const auto written = [&writes] { return std::exchange(writes, 0); };

    Put(File(), "{\"a\":1}\n");
    ReloadSettings();
    EXPECT_TRUE(Settings().Save());
    EXPECT_EQ(written(), 0) << "as read";
    Settings().SetInt("a", 2);
    EXPECT_TRUE(Settings().Save());
    EXPECT_EQ(written(), 1);
    EXPECT_TRUE(Settings().Save());
    EXPECT_EQ(written(), 0) << "as last written";
    Settings().SetInt("a", 1);
    EXPECT_TRUE(Settings().Save());
    EXPECT_EQ(written(), 1) << "the file no longer holds what was read";

    // A write that failed leaves the file unknown: the same store goes again.
    Settings().SetInt("b", 1);
    failing = true;
    EXPECT_FALSE(Settings().Save());
    failing = false;
    EXPECT_TRUE(Settings().Save());
    EXPECT_EQ(written(), 1);
    EXPECT_EQ(Slurp(File()), "{\"a\":1,\"b\":1}\n");

    // A file that holds more than the store keeps (a value it cannot hold)
    // is not what the store would write: it is written clean.
    Put(File(), "{\"a\":1,\"b\":1,\"c\":0.5}\n");
    ReloadSettings();
    EXPECT_TRUE(Settings().Save());
    EXPECT_EQ(written(), 1);
    EXPECT_EQ(Slurp(File()), "{\"a\":1,\"b\":1}\n");
}

TEST_F(SettingsStoreTest, SavingWhereNoFileCanBeWrittenFails) {
    std::vector<fs::path> places = {DataDir() / "missing" / "settings.json"};
    Put(DataDir() / "plain", "a file, not a directory");
    places.push_back(DataDir() / "plain" / "settings.json");
    // Permissions do not hold back root, so the read-only case needs another user.
    if (geteuid() != 0) {
        fs::create_directory(DataDir() / "readonly");
        // Without write permission the directory can be listed and entered, but no file can be
        // created in it.
        fs::permissions(DataDir() / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
        places.push_back(DataDir() / "readonly" / "settings.json");
    }
    for (const auto& place : places) {
        SCOPED_TRACE(place.string());
        LogLines().Clear();
        SettingsStore store(place);
        store.SetInt("a", 1);
        EXPECT_FALSE(store.Save());
        ASSERT_EQ(ErrorCount(), 1u);
        EXPECT_NE(LogLines().Lines()[0].text.find(place.string()), std::string::npos);
    }
    if (geteuid() != 0)
        fs::permissions(DataDir() / "readonly", fs::perms::owner_all);
}

TEST_F(SettingsStoreTest, StoreWithoutFileKeepsValuesInMemory) {
    SettingsStore store;
    store.SetInt("a", 1);
    // Without a path there is nothing to write, and Save counts that as success.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_TRUE(store.File().empty());
    EXPECT_FALSE(fs::exists("settings.json"));
}

}  // namespace
}  // namespace Tarvic::Platform
