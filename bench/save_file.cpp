// The save file of a mid-game model: some research and buildings finished,
// upgrades, a stock, loot waiting and three active events (one listed twice).
// Goals: serialization under 5 us, a file under 16 KiB, a load under 15 us;
// with the chronicle of ten years of play, its share under 8 KiB.
// The durable save adds the backup link, the fsyncs and the rename. Beside
// them, the same graph as JSON (nlohmann::json): its size, dump and parse.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GlobalRepository.h"
#include "model/EventsPool.h"
#include "model/GameModel.h"
#include "model/GameModelStorage.h"
#include "platform/Services.h"
#include "platform/TimeSpan.h"

namespace {

using namespace Tarvic;
using Core::GlobalRepository;
using Core::Model::GameModelStorage;
namespace Model = Core::Model;

// Puts a stored field in place directly, as a loaded save would hold it.
template <typename Value>
struct StoredSetter {
    std::string_view name;
    Value value;
    template <typename Member>
    void Field(std::string_view field, Member& member) {
        // The test is made at compile time because the assignment would not compile for fields of
        // unrelated types. A name with no field of exactly this type leaves the record unchanged,
        // without an error.
        if constexpr (std::is_same_v<Member, Value>) {
            if (field == name)
                member = value;
        }
    }
};

// Value is deduced from the argument, so the argument must have exactly the field's type: passing
// the integer 7 for a float field would set nothing.
template <typename Record, typename Value>
void SetStored(Record& record, std::string_view name, Value value) {
    StoredSetter<Value> setter{name, value};
    record.StoredFields(setter);
}

std::filesystem::path TemporaryDirectory() {
    // mkdtemp overwrites the six X characters in place, hence a writable string rather than a
    // literal. Without a directory there is nowhere to save, so a failure ends the process.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvic-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern;
}

// Built on the first call and kept in GlobalRepository. Later calls return the same object, so the
// benchmarks here share one model, whichever runs first, and must leave it unchanged.
Model::GameModel& MidGameModel() {
    static bool built = false;
    if (built)
        return *GlobalRepository::GameModel;
    built = true;
    // Set before the model is created, so that anything the setup below saves lands in the
    // temporary directory.
    Platform::Services::SetDataDirectory(TemporaryDirectory());
    GlobalRepository::GameModel = std::make_unique<Model::GameModel>();
    GlobalRepository::EventsPool = std::make_unique<Model::EventsPool>();
    GlobalRepository::EventsPool->Init();
    Model::GameModel& model = *GlobalRepository::GameModel;
    model.CreateModel();

    const auto& technologies = model.GetTechnologies();
    // Indexes 0 to 11 are finished and 12 is left part done, so the model needs at least 13
    // technologies. The points are raised to the full cost before each finish.
    for (std::size_t i = 0; i < 12; ++i) {
        technologies[i]->SetGeneratedSearchPoints(
            static_cast<float>(technologies[i]->ResearchPoints()));
        technologies[i]->FinishResearch();
    }
    // Writes the status directly instead of calling StartResearch, so no condition or effect of a
    // start comes into play.
    SetStored(*technologies[12], "status", Model::Tech::TechStatus::inProgress);
    technologies[12]->SetGeneratedSearchPoints(7.5f);

    const auto& buildings = model.GetBuildings();
    for (std::size_t i = 0; i < 5; ++i)
        buildings[i]->FinishBuilding();
    SetStored(*buildings[5], "status", Model::Building::BuildingStatus::inProgress);
    buildings[5]->SetGeneratedBuildingPoints(33.25f);
    auto& bonfire = *model.GetBuildingByLabel(Model::Building::BuildingLabel::bonfire);
    bonfire.Upgrades()[0]->FinishUpgrade();
    bonfire.Upgrades()[1]->FinishUpgrade();
    bonfire.Upgrades()[2]->SetStatus(Model::Building::BuildingStatus::inProgress);
    bonfire.Upgrades()[2]->SetGeneratedPoints(12.5f);

    using R = Model::Resource::ResourceLabel;
    // The amount depends on the label's enum value, so the stocks differ: a value of 3 gives 250 +
    // 3 * 40 = 370.
    for (const R label : {R::wood, R::stone, R::flint, R::bones, R::skin})
        model.ResourceInventory().AddResource(label, 250 + static_cast<int>(label) * 40);
    auto& gathering = *model.GetActivities()[0];
    gathering.SetProcessPointsCurrent(15.0f);
    gathering.FinishActivity();

    using L = Model::EffectEvent::EventLabel;
    const auto omens = GlobalRepository::EventsPool->GetEventByLabel(L::goodOmens);
    omens->StartEvent();
    model.AddEvent(omens);
    const auto summer = GlobalRepository::EventsPool->GetEventByLabel(L::hotSummer);
    summer->StartEvent();
    model.AddEvent(summer);
    // The same event object goes in a second time, so the save has to deal with a repeated entry
    // and not just distinct ones.
    model.AddEvent(omens);
    model.SetPopulation(64.5f);
    model.UpdateStatuses();
    return model;
}

// The stored fields of a graph as a JSON tree: owned objects nested, shared
// ones written where they stand, pointers as the number of their target.
class JsonArchive {
public:
    explicit JsonArchive(nlohmann::json& out) : out_(out) {}

    template <typename Member>
    void Field(std::string_view name, Member& member) {
        out_[std::string(name)] = Value(member);
    }

private:
    template <typename T>
    static nlohmann::json Object(T& object) {
        nlohmann::json node = nlohmann::json::object();
        JsonArchive archive(node);
        object.StoredFields(archive);
        return node;
    }

    template <typename Member>
    nlohmann::json Value(Member& member) {
        if constexpr (std::is_same_v<Member, Platform::DateTime>) {
            return member.Ticks();
        } else if constexpr (std::is_enum_v<Member>) {
            return static_cast<std::int32_t>(member);
        } else if constexpr (std::is_arithmetic_v<Member>) {
            return member;
        } else if constexpr (std::is_pointer_v<Member>) {
            if (member == nullptr)
                return nullptr;
            return pointers_.try_emplace(member, pointers_.size() + 1).first->second;
        } else if constexpr (requires { member.get(); }) {
            return member ? Object(*member) : nlohmann::json();
        } else {
            nlohmann::json list = nlohmann::json::array();
            for (auto& element : member)
                list.push_back(Value(element));
            return list;
        }
    }

    nlohmann::json& out_;
    std::unordered_map<const void*, std::size_t> pointers_;
};

std::string DumpAsJson(const Model::GameModel& model) {
    nlohmann::json root = nlohmann::json::object();
    JsonArchive archive(root);
    const_cast<Model::GameModel&>(model).StoredFields(archive);
    return root.dump();
}

void BM_JsonDump(benchmark::State& state) {
    const Model::GameModel& model = MidGameModel();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string text = DumpAsJson(model);
        size = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_JsonDump)->Unit(benchmark::kMicrosecond);

void BM_JsonParse(benchmark::State& state) {
    const std::string text = DumpAsJson(MidGameModel());
    for (auto _ : state) {
        auto parsed = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMicrosecond);

// The mid-game model with the chronicle of a player who looked in for ten
// minutes every two hours for ten years.
const Model::GameModel& TenYearsModel() {
    static std::unique_ptr<Model::GameModel> model;
    if (model)
        return *model;
    std::string error;
    model =
        GameModelStorage::Deserialize(GameModelStorage::Serialize(MidGameModel()).bytes, &error);
    if (!model)
        std::abort();
    auto& history = model->History();
    Platform::DateTime now = *Platform::DateTime::FromParts(2026, 6, 15, 9);
    history.Begin(*model, now);
    const auto minutes = [&](int count) {
        now = now + Platform::TimeSpan(count * Platform::TimeSpan::TicksPerMinute);
    };
    for (int visit = 0; visit < 10 * 365 * 12; ++visit) {
        const float people = 40.0f + static_cast<float>(visit % 113);
        minutes(110);
        history.Record(now, people, 180, 4.0f, true);
        for (int minute = 0; minute < 10; ++minute) {
            minutes(1);
            history.Record(now, people + 0.2f, 180, 3.5f, false);
        }
    }
    return *model;
}

// Writes `model` at each iteration; the file's size in "file_bytes".
std::size_t SerializeEach(benchmark::State& state, const Model::GameModel& model) {
    std::size_t size = 0;
    for (auto _ : state) {
        auto written = GameModelStorage::Serialize(model);
        size = written.bytes.size();
        benchmark::DoNotOptimize(written);
    }
    state.counters["file_bytes"] = static_cast<double>(size);
    return size;
}

// Reads `bytes` back at each iteration.
void LoadEach(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        std::string error;
        auto model = GameModelStorage::Deserialize(bytes, &error);
        if (!model)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(model);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_Serialize(benchmark::State& state) {
    SerializeEach(state, MidGameModel());
}
BENCHMARK(BM_Serialize)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    LoadEach(state, GameModelStorage::Serialize(MidGameModel()).bytes);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

// Serialization, the backup kept by a hard link, the temporary file written
// and fsynced, the rename and the fsync of the directory.
void BM_DurableSave(benchmark::State& state) {
    // The files go under the system's temporary path, so the result reflects that file system;
    // where it is kept in memory, the fsyncs cost little.
    const Model::GameModel& model = MidGameModel();
    for (auto _ : state) {
        if (!GameModelStorage::Save(model))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_DurableSave)->Unit(benchmark::kMicrosecond);

void BM_SerializeTenYears(benchmark::State& state) {
    const Model::GameModel& model = TenYearsModel();
    const std::size_t size = SerializeEach(state, model);
    Platform::Serialization::WriteOptions without;
    without.omittedFields = {{"GameModel", "chronicle"}};
    state.counters["chronicle_bytes"] =
        static_cast<double>(size - GameModelStorage::Serialize(model, without).bytes.size());
}
BENCHMARK(BM_SerializeTenYears)->Unit(benchmark::kMicrosecond);

void BM_LoadTenYears(benchmark::State& state) {
    LoadEach(state, GameModelStorage::Serialize(TenYearsModel()).bytes);
}
BENCHMARK(BM_LoadTenYears)->Unit(benchmark::kMicrosecond);

}  // namespace
