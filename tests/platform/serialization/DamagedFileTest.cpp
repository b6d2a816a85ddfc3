/*
 * Checks that ObjectGraph::Read turns damaged save files away with a fitting error. Build writes a
 * small file from a Plan through FileBuilder, Spoil alters a Plan before building, and Reseal
 * rewrites the body of a finished file. The damageCases table pairs such files with a piece of the
 * expected error, and one test reads each of them as Root or Node. TheHandBuiltFileIsValid shows
 * that the unaltered Plan reads without error, so a refusal in a Plan-based case comes from its
 * change. Two more tests take files from ObjectGraph::Write and try each shorter length and each
 * single flipped bit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/serialization/ObjectGraph.h"
#include "tests/platform/serialization/FileBuilder.h"
#include "tests/platform/serialization/TestGraph.h"

namespace Tarvic::Testing::Graph {
namespace {

using Platform::Serialization::ByteWriter;
using Platform::Serialization::FileEnvelope;
using Platform::Serialization::ObjectGraph;
using Tag = Platform::Serialization::TypeTag;

// The parts of a small valid file; each case changes one thing.
struct Plan {
    // Build encodes the value to match this tag, so Float32 gives a well-formed field that merely
    // has the wrong type for Root.version.
    Tag versionTag = Tag::Int32;
    // Object ids count the Object calls in Build from 1: root 1, holder 2, item 3, leaf 4, event
    // 5. In a field that holds a single object, 0 means none.
    std::uint32_t single = 4;       // Root.single
    std::uint32_t favourite = 3;    // Holder.favourite
    std::uint32_t itemHolder = 2;   // Item.holder
    std::uint32_t itemLeaf = 0;     // Item.leaf
    std::uint32_t itemCount = 1;    // count of Holder.items
    std::uint32_t holderItem = 3;   // Holder.items[0]
    std::uint32_t secondId = 2;     // id stored for object 2
    // Class indexes count from 0 in the order of the Class calls: Root 0, Holder 1, Item 2, Leaf
    // 3, Event 4, and Mystery 5 when present.
    std::uint32_t holderClass = 1;  // class index of object 2
    std::uint32_t rootClass = 0;
    std::uint8_t done = 1;
    // Kind byte of the event's date-time: 2 reads back as Local, while 3 is refused as unknown.
    std::uint8_t eventKind = 2;
    // Takes the same place after object 5 as mystery does, so a case that names id 6 must set only
    // one of the two.
    bool strayHolder = false;  // an object 6 that nothing owns
    bool trailingByte = false;
    bool mystery = false;  // a class the game does not know, as object 6
    std::function<void(FileBuilder&)> more;
};

// The value writers capture plan by reference and run only inside file.File(), which is therefore
// called here while plan is alive. Each writer must put out its values in the field order of its
// class, because the class table is all that tells the reader how to split the bytes.
std::string Build(const Plan& plan) {
    FileBuilder file;
    file.Class("Root", {{"version", plan.versionTag},
                        {"holders", Tag::ObjectList},
                        {"events", Tag::SharedList},
                        {"single", Tag::Object},
                        {"done", Tag::Bool}})
        .Class("Holder",
               {{"number", Tag::Int32}, {"items", Tag::ObjectList}, {"favourite", Tag::Reference}})
        .Class("Item", {{"color", Tag::Int32}, {"leaf", Tag::Object}, {"holder", Tag::Reference}})
        .Class("Leaf", {{"value", Tag::Int32}})
        .Class("Event", {{"strength", Tag::Int32}, {"start", Tag::DateTime}});
    // Added after the five known classes, so that their indexes stay put and this one gets 5.
    if (plan.mystery)
        file.Class("Mystery", {{"value", Tag::Int32}});
    file.Object(plan.rootClass,
                [&](ByteWriter& out) {
                    // The bytes follow the declared tag, which leaves the type mismatch as the
                    // only fault in that case.
                    if (plan.versionTag == Tag::Float32)
                        out.Float(1.0f);
                    else
                        out.ZigZag(1);
                    out.Varint(1);  // holders [2]
                    out.Varint(2);
                    out.Varint(2);  // events [5, 5]
                    out.Varint(5);
                    out.Varint(5);
                    out.Varint(plan.single);
                    out.Byte(plan.done);
                })
        .Object(
            plan.holderClass,
            [&](ByteWriter& out) {
                out.ZigZag(9);
                out.Varint(plan.itemCount);
                // The huge count 0xFFFFFFFF is written with no element after it: the reader must
                // refuse the count itself, before it reserves room or looks for elements.
                if (plan.itemCount == 1)
                    out.Varint(plan.holderItem);
                out.Varint(plan.favourite);
            },
            plan.secondId)
        .Object(2,
                [&](ByteWriter& out) {
                    out.ZigZag(2);
                    out.Varint(plan.itemLeaf);
                    out.Varint(plan.itemHolder);
                })
        .Object(3, [](ByteWriter& out) { out.ZigZag(5); })
        .Object(4, [&](ByteWriter& out) {
            out.ZigZag(3);
            // A date-time is eight bytes of ticks followed by one kind byte.
            out.Fixed64(630'000'000'000'000'000);
            out.Byte(plan.eventKind);
        });
    // Number 0, no items and no favourite: valid in itself, so a pointer to it is refused only
    // because no field owns it.
    if (plan.strayHolder)
        file.Object(1, [](ByteWriter& out) {
            out.ZigZag(0);
            out.Varint(0);
            out.Varint(0);
        });
    if (plan.mystery)
        file.Object(5, [](ByteWriter& out) { out.ZigZag(1); });
    // A valid leaf with one byte too many. It has to be the last object, or the reader would take
    // the extra byte for the start of the next object.
    if (plan.trailingByte)
        file.Object(3, [](ByteWriter& out) {
            out.ZigZag(1);
            out.Byte(0);
        });
    if (plan.more)
        plan.more(file);
    return file.File();
}

TEST(DamagedFile, TheHandBuiltFileIsValid) {
    const auto read = ObjectGraph::Read<Root>(Build(Plan{}));
    // An ASSERT, because the root is dereferenced right after and is null when the read is
    // refused.
    ASSERT_EQ(read.error, "");
    const Root& root = *read.root;
    EXPECT_EQ(root.version, 1);
    EXPECT_TRUE(root.done);
    ASSERT_EQ(root.holders.size(), 1u);
    EXPECT_EQ(root.holders[0]->favourite, root.holders[0]->items[0].get());
    EXPECT_EQ(root.holders[0]->items[0]->holder, root.holders[0].get());
    EXPECT_EQ(root.single->value, 5);
    // Both slots were written with id 5, so they must hold the same instance, not two equal
    // events.
    EXPECT_EQ(root.events[0], root.events[1]);
    EXPECT_EQ(root.events[0]->start.Kind(), Platform::DateTimeKind::Local);
}

// Takes the plan by value, so the change touches only this copy and cases cannot affect one
// another.
std::string Spoil(Plan plan, const std::function<void(Plan&)>& change) {
    change(plan);
    return Build(plan);
}

// Header and body of an otherwise valid file, to change bytes in place.
std::string Reseal(std::string file, const std::function<void(std::string& body)>& change) {
    // The file must be at least HeaderSize bytes long, or substr throws. The old header is dropped
    // and Seal makes one for the changed body, so the reader gets past the envelope and meets the
    // damage in the body.
    std::string body = file.substr(Platform::Serialization::HeaderSize);
    change(body);
    return FileEnvelope::Seal(body);
}

// One damaged file and the reason it must be refused for. The file is a function, so its bytes are
// built while the test runs and a failure there falls under the case's trace.
struct DamageCase {
    const char* name;
    std::function<std::string()> file;
    const char* expected;  // a part of the error text
    // Read<T> needs its root type at compile time, so a flag picks between Node and Root. The
    // default lets the Root cases leave it out.
    bool readAsNode = false;
};

// The expected text is matched as a substring, so it may stop before details such as the number of
// bytes left, but it should be long enough to tell one refusal from another.
const DamageCase damageCases[] = {
    {"empty", [] { return std::string(); }, "the file is empty"},
    {"only the magic", [] { return std::string("\x89TVG\r\n\x1a\n", 8); },
     "the file is truncated: 8 bytes, shorter than the header"},
    {"another program's file", [] { return std::string("PK\x03\x04 not a save at all....."); },
     "wrong magic number"},
    {"newer format version", [] { return FileEnvelope::Seal(FileBuilder().Body(), 2); },
     "format version 2, written by a newer game; this game reads version 1"},
    {"format version 0", [] { return FileEnvelope::Seal(FileBuilder().Body(), 0); },
     "format version 0;"},
    {"bytes after the end", [] { return Build(Plan{}) + "x"; },
     "the file has 1 byte after its end"},
    {"larger than a save may be", [] { return std::string(4u * 1024u * 1024u + 1u, '\0'); },
     "more than the 4194304 a save may have"},
    {"no objects", [] { return FileBuilder().Class("Root", {}).File(); },
     "the file holds no objects"},
    {"wrong root class", [] { return Spoil(Plan{}, [](Plan& p) { p.rootClass = 3; }); },
     "the root object is of class Leaf, not Root"},
    {"root of an unknown class",
     [] { return FileBuilder().Class("Tribe", {}).Object(0, nullptr).File(); },
     "the root object is of class Tribe, not Root"},
    {"dangling id", [] { return Spoil(Plan{}, [](Plan& p) { p.single = 9; }); },
     "id 9 refers past the last object (5)"},
    {"id of the wrong class", [] { return Spoil(Plan{}, [](Plan& p) { p.single = 5; }); },
     "field Root.single of object 1 refers to object 5 of class Event instead of Leaf"},
    {"back pointer of the wrong class",
     [] { return Spoil(Plan{}, [](Plan& p) { p.itemHolder = 3; }); },
     "field Item.holder of object 3 refers to object 3 of class Item instead of Holder"},
    {"reference to an unknown class",
     [] { return Spoil(Plan{}, [](Plan& p) { p.mystery = true, p.favourite = 6; }); },
     "refers to object 6 of the unknown class Mystery"},
    {"owned twice", [] { return Spoil(Plan{}, [](Plan& p) { p.itemLeaf = 4; }); },
     "owns object 4, which another field owns too"},
    {"list element of the wrong class",
     [] { return Spoil(Plan{}, [](Plan& p) { p.holderItem = 1; }); },
     "refers to object 1 of class Root instead of Item"},
    {"pointer to an object outside the graph",
     [] { return Spoil(Plan{}, [](Plan& p) { p.strayHolder = true, p.itemHolder = 6; }); },
     "field Item.holder of object 3 refers to object 6, which is not part of the graph"},
    {"huge list count", [] { return Spoil(Plan{}, [](Plan& p) { p.itemCount = 0xFFFFFFFFu; }); },
     "list element count 4294967295 is more than the"},
    {"huge object count",
     [] {
         // The whole body is replaced: a class count of 0, then an object count in five varint
         // bytes. Four bytes of 0xff give 28 one-bits and 0x0f adds four more, which makes
         // 4294967295 with 0 bytes left after it.
         return Reseal(Build(Plan{}), [](std::string& body) {
             std::string head;
             // Writes the zero byte through ByteWriter, since a zero inside the C string literal
             // below would end it early.
             ByteWriter(head).Varint(0);
             body = head + "\xff\xff\xff\xff\x0f";
         });
     },
     "object count 4294967295 is more than the 0 bytes left can hold"},
    {"huge class count", [] { return FileEnvelope::Seal("\xff\xff\xff\xff\x0f"); },
     "class count 4294967295 is more than the 0 bytes left can hold"},
    {"number longer than 32 bits", [] { return FileEnvelope::Seal("\xff\xff\xff\xff\xff\x01"); },
     "longer than 32 bits"},
    {"field of the wrong type",
     [] { return Spoil(Plan{}, [](Plan& p) { p.versionTag = Tag::Float32; }); },
     "field Root.version is stored as float32, but the game reads it as int32"},
    {"unknown type tag",
     [] {
         return FileBuilder().Class("Root", {{"version", static_cast<Tag>(42)}}).File();
     },
     "field Root.version has the unknown type tag 42"},
    {"class listed twice", [] { return FileBuilder().Class("Leaf", {}).Class("Leaf", {}).File(); },
     "the class table lists the class Leaf twice"},
    {"field listed twice",
     [] {
         // The two fields differ in type, which shows that the name alone makes them duplicates.
         return FileBuilder().Class("Root", {{"a", Tag::Int32}, {"a", Tag::Bool}}).File();
     },
     "class Root lists the field a twice"},
    {"name with a control byte", [] { return FileBuilder().Class("Ro\nt", {}).File(); },
     "a class name holds a byte that is not printable"},
    {"ids out of order", [] { return Spoil(Plan{}, [](Plan& p) { p.secondId = 3; }); },
     "object 2 is stored with the id 3"},
    {"class index past the table", [] { return Spoil(Plan{}, [](Plan& p) { p.holderClass = 5; }); },
     "object 2 has the class index 5, but there are 5 classes"},
    {"bool that is neither", [] { return Spoil(Plan{}, [](Plan& p) { p.done = 2; }); },
     "a bool holds 2"},
    {"date-time of an unknown kind", [] { return Spoil(Plan{}, [](Plan& p) { p.eventKind = 3; }); },
     "a date-time has the unknown kind 3"},
    {"list holding id 0", [] { return Spoil(Plan{}, [](Plan& p) { p.holderItem = 0; }); },
     "a list holds the id 0"},
    {"body longer than its objects",
     [] { return Spoil(Plan{}, [](Plan& p) { p.trailingByte = true; }); }, "after the last object"},
    {"ownership cycle",
     [] {
         // Object 1 is an empty root, while 2 lists 3 and 3 lists 2. Each of those two has exactly
         // one owner, so the check for double ownership passes and only a search for cycles can
         // find the fault.
         return FileBuilder()
             .Class("Node", {{"children", Tag::ObjectList}})
             .Object(0, [](ByteWriter& out) { out.Varint(0); })
             .Object(0,
                     [](ByteWriter& out) {
                         out.Varint(1);
                         out.Varint(3);
                     })
             .Object(0,
                     [](ByteWriter& out) {
                         out.Varint(1);
                         out.Varint(2);
                     })
             .File();
     },
     "objects own each other in a cycle", true},
    {"root held by a list",
     [] {
         // The root's only child is id 1, the root itself.
         return FileBuilder()
             .Class("Node", {{"children", Tag::ObjectList}})
             .Object(0,
                     [](ByteWriter& out) {
                         out.Varint(1);
                         out.Varint(1);
                     })
             .File();
     },
     "field Node.children of object 1 holds the root object", true},
    {"deep nesting",
     [] {
         // Object i lists object i + 1 and object 70 lists none, so the last one lies 69 levels
         // below the root, past the limit of 64.
         FileBuilder file;
         file.Class("Node", {{"children", Tag::ObjectList}});
         constexpr std::uint32_t count = 70;
         for (std::uint32_t i = 1; i <= count; ++i)
             file.Object(0, [i](ByteWriter& out) {
                 // i is captured by value because the writer runs later, in File(), when the loop
                 // variable is gone.
                 out.Varint(i < count ? 1 : 0);
                 if (i < count)
                     out.Varint(i + 1);
             });
         return file.File();
     },
     "objects nest more than 64 levels deep", true},
};

TEST(DamagedFile, EachIsRefusedWithAClearReason) {
    for (const DamageCase& c : damageCases) {
        // Adds the case name to each failure below, which would otherwise show only the line in
        // the loop.
        SCOPED_TRACE(c.name);
        const std::string file = c.file();
        std::string error;
        if (c.readAsNode) {
            const auto read = ObjectGraph::Read<Node>(file);
            EXPECT_EQ(read.root, nullptr);
            error = read.error;
        } else {
            const auto read = ObjectGraph::Read<Root>(file);
            EXPECT_EQ(read.root, nullptr);
            error = read.error;
        }
        // Matching the reason as well as the null root catches a file that is refused for some
        // other fault than the one planted.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "error: " << error;
    }
}

// Cuts at each length from 0 to one byte short of the whole file, so the cuts fall inside the
// header as well as the body.
TEST(DamagedFile, EveryTruncationIsRefused) {
    const std::string file = ObjectGraph::Write(Root()).bytes;
    for (std::size_t length = 0; length < file.size(); ++length) {
        const auto read = ObjectGraph::Read<Root>(file.substr(0, length));
        EXPECT_EQ(read.root, nullptr) << length;
        EXPECT_NE(read.error, "") << length;
    }
}

// A flip inside a stored number can still leave well-formed data, so parsing alone would let it
// through; the test demands a refusal there too.
TEST(DamagedFile, EveryFlippedBitIsRefused) {
    Root root;
    root.holders.push_back(std::make_unique<Holder>());
    root.holders[0]->items.push_back(std::make_unique<Item>());
    // The back pointer must name the holder that is in the graph, or Write would refuse and leave
    // no bytes to flip.
    root.holders[0]->items[0]->holder = root.holders[0].get();
    root.events.push_back(std::make_shared<Event>());
    const std::string file = ObjectGraph::Write(root).bytes;
    for (std::size_t at = 0; at < file.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = file;
            // The xor works on int, hence the cast back. Bit 0 turns a byte 0x89 into 0x88, and
            // bit 7 turns it into 0x09.
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            const auto read = ObjectGraph::Read<Root>(damaged);
            EXPECT_EQ(read.root, nullptr) << "byte " << at << " bit " << bit;
        }
    }
}

}  // namespace
}  // namespace Tarvic::Testing::Graph
