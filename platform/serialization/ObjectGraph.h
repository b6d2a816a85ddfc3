#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/DateTime.h"
#include "platform/serialization/ByteReader.h"
#include "platform/serialization/ByteWriter.h"
#include "platform/serialization/Format.h"
#include "platform/serialization/StreamingContext.h"
#include "platform/serialization/ValueCodec.h"

// Writes and reads a whole object graph. A stored class says, once and inside
// itself, its name and its stored fields in order:
//
//     static constexpr std::string_view StoredClassName = "Tech";
//     template <typename Archive> void StoredFields(Archive& archive) {
//         archive.Field("researchPoints", researchPoints); ...
//     }
//
// The same declaration drives writing and reading, so the two cannot drift.
// Field types: bool, std::int32_t, float, enums over std::int32_t, DateTime,
// std::unique_ptr<T> (owned), T* (not owned; must point into the graph),
// std::vector<std::unique_ptr<T>>, std::vector<std::shared_ptr<T>> (one
// instance may stand more than once) and std::vector of int32 or enums.
// A stored class needs a default constructor.
namespace Tarvic::Platform::Serialization {

template <typename T>
concept Stored = requires {
    { T::StoredClassName } -> std::convertible_to<std::string_view>;
};

struct ClassInfo;
using ClassInfoGetter = const ClassInfo& (*)();

namespace Detail {
class CollectArchive;
class WriteArchive;
class DirectArchive;
class LoadArchive;
}  // namespace Detail

struct FieldInfo {
    std::string_view name;
    TypeTag tag;
    // The class that an object, reference or list element must have.
    ClassInfoGetter target = nullptr;
};

// What the serializer knows of one stored class, made once per class.
struct ClassInfo {
    std::string_view name;
    std::vector<FieldInfo> fields;
    // Found once when the class is made, so that a write need not look again:
    // whether its own and its fields' names are all printable and distinct,
    // and the longest of them.
    bool namesWellFormed = false;
    std::size_t longestName = 0;
    // A number of its own among the classes made, 1, 2, ...: a write finds
    // the class's index by it, with no look-up.
    std::uint32_t serial = 0;
    void* (*create)() = nullptr;
    void (*destroy)(void* object) = nullptr;
    void (*collect)(void* object, Detail::CollectArchive& archive) = nullptr;
    void (*write)(void* object, Detail::WriteArchive& archive) = nullptr;
    void (*direct)(void* object, Detail::DirectArchive& archive) = nullptr;
    void (*load)(void* object, Detail::LoadArchive& archive) = nullptr;
};

template <Stored T>
const ClassInfo& ClassOf();

namespace Detail {

template <typename E>
concept Int32Like = std::same_as<E, std::int32_t> ||
    (std::is_enum_v<E>&& std::same_as<std::underlying_type_t<E>, std::int32_t>);

// Maps a member's type to its tag; types without a mapping do not compile.
template <typename M>
struct FieldKind;

template <>
struct FieldKind<bool> {
    static constexpr TypeTag tag = TypeTag::Bool;
};
template <Int32Like E>
struct FieldKind<E> {
    static constexpr TypeTag tag = TypeTag::Int32;
};
template <>
struct FieldKind<float> {
    static constexpr TypeTag tag = TypeTag::Float32;
};
template <>
struct FieldKind<DateTime> {
    static constexpr TypeTag tag = TypeTag::DateTime;
};
template <Stored U>
struct FieldKind<std::unique_ptr<U>> {
    static constexpr TypeTag tag = TypeTag::Object;
    using Target = U;
};
template <Stored U>
struct FieldKind<U*> {
    static constexpr TypeTag tag = TypeTag::Reference;
    using Target = U;
};
template <Stored U>
struct FieldKind<std::vector<std::unique_ptr<U>>> {
    static constexpr TypeTag tag = TypeTag::ObjectList;
    using Target = U;
};
template <Stored U>
struct FieldKind<std::vector<std::shared_ptr<U>>> {
    static constexpr TypeTag tag = TypeTag::SharedList;
    using Target = U;
};
template <Int32Like E>
struct FieldKind<std::vector<E>> {
    static constexpr TypeTag tag = TypeTag::Int32List;
};

template <typename M>
constexpr bool HasTarget = requires {
    typename FieldKind<M>::Target;
};

// Gathers the field list of a class.
class SchemaArchive {
public:
    explicit SchemaArchive(std::vector<FieldInfo>& fields) : fields_(fields) {}

    template <typename M>
    void Field(std::string_view name, M&) {
        FieldInfo info{name, FieldKind<M>::tag, nullptr};
        if constexpr (HasTarget<M>)
            info.target = &ClassOf<typename FieldKind<M>::Target>;
        fields_.push_back(info);
    }

private:
    std::vector<FieldInfo>& fields_;
};

// Addresses to numbers, open addressing: what a write looks up per object
// (a pointer's target, a shared object seen before, every object once).
// Clearing keeps the slots and starts a new generation: no slot is wiped.
class PointerIndex {
public:
    void Clear(std::size_t expected);
    // The number kept for `key`, or `value` kept now; `added` says which.
    std::uint32_t Insert(const void* key, std::uint32_t value, bool& added) {
        if ((used_ + 1) * 2 > slots_.size()) [[unlikely]]
            Grow();
        for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & (slots_.size() - 1)) {
            Slot& entry = slots_[slot];
            if (entry.generation != generation_) {
                entry = {key, value, generation_};
                ++used_;
                added = true;
                return value;
            }
            if (entry.key == key) {
                added = false;
                return entry.value;
            }
        }
    }
    // The number kept for `key`, or 0.
    std::uint32_t Find(const void* key) const {
        if (slots_.empty())
            return 0;
        for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & (slots_.size() - 1)) {
            const Slot& entry = slots_[slot];
            if (entry.generation != generation_)
                return 0;
            if (entry.key == key)
                return entry.value;
        }
    }
    std::size_t Capacity() const { return slots_.size(); }

private:
    struct Slot {
        const void* key = nullptr;
        std::uint32_t value = 0;
        std::uint32_t generation = 0;
    };

    std::size_t SlotOf(const void* key) const {
        // Fibonacci hashing of the address; objects lie some bytes apart.
        const auto bits = reinterpret_cast<std::uintptr_t>(key);
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
    }
    [[gnu::noinline]] void Grow();

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    // Slots of other generations are empty.
    std::uint32_t generation_ = 1;
};

// One object the writer has found, in id order (id = index + 1).
struct WriteEntry {
    const void* object;
    const ClassInfo* info;
    std::uint32_t classIndex;
    std::uint32_t depth;
};

// Thrown inside the one-pass write when the graph needs the general one.
struct RetryInTwoPasses {};

// What a write works in, kept from one write to the next on a thread, so
// that a save allocates nothing but its bytes.
struct WriteScratch {
    std::vector<WriteEntry> objects;
    // Class index + 1 of each class met, by the class's serial.
    std::vector<std::uint32_t> classSlots;
    // Shared objects' ids, every object's id.
    PointerIndex sharedSeen;
    PointerIndex byAddress;
    bool inUse = false;
};

// State of one write; the non-template work is in ObjectGraph.cpp.
class WriterState {
public:
    WriterState(std::string& out, const Limits& limits,
                const std::vector<std::pair<std::string, std::string>>& omitted);
    ~WriterState();
    WriterState(const WriterState&) = delete;
    WriterState& operator=(const WriterState&) = delete;

    // Gives an object its id, breadth first from the root.
    std::uint32_t AddOwned(const void* object, const ClassInfo& info) {
        if (objects_.size() >= maxObjects_ || childDepth_ > limits_.maxDepth) [[unlikely]]
            RefuseMore();
        const auto id = static_cast<std::uint32_t>(objects_.size() + 1);
        if (onePass_) {
            bool added = false;
            byAddress_.Insert(object, id, added);
            if (!added)
                throw RetryInTwoPasses{};
        }
        objects_.push_back(WriteEntry{object, &info, ClassIndexOf(info), childDepth_});
        return id;
    }
    std::uint32_t AddShared(const void* object, const ClassInfo& info);
    [[noreturn]] void Fail(std::string_view field, const std::string& why) const;

    // The two passes: ids first, then the values.
    void Tape(std::uint32_t id) { tape_.push_back(id); }
    std::uint32_t NextFromTape() { return tape_[tapeCursor_++]; }
    std::uint32_t IdOf(const void* target, const ClassInfo& expected, std::string_view field);

    // The one pass: the id of a pointer's target, met before.
    std::uint32_t KnownIdOf(const void* target, const ClassInfo& expected) const {
        const std::uint32_t id = byAddress_.Find(target);
        if (id == 0 || objects_[id - 1].info != &expected)
            throw RetryInTwoPasses{};
        return id;
    }

    ByteWriter& Out() { return writer_; }

    // Whether the current object's class keeps its field `index`.
    bool Kept(std::uint32_t index) const { return everyField_ || KeptByOptions(index); }

    void Run(const void* root, const ClassInfo& rootInfo);

private:
    [[noreturn, gnu::cold]] void RefuseMore() const;
    bool KeptByOptions(std::uint32_t index) const;
    std::uint32_t ClassIndexOf(const ClassInfo& info) {
        if (info.serial != 0 && info.serial < classSlots_.size() && classSlots_[info.serial] != 0)
            return classSlots_[info.serial] - 1;
        return AddClass(info);
    }
    std::uint32_t AddClass(const ClassInfo& info);
    void WriteClassTable(ByteWriter& out) const;
    // The object whose fields come next; its children are one level deeper.
    void Enter(std::size_t index) {
        current_ = static_cast<std::uint32_t>(index);
        childDepth_ = objects_[index].depth + 1;
    }
    void RunOnePass(const void* root, const ClassInfo& rootInfo);
    void RunTwoPasses(const void* root, const ClassInfo& rootInfo);
    void Restart(std::size_t bodyStart);

    struct TableEntry {
        const ClassInfo* info;
        std::vector<bool> kept;
    };

    ByteWriter writer_;
    const Limits& limits_;
    const std::vector<std::pair<std::string, std::string>>& omitted_;
    std::unique_ptr<WriteScratch> ownScratch_;
    WriteScratch& scratch_;
    std::vector<WriteEntry>& objects_;
    std::vector<std::uint32_t>& classSlots_;
    PointerIndex& sharedSeen_;
    PointerIndex& byAddress_;
    std::vector<TableEntry> table_;
    std::vector<std::uint32_t> tape_;
    std::size_t tapeCursor_ = 0;
    const std::size_t maxObjects_;
    std::uint32_t current_ = 0;
    std::uint32_t childDepth_ = 0;
    const bool everyField_;
    // The one pass: every object's address is kept as it is met.
    bool onePass_ = false;
};

// Plain values, as both writes put them.
template <typename M>
[[gnu::always_inline]] inline void WriteValue(ByteWriter& out, const M& member) {
    constexpr TypeTag tag = FieldKind<M>::tag;
    if constexpr (tag == TypeTag::Bool) {
        out.Byte(member ? 1 : 0);
    } else if constexpr (tag == TypeTag::Int32) {
        out.ZigZag(static_cast<std::int32_t>(member));
    } else if constexpr (tag == TypeTag::Float32) {
        out.Float(member);
    } else if constexpr (tag == TypeTag::DateTime) {
        ValueCodec::WriteDateTime(out, member);
    } else if constexpr (tag == TypeTag::Int32List) {
        out.Varint(static_cast<std::uint32_t>(member.size()));
        for (const auto value : member)
            out.ZigZag(static_cast<std::int32_t>(value));
    }
}

template <typename M>
constexpr bool IsPlainValue =
    FieldKind<M>::tag == TypeTag::Bool || FieldKind<M>::tag == TypeTag::Int32 ||
    FieldKind<M>::tag == TypeTag::Float32 || FieldKind<M>::tag == TypeTag::DateTime ||
    FieldKind<M>::tag == TypeTag::Int32List;

// The one pass: each object's values are written as its fields give the
// objects it holds their ids. It writes every field: a write that leaves
// some out takes the two passes.
class DirectArchive {
public:
    explicit DirectArchive(WriterState& state) : state_(state), out_(state.Out()) {}

    template <typename M>
    [[gnu::always_inline]] void Field(std::string_view name, M& member) {
        constexpr TypeTag tag = FieldKind<M>::tag;
        if constexpr (IsPlainValue<M>) {
            WriteValue(out_, member);
        } else if constexpr (tag == TypeTag::Object) {
            using U = typename FieldKind<M>::Target;
            out_.Varint(member ? state_.AddOwned(member.get(), ClassOf<U>()) : 0);
        } else if constexpr (tag == TypeTag::Reference) {
            using U = typename FieldKind<M>::Target;
            out_.Varint(member == nullptr ? 0 : state_.KnownIdOf(member, ClassOf<U>()));
        } else if constexpr (tag == TypeTag::ObjectList || tag == TypeTag::SharedList) {
            using U = typename FieldKind<M>::Target;
            out_.Varint(static_cast<std::uint32_t>(member.size()));
            for (const auto& element : member) {
                if (!element)
                    state_.Fail(name, "the list holds an empty slot");
                if constexpr (tag == TypeTag::ObjectList)
                    out_.Varint(state_.AddOwned(element.get(), ClassOf<U>()));
                else
                    out_.Varint(state_.AddShared(element.get(), ClassOf<U>()));
            }
        }
    }

private:
    WriterState& state_;
    ByteWriter& out_;
};

class CollectArchive {
public:
    explicit CollectArchive(WriterState& state) : state_(state) {}

    template <typename M>
    void Field(std::string_view name, M& member) {
        if (!state_.Kept(index_++))
            return;
        constexpr TypeTag tag = FieldKind<M>::tag;
        if constexpr (tag == TypeTag::Object) {
            using U = typename FieldKind<M>::Target;
            state_.Tape(member ? state_.AddOwned(member.get(), ClassOf<U>()) : 0);
        } else if constexpr (tag == TypeTag::ObjectList) {
            using U = typename FieldKind<M>::Target;
            for (const auto& element : member) {
                if (!element)
                    state_.Fail(name, "the list holds an empty slot");
                state_.Tape(state_.AddOwned(element.get(), ClassOf<U>()));
            }
        } else if constexpr (tag == TypeTag::SharedList) {
            using U = typename FieldKind<M>::Target;
            for (const auto& element : member) {
                if (!element)
                    state_.Fail(name, "the list holds an empty slot");
                state_.Tape(state_.AddShared(element.get(), ClassOf<U>()));
            }
        }
    }

private:
    WriterState& state_;
    std::uint32_t index_ = 0;
};

class WriteArchive {
public:
    explicit WriteArchive(WriterState& state) : state_(state), out_(state.Out()) {}

    template <typename M>
    void Field(std::string_view name, M& member) {
        if (!state_.Kept(index_++))
            return;
        constexpr TypeTag tag = FieldKind<M>::tag;
        if constexpr (IsPlainValue<M>) {
            WriteValue(out_, member);
        } else if constexpr (tag == TypeTag::Object) {
            out_.Varint(state_.NextFromTape());
        } else if constexpr (tag == TypeTag::Reference) {
            using U = typename FieldKind<M>::Target;
            out_.Varint(member == nullptr ? 0 : state_.IdOf(member, ClassOf<U>(), name));
        } else if constexpr (tag == TypeTag::ObjectList || tag == TypeTag::SharedList) {
            out_.Varint(static_cast<std::uint32_t>(member.size()));
            for (std::size_t i = 0; i < member.size(); ++i)
                out_.Varint(state_.NextFromTape());
        }
    }

private:
    WriterState& state_;
    ByteWriter& out_;
    std::uint32_t index_ = 0;
};

enum class LinkKind : std::uint8_t { Owned, OwnedElement, SharedElement, Pointer };

// A reference read from the file, attached once the whole graph is checked.
struct Link {
    void* slot;
    std::uint32_t index;   // element index for lists
    std::uint32_t target;  // object index (id - 1)
    std::uint32_t owner;   // object index of the object holding the field
    std::uint32_t fileField;
    LinkKind kind;
    const ClassInfo* expected;
    void (*attach)(const Link& link, void* object, std::shared_ptr<void>& shared);
};

template <typename U>
void AttachOwned(const Link& link, void* object, std::shared_ptr<void>&) {
    static_cast<std::unique_ptr<U>*>(link.slot)->reset(static_cast<U*>(object));
}
template <typename U>
void AttachOwnedElement(const Link& link, void* object, std::shared_ptr<void>&) {
    (*static_cast<std::vector<std::unique_ptr<U>>*>(link.slot))[link.index].reset(
        static_cast<U*>(object));
}
template <typename U>
void AttachSharedElement(const Link& link, void* object, std::shared_ptr<void>& shared) {
    if (!shared)
        shared = std::shared_ptr<U>(static_cast<U*>(object));
    (*static_cast<std::vector<std::shared_ptr<U>>*>(link.slot))[link.index] =
        std::static_pointer_cast<U>(shared);
}
template <typename U>
void AttachPointer(const Link& link, void* object, std::shared_ptr<void>&) {
    *static_cast<U**>(link.slot) = static_cast<U*>(object);
}

// What the reader offers while one object's fields are loaded: plain data
// the reader keeps up to date, read inline for every field.
class LoadContext {
public:
    // File field that feeds the class's field `cppField`, or -1.
    std::int32_t FileFieldFor(std::uint32_t cppField) const {
        return cppField < cppToFileSize_ ? cppToFile_[cppField] : -1;
    }
    ByteReader ReaderAt(std::int32_t fileField) const {
        return ByteReader(body_, offsets_[static_cast<std::size_t>(fileField)]);
    }
    std::uint32_t ObjectCount() const { return objectCount_; }
    void AddLink(const Link& link) { links_->push_back(link); }
    std::uint32_t CurrentObject() const { return current_; }

    // Set while the file's fields of the object are the class's own, in its
    // order: they are read one after the other from here, with no look-up.
    ByteReader* sequential = nullptr;

protected:
    ~LoadContext() = default;

    std::string_view body_;
    const std::int32_t* cppToFile_ = nullptr;
    std::size_t cppToFileSize_ = 0;
    const std::size_t* offsets_ = nullptr;
    std::vector<Link>* links_ = nullptr;
    std::uint32_t objectCount_ = 0;
    std::uint32_t current_ = 0;
};

class LoadArchive {
public:
    explicit LoadArchive(LoadContext& context) : context_(context) {}

    template <typename M>
    void Field(std::string_view, M& member) {
        const std::uint32_t cppField = index_++;
        if (context_.sequential != nullptr) {
            Read(*context_.sequential, member, cppField);
            return;
        }
        const std::int32_t fileField = context_.FileFieldFor(cppField);
        if (fileField < 0) {
            SetZero(member);
            return;
        }
        ByteReader reader = context_.ReaderAt(fileField);
        Read(reader, member, static_cast<std::uint32_t>(fileField));
    }

private:
    // A field the file lacks reads as zero: 0, 0.0, false, the minimum
    // date-time, no reference, an empty list, or a fresh empty owned object.
    template <typename M>
    static void SetZero(M& member) {
        constexpr TypeTag tag = FieldKind<M>::tag;
        if constexpr (tag == TypeTag::Object)
            member = std::make_unique<typename FieldKind<M>::Target>();
        else if constexpr (tag == TypeTag::ObjectList || tag == TypeTag::SharedList ||
                           tag == TypeTag::Int32List)
            member.clear();
        else
            member = M{};
    }

    template <typename M>
    void Read(ByteReader& reader, M& member, std::uint32_t fileField) {
        constexpr TypeTag tag = FieldKind<M>::tag;
        if constexpr (tag == TypeTag::Bool) {
            member = ValueCodec::ReadBool(reader);
        } else if constexpr (tag == TypeTag::Int32) {
            member = static_cast<M>(reader.ZigZag());
        } else if constexpr (tag == TypeTag::Float32) {
            member = reader.Float();
        } else if constexpr (tag == TypeTag::DateTime) {
            member = ValueCodec::ReadDateTime(reader);
        } else if constexpr (tag == TypeTag::Object) {
            using U = typename FieldKind<M>::Target;
            const std::uint32_t id = ValueCodec::ReadId(reader, context_.ObjectCount());
            if (id == 0)
                member = std::make_unique<U>();
            else
                Refer(&member, 0, id, fileField, LinkKind::Owned, ClassOf<U>(), &AttachOwned<U>);
        } else if constexpr (tag == TypeTag::Reference) {
            using U = typename FieldKind<M>::Target;
            member = nullptr;
            const std::uint32_t id = ValueCodec::ReadId(reader, context_.ObjectCount());
            if (id != 0)
                Refer(&member, 0, id, fileField, LinkKind::Pointer, ClassOf<U>(),
                      &AttachPointer<U>);
        } else if constexpr (tag == TypeTag::ObjectList || tag == TypeTag::SharedList) {
            using U = typename FieldKind<M>::Target;
            const std::uint32_t count = reader.Count(1, "list element");
            member.clear();
            member.resize(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint32_t id = ValueCodec::ReadId(reader, context_.ObjectCount());
                if (id == 0)
                    reader.Fail("a list holds the id 0");
                if constexpr (tag == TypeTag::ObjectList)
                    Refer(&member, i, id, fileField, LinkKind::OwnedElement, ClassOf<U>(),
                          &AttachOwnedElement<U>);
                else
                    Refer(&member, i, id, fileField, LinkKind::SharedElement, ClassOf<U>(),
                          &AttachSharedElement<U>);
            }
        } else if constexpr (tag == TypeTag::Int32List) {
            const std::uint32_t count = reader.Count(1, "list element");
            member.clear();
            member.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i)
                member.push_back(static_cast<typename M::value_type>(reader.ZigZag()));
        }
    }

    void Refer(void* slot, std::uint32_t index, std::uint32_t id, std::uint32_t fileField,
               LinkKind kind, const ClassInfo& expected,
               void (*attach)(const Detail::Link&, void*, std::shared_ptr<void>&)) {
        context_.AddLink(Detail::Link{slot, index, id - 1, context_.CurrentObject(), fileField,
                                      kind, &expected, attach});
    }

    LoadContext& context_;
    std::uint32_t index_ = 0;
};

void CheckNames(ClassInfo& info);
std::uint32_t NextClassSerial();

template <typename T>
ClassInfo MakeClassInfo() {
    static_assert(std::is_default_constructible_v<T>, "a stored class needs a default constructor");
    ClassInfo info;
    info.name = T::StoredClassName;
    T sample{};
    SchemaArchive schema(info.fields);
    sample.StoredFields(schema);
    CheckNames(info);
    info.serial = NextClassSerial();
    info.create = []() -> void* {
        if constexpr (std::is_constructible_v<T, FromFile>)
            return new T(FromFile{});
        else
            return new T();
    };
    info.destroy = [](void* object) { delete static_cast<T*>(object); };
    info.collect = [](void* object, CollectArchive& archive) {
        static_cast<T*>(object)->StoredFields(archive);
    };
    info.write = [](void* object, WriteArchive& archive) {
        static_cast<T*>(object)->StoredFields(archive);
    };
    info.direct = [](void* object, DirectArchive& archive) {
        static_cast<T*>(object)->StoredFields(archive);
    };
    info.load = [](void* object, LoadArchive& archive) {
        static_cast<T*>(object)->StoredFields(archive);
    };
    return info;
}

// Non-template halves of ObjectGraph::Read.
struct AfterLoadStep {
    const ClassInfo* info;
    std::function<void(void* object, const StreamingContext& context)> run;
};
void* ReadRoot(std::string_view file, const ClassInfo& rootInfo, const Limits& limits,
               const std::vector<AfterLoadStep>& steps, std::string& error);

}  // namespace Detail

template <Stored T>
const ClassInfo& ClassOf() {
    static const ClassInfo info = Detail::MakeClassInfo<T>();
    return info;
}

struct WriteOptions {
    Limits limits;
    // Fields to leave out, as a file written before they existed had them:
    // (class name, field name). For tests and tools.
    std::vector<std::pair<std::string, std::string>> omittedFields;
};

class ReadOptions {
public:
    Limits limits;

    // Runs `step` on every object of class T in the graph once the whole graph
    // is read and linked, in id order.
    template <Stored T>
    void AfterLoad(void (T::*step)(const StreamingContext&)) {
        steps_.push_back(Detail::AfterLoadStep{
            &ClassOf<T>(), [step](void* object, const StreamingContext& context) {
                (static_cast<T*>(object)->*step)(context);
            }});
    }
    const std::vector<Detail::AfterLoadStep>& Steps() const { return steps_; }

private:
    std::vector<Detail::AfterLoadStep> steps_;
};

template <typename T>
struct ReadResult {
    std::unique_ptr<T> root;
    // Empty when root is set; otherwise why the file was refused.
    std::string error;
};

struct WriteResult {
    std::string bytes;
    // Empty when the graph was written.
    std::string error;
};

class ObjectGraph {
public:
    ObjectGraph() = delete;

    // The whole graph reachable from `root`, with header and checksum.
    // Refuses (with `error` set) a graph the reader would refuse: a reference
    // to an object outside the graph, an empty list slot, more objects or a
    // deeper nesting than the limits allow.
    template <Stored T>
    static WriteResult Write(const T& root, const WriteOptions& options = {}) {
        return WriteErased(&root, ClassOf<T>(), options);
    }

    // Never throws for a bad file: gives the reason in `error` instead.
    template <Stored T>
    static ReadResult<T> Read(std::string_view file, const ReadOptions& options = {}) {
        ReadResult<T> result;
        void* root =
            Detail::ReadRoot(file, ClassOf<T>(), options.limits, options.Steps(), result.error);
        if (root != nullptr)
            result.root.reset(static_cast<T*>(root));
        return result;
    }

private:
    static WriteResult WriteErased(const void* root, const ClassInfo& info,
                                   const WriteOptions& options);
};

}  // namespace Tarvic::Platform::Serialization
