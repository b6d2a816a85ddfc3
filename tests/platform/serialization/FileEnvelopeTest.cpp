// One envelope for every file the game writes: a magic of the file's own, the
// same checks in the same order, and the version read without the body.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/serialization/FileEnvelope.h"
#include "platform/serialization/SaveDump.h"
#include "tests/platform/serialization/FileBuilder.h"

namespace Tarvic::Platform::Serialization {
namespace {

using Fault = FileEnvelope::Fault;

constexpr std::string_view Other{"\x89OTH\r\n\x1a\n", 8};

struct Case {
    const char* name;
    std::function<std::string()> file;
    Fault fault;
};

const Case Cases[] = {
    {"sealed", [] { return FileEnvelope::Seal("body", 3, Other); }, Fault::none},
    {"the start of the magic", [] { return std::string(Other.substr(0, 5)); },
     Fault::truncatedHeader},
    {"a save's magic", [] { return FileEnvelope::Seal("body", 1); }, Fault::wrongMagic},
    {"nothing", [] { return std::string(); }, Fault::wrongMagic},
    {"version 0", [] { return FileEnvelope::Seal("body", 0, Other); }, Fault::versionZero},
    {"a newer version", [] { return FileEnvelope::Seal("body", 4, Other); }, Fault::newerVersion},
    {"a body cut short",
     [] {
         std::string file = FileEnvelope::Seal("body", 3, Other);
         file.pop_back();
         return file;
     },
     Fault::truncatedBody},
    {"bytes after the body", [] { return FileEnvelope::Seal("body", 3, Other) + "x"; },
     Fault::trailingBytes},
    {"a changed body",
     [] {
         std::string file = FileEnvelope::Seal("body", 3, Other);
         file.back() = 'Y';
         return file;
     },
     Fault::badChecksum},
};

TEST(FileEnvelopeTest, EachMagicGetsTheSameChecks) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.file();
        const auto opened = FileEnvelope::Check(file, Other, 3);
        EXPECT_EQ(opened.fault, c.fault);
        if (c.fault == Fault::none) {
            EXPECT_EQ(opened.body, "body");
            EXPECT_EQ(opened.version, 3u);
        }
    }
    EXPECT_EQ(FileEnvelope::Version(FileEnvelope::Seal("", 7, Other), Other), 7u);
    EXPECT_EQ(FileEnvelope::Version(FileEnvelope::Seal("", 7, Other)), std::nullopt);
}

TEST(FileEnvelopeTest, TheRootsVersionIsReadWithTheFilesOwnClassTable) {
    using Tag = Testing::FileBuilder::Tag;
    const auto file = [](const char* rootClass, const char* field) {
        return Testing::FileBuilder()
            .Class(rootClass, {{"population", Tag::Float32}, {field, Tag::Int32}})
            .Object(0,
                    [](ByteWriter& out) {
                        out.Float(12.5f);
                        out.ZigZag(42);
                    })
            .File();
    };
    EXPECT_EQ(SaveDump::RootInt(file("GameModel", "version"), "GameModel", "version"), 42);
    EXPECT_EQ(SaveDump::RootInt(file("Other", "version"), "GameModel", "version"), std::nullopt);
    EXPECT_EQ(SaveDump::RootInt(file("GameModel", "release"), "GameModel", "version"),
              std::nullopt);
    // A file that does not read whole tells nothing.
    std::string damaged = file("GameModel", "version");
    damaged.pop_back();
    EXPECT_EQ(SaveDump::RootInt(damaged, "GameModel", "version"), std::nullopt);
}

}  // namespace
}  // namespace Tarvic::Platform::Serialization
