#include "platform/backends/IcuLanguageRules.h"

#include <dlfcn.h>
#include <unicode/unumberformatter.h>
#include <unicode/upluralrules.h>
#include <unicode/ustring.h>
#include <unicode/uvernum.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/Log.h"

// ICU's headers rename every function after the library's version
// (u_strToUpper is u_strToUpper_72); the names to look up are those.
#define TARVIC_ICU_TEXT2(x) #x
#define TARVIC_ICU_TEXT(x) TARVIC_ICU_TEXT2(x)

namespace Tarvic::Platform {

struct IcuLanguageRules::Library {
    void* common = nullptr;
    void* i18n = nullptr;
    decltype(&u_strFromUTF8) fromUtf8 = nullptr;
    decltype(&u_strToUTF8) toUtf8 = nullptr;
    decltype(&u_strToUpper) toUpper = nullptr;
    decltype(&uplrules_open) pluralOpen = nullptr;
    decltype(&uplrules_select) pluralSelect = nullptr;
    decltype(&uplrules_close) pluralClose = nullptr;
    decltype(&unumf_openForSkeletonAndLocale) numberOpen = nullptr;
    decltype(&unumf_openResult) resultOpen = nullptr;
    decltype(&unumf_formatInt) formatInt = nullptr;
    decltype(&unumf_resultToString) resultText = nullptr;
    decltype(&unumf_close) numberClose = nullptr;
    decltype(&unumf_closeResult) resultClose = nullptr;

    // Never closed: ICU keeps caches of its own in its globals, which must
    // stay where the leak checker (and a late caller) can find them.
};

struct IcuLanguageRules::Formatters {
    const Library* library = nullptr;
    UPluralRules* plural = nullptr;
    UNumberFormatter* integer = nullptr;
    UNumberFormatter* compact = nullptr;
    UFormattedNumber* result = nullptr;

    ~Formatters() {
        if (plural != nullptr)
            library->pluralClose(plural);
        if (integer != nullptr)
            library->numberClose(integer);
        if (compact != nullptr)
            library->numberClose(compact);
        if (result != nullptr)
            library->resultClose(result);
    }
};

namespace {

template <typename Function>
bool Find(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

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

std::u16string Utf16(const IcuLanguageRules::Library& icu, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    icu.fromUtf8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    icu.fromUtf8(wide.data(), length, &length, text.data(), static_cast<int32_t>(text.size()),
                 &status);
    return U_SUCCESS(status) ? wide : std::u16string{};
}

std::string Utf8(const IcuLanguageRules::Library& icu, const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    icu.toUtf8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    icu.toUtf8(narrow.data(), length, &length, text.data(), static_cast<int32_t>(text.size()),
               &status);
    return U_SUCCESS(status) ? narrow : std::string{};
}

}  // namespace

IcuLanguageRules::IcuLanguageRules() = default;
IcuLanguageRules::~IcuLanguageRules() {
    // The formatters need the library to close them.
    formatters_.clear();
}

const IcuLanguageRules::Library* IcuLanguageRules::Open() const {
    if (tried_)
        return library_.get();
    tried_ = true;
    auto icu = std::make_unique<Library>();
    const std::string version = TARVIC_ICU_TEXT(U_ICU_VERSION_MAJOR_NUM);
    icu->common = dlopen(("libicuuc.so." + version).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    icu->i18n = dlopen(("libicui18n.so." + version).c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (icu->common == nullptr || icu->i18n == nullptr) {
        const char* why = dlerror();
        Log::Error(std::string("language rules: ICU ") + version + " cannot be loaded (" +
                   (why != nullptr ? why : "not found") +
                   "); texts are upper-cased and numbers written the English way");
        return nullptr;
    }
    const bool found =
        Find(icu->common, TARVIC_ICU_TEXT(u_strFromUTF8), icu->fromUtf8) &&
        Find(icu->common, TARVIC_ICU_TEXT(u_strToUTF8), icu->toUtf8) &&
        Find(icu->common, TARVIC_ICU_TEXT(u_strToUpper), icu->toUpper) &&
        Find(icu->i18n, TARVIC_ICU_TEXT(uplrules_open), icu->pluralOpen) &&
        Find(icu->i18n, TARVIC_ICU_TEXT(uplrules_select), icu->pluralSelect) &&
        Find(icu->i18n, TARVIC_ICU_TEXT(uplrules_close), icu->pluralClose) &&
        Find(icu->i18n, TARVIC_ICU_TEXT(unumf_openForSkeletonAndLocale), icu->numberOpen) &&
        Find(icu->i18n, TARVIC_ICU_TEXT(unumf_openResult), icu->resultOpen) &&
        Find(icu->i18n, TARVIC_ICU_TEXT(unumf_formatInt), icu->formatInt) &&
        Find(icu->i18n, TARVIC_ICU_TEXT(unumf_resultToString), icu->resultText) &&
        Find(icu->i18n, TARVIC_ICU_TEXT(unumf_close), icu->numberClose) &&
        Find(icu->i18n, TARVIC_ICU_TEXT(unumf_closeResult), icu->resultClose);
    if (!found) {
        Log::Error("language rules: ICU " + version +
                   " lacks a function the game needs; texts are upper-cased and numbers written "
                   "the English way");
        return nullptr;
    }
    library_ = std::move(icu);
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
    made->library = icu;
    const std::string id = IcuLocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    made->plural = icu->pluralOpen(id.c_str(), &status);
    made->integer = icu->numberOpen(u"", -1, id.c_str(), &status);
    made->compact = icu->numberOpen(u"compact-short rounding-mode-down", -1, id.c_str(), &status);
    made->result = icu->resultOpen(&status);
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
    const std::u16string wide = Utf16(*icu, text);
    const std::string id = IcuLocale(locale);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = icu->toUpper(nullptr, 0, wide.data(), static_cast<int32_t>(wide.size()),
                                        id.c_str(), &status);
    std::u16string upper(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    icu->toUpper(upper.data(), length, wide.data(), static_cast<int32_t>(wide.size()), id.c_str(),
                 &status);
    return U_SUCCESS(status) ? Utf8(*icu, upper) : basic_.Upper(text, locale);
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
        rules->library->pluralSelect(rules->plural, static_cast<double>(n), keyword, 16, &status);
    if (U_FAILURE(status) || length <= 0 || length >= 16)
        return basic_.PluralOf(n, locale);
    const std::string name(keyword, keyword + length);
    return PluralByName(name).value_or(Plural::other);
}

namespace {

std::string Format(const IcuLanguageRules::Formatters& rules, const UNumberFormatter* formatter,
                   std::int64_t n) {
    const auto& icu = *rules.library;
    UErrorCode status = U_ZERO_ERROR;
    icu.formatInt(formatter, n, rules.result, &status);
    UChar text[64];
    const int32_t length = icu.resultText(rules.result, text, 64, &status);
    if (U_FAILURE(status) || length < 0 || length >= 64)
        return {};
    return Utf8(icu, std::u16string(text, text + length));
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
