#include "platform/serialization/ObjectGraph.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <new>

#include "platform/serialization/ClassTable.h"
#include "platform/serialization/FileEnvelope.h"
#include "platform/serialization/FormatError.h"

namespace Tarvic::Platform::Serialization {

namespace Detail {

namespace {

bool IsPrintableName(std::string_view name, std::uint32_t maxLength) {
    if (name.empty() || name.size() > maxLength)
        return false;
    // Leaves out space, control characters and DEL. Bytes from 0x80 up fail whether char is signed
    // (negative) or unsigned (above '~').
    return std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c <= '~'; });
}

}  // namespace

std::uint32_t NextClassSerial() {
    static std::atomic<std::uint32_t> last{0};
    return ++last;
}

void CheckNames(ClassInfo& info) {
    constexpr std::uint32_t anyLength = ~0u;
    bool wellFormed = IsPrintableName(info.name, anyLength);
    std::size_t longest = info.name.size();
    for (std::size_t f = 0; f < info.fields.size(); ++f) {
        const std::string_view name = info.fields[f].name;
        wellFormed = wellFormed && IsPrintableName(name, anyLength);
        longest = std::max(longest, name.size());
        for (std::size_t g = 0; g < f; ++g)
            wellFormed = wellFormed && info.fields[g].name != name;
    }
    info.namesWellFormed = wellFormed;
    info.longestName = longest;
}

// ---------------------------------------------------------------- lookups

void PointerIndex::Clear(std::size_t expected) {
    std::size_t size = 16;
    while (size < expected * 2)
        size *= 2;
    used_ = 0;
    if (slots_.size() < size) {
        slots_.assign(size, Slot{});
        generation_ = 1;
    } else if (++generation_ == 0) {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        generation_ = 1;
    }
}

void PointerIndex::Grow() {
    std::vector<Slot> old = std::move(slots_);
    const std::uint32_t generation = generation_;
    slots_.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
    generation_ = 1;
    used_ = 0;
    bool added = false;
    for (const Slot& slot : old) {
        if (slot.generation == generation)
            Insert(slot.key, slot.value, added);
    }
}

// ---------------------------------------------------------------- writing

namespace {

thread_local WriteScratch sharedWriteScratch;

// The thread's scratch when it is free (a write within a write gets its own).
std::unique_ptr<WriteScratch> OwnScratchIfBusy() {
    return sharedWriteScratch.inUse ? std::make_unique<WriteScratch>() : nullptr;
}

}  // namespace

WriterState::WriterState(std::string& out, const Limits& limits,
                         const std::vector<std::pair<std::string, std::string>>& omitted)
    : writer_(out),
      limits_(limits),
      omitted_(omitted),
      ownScratch_(OwnScratchIfBusy()),
      scratch_(ownScratch_ ? *ownScratch_ : sharedWriteScratch),
      objects_(scratch_.objects),
      classSlots_(scratch_.classSlots),
      sharedSeen_(scratch_.sharedSeen),
      byAddress_(scratch_.byAddress),
      maxObjects_(limits.maxObjects),
      everyField_(omitted.empty()) {
    scratch_.inUse = true;
    objects_.clear();
    std::fill(classSlots_.begin(), classSlots_.end(), 0u);
}

WriterState::~WriterState() {
    objects_.clear();
    // A huge graph's worth is not kept.
    if (objects_.capacity() > 4096 || byAddress_.Capacity() > 8192) {
        scratch_.objects = {};
        scratch_.sharedSeen = {};
        scratch_.byAddress = {};
    }
    scratch_.inUse = false;
}

void WriterState::Fail(std::string_view field, const std::string& why) const {
    const ClassInfo& info = *objects_[current_].info;
    throw FormatError("cannot store " + std::string(info.name) + "." + std::string(field) + ": " +
                      why);
}

std::uint32_t WriterState::AddClass(const ClassInfo& info) {
    // Classes made by hand have no serial: they are looked for in the table.
    if (info.serial == 0) {
        for (std::size_t c = 0; c < table_.size(); ++c) {
            if (table_[c].info == &info)
                return static_cast<std::uint32_t>(c);
        }
    }
    // Made only for a refusal's message.
    const auto name = [&info] { return std::string(info.name); };
    const bool namesFit = info.namesWellFormed && info.longestName <= limits_.maxNameLength;
    if (!namesFit && !IsPrintableName(info.name, limits_.maxNameLength))
        throw FormatError("cannot store the class \"" + name() + "\": bad name");
    if (table_.size() >= limits_.maxClasses)
        throw FormatError("cannot store more than " + std::to_string(limits_.maxClasses) +
                          " classes");
    for (const TableEntry& entry : table_) {
        if (entry.info->name == info.name)
            throw FormatError("two stored classes are both named " + name());
    }
    TableEntry entry{&info, {}};
    std::uint32_t keptCount = static_cast<std::uint32_t>(info.fields.size());
    if (!namesFit || !omitted_.empty()) {
        keptCount = 0;
        for (std::size_t f = 0; f < info.fields.size(); ++f) {
            const FieldInfo& field = info.fields[f];
            if (!IsPrintableName(field.name, limits_.maxNameLength))
                throw FormatError("cannot store " + name() + ": bad field name \"" +
                                  std::string(field.name) + "\"");
            for (std::size_t g = 0; g < f; ++g) {
                if (info.fields[g].name == field.name)
                    throw FormatError("class " + name() + " declares the field " +
                                      std::string(field.name) + " twice");
            }
            const bool kept = std::none_of(omitted_.begin(), omitted_.end(), [&](const auto& pair) {
                return pair.first == info.name && pair.second == field.name;
            });
            entry.kept.push_back(kept);
            keptCount += kept ? 1u : 0u;
        }
    }
    if (keptCount > limits_.maxFieldsPerClass)
        throw FormatError("class " + name() + " has more than " +
                          std::to_string(limits_.maxFieldsPerClass) + " fields");
    table_.push_back(std::move(entry));
    const auto index = static_cast<std::uint32_t>(table_.size());
    if (info.serial != 0) {
        if (classSlots_.size() <= info.serial)
            classSlots_.resize(info.serial + 1, 0);
        classSlots_[info.serial] = index;
    }
    return index - 1;
}

void WriterState::RefuseMore() const {
    if (objects_.size() >= limits_.maxObjects)
        throw FormatError("the graph has more than " + std::to_string(limits_.maxObjects) +
                          " objects");
    throw FormatError("objects nest more than " + std::to_string(limits_.maxDepth) +
                      " levels deep");
}

std::uint32_t WriterState::AddShared(const void* object, const ClassInfo& info) {
    if (const std::uint32_t seen = sharedSeen_.Find(object); seen != 0)
        return seen;
    const std::uint32_t id = AddOwned(object, info);
    bool added = false;
    sharedSeen_.Insert(object, id, added);
    return id;
}

bool WriterState::KeptByOptions(std::uint32_t index) const {
    const auto& kept = table_[objects_[current_].classIndex].kept;
    return kept.empty() || (index < kept.size() && kept[index]);
}

std::uint32_t WriterState::IdOf(const void* target, const ClassInfo& expected,
                                std::string_view field) {
    const std::uint32_t id = byAddress_.Find(target);
    if (id == 0)
        Fail(field, "it refers to an object that is not part of the saved graph");
    const WriteEntry& entry = objects_[id - 1];
    if (entry.info != &expected)
        Fail(field, "it refers to an object of class " + std::string(entry.info->name) + ", not " +
                        std::string(expected.name));
    return id;
}

namespace {

// The last class table written with every field, by its classes in order:
// the same game writes the same table save after save.
struct WrittenTable {
    std::vector<const ClassInfo*> classes;
    std::string bytes;
};
thread_local WrittenTable writtenTable;

}  // namespace

void WriterState::WriteClassTable(ByteWriter& out) const {
    const bool everyField = std::all_of(table_.begin(), table_.end(),
                                        [](const TableEntry& entry) { return entry.kept.empty(); });
    if (everyField && writtenTable.classes.size() == table_.size() &&
        std::equal(
            table_.begin(), table_.end(), writtenTable.classes.begin(),
            [](const TableEntry& entry, const ClassInfo* info) { return entry.info == info; })) {
        out.Bytes(writtenTable.bytes);
        return;
    }
    const std::size_t start = out.Size();
    out.Varint(static_cast<std::uint32_t>(table_.size()));
    for (const TableEntry& entry : table_) {
        out.Name(entry.info->name);
        const bool all = entry.kept.empty();
        const auto kept = all ? static_cast<std::uint32_t>(entry.info->fields.size())
                              : static_cast<std::uint32_t>(
                                    std::count(entry.kept.begin(), entry.kept.end(), true));
        out.Varint(kept);
        for (std::size_t f = 0; f < entry.info->fields.size(); ++f) {
            if (!all && !entry.kept[f])
                continue;
            out.Name(entry.info->fields[f].name);
            out.Byte(static_cast<std::uint8_t>(entry.info->fields[f].tag));
        }
    }
    if (everyField) {
        writtenTable.classes.clear();
        for (const TableEntry& entry : table_)
            writtenTable.classes.push_back(entry.info);
        writtenTable.bytes = std::string(out.Written(start));
    }
}

void WriterState::Run(const void* root, const ClassInfo& rootInfo) {
    // One pass serves every graph whose pointers point at objects met
    // before them; the two passes give any other its file or its refusal.
    const std::size_t bodyStart = writer_.Size();
    if (everyField_) {
        try {
            RunOnePass(root, rootInfo);
            return;
        } catch (const RetryInTwoPasses&) {
        } catch (const FormatError&) {
        }
        Restart(bodyStart);
    }
    RunTwoPasses(root, rootInfo);
}

void WriterState::Restart(std::size_t bodyStart) {
    writer_.Truncate(bodyStart);
    objects_.clear();
    table_.clear();
    tape_.clear();
    tapeCursor_ = 0;
    std::fill(classSlots_.begin(), classSlots_.end(), 0u);
    current_ = 0;
    childDepth_ = 0;
    onePass_ = false;
}

void WriterState::RunOnePass(const void* root, const ClassInfo& rootInfo) {
    onePass_ = true;
    objects_.reserve(512);
    table_.reserve(32);
    sharedSeen_.Clear(16);
    byAddress_.Clear(256);
    const std::size_t bodyStart = writer_.Size();
    AddOwned(root, rootInfo);
    // StoredFields serves reading too, so it cannot be const; writing only reads.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        Enter(i);
        writer_.Varint(static_cast<std::uint32_t>(i + 1));
        writer_.Varint(objects_[i].classIndex);
        DirectArchive archive(*this);
        objects_[i].info->direct(const_cast<void*>(objects_[i].object), archive);
    }
    // The table of the classes met and the object count go in front.
    std::string front;
    {
        ByteWriter frontWriter(front);
        WriteClassTable(frontWriter);
        frontWriter.Varint(static_cast<std::uint32_t>(objects_.size()));
    }
    writer_.Insert(bodyStart, front);
    writer_.Done();
}

void WriterState::RunTwoPasses(const void* root, const ClassInfo& rootInfo) {
    objects_.reserve(512);
    tape_.reserve(1024);
    sharedSeen_.Clear(16);
    AddOwned(root, rootInfo);
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        Enter(i);
        CollectArchive archive(*this);
        objects_[i].info->collect(const_cast<void*>(objects_[i].object), archive);
    }

    byAddress_.Clear(objects_.size());
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        bool added = false;
        const std::uint32_t first =
            byAddress_.Insert(objects_[i].object, static_cast<std::uint32_t>(i + 1), added);
        if (!added)
            throw FormatError("object " + std::to_string(first) +
                              " is reached twice through owning fields");
    }

    WriteClassTable(writer_);
    writer_.Varint(static_cast<std::uint32_t>(objects_.size()));
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        Enter(i);
        writer_.Varint(static_cast<std::uint32_t>(i + 1));
        writer_.Varint(objects_[i].classIndex);
        WriteArchive archive(*this);
        objects_[i].info->write(const_cast<void*>(objects_[i].object), archive);
    }
    writer_.Done();
}

// ---------------------------------------------------------------- reading

namespace {

struct Record {
    void* object = nullptr;
    const ClassInfo* info = nullptr;
    std::shared_ptr<void> shared;
    std::uint32_t fileClass = 0;
    std::uint32_t uniqueClaims = 0;
    std::uint32_t sharedClaims = 0;
    bool transferred = false;
    bool reachable = false;
};

struct Bound {
    const ClassInfo* info = nullptr;
    std::vector<std::int32_t> cppToFile;
    // The file holds the class's fields as they are, in the class's order.
    bool sequential = false;
};

// The storage a read works in, kept from one read to the next, so that a
// load of the usual size allocates only the game's own objects.
struct ReadScratch {
    std::vector<Record> records;
    std::vector<Link> links;
    std::vector<std::size_t> offsets;
    std::vector<std::uint32_t> start, inDegree, edges, fill, depth, queue;
    bool inUse = false;

    void Release() {
        records.clear();
        links.clear();
        // A hostile file's worth is not kept.
        constexpr std::size_t keptObjects = 4096;
        if (records.capacity() > keptObjects || links.capacity() > 2 * keptObjects)
            *this = ReadScratch{};
        inUse = false;
    }
};
thread_local ReadScratch sharedScratch;

// The class table read last and how it bound to the game's classes: a game
// reads the table it wrote, and the same bytes read the same way again.
struct ReadTableCache {
    const ClassInfo* root = nullptr;
    Limits limits;
    std::string bytes;
    ClassTable table;
    std::vector<Bound> bound;

    bool Serves(const ClassInfo& rootInfo, const Limits& other, std::string_view body) const {
        return root == &rootInfo && !bytes.empty() && body.size() >= bytes.size() &&
               body.compare(0, bytes.size(), bytes) == 0 && limits.maxClasses == other.maxClasses &&
               limits.maxFieldsPerClass == other.maxFieldsPerClass &&
               limits.maxNameLength == other.maxNameLength;
    }
};
thread_local ReadTableCache readTable;

class GraphReader final : public LoadContext {
public:
    GraphReader(const ClassInfo& rootInfo, const Limits& limits)
        : rootInfo_(rootInfo), limits_(limits) {
        if (!sharedScratch.inUse) {
            sharedScratch.inUse = true;
            scratch_ = &sharedScratch;
        } else {
            ownScratch_ = std::make_unique<ReadScratch>();
            scratch_ = ownScratch_.get();
        }
        links_ = &scratch_->links;
    }

    GraphReader(const GraphReader&) = delete;
    GraphReader& operator=(const GraphReader&) = delete;

    // Whatever was not handed over (everything, after an error) goes here.
    ~GraphReader() {
        for (Record& record : scratch_->records) {
            if (record.object != nullptr && !record.transferred)
                record.info->destroy(record.object);
        }
        if (scratch_ == &sharedScratch)
            sharedScratch.Release();
    }

    void* Run(std::string_view file, const std::vector<AfterLoadStep>& steps) {
        const FileEnvelope::Opened opened = FileEnvelope::Open(file, limits_);
        body_ = opened.body;
        context_.formatVersion = opened.version;
        ByteReader reader(body_);
        ReadTable(reader);
        ReadObjects(reader);
        CheckLinks();
        CheckOwnership();
        Attach();
        RunSteps(steps);
        Records()[0].transferred = true;
        return Records()[0].object;
    }

private:
    static bool Owning(LinkKind kind) { return kind != LinkKind::Pointer; }

    std::vector<Record>& Records() const { return scratch_->records; }

    const ClassTable& Table() const { return *table_; }

    std::string ClassName(std::uint32_t object) const {
        return std::string(Table().At(Records()[object].fileClass).name);
    }

    [[noreturn]] void Fail(const Link& link, const std::string& why) const {
        const auto fileClass = Records()[link.owner].fileClass;
        throw FormatError("field " + std::string(Table().At(fileClass).name) + "." +
                          std::string(Table().FieldsOf(fileClass)[link.fileField].name) +
                          " of object " + std::to_string(link.owner + 1) + " " + why);
    }

    // The table and its binding, from the last read when the bytes are the same.
    void ReadTable(ByteReader& reader) {
        if (readTable.Serves(rootInfo_, limits_, body_)) {
            table_ = &readTable.table;
            bound_ = &readTable.bound;
            reader = ByteReader(body_, readTable.bytes.size());
            return;
        }
        ownTable_ = ClassTable::Read(reader, limits_);
        table_ = &ownTable_;
        BuildRegistry();
        Bind();
        bound_ = &ownBound_;
        // Kept for the next read: the table again from bytes of its own.
        readTable.root = nullptr;
        readTable.bytes.assign(body_.substr(0, reader.Position()));
        ByteReader again(readTable.bytes);
        readTable.table = ClassTable::Read(again, limits_);
        readTable.bound = ownBound_;
        readTable.limits = limits_;
        readTable.root = &rootInfo_;
    }

    // Every class reachable from the root's fields, by name.
    void BuildRegistry() {
        known_.push_back(&rootInfo_);
        // known_ grows during the walk, so classes several fields away are found too. Skipping
        // those already listed ends it when classes refer to one another.
        for (std::size_t i = 0; i < known_.size(); ++i) {
            for (const FieldInfo& field : known_[i]->fields) {
                if (field.target == nullptr)
                    continue;
                const ClassInfo* target = &field.target();
                if (std::find(known_.begin(), known_.end(), target) != known_.end())
                    continue;
                for (const ClassInfo* other : known_) {
                    if (other->name == target->name)
                        throw FormatError("two stored classes are both named " +
                                          std::string(target->name));
                }
                known_.push_back(target);
            }
        }
    }

    // Matches the file's fields to the game's by name; the file's order may differ.
    void Bind() {
        const ClassTable& table = Table();
        ownBound_.resize(table.Size());
        for (std::size_t c = 0; c < table.Size(); ++c) {
            const auto found =
                std::find_if(known_.begin(), known_.end(),
                             [&](const ClassInfo* info) { return info->name == table.At(c).name; });
            if (found == known_.end())
                continue;
            const ClassInfo& info = **found;
            const auto fileFields = table.FieldsOf(c);
            Bound& bound = ownBound_[c];
            bound.info = &info;
            bound.cppToFile.assign(info.fields.size(), -1);
            for (std::size_t j = 0; j < info.fields.size(); ++j) {
                for (std::size_t f = 0; f < fileFields.size(); ++f) {
                    if (fileFields[f].name != info.fields[j].name)
                        continue;
                    if (fileFields[f].tag != info.fields[j].tag)
                        throw FormatError("field " + std::string(info.name) + "." +
                                          std::string(info.fields[j].name) + " is stored as " +
                                          std::string(TagName(fileFields[f].tag)) +
                                          ", but the game reads it as " +
                                          std::string(TagName(info.fields[j].tag)));
                    bound.cppToFile[j] = static_cast<std::int32_t>(f);
                }
            }
            bound.sequential = fileFields.size() == info.fields.size();
            for (std::size_t j = 0; bound.sequential && j < info.fields.size(); ++j)
                bound.sequential = bound.cppToFile[j] == static_cast<std::int32_t>(j);
        }
    }

    void ReadObjects(ByteReader& reader) {
        const ClassTable& table = Table();
        // An object takes at least two bytes: its id and its class index.
        objectCount_ = reader.Count(2, "object");
        if (objectCount_ == 0)
            reader.Fail("the file holds no objects");
        if (objectCount_ > limits_.maxObjects)
            reader.Fail("the file holds " + std::to_string(objectCount_) + " objects, more than " +
                        std::to_string(limits_.maxObjects));
        std::vector<Record>& records = Records();
        records.resize(objectCount_);
        // Most objects are held by one link; a few lists hold more.
        links_->reserve(objectCount_ + objectCount_ / 2);
        scratch_->offsets.resize(table.MaxFieldCount());
        offsets_ = scratch_->offsets.data();
        for (std::uint32_t i = 0; i < objectCount_; ++i) {
            const std::uint32_t id = reader.Varint();
            if (id != i + 1)
                reader.Fail("object " + std::to_string(i + 1) + " is stored with the id " +
                            std::to_string(id));
            const std::uint32_t fileClass = reader.Varint();
            if (fileClass >= table.Size())
                reader.Fail("object " + std::to_string(id) + " has the class index " +
                            std::to_string(fileClass) + ", but there are " +
                            std::to_string(table.Size()) + " classes");
            const Bound& bound = (*bound_)[fileClass];
            if (i == 0 && bound.info != &rootInfo_)
                throw FormatError("the root object is of class " +
                                  std::string(table.At(fileClass).name) + ", not " +
                                  std::string(rootInfo_.name));
            Record& record = records[i];
            record.fileClass = fileClass;
            current_ = i;
            cppToFile_ = bound.cppToFile.data();
            cppToFileSize_ = bound.cppToFile.size();
            if (bound.sequential) {
                // Read as they come: the reads check each value as Skip would.
                record.info = bound.info;
                record.object = bound.info->create();
                sequential = &reader;
                LoadArchive archive(*this);
                bound.info->load(record.object, archive);
                sequential = nullptr;
                continue;
            }
            const auto fields = table.FieldsOf(fileClass);
            for (std::size_t f = 0; f < fields.size(); ++f) {
                scratch_->offsets[f] = reader.Position();
                ValueCodec::Skip(reader, fields[f].tag, objectCount_);
            }
            if (bound.info == nullptr)
                continue;
            record.info = bound.info;
            record.object = bound.info->create();
            LoadArchive archive(*this);
            bound.info->load(record.object, archive);
        }
        if (!reader.AtEnd())
            reader.Fail("the body goes on for " + ByteCount(reader.Remaining()) +
                        " after the last object");
    }

    // Range, class and single ownership of every reference.
    void CheckLinks() {
        std::vector<Record>& records = Records();
        const auto id = [](const Link& link) { return std::to_string(link.target + 1); };
        for (const Link& link : *links_) {
            Record& target = records[link.target];
            if (target.info == nullptr) [[unlikely]]
                Fail(link, "refers to object " + id(link) + " of the unknown class " +
                               ClassName(link.target));
            if (target.info != link.expected) [[unlikely]]
                Fail(link, "refers to object " + id(link) + " of class " +
                               std::string(target.info->name) + " instead of " +
                               std::string(link.expected->name));
            if (!Owning(link.kind))
                continue;
            if (link.target == 0) [[unlikely]]
                Fail(link, "holds the root object");
            if (link.kind == LinkKind::SharedElement) {
                ++target.sharedClaims;
            } else if (++target.uniqueClaims > 1) [[unlikely]] {
                Fail(link, "owns object " + id(link) + ", which another field owns too");
            }
            if (target.uniqueClaims > 0 && target.sharedClaims > 0) [[unlikely]]
                Fail(link, "holds object " + id(link) + ", which is both owned and shared");
        }
    }

    // Owning links must form a forest (shared objects aside) no deeper than
    // the limit, or the objects would leak or overflow the stack when freed;
    // a non-owning pointer must point at an object that stays in the graph.
    void CheckOwnership() {
        std::vector<Record>& records = Records();
        const std::vector<Link>& links = *links_;
        const std::size_t n = records.size();
        auto& start = scratch_->start;
        auto& inDegree = scratch_->inDegree;
        start.assign(n + 1, 0);
        inDegree.assign(n, 0);
        for (const Link& link : links) {
            if (!Owning(link.kind))
                continue;
            ++start[link.owner + 1];
            ++inDegree[link.target];
        }
        for (std::size_t i = 0; i < n; ++i)
            start[i + 1] += start[i];
        auto& edges = scratch_->edges;
        auto& fill = scratch_->fill;
        edges.resize(start[n]);
        fill.assign(start.begin(), start.end() - 1);
        for (const Link& link : links) {
            if (Owning(link.kind))
                edges[fill[link.owner]++] = link.target;
        }

        // Kahn's order gives the longest chain of owners above each object.
        auto& depth = scratch_->depth;
        auto& queue = scratch_->queue;
        depth.assign(n, 0);
        queue.clear();
        queue.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            if (inDegree[i] == 0)
                queue.push_back(i);
        }
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::uint32_t u = queue[head];
            for (std::uint32_t e = start[u]; e < start[u + 1]; ++e) {
                const std::uint32_t v = edges[e];
                depth[v] = std::max(depth[v], depth[u] + 1);
                if (depth[v] > limits_.maxDepth)
                    throw FormatError("objects nest more than " + std::to_string(limits_.maxDepth) +
                                      " levels deep (object " + std::to_string(v + 1) + ")");
                if (--inDegree[v] == 0)
                    queue.push_back(v);
            }
        }
        if (queue.size() < n) {
            const auto inCycle = std::find_if(inDegree.begin(), inDegree.end(),
                                              [](std::uint32_t d) { return d > 0; });
            throw FormatError("objects own each other in a cycle (object " +
                              std::to_string(inCycle - inDegree.begin() + 1) + ")");
        }

        queue.clear();
        queue.push_back(0);
        records[0].reachable = true;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::uint32_t u = queue[head];
            for (std::uint32_t e = start[u]; e < start[u + 1]; ++e) {
                const std::uint32_t v = edges[e];
                if (!records[v].reachable) {
                    records[v].reachable = true;
                    queue.push_back(v);
                }
            }
        }
        for (const Link& link : links) {
            if (link.kind == LinkKind::Pointer && records[link.owner].reachable &&
                !records[link.target].reachable)
                Fail(link, "refers to object " + std::to_string(link.target + 1) +
                               ", which is not part of the graph");
        }
    }

    void Attach() {
        std::vector<Record>& records = Records();
        for (const Link& link : *links_) {
            Record& target = records[link.target];
            // Marked first: a shared_ptr that cannot be made frees the object itself.
            if (Owning(link.kind))
                target.transferred = true;
            link.attach(link, target.object, target.shared);
        }
        for (Record& record : records)
            record.shared.reset();
        // Objects that only fields unknown to the game held: not part of the graph.
        for (std::size_t i = 1; i < records.size(); ++i) {
            Record& record = records[i];
            if (record.object != nullptr && !record.transferred) {
                record.info->destroy(record.object);
                record.object = nullptr;
            }
        }
    }

    void RunSteps(const std::vector<AfterLoadStep>& steps) {
        if (steps.empty())
            return;
        for (const Record& record : Records()) {
            if (!record.reachable || record.info == nullptr)
                continue;
            for (const AfterLoadStep& step : steps) {
                if (step.info == record.info)
                    step.run(record.object, context_);
            }
        }
    }

    const ClassInfo& rootInfo_;
    const Limits& limits_;
    StreamingContext context_;
    ReadScratch* scratch_ = nullptr;
    std::unique_ptr<ReadScratch> ownScratch_;
    const ClassTable* table_ = nullptr;
    const std::vector<Bound>* bound_ = nullptr;
    ClassTable ownTable_;
    std::vector<Bound> ownBound_;
    std::vector<const ClassInfo*> known_;
};

}  // namespace

// Hands the root over as a raw pointer that the caller must own. On a refusal the reader, with the
// objects it still holds, is destroyed before the handler sets error, and the result is null.
void* ReadRoot(std::string_view file, const ClassInfo& rootInfo, const Limits& limits,
               const std::vector<AfterLoadStep>& steps, std::string& error) {
    try {
        GraphReader reader(rootInfo, limits);
        return reader.Run(file, steps);
    } catch (const FormatError& failure) {
        error = failure.what();
    } catch (const std::bad_alloc&) {
        error = "not enough memory to read the file";
    }
    // Anything else is a fault of the reader, not of the file: it goes on up,
    // so that the fuzzers see it as the crash it is.
    return nullptr;
}

}  // namespace Detail

WriteResult ObjectGraph::WriteErased(const void* root, const ClassInfo& info,
                                     const WriteOptions& options) {
    WriteResult result;
    try {
        std::string out;
        out.reserve(8192);
        const std::size_t header = FileEnvelope::Begin(out);
        {
            // Gone before `out` is handed on: its writer trims `out` as it ends.
            Detail::WriterState state(out, options.limits, options.omittedFields);
            state.Run(root, info);
        }
        if (out.size() > options.limits.maxFileSize)
            throw FormatError("the file would have " + std::to_string(out.size()) +
                              " bytes, more than the " +
                              std::to_string(options.limits.maxFileSize) + " a save may have");
        FileEnvelope::Finish(out, header);
        result.bytes = std::move(out);
    } catch (const FormatError& failure) {
        result.error = failure.what();
    } catch (const std::bad_alloc&) {
        result.error = "not enough memory to write the graph";
    }
    return result;
}

}  // namespace Tarvic::Platform::Serialization
