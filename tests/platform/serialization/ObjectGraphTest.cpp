#include "platform/serialization/ObjectGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "fuzz/FuzzGraph.h"
#include "platform/Files.h"
#include "tests/platform/serialization/TestGraph.h"

namespace Tarvic::Testing::Graph {
namespace {

using Platform::DateTime;
using Platform::DateTimeKind;
using Platform::Serialization::ObjectGraph;
using Platform::Serialization::ReadOptions;
using Platform::Serialization::WriteOptions;

// Comparing floats with == would fail for a NaN that came back intact and would accept 0.0 in
// place of -0.0. Bit patterns tell both apart.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// Floats that a careless encoding would change: NaN with a payload, infinity,
// a denormal, negative zero, the largest float, a value with no short decimal.
const float specialFloats[] = {
    std::bit_cast<float>(0x7FC01234u), std::numeric_limits<float>::infinity(),
    std::bit_cast<float>(0x00000001u), -0.0f,
    std::numeric_limits<float>::max(), 0.1f};

// Builds one root with three holders of 3, 3 and 0 items, a leaf in each item, and two events in
// three slots. Tests rely on these positions and counts, so a change here can break expectations
// further down.
std::unique_ptr<Root> MakeRoot() {
    auto root = std::make_unique<Root>();
    root->version = 7;
    root->ratio = 1.0f / 3.0f;
    root->done = true;
    // Both ends of int and the values around zero, where an encoding of signed numbers is
    // likeliest to slip.
    root->numbers = {std::numeric_limits<int>::min(), -1, 0, 1, std::numeric_limits<int>::max()};
    root->single->value = -42;
    root->single->weight = -0.0f;
    // Covers each kind and both very large and very small tick counts. In Central Europe the last
    // time falls in the hour that is skipped when clocks go forward, so converting it through real
    // local time could shift it.
    const DateTime dates[] = {DateTime(DateTime::MaxTicks, DateTimeKind::Local),
                              DateTime(637'000'000'123'456'789, DateTimeKind::Utc),
                              DateTime(1, DateTimeKind::Unspecified),
                              *DateTime::FromParts(2026, 3, 29, 2, 30, 0, 0, DateTimeKind::Local)};
    // Runs on across the holders, from 0 to 5 over the six items, so each of the six special
    // floats is used exactly once and the four dates come round again.
    int counter = 0;
    for (int h = 0; h < 3; ++h) {
        auto holder = std::make_unique<Holder>();
        holder->number = h * 10 + 3;
        // The last holder has no items: an empty list must stay empty.
        const int itemCount = h == 2 ? 0 : 3;
        for (int i = 0; i < itemCount; ++i, ++counter) {
            auto item = std::make_unique<Item>();
            item->color = static_cast<Color>(counter % 3);
            item->flag = counter % 2 == 1;
            item->when = dates[counter % 4];
            item->tags = {Color::blue, static_cast<Color>(-5), static_cast<Color>(77)};
            // Cuts the three tags to 0, 1, 2, 3, 0 and 1 for the six items, so the empty list
            // occurs too. The raw value 77 survives only in item 3.
            item->tags.resize(static_cast<std::size_t>(counter % 4));
            item->leaf->value = counter * 1000 - 2500;
            item->leaf->weight = specialFloats[counter % 6];
            // The raw pointer stays right after the holder moves into the list below, because
            // moving a unique_ptr hands over ownership and leaves the object where it is.
            item->holder = holder.get();
            holder->items.push_back(std::move(item));
        }
        root->holders.push_back(std::move(holder));
    }
    // Set after the loops because the target must exist first. Holder 0 points into holder 1,
    // which comes later in the list, so the reader has to resolve a pointer to an object further
    // on. Holder 2 keeps its null.
    root->holders[0]->favourite = root->holders[1]->items[2].get();
    root->holders[1]->favourite = root->holders[1]->items[0].get();

    auto first = std::make_shared<Event>();
    first->strength = 5;
    first->start = dates[3];
    auto second = std::make_shared<Event>();
    second->strength = -5;
    // The first event fills slots 0 and 2. Once the local pointers are gone, those slots are its
    // only owners.
    root->events = {first, second, first};
    return root;
}

void ExpectSameLeaf(const Leaf& expected, const Leaf& actual) {
    EXPECT_EQ(expected.value, actual.value);
    EXPECT_EQ(Bits(expected.weight), Bits(actual.weight));
}

// Ticks and kind are compared apart, so a date that kept its time but changed from Utc to Local
// still fails.
void ExpectSameDate(DateTime expected, DateTime actual) {
    EXPECT_EQ(expected.Ticks(), actual.Ticks());
    EXPECT_EQ(expected.Kind(), actual.Kind());
}

// Same values everywhere, and in `actual` the references point inside `actual`.
void ExpectSameGraph(const Root& expected, const Root& actual) {
    EXPECT_EQ(expected.version, actual.version);
    EXPECT_EQ(Bits(expected.ratio), Bits(actual.ratio));
    EXPECT_EQ(expected.done, actual.done);
    EXPECT_EQ(expected.numbers, actual.numbers);
    // A failed ASSERT returns from this helper only, and the calling test goes on. It stands
    // before each dereference or index that the failure would make invalid.
    ASSERT_NE(actual.single, nullptr);
    ExpectSameLeaf(*expected.single, *actual.single);
    ASSERT_EQ(expected.holders.size(), actual.holders.size());
    for (std::size_t h = 0; h < expected.holders.size(); ++h) {
        const Holder& want = *expected.holders[h];
        const Holder& got = *actual.holders[h];
        EXPECT_EQ(want.number, got.number);
        ASSERT_EQ(want.items.size(), got.items.size());
        for (std::size_t i = 0; i < want.items.size(); ++i) {
            const Item& wantItem = *want.items[i];
            const Item& gotItem = *got.items[i];
            EXPECT_EQ(wantItem.color, gotItem.color);
            EXPECT_EQ(wantItem.flag, gotItem.flag);
            ExpectSameDate(wantItem.when, gotItem.when);
            EXPECT_EQ(wantItem.tags, gotItem.tags);
            ASSERT_NE(gotItem.leaf, nullptr);
            ExpectSameLeaf(*wantItem.leaf, *gotItem.leaf);
            // The pointer is compared with the holder in the graph that was read. Its address
            // cannot equal the one in the original graph, so the two pointers themselves are not
            // compared.
            EXPECT_EQ(gotItem.holder, &got) << "the item must point to the holder that lists it";
        }
    }
    ASSERT_EQ(expected.events.size(), actual.events.size());
    // Compares values slot by slot. Whether two slots share one event is left to
    // ReferencesComeBackAsTheSameInstances, and so are the favourite pointers.
    for (std::size_t e = 0; e < expected.events.size(); ++e) {
        EXPECT_EQ(expected.events[e]->strength, actual.events[e]->strength);
        ExpectSameDate(expected.events[e]->start, actual.events[e]->start);
    }
}

// Each step is asserted before the next uses its result, so a failure names the side, writer or
// reader, that went wrong.
TEST(ObjectGraph, RoundTripKeepsEveryValueBitForBit) {
    const auto original = MakeRoot();
    const auto written = ObjectGraph::Write(*original);
    ASSERT_EQ(written.error, "");
    const auto read = ObjectGraph::Read<Root>(written.bytes);
    ASSERT_EQ(read.error, "");
    ASSERT_NE(read.root, nullptr);
    ExpectSameGraph(*original, *read.root);
}

TEST(ObjectGraph, ReferencesComeBackAsTheSameInstances) {
    // The graph from MakeRoot is gone after this line, so the pointers checked below can only be
    // right if they lead into the new graph.
    const auto read = ObjectGraph::Read<Root>(ObjectGraph::Write(*MakeRoot()).bytes);
    ASSERT_NE(read.root, nullptr);
    const Root& root = *read.root;
    // One event listed twice is one instance, held by two slots only.
    EXPECT_EQ(root.events[0].get(), root.events[2].get());
    EXPECT_NE(root.events[0].get(), root.events[1].get());
    EXPECT_EQ(root.events[0].use_count(), 2);
    EXPECT_EQ(root.events[1].use_count(), 1);
    // Non-owning pointers land on the very objects the lists own.
    EXPECT_EQ(root.holders[0]->favourite, root.holders[1]->items[2].get());
    EXPECT_EQ(root.holders[1]->favourite, root.holders[1]->items[0].get());
    EXPECT_EQ(root.holders[2]->favourite, nullptr);
}

// Holds only if the order of classes and objects follows from the graph itself and not from memory
// addresses, which differ between the two graphs.
TEST(ObjectGraph, WritingWhatWasReadGivesTheSameBytes) {
    const auto first = ObjectGraph::Write(*MakeRoot());
    const auto read = ObjectGraph::Read<Root>(first.bytes);
    ASSERT_NE(read.root, nullptr);
    EXPECT_EQ(ObjectGraph::Write(*read.root).bytes, first.bytes);
}

// The fuzzers' graph seeds were written before the writer wrote in blocks,
// with every kind of field (owned, shared and pointed-at objects, lists,
// date-times): what it writes of them today is those very bytes.
TEST(ObjectGraph, TheWriterKeepsTheFormatByteForByte) {
    const std::filesystem::path seeds = std::filesystem::path(TARVIC_SOURCE_DIR) / "fuzz" / "seeds";
    for (const char* name : {"node-chain.dat", "node-tree.dat"}) {
        SCOPED_TRACE(name);
        const auto bytes = Platform::Files::ReadFile(seeds / name, 1 << 20);
        ASSERT_TRUE(bytes.has_value());
        const auto read = ObjectGraph::Read<Fuzz::Node>(*bytes);
        ASSERT_NE(read.root, nullptr) << read.error;
        const auto written = ObjectGraph::Write(*read.root);
        ASSERT_EQ(written.error, "");
        ASSERT_EQ(written.bytes.size(), bytes->size());
        const auto differ =
            std::mismatch(written.bytes.begin(), written.bytes.end(), bytes->begin());
        EXPECT_EQ(differ.first, written.bytes.end())
            << "first difference at byte " << (differ.first - written.bytes.begin());
    }
}

// The graph holds six items and seven leaves, so a name repeated with each object would show up
// several times.
TEST(ObjectGraph, FieldNamesAreWrittenOncePerFile) {
    const std::string bytes = ObjectGraph::Write(*MakeRoot()).bytes;
    for (const std::string name : {"weight", "holder", "strength", "Item"}) {
        std::size_t count = 0;
        // The search is case-sensitive, so "Item" does not match the field name "items".
        for (auto at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1))
            ++count;
        // "holder" is also inside "holders".
        EXPECT_EQ(count, name == "holder" ? 2u : 1u) << name;
    }
}

TEST(ObjectGraph, FieldsTheFileLacksReadAsZero) {
    auto original = MakeRoot();
    WriteOptions options;
    // Pairs of class and field name. The writer leaves these out of the file, which then looks
    // like one from a game that did not have them yet.
    options.omittedFields = {{"Root", "numbers"}, {"Root", "ratio"},      {"Root", "done"},
                             {"Root", "single"},  {"Root", "events"},     {"Leaf", "weight"},
                             {"Item", "when"},    {"Item", "tags"},       {"Item", "holder"},
                             {"Item", "leaf"},    {"Holder", "favourite"}};
    const auto written = ObjectGraph::Write(*original, options);
    ASSERT_EQ(written.error, "");
    const auto read = ObjectGraph::Read<Root>(written.bytes);
    ASSERT_EQ(read.error, "");
    const Root& root = *read.root;
    EXPECT_EQ(root.version, 7);
    EXPECT_TRUE(root.numbers.empty());
    // Bits of 0 mean positive zero, so a -0.0 would fail here.
    EXPECT_EQ(Bits(root.ratio), 0u);
    EXPECT_FALSE(root.done);
    EXPECT_TRUE(root.events.empty());
    // A missing owned object is a fresh one, never null; its constructor's
    // values stand, as in any new object.
    ASSERT_NE(root.single, nullptr);
    EXPECT_EQ(root.single->value, 0);
    // This is item 1 of the graph: it was given color 1, a Utc date, one tag and a leaf. Only the
    // color was stored, and it must still be right with its neighbours gone.
    const Item& item = *root.holders[0]->items[1];
    EXPECT_EQ(item.color, Color::green);
    ExpectSameDate(item.when, DateTime::MinValue());
    EXPECT_TRUE(item.tags.empty());
    EXPECT_EQ(item.holder, nullptr);
    ASSERT_NE(item.leaf, nullptr);
    EXPECT_EQ(root.holders[0]->favourite, nullptr);
}

// The leaf itself is in the file and lacks just one field, so that field becomes 0. When the whole
// object is missing, as in the test above, the constructor's values stand instead.
TEST(ObjectGraph, MissingScalarIsZeroNotTheConstructorValue) {
    Root original;
    original.single->value = 3;
    WriteOptions options;
    options.omittedFields = {{"Leaf", "weight"}};
    const auto read = ObjectGraph::Read<Root>(ObjectGraph::Write(original, options).bytes);
    ASSERT_NE(read.root, nullptr);
    EXPECT_EQ(read.root->single->value, 3);
    EXPECT_EQ(Bits(read.root->single->weight), 0u) << "constructed as 15, missing means 0";
}

// RootV2 must be stored under the class name Root, since the reader refuses a root of another
// class.
TEST(ObjectGraph, FieldsAndClassesOfANewerGameAreIgnored) {
    RootV2 newer;
    newer.version = 4;
    newer.bonus = 99;
    newer.ratio = 2.5f;
    newer.single->value = 11;
    newer.spare->value = 12;
    // Three objects of a class that only RootV2 uses. The reader must step over their values to
    // stay in line with the objects around them.
    for (int i = 0; i < 3; ++i) {
        auto extra = std::make_unique<Extra>();
        extra->payload = i;
        newer.extras.push_back(std::move(extra));
    }
    auto holder = std::make_unique<Holder>();
    holder->number = 8;
    auto item = std::make_unique<Item>();
    // The back pointer and the event listed twice further down check that ids still lead to the
    // right objects when some objects in the file are dropped.
    item->holder = holder.get();
    holder->items.push_back(std::move(item));
    newer.holders.push_back(std::move(holder));
    auto event = std::make_shared<Event>();
    newer.events = {event, event};

    const auto written = ObjectGraph::Write(newer);
    ASSERT_EQ(written.error, "");
    const auto read = ObjectGraph::Read<Root>(written.bytes);
    ASSERT_EQ(read.error, "");
    const Root& root = *read.root;
    // Matched by name, whatever the order in the file.
    EXPECT_EQ(root.version, 4);
    EXPECT_EQ(root.ratio, 2.5f);
    EXPECT_EQ(root.single->value, 11);
    ASSERT_EQ(root.holders.size(), 1u);
    EXPECT_EQ(root.holders[0]->items[0]->holder, root.holders[0].get());
    ASSERT_EQ(root.events.size(), 2u);
    EXPECT_EQ(root.events[0], root.events[1]);
    // The Leaf that only the unknown "spare" held is freed (the sanitizer
    // build would report a leak).
}

TEST(ObjectGraph, AfterLoadStepRunsOnceOnEveryObjectOnceLinked) {
    const auto original = MakeRoot();
    ReadOptions options;
    // The step is registered for one class and runs on its objects only. It records whether the
    // links were already set when it ran, which the loop below checks.
    options.AfterLoad<Holder>(&Holder::AfterLoad);
    const auto read = ObjectGraph::Read<Root>(ObjectGraph::Write(*original).bytes, options);
    ASSERT_NE(read.root, nullptr);
    for (const auto& holder : read.root->holders) {
        EXPECT_EQ(holder->afterLoadRuns, 1);
        EXPECT_TRUE(holder->linkedWhenStepRan);
    }
    // Without a registered step the counter stays at 0, so the runs counted above came from the
    // option.
    const auto without = ObjectGraph::Read<Root>(ObjectGraph::Write(*original).bytes);
    EXPECT_EQ(without.root->holders[0]->afterLoadRuns, 0);
}

TEST(ObjectGraph, AfterLoadStepSkipsObjectsOutsideTheGraph) {
    // Leaves: `single` is in the graph; `spare` only a field unknown to Root
    // holds, and the Extra leaves belong to a class Root does not know.
    RootV2 newer;
    newer.extras.push_back(std::make_unique<Extra>());
    ReadOptions options;
    options.AfterLoad<Leaf>(&Leaf::CountStep);
    // The counter is static and outlives a single read, so it has to start from 0 here for the
    // expected 1 to hold.
    Leaf::steps = 0;
    const auto read = ObjectGraph::Read<Root>(ObjectGraph::Write(newer).bytes, options);
    ASSERT_NE(read.root, nullptr);
    EXPECT_EQ(Leaf::steps, 1);
}

// A refusal is a FormatError and comes back as a reason; anything else thrown
// while reading is a bug, which the reader must not pass off as a bad file.
TEST(ObjectGraph, OnlyFormatErrorsAreRefusalsOtherThrowsGoOnUp) {
    const std::string bytes = ObjectGraph::Write(*MakeRoot()).bytes;
    ReadOptions refusing;
    refusing.AfterLoad<Leaf>(&Leaf::RefuseStep);
    const auto refused = ObjectGraph::Read<Root>(bytes, refusing);
    EXPECT_EQ(refused.root, nullptr);
    // The text of the thrown error arrives unchanged, with nothing put in front of it.
    EXPECT_EQ(refused.error, "the leaf is withered");

    ReadOptions faulty;
    faulty.AfterLoad<Leaf>(&Leaf::FaultyStep);
    // The objects read so far are freed on the way (the sanitizer build checks).
    EXPECT_THROW(ObjectGraph::Read<Root>(bytes, faulty), std::logic_error);
}

// The file is sound and its writer knew the class; only the type asked for differs. Without this
// check a Leaf's values would be matched against Root's fields.
TEST(ObjectGraph, RootOfAnotherClassIsRefused) {
    Leaf leaf;
    const auto read = ObjectGraph::Read<Root>(ObjectGraph::Write(leaf).bytes);
    EXPECT_EQ(read.root, nullptr);
    EXPECT_EQ(read.error, "the root object is of class Leaf, not Root");
}

// Makes a chain with `depth` nodes below the top, so Chain(64) has 65 nodes and the deepest has
// level 64. Chain(0) is the top alone.
std::unique_ptr<Node> Chain(int depth) {
    auto top = std::make_unique<Node>();
    Node* last = top.get();
    for (int level = 1; level <= depth; ++level) {
        last->children.push_back(std::make_unique<Node>());
        // Points at the node on the heap, which stays put however the lists that own it change.
        last = last->children.back().get();
        last->level = level;
    }
    return top;
}

// A chain of 64 levels passes both writer and reader, and one of 65 is refused by the writer.
TEST(ObjectGraph, NestingIsBoundedOnBothSides) {
    const auto deepest = ObjectGraph::Write(*Chain(64));
    ASSERT_EQ(deepest.error, "");
    const auto read = ObjectGraph::Read<Node>(deepest.bytes);
    ASSERT_EQ(read.error, "");
    const Node* node = read.root.get();
    // at(0) throws if the chain that came back is too short, where operator[] would read past an
    // empty list.
    for (int level = 1; level <= 64; ++level)
        node = node->children.at(0).get();
    EXPECT_EQ(node->level, 64);

    EXPECT_NE(ObjectGraph::Write(*Chain(65)).error, "");
    WriteOptions loose;
    // Only the writer's limit is raised, to get a file 5000 levels deep. The reader is called
    // without options and must stop at its own limit of 64, whatever the writer allowed.
    loose.limits.maxDepth = 100'000;
    const auto tooDeep = ObjectGraph::Write(*Chain(5000), loose);
    ASSERT_EQ(tooDeep.error, "");
    const auto refused = ObjectGraph::Read<Node>(tooDeep.bytes);
    EXPECT_EQ(refused.root, nullptr);
    EXPECT_NE(refused.error.find("nest more than 64 levels"), std::string::npos) << refused.error;
}

TEST(ObjectGraph, WriterRefusesWhatItCannotStoreFaithfully) {
    struct Case {
        const char* name;
        std::function<void(Root&)> spoil;
        const char* expected;
    };
    // Both live outside the graph but outlast the writes, so the pointers to them are valid and
    // only their absence from the graph is at fault.
    Item stray;
    Holder strayHolder;
    const Case cases[] = {
        {"pointer out of the graph", [&](Root& root) { root.holders[0]->favourite = &stray; },
         "cannot store Holder.favourite: it refers to an object that is not part of the saved "
         "graph"},
        {"back pointer out of the graph",
         [&](Root& root) { root.holders[1]->items[0]->holder = &strayHolder; },
         "cannot store Item.holder: it refers to an object that is not part of the saved graph"},
        {"empty slot in an owned list", [](Root& root) { root.holders[1]->items[1].reset(); },
         "cannot store Holder.items: the list holds an empty slot"},
        {"empty slot in a shared list", [](Root& root) { root.events.push_back(nullptr); },
         "cannot store Root.events: the list holds an empty slot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new graph for each case, so the damage of one does not carry over and hide the next.
        auto root = MakeRoot();
        c.spoil(*root);
        const auto written = ObjectGraph::Write(*root);
        // A refusal must give no bytes at all, or a caller could store a partial file.
        EXPECT_EQ(written.bytes, "");
        EXPECT_EQ(written.error, c.expected);
    }

    WriteOptions small;
    // The graph has 19 objects: the root, its leaf, 3 holders, 6 items with 6 leaves, and 2
    // events. The shared event counts once.
    small.limits.maxObjects = 10;
    EXPECT_EQ(ObjectGraph::Write(*MakeRoot(), small).error, "the graph has more than 10 objects");
}

// The writer accepts a null in a single owning field, though it refuses an empty slot in a list.
// The null is not kept: the reader puts a new object there.
TEST(ObjectGraph, NullOwnedObjectReadsBackAsAFreshOne) {
    Root root;
    root.single.reset();
    const auto read = ObjectGraph::Read<Root>(ObjectGraph::Write(root).bytes);
    ASSERT_EQ(read.error, "");
    ASSERT_NE(read.root->single, nullptr);
}

}  // namespace
}  // namespace Tarvic::Testing::Graph
