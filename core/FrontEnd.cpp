#include "core/FrontEnd.h"

#include <utility>

#include "platform/DataDirectory.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace Tarvic::Core {

namespace {

// An export is a few hundred kilobytes; this leaves room and keeps a wrong
// file from filling the memory.
constexpr std::size_t MaxOfferedFile = 8u * 1024u * 1024u;

std::shared_ptr<FrontEnd>& Installed() {
    static std::shared_ptr<FrontEnd> frontEnd;
    return frontEnd;
}

FrontEnd::FileTaker*& Taker() {
    static FrontEnd::FileTaker* taker = nullptr;
    return taker;
}

}  // namespace

std::optional<std::string> FrontEnd::DeliverExport(const SaveTransfer::Package& package,
                                                   SaveTransfer::Refusal& refusal) {
    Platform::Failure failure;
    const auto file = SaveTransfer::ExportTo(Platform::DocumentsDirectory(), package, &failure);
    if (!file) {
        refusal = {failure.text, SaveTransfer::Because(failure)};
        return std::nullopt;
    }
    return file->string();
}

FrontEnd& FrontEnd::Get() {
    auto& slot = Installed();
    if (!slot)
        slot = std::make_shared<FrontEnd>();
    return *slot;
}

void FrontEnd::Install(std::shared_ptr<FrontEnd> frontEnd) {
    Installed() = std::move(frontEnd);
}

void FrontEnd::SetFileTaker(FileTaker* taker) {
    Taker() = taker;
}

void FrontEnd::ForgetFileTaker(const FileTaker* taker) {
    if (Taker() == taker)
        Taker() = nullptr;
}

bool FrontEnd::OfferFile(const std::filesystem::path& file) {
    if (Taker() == nullptr)
        return false;
    Platform::Failure failure;
    const auto bytes = Platform::Files::ReadFile(file, MaxOfferedFile, &failure);
    if (!bytes)
        Platform::Log::Error("import: " + failure.text);
    return Taker()->TakeFile(file.filename().string(), bytes ? &*bytes : nullptr, failure);
}

bool FrontEnd::OfferBytes(const std::string& bytes, const std::string& name) {
    return Taker() != nullptr && Taker()->TakeFile(name, &bytes, {});
}

bool FrontEnd::WantsFile() {
    return Taker() != nullptr && Taker()->WantsFile();
}

}  // namespace Tarvic::Core
