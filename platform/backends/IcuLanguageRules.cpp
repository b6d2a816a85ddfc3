#include "platform/backends/IcuLanguageRules.h"

#include <dlfcn.h>
#include <unicode/udata.h>
#include <unicode/unumberformatter.h>
#include <unicode/upluralrules.h>
#include <unicode/ustring.h>
#include <unicode/uvernum.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Log.h"

// ICU's names carry the library's version (icudt72_dat for its data).
#define TARVIC_ICU_TEXT2(x) #x
#define TARVIC_ICU_TEXT(x) TARVIC_ICU_TEXT2(x)

// ICU's code looks for its data under this name before anything else; an
// empty package here makes it take the one handed over at the first question
// (libicudata would otherwise be linked in, all 30 MiB of it).
namespace {
struct EmptyDataPackage {
    std::uint16_t headerSize;
    std::uint8_t magic1;
    std::uint8_t magic2;
    UDataInfo info;
    std::uint8_t padding[8];
    std::uint32_t count;
    std::uint32_t reserved;
    std::uint32_t entries[4];
};
}  // namespace
extern "C" const EmptyDataPackage U_ICUDATA_ENTRY_POINT;
extern "C" const EmptyDataPackage U_ICUDATA_ENTRY_POINT = {
    32,
    0xda,
    0x27,
    {sizeof(UDataInfo),
     0,
     U_IS_BIG_ENDIAN,
     U_CHARSET_FAMILY,
     sizeof(UChar),
     0,
     {0x54, 0x6f, 0x43, 0x50},  // "ToCP": a table of contents
     {1, 0, 0, 0},
     {0, 0, 0, 0}},
    {},
    0,
    0,
    {}};

namespace Tarvic::Platform {

// The code of ICU is linked in (only the parts the rules use, so the
// library's relocations are not paid at load); its data stays in the system's
// libicudata, mapped at the first question and handed over to ICU.
struct IcuLanguageRules::Library {
    void* data = nullptr;
};

struct IcuLanguageRules::Formatters {
    UPluralRules* plural = nullptr;
    UNumberFormatter* integer = nullptr;
    UNumberFormatter* compact = nullptr;
    UFormattedNumber* result = nullptr;

    ~Formatters() {
        if (plural != nullptr)
            uplrules_close(plural);
        if (integer != nullptr)
            unumf_close(integer);
        if (compact != nullptr)
            unumf_close(compact);
        if (result != nullptr)
            unumf_closeResult(result);
    }
};

namespace {

// ICU's own locale ids use underscores.
std::string IcuLocale(const std::string& tag) {
    std::string id = tag;
    for (char& c : id)
        if (c == '-')
            c = '_';
    return id;
}

// English is what the basic rules write, exactly as ICU does (the shared
// table of cases says so): English questions load no library. Upper-casing
// needs ICU beyond ASCII.
bool IsEnglish(const std::string& locale) {
    return locale == "en" || locale.rfind("en-", 0) == 0;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::u16string Utf16(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(wide.data(), length, &length, text.data(), static_cast<int32_t>(text.size()),
                  &status);
    return U_SUCCESS(status) ? wide : std::u16string{};
}

std::string Utf8(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(narrow.data(), length, &length, text.data(), static_cast<int32_t>(text.size()),
                &status);
    return U_SUCCESS(status) ? narrow : std::string{};
}

}  // namespace

IcuLanguageRules::IcuLanguageRules() = default;
IcuLanguageRules::~IcuLanguageRules() = default;

const IcuLanguageRules::Library* IcuLanguageRules::Open() const {
    if (tried_)
        return library_.get();
    tried_ = true;
    // Handed over once per process: ICU keeps the data for good.
    static void* const data = [] {
        const std::string version = TARVIC_ICU_TEXT(U_ICU_VERSION_MAJOR_NUM);
        void* library =
            dlopen(("libicudata.so." + version).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        void* found =
            library != nullptr ? dlsym(library, TARVIC_ICU_TEXT(U_ICUDATA_ENTRY_POINT)) : nullptr;
        if (found == nullptr) {
            const char* why = dlerror();
            Log::Error("language rules: the data of ICU " + version + " cannot be loaded (" +
                       (why != nullptr ? why : "not found") +
                       "); texts are upper-cased and numbers written the English way");
            return found;
        }
        UErrorCode status = U_ZERO_ERROR;
        udata_setCommonData(found, &status);
        if (U_FAILURE(status)) {
            Log::Error(std::string("language rules: ICU refuses its data (") + u_errorName(status) +
                       "); texts are upper-cased and numbers written the English way");
            return static_cast<void*>(nullptr);
        }
        return found;
    }();
    if (data == nullptr)
        return nullptr;
    library_ = std::make_unique<Library>();
    library_->data = data;
    return library_.get();
}

bool IcuLanguageRules::IsOpen() const {
    std::lock_guard lock(mutex_);
    return library_ != nullptr;
}

bool IcuLanguageRules::Loaded() const {
    std::lock_guard lock(mutex_);
    return Open() != nullptr;
}

IcuLanguageRules::Formatters* IcuLanguageRules::For(const std::string& locale) const {
    const Library* icu = Open();
    if (icu == nullptr)
        return nullptr;
    const auto found = formatters_.find(locale);
    if (found != formatters_.end())
        return found->second.get();
    auto made = std::make_unique<Formatters>();
    const std::string id = IcuLocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    made->plural = uplrules_open(id.c_str(), &status);
    made->integer = unumf_openForSkeletonAndLocale(u"", -1, id.c_str(), &status);
    made->compact = unumf_openForSkeletonAndLocale(u"compact-short rounding-mode-down", -1,
                                                   id.c_str(), &status);
    made->result = unumf_openResult(&status);
    if (U_FAILURE(status)) {
        Log::Error("language rules: ICU has no rules for " + locale + "; the basic ones answer");
        made.reset();
    }
    return formatters_.emplace(locale, std::move(made)).first->second.get();
}

std::string IcuLanguageRules::Upper(std::string_view text, const std::string& locale) const {
    if (IsEnglish(locale) && IsAscii(text))
        return basic_.Upper(text, locale);
    std::lock_guard lock(mutex_);
    const Library* icu = Open();
    if (icu == nullptr)
        return basic_.Upper(text, locale);
    const std::u16string wide = Utf16(text);
    const std::string id = IcuLocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strToUpper(nullptr, 0, wide.data(), static_cast<int32_t>(wide.size()),
                                        id.c_str(), &status);
    std::u16string upper(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strToUpper(upper.data(), length, wide.data(), static_cast<int32_t>(wide.size()), id.c_str(),
                 &status);
    return U_SUCCESS(status) ? Utf8(upper) : basic_.Upper(text, locale);
}

LanguageRules::Plural IcuLanguageRules::PluralOf(std::int64_t n, const std::string& locale) const {
    if (IsEnglish(locale))
        return basic_.PluralOf(n, locale);
    std::lock_guard lock(mutex_);
    Formatters* rules = For(locale);
    if (rules == nullptr)
        return basic_.PluralOf(n, locale);
    UChar keyword[16];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        uplrules_select(rules->plural, static_cast<double>(n), keyword, 16, &status);
    if (U_FAILURE(status) || length <= 0 || length >= 16)
        return basic_.PluralOf(n, locale);
    const std::string name(keyword, keyword + length);
    return PluralByName(name).value_or(Plural::other);
}

namespace {

std::string Format(const IcuLanguageRules::Formatters& rules, const UNumberFormatter* formatter,
                   std::int64_t n) {
    UErrorCode status = U_ZERO_ERROR;
    unumf_formatInt(formatter, n, rules.result, &status);
    UChar text[64];
    const int32_t length = unumf_resultToString(rules.result, text, 64, &status);
    if (U_FAILURE(status) || length < 0 || length >= 64)
        return {};
    return Utf8(std::u16string(text, text + length));
}

}  // namespace

std::string IcuLanguageRules::Integer(std::int64_t n, const std::string& locale) const {
    if (IsEnglish(locale))
        return basic_.Integer(n, locale);
    std::lock_guard lock(mutex_);
    Formatters* rules = For(locale);
    std::string text = rules != nullptr ? Format(*rules, rules->integer, n) : std::string{};
    return text.empty() ? basic_.Integer(n, locale) : text;
}

std::string IcuLanguageRules::Compact(std::int64_t n, const std::string& locale) const {
    if (IsEnglish(locale))
        return basic_.Compact(n, locale);
    std::lock_guard lock(mutex_);
    Formatters* rules = For(locale);
    std::string text = rules != nullptr ? Format(*rules, rules->compact, n) : std::string{};
    return text.empty() ? basic_.Compact(n, locale) : text;
}

std::vector<std::string> IcuLanguageRules::SystemLanguages() const {
    // The messages' locale, by the precedence the C library gives it.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        const std::string tag = LanguageTagFromPosix(value);
        if (tag.empty())
            return {};
        return {tag};
    }
    return {};
}

std::string IcuLanguageRules::Name() const {
    std::lock_guard lock(mutex_);
    return library_ ? "ICU " TARVIC_ICU_TEXT(U_ICU_VERSION_MAJOR_NUM) : "ICU (not loaded)";
}

std::shared_ptr<LanguageRules> MakeSystemLanguageRules() {
    return std::make_shared<IcuLanguageRules>();
}

}  // namespace Tarvic::Platform
