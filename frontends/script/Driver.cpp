#include "frontends/script/Driver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "core/GameEventsManager.h"
#include "core/GlobalRepository.h"
#include "core/ModelState.h"
#include "core/NewTribe.h"
#include "model/Activity.h"
#include "model/Building.h"
#include "model/BuildingUpgrade.h"
#include "model/EffectEvent.h"
#include "model/EventsPool.h"
#include "model/GameModel.h"
#include "model/Labels.h"
#include "model/Tech.h"
#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/Device.h"
#include "platform/GameLock.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/backends/AnalyticsBackend.h"
#include "platform/backends/LocalNotificationService.h"
#include "services/AnalyticsReporter.h"
#include "services/PushNotificationManager.h"

namespace Tarvic::Frontends::Script {

using namespace Tarvic::Core;

namespace {

using Platform::TimeSpan;

constexpr std::int64_t TicksPerFrameSecond = TimeSpan::TicksPerSecond;
constexpr std::int64_t FramesPerSecond = 60;
constexpr std::int64_t MaxFramesAtOnce = FramesPerSecond * 60 * 60 * 24;

// Marked noreturn so that helpers may use a parsed value right after the check that calls this,
// with no return of their own on the failing path.
[[noreturn]] void Fail(const std::string& why) {
    throw Driver::CommandError(why);
}

// The model's start operations do nothing for a record that is not open;
// a script must hear that it did not start.
template <typename Status>
void ExpectStarted(const std::string& name, Status status, Status started) {
    // The status is read by the caller after the start operation, so this compares the outcome.
    // The message carries the status label, which tells the script why nothing began.
    if (status != started)
        Fail(name + " cannot start: it is " + std::string(Model::Labels::Name(status)));
}

// The bounds count the words after the command name and include both ends: "frame 5" gives 1,
// which fits the 0 to 1 that "frame" allows.
void ExpectArguments(const Driver::Arguments& arguments, std::size_t least, std::size_t most,
                     const char* usage) {
    // Execute runs no command for an empty line, so the name is there and this unsigned
    // subtraction cannot wrap.
    const std::size_t given = arguments.size() - 1;
    if (given < least || given > most)
        Fail(std::string("usage: ") + usage);
}

// `what` completes the phrase "not a ...": with "whole number", the text "x" gives "not a whole
// number: x".
template <typename T>
T ParseNumber(const std::string& text, const char* what) {
    const auto value = Platform::NumberText::Parse<T>(text);
    if (!value)
        Fail(std::string("not a ") + what + ": " + text);
    return *value;
}

// For counts and indexes: a negative number is refused with the same message as text that is no
// number, so callers need only check the upper end.
std::int64_t ParseCount(const std::string& text, const char* what) {
    const auto count = ParseNumber<std::int64_t>(text, what);
    if (count < 0)
        Fail(std::string("not a ") + what + ": " + text);
    return count;
}

// Names are those that Labels knows for the given enum. Any other text ends the command, for
// example with "unknown building: Foo".
template <typename Enum>
Enum ParseName(const std::string& text, const char* what) {
    const auto value = Model::Labels::Parse<Enum>(text);
    if (!value)
        Fail(std::string("unknown ") + what + ": " + text);
    return *value;
}

// Reads the repository on every call instead of keeping a reference, because "away" quits the game
// and launches it again between commands. A game must have been launched, as the pointer is
// dereferenced unchecked.
Model::GameModel& TheModel() {
    return *GlobalRepository::GameModel;
}

// The actions of "do": what follows the name (for the usage line), how many
// words that is, and what they do; `words` are those after the name.
struct Action {
    const char* name;
    const char* usage;
    // The "do" command compares this with the number of words before it calls `run`, so the
    // functions below index `words` without checking.
    std::size_t arity;
    void (*run)(Driver& driver, const Driver::Arguments& words);
};

// A new action needs only an entry here: the lookup, the usage line and the list of names in error
// messages are all taken from this table, in its order.
const Action Actions[] = {
    {"research", "TECH", 1,
     [](Driver&, const Driver::Arguments& words) {
         auto* tech = TheModel().GetTechnologyByLabel(
             ParseName<Model::Tech::TechLabel>(words[0], "technology"));
         tech->StartResearch();
         ExpectStarted(words[0], tech->Status(), Model::Tech::TechStatus::inProgress);
     }},
    {"build", "BUILDING", 1,
     [](Driver&, const Driver::Arguments& words) {
         auto* building = TheModel().GetBuildingByLabel(
             ParseName<Model::Building::BuildingLabel>(words[0], "building"));
         building->StartBuilding();
         ExpectStarted(words[0], building->Status(), Model::Building::BuildingStatus::inProgress);
     }},
    {"upgrade", "BUILDING", 1,
     [](Driver&, const Driver::Arguments& words) {
         auto* building = TheModel().GetBuildingByLabel(
             ParseName<Model::Building::BuildingLabel>(words[0], "building"));
         // Null stands for a building with no upgrade left; that gets its own message, since there
         // is no status to report.
         auto* upgrade = building->GetNextUpgrade();
         if (upgrade == nullptr)
             Fail(words[0] + " has no further upgrade");
         upgrade->StartUpgrade();
         ExpectStarted(words[0] + "'s upgrade", upgrade->Status(),
                       Model::Building::BuildingStatus::inProgress);
     }},
    {"start", "ACTIVITY", 1,
     [](Driver&, const Driver::Arguments& words) {
         auto* activity = TheModel().GetActivityByLabel(
             ParseName<Model::Activity::ActivityLabel>(words[0], "activity"));
         activity->StartActivity();
         ExpectStarted(words[0], activity->Status(), Model::Activity::ActivityStatus::inProgress);
     }},
    {"collect", "ACTIVITY I", 2,
     [](Driver&, const Driver::Arguments& words) {
         auto* activity = TheModel().GetActivityByLabel(
             ParseName<Model::Activity::ActivityLabel>(words[0], "activity"));
         // Counted from zero: with two loot items, 0 and 1 are accepted and 2 is refused below,
         // before the list is indexed.
         const std::int64_t index = ParseCount(words[1], "loot index");
         const auto& loot = activity->GetLoot();
         if (index >= static_cast<std::int64_t>(loot.size()))
             Fail(words[0] + " has no loot item " + words[1]);
         // Collecting empties the loot list: hand over a copy.
         const Model::Activity::ResourceInventoryItem item = *loot[static_cast<std::size_t>(index)];
         activity->CollectLoot(item);
     }},
    {"add", "RESOURCE N", 2,
     [](Driver&, const Driver::Arguments& words) {
         // Only the form of the number is checked here. Unlike a count, a negative amount is not
         // refused by this action.
         const auto label = ParseName<Model::Resource::ResourceLabel>(words[0], "resource");
         TheModel().ResourceInventory().AddResource(label,
                                                    ParseNumber<int>(words[1], "whole number"));
     }},
    {"event", "EVENT", 1,
     [](Driver& driver, const Driver::Arguments& words) {
         const auto label = ParseName<Model::EffectEvent::EventLabel>(words[0], "event");
         // A label can be a valid name and still have no event in the pool, hence a second check
         // with its own message.
         const auto eventItem = GlobalRepository::EventsPool->GetEventByLabel(label);
         if (eventItem == nullptr)
             Fail("no catalogue event " + words[0]);
         // Striking goes through the running game's events manager, which is why this action uses
         // the driver where the others work on the model alone.
         driver.GetGame().Objects().gameEventsManager->StrikeEvent(eventItem);
     }},
    {"population", "X", 1,
     [](Driver&, const Driver::Arguments& words) {
         TheModel().SetPopulation(ParseNumber<float>(words[0], "number"));
     }},
};

// Puts the comma before each name but the first, giving "research, build, upgrade" and so on.
std::string ActionNames() {
    std::string names;
    for (const Action& action : Actions)
        names += (names.empty() ? "" : ", ") + std::string(action.name);
    return names;
}

}  // namespace

// Splits the text into a number and its unit, then scales the number to ticks. "1.5s" becomes
// "1.5" and "s", hence one and a half times the ticks of a second. Every form of bad input gives
// nullopt, and the caller words the error.
std::optional<TimeSpan> Driver::ParseDuration(std::string_view text) {
    std::size_t unitAt = text.size();
    // Walks back over the trailing letters only. In "500ms" it stops at 3; in "1e3s" the unit is
    // just "s", and the "e" left in the number is refused further down.
    while (unitAt > 0 && std::isalpha(static_cast<unsigned char>(text[unitAt - 1])) != 0)
        --unitAt;
    const std::string_view number = text.substr(0, unitAt);
    const std::string_view unit = text.substr(unitAt);
    std::int64_t unitTicks = 0;
    // The match is exact and case matters. A bare "15" has an empty unit and is refused, as is
    // "5S".
    if (unit == "ms")
        unitTicks = TimeSpan::TicksPerMillisecond;
    else if (unit == "s")
        unitTicks = TimeSpan::TicksPerSecond;
    else if (unit == "m")
        unitTicks = TimeSpan::TicksPerMinute;
    else if (unit == "h")
        unitTicks = TimeSpan::TicksPerHour;
    else if (unit == "d")
        unitTicks = TimeSpan::TicksPerDay;
    else
        return std::nullopt;

    // Digits with an optional fraction and sign; nothing else (no exponents,
    // no "inf"), so that a typo is refused rather than read oddly.
    std::size_t at = 0;
    // At most one leading sign is skipped; a second one meets the loop below, which refuses it.
    if (at < number.size() && (number[at] == '-' || number[at] == '+'))
        ++at;
    // Digits are counted so that a sign or a point alone, as in "-s" or ".s", does not pass for a
    // number.
    std::size_t digits = 0;
    bool point = false;
    for (; at < number.size(); ++at) {
        if (std::isdigit(static_cast<unsigned char>(number[at])) != 0)
            ++digits;
        else if (number[at] == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    // Only a plus is cut off; a minus stays for the parser to read. The digit check above ensures
    // that `number` is not empty, which front() requires.
    const auto value =
        Platform::NumberText::Parse<double>(number.front() == '+' ? number.substr(1) : number);
    if (!value)
        return std::nullopt;
    // Rounds to the nearest tick but stays a double until the range test has passed, since
    // converting a double that does not fit an int64 is undefined behaviour.
    const double ticks = std::round(*value * static_cast<double>(unitTicks));
    // Whole calendars are 3.2e18 ticks; anything longer is a mistake.
    if (!(std::fabs(ticks) <= static_cast<double>(Platform::DateTime::MaxTicks)))
        return std::nullopt;
    return TimeSpan(static_cast<std::int64_t>(ticks));
}

Driver::Arguments Driver::SplitWords(std::string_view line) {
    // The "#" counts wherever it stands, even inside a word: "drop a#b" gives "drop" and "a".
    // There is no quoting, so a word cannot hold a space either.
    if (const auto comment = line.find('#'); comment != std::string_view::npos)
        line = line.substr(0, comment);
    Arguments words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])) != 0)
            ++at;
        const std::size_t start = at;
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])) == 0)
            ++at;
        // Blanks at the end of the line leave `at` equal to `start`; the test keeps them from
        // adding an empty word.
        if (at > start)
            words.emplace_back(line.substr(start, at - start));
    }
    return words;
}

Driver::Driver(Options options)
    : seed_(options.seed),
      clock_(std::make_shared<Platform::FakeClock>(options.clock ? *options.clock
                                                                 : Platform::SystemClock().Now())),
      log_(std::make_shared<Platform::MemoryLogSink>()),
      game_(std::move(options.views)) {
    Platform::Log::AddSink(log_);
    Platform::Device::Options device;
    device.dataDirectory = options.dataDirectory;
    device.temporaryDataDirectory = !options.dataDirectory;
    device.clock = clock_;
    device.holdGameLock = options.holdGameLock;
    try {
        device_.emplace(std::move(device));
    } catch (...) {
        Platform::Log::RemoveSink(log_);
        throw;
    }
    if (options.language)
        Memdra::Localization::LocalizationManager::ChooseAtStart(*options.language);
    AddBuiltInCommands();
    // A game that launches itself again (an import) is waited for as the
    // driver's own launches are.
    game_.onRelaunched = [] { Memdra::Analytics::AnalyticsReporter::WaitForInitialization(); };
    try {
        Launch();
    } catch (...) {
        CleanUp();
        throw;
    }
}

Driver::~Driver() {
    CleanUp();
}

// Takes things down in the reverse order of their use: the game quits while the log and the device
// are still there, then the process state is reset, and the device goes last. A second call does
// nothing.
void Driver::CleanUp() {
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    // A failing quit is logged and not passed on, because this also runs from the destructor,
    // where an escaping exception would end the program. The steps below still take place.
    try {
        if (game_.IsRunning())
            game_.Quit();
    } catch (const std::exception& error) {
        Platform::Log::Error(std::string("quit failed: ") + error.what());
    }
    Game::ResetProcessState();
    Platform::Log::RemoveSink(log_);
    device_.reset();
}

void Driver::Launch() {
    // A new process has a new random state; with a seed it stays reproducible.
    if (seed_)
        Platform::Services::SetRandom(std::make_shared<Platform::Random>(*seed_ + launches_));
    else
        Platform::Services::SetRandom(std::make_shared<Platform::Random>());
    ++launches_;
    // The launch and its first frame are one step of the script: each file
    // they write (the save, the settings, the schedule) is written once.
    const Platform::FileWriter::HeldScope held(Platform::Services::GetFileWriter());
    game_.Launch();
    // Analytics report ready from a worker thread; wait for it so that
    // what a script sees does not depend on thread timing.
    Memdra::Analytics::AnalyticsReporter::WaitForInitialization();
    // A launched game draws its first frame at once: the managers read
    // their stored ticks and credit the time away before the script goes on.
    game_.Frame();
}

namespace {

void CheckWithinCalendar(const Platform::FakeClock& clock, TimeSpan span) {
    const std::int64_t now = clock.Now().Ticks();
    const std::int64_t ticks = span.Ticks();
    if ((ticks > 0 && now > Platform::DateTime::MaxTicks - ticks) || (ticks < 0 && now < -ticks))
        Fail("the clock would leave the calendar");
}

}  // namespace

void Driver::AdvanceClock(TimeSpan span) {
    CheckWithinCalendar(*clock_, span);
    clock_->Advance(span);
}

void Driver::SetClockBy(TimeSpan span) {
    CheckWithinCalendar(*clock_, span);
    clock_->Jump(span);
}

// Each frame gets a whole number of ticks, and the division's remainder moves on to the next. With
// ten million ticks to a second, three frames take 166,666, 166,667 and 166,667, together exactly
// a twentieth of a second.
void Driver::RunFrames(std::int64_t count) {
    for (std::int64_t frame = 0; frame < count; ++frame) {
        // Exactly one second per 60 frames.
        const std::int64_t total = TicksPerFrameSecond + frameRemainder_;
        // Kept in a member, so the carry also holds across separate calls: sixty times "frame"
        // moves the clock as far as "frame 60".
        frameRemainder_ = total % FramesPerSecond;
        AdvanceClock(TimeSpan(total / FramesPerSecond));
        game_.Frame();
    }
}

// The order matters: the clock moves while no game is running, so the next launch finds the whole
// span gone by at once instead of living through it in frames.
void Driver::Away(TimeSpan span) {
    game_.Quit();
    AdvanceClock(span);
    Launch();
}

void Driver::AddCommand(std::string name, Command command) {
    // Assignment through the index replaces an existing entry, where an insert would leave the old
    // command in place.
    commands_[std::move(name)] = std::move(command);
}

// Blank lines and lines with only a comment succeed without doing anything. The command receives
// all the words, its own name at index 0.
void Driver::Execute(std::string_view line, std::ostream& out) {
    const Arguments words = SplitWords(line);
    if (words.empty())
        return;
    const auto found = commands_.find(words.front());
    if (found == commands_.end())
        Fail("unknown command: " + words.front());
    found->second(*this, words, out);
}

int Driver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    while (std::getline(in, line)) {
        try {
            // Catches every standard exception, not just CommandError, so a failure inside the
            // game also ends the script with an error line. Output the command wrote before
            // failing stays ahead of that line.
            Execute(line, out);
        } catch (const std::exception& error) {
            out << "error: " << error.what() << '\n';
            out.flush();
            return 2;
        }
        // Flushed after each line so that a program talking to this one through a pipe sees the
        // answer before it sends the next command.
        out.flush();
    }
    return 0;
}

void Driver::AddBuiltInCommands() {
    AddCommand("frame", [](Driver& driver, const Arguments& arguments, std::ostream&) {
        ExpectArguments(arguments, 0, 1, "frame [N]");
        const std::int64_t count =
            arguments.size() > 1 ? ParseCount(arguments[1], "frame count") : 1;
        // A day of frames; longer stretches are what wait and away are for.
        if (count > MaxFramesAtOnce)
            Fail("frame takes at most " + std::to_string(MaxFramesAtOnce) +
                 " frames (a day); for longer use wait or away: " + arguments[1]);
        driver.RunFrames(count);
    });
    AddCommand("wait", [](Driver& driver, const Arguments& arguments, std::ostream&) {
        ExpectArguments(arguments, 1, 1, "wait DURATION");
        const auto span = ParseDuration(arguments[1]);
        if (!span)
            Fail("not a duration: " + arguments[1]);
        // Time the game plays runs forward; a clock set back is away's to say.
        if (span->Ticks() < 0)
            Fail("wait takes a duration of zero or more: " + arguments[1]);
        driver.AdvanceClock(*span);
        driver.game_.Frame();
    });
    AddCommand("set-clock", [](Driver& driver, const Arguments& arguments, std::ostream&) {
        ExpectArguments(arguments, 1, 1, "set-clock DURATION");
        const auto span = ParseDuration(arguments[1]);
        if (!span)
            Fail("not a duration: " + arguments[1]);
        driver.SetClockBy(*span);
    });
    AddCommand("away", [](Driver& driver, const Arguments& arguments, std::ostream&) {
        ExpectArguments(arguments, 1, 1, "away DURATION");
        const auto span = ParseDuration(arguments[1]);
        if (!span)
            Fail("not a duration: " + arguments[1]);
        driver.Away(*span);
    });
    AddCommand("state", [](Driver&, const Arguments& arguments, std::ostream& out) {
        ExpectArguments(arguments, 0, 0, "state");
        out << ModelState::ToJson(TheModel()) << '\n';
    });
    AddCommand("chronicle", [](Driver&, const Arguments& arguments, std::ostream& out) {
        ExpectArguments(arguments, 0, 0, "chronicle");
        out << ModelState::ChronicleJson(TheModel()) << '\n';
    });
    AddCommand("settings", [](Driver&, const Arguments& arguments, std::ostream& out) {
        ExpectArguments(arguments, 0, 0, "settings");
        out << Platform::Services::GetSettings().ToJson() << '\n';
    });
    AddCommand("analytics", [](Driver& driver, const Arguments& arguments, std::ostream& out) {
        ExpectArguments(arguments, 0, 0, "analytics");
        for (const auto& line : Platform::AnalyticsBackend::ReadEventsFile(driver.DataDirectory()))
            out << line << '\n';
    });
    AddCommand("notifications", [](Driver&, const Arguments& arguments, std::ostream& out) {
        ExpectArguments(arguments, 0, 0, "notifications");
        const auto service = Platform::Services::GetNotifications();
        const auto* local = dynamic_cast<const Platform::LocalNotificationService*>(service.get());
        if (local == nullptr)
            Fail("the notification service keeps no schedule to show");
        out << local->ScheduledJson() << '\n';
    });
    AddCommand("log", [](Driver& driver, const Arguments& arguments, std::ostream& out) {
        ExpectArguments(arguments, 0, 0, "log");
        for (const auto& line : driver.log_->Lines())
            out << (line.level == Platform::LogLevel::Error   ? "[error] "
                    : line.level == Platform::LogLevel::Debug ? "[debug] "
                                                              : "")
                << line.text << '\n';
    });
    AddCommand("new-tribe", [](Driver& driver, const Arguments& arguments, std::ostream& out) {
        ExpectArguments(arguments, 0, 0, "new-tribe");
        auto notStarted = std::make_shared<std::optional<std::string>>();
        const auto outcome =
            NewTribe::Start(NewTribe::RunningGame(driver.game_.Objects()),
                            [notStarted](const Core::SaveTransfer::Refusal& refusal) {
                                *notStarted = refusal.error;
                            });
        if (!outcome.ok)
            Fail("the current tribe could not be kept: " + outcome.error);
        out << "kept " << outcome.keptCopy.string() << '\n';
        // The new world comes up as a launch's does: its first frame at once.
        driver.game_.Frame();
        if (*notStarted)
            Fail("the new tribe could not start: " + **notStarted);
    });
    AddCommand("do", [](Driver& driver, const Arguments& arguments, std::ostream&) {
        if (arguments.size() < 2)
            Fail("usage: do ACTION ... (" + ActionNames() + ")");
        const auto action = std::find_if(std::begin(Actions), std::end(Actions),
                                         [&](const Action& a) { return arguments[1] == a.name; });
        if (action == std::end(Actions))
            Fail("unknown action: " + arguments[1] + " (" + ActionNames() + ")");
        const Arguments words(arguments.begin() + 2, arguments.end());
        if (words.size() != action->arity)
            Fail(std::string("usage: do ") + action->name + " " + action->usage);
        action->run(driver, words);
    });
}

const char* const Driver::Usage =
    "usage: tarvic-cli [OPTIONS]\n"
    "Plays the game headless on a fake clock, one command per line, from the\n"
    "script or from standard input.\n"
    "\n"
    "  --script FILE       the commands (default: standard input)\n"
    "  --data-dir DIR      keep the save and settings in DIR (default: a temporary\n"
    "                      directory, removed at the end)\n"
    "  --clock TIME        start the clock at the local time YYYY-MM-DDTHH:MM:SS\n"
    "                      (default: now)\n"
    "  --seed N            a seeded random source, the same game every time\n"
    "  --language CODE     play in that language: en, de, fr, es, pt, pl, ru, tr\n"
    "  --verbose           keep debug lines in the log\n"
    "  --help, --version\n"
    "\n"
    "Commands: frame [N], wait D, away D (D: 500ms 15s 2m 3h 4d), set-clock D (the\n"
    "wall clock set D ahead, or back with -D, while no time passes), state,\n"
    "chronicle, settings, analytics, notifications, log, new-tribe (the game kept\n"
    "as a dated export in the data directory, then a new world), do ACTION ...,\n"
    "and where the screens are built tap NAME, tap-all NAME, screen, drop FILE,\n"
    "screenshot FILE [WxH]. The first\n"
    "failing command prints \"error: <why>\" and ends the script with status 2.\n";

int Driver::Main(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                 const Extension& extension) {
    Options options;
    options.views = extension.views;
    options.holdGameLock = true;
    std::optional<std::filesystem::path> script;
    auto fail = [&out](const std::string& why) {
        out << "error: " << why << '\n';
        out.flush();
        return 2;
    };
    Platform::CommandLine line("tarvic-cli", Usage);
    line.Flag("--verbose", [] { Platform::Log::SetDebugEnabled(true); })
        .Value("--data-dir", "takes a directory",
               [&](std::string_view directory) {
                   options.dataDirectory = std::filesystem::path(directory);
                   return !directory.empty();
               })
        .Value("--clock", "takes a local time YYYY-MM-DDTHH:MM:SS",
               [&](std::string_view value) {
                   options.clock = Platform::DateTime::FromIsoString(std::string(value),
                                                                     Platform::DateTimeKind::Local);
                   return options.clock.has_value();
               })
        .Value("--seed", "takes a whole number",
               [&](std::string_view value) {
                   options.seed = Platform::NumberText::Parse<std::uint64_t>(value);
                   return options.seed.has_value();
               })
        .Value("--language", "takes " + Memdra::Localization::LocalizationManager::LanguageCodes(),
               [&](std::string_view code) {
                   options.language = Memdra::Localization::LocalizationManager::FindLocale(code);
                   return options.language.has_value();
               })
        .Value("--script", "takes a file", [&](std::string_view value) {
            script = std::filesystem::path(value);
            return !value.empty();
        });
    if (const auto status = line.Read(argc, argv, out, std::cerr))
        return *status;

    std::ifstream scriptFile;
    if (script) {
        // A folder opens as a stream that reads nothing: the script would
        // pass having run nothing.
        std::error_code ignored;
        if (std::filesystem::is_directory(*script, ignored))
            return fail("the script " + script->string() + " is a folder, not a file");
        scriptFile.open(*script);
        if (!scriptFile)
            return fail("cannot read the script " + script->string());
    }
    try {
        Driver driver(std::move(options));
        if (extension.addCommands)
            extension.addCommands(driver);
        return driver.Run(script ? scriptFile : in, out);
    } catch (const Platform::GameLock::AlreadyRunning& running) {
        std::cerr << running.what() << '\n';
        return 1;
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}

}  // namespace Tarvic::Frontends::Script
