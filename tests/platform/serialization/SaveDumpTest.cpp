/*
 * Writes small object graphs with ObjectGraph, turns the bytes into JSON with SaveDump, and checks
 * the result by parsing it or searching its text. The graphs are built from the classes in
 * TestGraph.h, so the expected names and positions follow their StoredClassName values and
 * StoredFields order. Objects are looked up by id: the root is 1, and id n is expected at index n
 * - 1 of the objects list. The last test changes the written bytes and expects a refusal.
 */
#include "platform/serialization/SaveDump.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/serialization/ObjectGraph.h"
#include "tests/platform/serialization/TestGraph.h"

namespace Tarvic::Testing::Graph {
namespace {

using nlohmann::json;
using Platform::Serialization::ObjectGraph;
using Platform::Serialization::SaveDump;

// If the dump fails and leaves text empty, json::parse throws, so the test ends here and does not
// go on with a bad value.
json DumpOf(const std::string& file) {
    std::string text;
    std::string error;
    EXPECT_TRUE(SaveDump::ToJson(file, text, error)) << error;
    return json::parse(text);
}

TEST(SaveDump, ShowsClassesFieldsIdsAndReferencesFromTheFileAlone) {
    Root root;
    root.version = 3;
    root.ratio = std::numeric_limits<float>::quiet_NaN();
    root.numbers = {4, -5};
    auto holder = std::make_unique<Holder>();
    holder->number = 8;
    for (int i = 0; i < 2; ++i) {
        auto item = std::make_unique<Item>();
        item->holder = holder.get();
        item->when = Platform::DateTime(637'000'000'000'000'000, Platform::DateTimeKind::Local);
        holder->items.push_back(std::move(item));
    }
    // Moving the holder's unique_ptr into the root does not move the holder itself, so the items'
    // back pointers and this one stay valid.
    holder->favourite = holder->items[1].get();
    root.holders.push_back(std::move(holder));
    auto event = std::make_shared<Event>();
    // The same event is listed twice, so both entries must show one id.
    root.events = {event, event};

    const json dump = DumpOf(ObjectGraph::Write(root).bytes);
    EXPECT_EQ(dump["format"], 1);
    EXPECT_EQ(dump["classes"][0]["name"], "Root");
    // Index 1, because Root stores version first and holders second.
    EXPECT_EQ(dump["classes"][0]["fields"][1],
              (json{{"name", "holders"}, {"type", "object list"}}));

    const json& objects = dump["objects"];
    const json& top = objects[0];
    EXPECT_EQ(top["id"], 1);
    EXPECT_EQ(top["class"], "Root");
    EXPECT_EQ(top["fields"]["version"], 3);
    EXPECT_EQ(top["fields"]["ratio"], "NaN");
    EXPECT_EQ(top["fields"]["numbers"], (json{4, -5}));
    EXPECT_EQ(top["fields"]["done"], false);
    const int holderId = top["fields"]["holders"]["objects"][0];
    const json& shared = top["fields"]["events"]["shared"];
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(shared[0], shared[1]);

    const json& holderObject = objects[static_cast<std::size_t>(holderId - 1)];
    EXPECT_EQ(holderObject["class"], "Holder");
    const json& items = holderObject["fields"]["items"]["objects"];
    EXPECT_EQ(holderObject["fields"]["favourite"]["ref"], items[1]);
    for (const int itemId : items) {
        const json& item = objects[static_cast<std::size_t>(itemId - 1)];
        EXPECT_EQ(item["fields"]["holder"]["ref"], holderId);
        EXPECT_EQ(item["fields"]["when"]["kind"], "local");
        EXPECT_EQ(item["fields"]["when"]["ticks"], 637'000'000'000'000'000);
        // Each item owns its leaf, so it appears under "object"; pointers that own nothing, such
        // as holder and favourite, appear under "ref".
        EXPECT_TRUE(item["fields"]["leaf"]["object"].is_number());
    }
}

TEST(SaveDump, FloatsAreExactAndShort) {
    Root root;
    root.single->weight = 0.1f;
    root.ratio = -std::numeric_limits<float>::infinity();
    const json dump = DumpOf(ObjectGraph::Write(root).bytes);
    EXPECT_EQ(dump["objects"][0]["fields"]["ratio"], "-Infinity");
    // The shortest text that reads back as the same float.
    const json& leaf = dump["objects"][1];
    // With no holders or events, the leaf in single is the only object besides the root.
    EXPECT_EQ(leaf["class"], "Leaf");
    EXPECT_EQ(static_cast<float>(leaf["fields"]["weight"].get<double>()), 0.1f);
    std::string text;
    std::string error;
    ASSERT_TRUE(SaveDump::ToJson(ObjectGraph::Write(root).bytes, text, error));
    // The newline straight after 0.1 rules out longer digits such as 0.10000000149. It can be
    // expected because weight is Leaf's last field, so no comma follows.
    EXPECT_NE(text.find("\"weight\": 0.1\n"), std::string::npos);
}

TEST(SaveDump, RefusesADamagedFileWithTheReadersReason) {
    std::string file = ObjectGraph::Write(Root()).bytes;
    // XOR with a nonzero mask changes the byte whatever it held, and the file keeps its length.
    file[file.size() - 3] = static_cast<char>(file[file.size() - 3] ^ 0x10);
    std::string text = "untouched";
    std::string error;
    EXPECT_FALSE(SaveDump::ToJson(file, text, error));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(error, "the file is damaged: its checksum does not match its content");
}

}  // namespace
}  // namespace Tarvic::Testing::Graph
