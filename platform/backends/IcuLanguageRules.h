#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/LanguageRules.h"

namespace Tarvic::Platform {

// The language rules of ICU, opened with dlopen at the first question: the
// library and its data are large, and most runs of the tools never ask.
class IcuLanguageRules : public LanguageRules {
public:
    IcuLanguageRules();
    ~IcuLanguageRules() override;

    std::string Upper(std::string_view text, const std::string& locale) const override;
    Plural PluralOf(std::int64_t n, const std::string& locale) const override;
    std::string Integer(std::int64_t n, const std::string& locale) const override;
    std::string Compact(std::int64_t n, const std::string& locale) const override;
    std::vector<std::string> SystemLanguages() const override;
    std::string Name() const override;

    // Whether ICU could be loaded; the basic rules answer when not.
    bool Loaded() const;
    // Whether the library has been loaded so far (asking loads nothing).
    bool IsOpen() const;

    struct Library;
    struct Formatters;

private:
    const Library* Open() const;
    Formatters* For(const std::string& locale) const;

    mutable std::mutex mutex_;
    mutable std::unique_ptr<Library> library_;
    mutable bool tried_ = false;
    mutable std::map<std::string, std::unique_ptr<Formatters>, std::less<>> formatters_;
    BasicLanguageRules basic_;
};

}  // namespace Tarvic::Platform
