#include "platform/serialization/ObjectGraph.h"

#include <algorithm>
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
    return std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c <= '~'; });
}

}  // namespace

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
    slots_.assign(size, {nullptr, 0});
    used_ = 0;
}

std::size_t PointerIndex::SlotOf(const void* key) const {
    // Fibonacci hashing of the address; objects lie some bytes apart.
    const auto bits = reinterpret_cast<std::uintptr_t>(key);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
}

std::uint32_t PointerIndex::Insert(const void* key, std::uint32_t value, bool& added) {
    if (slots_.empty() || (used_ + 1) * 2 > slots_.size())
        Grow();
    for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & (slots_.size() - 1)) {
        auto& entry = slots_[slot];
        if (entry.first == key) {
            added = false;
            return entry.second;
        }
        if (entry.first == nullptr) {
            entry = {key, value};
            ++used_;
            added = true;
            return value;
        }
    }
}

std::uint32_t PointerIndex::Find(const void* key) const {
    if (slots_.empty())
        return 0;
    for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & (slots_.size() - 1)) {
        const auto& entry = slots_[slot];
        if (entry.first == key)
            return entry.second;
        if (entry.first == nullptr)
            return 0;
    }
}

void PointerIndex::Grow() {
    std::vector<std::pair<const void*, std::uint32_t>> old = std::move(slots_);
    Clear(std::max<std::size_t>(16, old.size()));
    bool added = false;
    for (const auto& [key, value] : old) {
        if (key != nullptr)
            Insert(key, value, added);
    }
}

// ---------------------------------------------------------------- writing

WriterState::WriterState(std::string& out, const Limits& limits,
                         const std::vector<std::pair<std::string, std::string>>& omitted)
    : writer_(out), limits_(limits), omitted_(omitted) {}

void WriterState::Fail(std::string_view field, const std::string& why) const {
    const ClassInfo& info = *objects_[current_].info;
    throw FormatError("cannot store " + std::string(info.name) + "." + std::string(field) + ": " +
                      why);
}

std::uint32_t WriterState::ClassIndexOf(const ClassInfo& info) {
    // Siblings in a list share a class: try the last one first.
    if (!objects_.empty() && objects_.back().info == &info)
        return objects_.back().classIndex;
    bool added = false;
    const auto next = static_cast<std::uint32_t>(table_.size() + 1);
    const std::uint32_t index = classIndex_.Insert(&info, next, added);
    if (!added)
        return index - 1;
    const std::string name(info.name);
    const bool namesFit = info.namesWellFormed && info.longestName <= limits_.maxNameLength;
    if (!namesFit && !IsPrintableName(info.name, limits_.maxNameLength))
        throw FormatError("cannot store the class \"" + name + "\": bad name");
    if (table_.size() >= limits_.maxClasses)
        throw FormatError("cannot store more than " + std::to_string(limits_.maxClasses) +
                          " classes");
    for (const TableEntry& entry : table_) {
        if (entry.info->name == info.name)
            throw FormatError("two stored classes are both named " + name);
    }
    TableEntry entry{&info, {}};
    std::uint32_t keptCount = static_cast<std::uint32_t>(info.fields.size());
    if (!namesFit || !omitted_.empty()) {
        keptCount = 0;
        for (std::size_t f = 0; f < info.fields.size(); ++f) {
            const FieldInfo& field = info.fields[f];
            if (!IsPrintableName(field.name, limits_.maxNameLength))
                throw FormatError("cannot store " + name + ": bad field name \"" +
                                  std::string(field.name) + "\"");
            for (std::size_t g = 0; g < f; ++g) {
                if (info.fields[g].name == field.name)
                    throw FormatError("class " + name + " declares the field " +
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
        throw FormatError("class " + name + " has more than " +
                          std::to_string(limits_.maxFieldsPerClass) + " fields");
    table_.push_back(std::move(entry));
    return static_cast<std::uint32_t>(table_.size() - 1);
}

std::uint32_t WriterState::Add(const void* object, const ClassInfo& info) {
    if (objects_.size() >= limits_.maxObjects)
        throw FormatError("the graph has more than " + std::to_string(limits_.maxObjects) +
                          " objects");
    const std::uint32_t depth = objects_.empty() ? 0 : objects_[current_].depth + 1;
    if (depth > limits_.maxDepth)
        throw FormatError("objects nest more than " + std::to_string(limits_.maxDepth) +
                          " levels deep");
    objects_.push_back(WriteEntry{object, &info, ClassIndexOf(info), depth});
    return static_cast<std::uint32_t>(objects_.size());
}

std::uint32_t WriterState::AddOwned(const void* object, const ClassInfo& info) {
    return Add(object, info);
}

std::uint32_t WriterState::AddShared(const void* object, const ClassInfo& info) {
    if (const std::uint32_t seen = sharedSeen_.Find(object); seen != 0)
        return seen;
    const std::uint32_t id = Add(object, info);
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

void WriterState::WriteClassTable() {
    writer_.Varint(static_cast<std::uint32_t>(table_.size()));
    for (const TableEntry& entry : table_) {
        writer_.Name(entry.info->name);
        const bool all = entry.kept.empty();
        const auto kept = all ? static_cast<std::uint32_t>(entry.info->fields.size())
                              : static_cast<std::uint32_t>(
                                    std::count(entry.kept.begin(), entry.kept.end(), true));
        writer_.Varint(kept);
        for (std::size_t f = 0; f < entry.info->fields.size(); ++f) {
            if (!all && !entry.kept[f])
                continue;
            writer_.Name(entry.info->fields[f].name);
            writer_.Byte(static_cast<std::uint8_t>(entry.info->fields[f].tag));
        }
    }
}

void WriterState::Run(const void* root, const ClassInfo& rootInfo) {
    objects_.reserve(512);
    tape_.reserve(1024);
    classIndex_.Clear(32);
    sharedSeen_.Clear(16);
    Add(root, rootInfo);
    // StoredFields serves reading too, so it cannot be const; writing only reads.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        current_ = static_cast<std::uint32_t>(i);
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

    WriteClassTable();
    writer_.Varint(static_cast<std::uint32_t>(objects_.size()));
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        current_ = static_cast<std::uint32_t>(i);
        writer_.Varint(static_cast<std::uint32_t>(i + 1));
        writer_.Varint(objects_[i].classIndex);
        WriteArchive archive(*this);
        objects_[i].info->write(const_cast<void*>(objects_[i].object), archive);
    }
    writer_.Done();
}

// ---------------------------------------------------------------- reading

namespace {

class GraphReader final : public LoadContext {
public:
    GraphReader(const ClassInfo& rootInfo, const Limits& limits)
        : rootInfo_(rootInfo), limits_(limits) {}

    GraphReader(const GraphReader&) = delete;
    GraphReader& operator=(const GraphReader&) = delete;

    // Whatever was not handed over (everything, after an error) goes here.
    ~GraphReader() {
        for (Record& record : records_) {
            if (record.object != nullptr && !record.transferred)
                record.info->destroy(record.object);
        }
    }

    void* Run(std::string_view file, const std::vector<AfterLoadStep>& steps) {
        const FileEnvelope::Opened opened = FileEnvelope::Open(file, limits_);
        body_ = opened.body;
        context_.formatVersion = opened.version;
        ByteReader reader(body_);
        table_ = ClassTable::Read(reader, limits_);
        BuildRegistry();
        Bind();
        ReadObjects(reader);
        CheckLinks();
        CheckOwnership();
        Attach();
        RunSteps(steps);
        records_[0].transferred = true;
        return records_[0].object;
    }

    std::int32_t FileFieldFor(std::uint32_t cppField) const override {
        const auto& map = bound_[currentClass_].cppToFile;
        return cppField < map.size() ? map[cppField] : -1;
    }
    ByteReader ReaderAt(std::int32_t fileField) const override {
        return ByteReader(body_, offsets_[static_cast<std::size_t>(fileField)]);
    }
    std::uint32_t ObjectCount() const override { return objectCount_; }
    void AddLink(const Link& link) override { links_.push_back(link); }
    std::uint32_t CurrentObject() const override { return current_; }

private:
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

    static bool Owning(LinkKind kind) { return kind != LinkKind::Pointer; }

    std::string ClassName(std::uint32_t object) const {
        return std::string(table_.At(records_[object].fileClass).name);
    }

    [[noreturn]] void Fail(const Link& link, const std::string& why) const {
        const auto fileClass = records_[link.owner].fileClass;
        throw FormatError("field " + std::string(table_.At(fileClass).name) + "." +
                          std::string(table_.FieldsOf(fileClass)[link.fileField].name) +
                          " of object " + std::to_string(link.owner + 1) + " " + why);
    }

    // Every class reachable from the root's fields, by name.
    void BuildRegistry() {
        known_.push_back(&rootInfo_);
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
        bound_.resize(table_.Size());
        for (std::size_t c = 0; c < table_.Size(); ++c) {
            const auto found = std::find_if(
                known_.begin(), known_.end(),
                [&](const ClassInfo* info) { return info->name == table_.At(c).name; });
            if (found == known_.end())
                continue;
            const ClassInfo& info = **found;
            const auto fileFields = table_.FieldsOf(c);
            Bound& bound = bound_[c];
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
        // An object takes at least two bytes: its id and its class index.
        objectCount_ = reader.Count(2, "object");
        if (objectCount_ == 0)
            reader.Fail("the file holds no objects");
        if (objectCount_ > limits_.maxObjects)
            reader.Fail("the file holds " + std::to_string(objectCount_) + " objects, more than " +
                        std::to_string(limits_.maxObjects));
        records_.resize(objectCount_);
        // Most objects are held by one link; a few lists hold more.
        links_.reserve(objectCount_ + objectCount_ / 2);
        offsets_.resize(table_.MaxFieldCount());
        for (std::uint32_t i = 0; i < objectCount_; ++i) {
            const std::uint32_t id = reader.Varint();
            if (id != i + 1)
                reader.Fail("object " + std::to_string(i + 1) + " is stored with the id " +
                            std::to_string(id));
            const std::uint32_t fileClass = reader.Varint();
            if (fileClass >= table_.Size())
                reader.Fail("object " + std::to_string(id) + " has the class index " +
                            std::to_string(fileClass) + ", but there are " +
                            std::to_string(table_.Size()) + " classes");
            const Bound& bound = bound_[fileClass];
            if (i == 0 && bound.info != &rootInfo_)
                throw FormatError("the root object is of class " +
                                  std::string(table_.At(fileClass).name) + ", not " +
                                  std::string(rootInfo_.name));
            Record& record = records_[i];
            record.fileClass = fileClass;
            current_ = i;
            currentClass_ = fileClass;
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
            const auto fields = table_.FieldsOf(fileClass);
            for (std::size_t f = 0; f < fields.size(); ++f) {
                offsets_[f] = reader.Position();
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
        for (const Link& link : links_) {
            Record& target = records_[link.target];
            const std::string id = std::to_string(link.target + 1);
            if (target.info == nullptr)
                Fail(link,
                     "refers to object " + id + " of the unknown class " + ClassName(link.target));
            if (target.info != link.expected)
                Fail(link, "refers to object " + id + " of class " +
                               std::string(target.info->name) + " instead of " +
                               std::string(link.expected->name));
            if (!Owning(link.kind))
                continue;
            if (link.target == 0)
                Fail(link, "holds the root object");
            if (link.kind == LinkKind::SharedElement) {
                ++target.sharedClaims;
            } else if (++target.uniqueClaims > 1) {
                Fail(link, "owns object " + id + ", which another field owns too");
            }
            if (target.uniqueClaims > 0 && target.sharedClaims > 0)
                Fail(link, "holds object " + id + ", which is both owned and shared");
        }
    }

    // Owning links must form a forest (shared objects aside) no deeper than
    // the limit, or the objects would leak or overflow the stack when freed;
    // a non-owning pointer must point at an object that stays in the graph.
    void CheckOwnership() {
        const std::size_t n = records_.size();
        std::vector<std::uint32_t> start(n + 1, 0);
        std::vector<std::uint32_t> inDegree(n, 0);
        for (const Link& link : links_) {
            if (!Owning(link.kind))
                continue;
            ++start[link.owner + 1];
            ++inDegree[link.target];
        }
        for (std::size_t i = 0; i < n; ++i)
            start[i + 1] += start[i];
        std::vector<std::uint32_t> edges(start[n]);
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (const Link& link : links_) {
            if (Owning(link.kind))
                edges[fill[link.owner]++] = link.target;
        }

        // Kahn's order gives the longest chain of owners above each object.
        std::vector<std::uint32_t> depth(n, 0);
        std::vector<std::uint32_t> queue;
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
        records_[0].reachable = true;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::uint32_t u = queue[head];
            for (std::uint32_t e = start[u]; e < start[u + 1]; ++e) {
                const std::uint32_t v = edges[e];
                if (!records_[v].reachable) {
                    records_[v].reachable = true;
                    queue.push_back(v);
                }
            }
        }
        for (const Link& link : links_) {
            if (link.kind == LinkKind::Pointer && records_[link.owner].reachable &&
                !records_[link.target].reachable)
                Fail(link, "refers to object " + std::to_string(link.target + 1) +
                               ", which is not part of the graph");
        }
    }

    void Attach() {
        for (const Link& link : links_) {
            Record& target = records_[link.target];
            // Marked first: a shared_ptr that cannot be made frees the object itself.
            if (Owning(link.kind))
                target.transferred = true;
            link.attach(link, target.object, target.shared);
        }
        for (Record& record : records_)
            record.shared.reset();
        // Objects that only fields unknown to the game held: not part of the graph.
        for (std::size_t i = 1; i < records_.size(); ++i) {
            Record& record = records_[i];
            if (record.object != nullptr && !record.transferred) {
                record.info->destroy(record.object);
                record.object = nullptr;
            }
        }
    }

    void RunSteps(const std::vector<AfterLoadStep>& steps) {
        if (steps.empty())
            return;
        for (const Record& record : records_) {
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
    std::string_view body_;
    ClassTable table_;
    std::vector<const ClassInfo*> known_;
    std::vector<Bound> bound_;
    std::vector<Record> records_;
    std::vector<Link> links_;
    std::vector<std::size_t> offsets_;
    std::uint32_t objectCount_ = 0;
    std::uint32_t current_ = 0;
    std::uint32_t currentClass_ = 0;
};

}  // namespace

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
        Detail::WriterState state(out, options.limits, options.omittedFields);
        state.Run(root, info);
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
