#pragma once

#include <cstdint>
#include <string>

namespace Tarvic::Platform {

// Why a step on a file failed, twice: `cause`, one of the few classes the
// player is told in their own language (by the key of its wording), and
// `text`, which names the step, the file and the system's own words in
// English, for the log and the tools.
struct Failure {
    enum class Cause : std::uint8_t {
        none,
        noSpace,       // the disk or the user's quota is full
        noPermission,  // the system forbids the game that file or folder
        readOnly,      // the file system is mounted read-only
        notFound,      // the file or a folder on its way is missing
        diskError,     // the device failed to read or write
        tooLarge,      // larger than the reader takes
        notAFile,      // a folder, a device, or a link where a file should be
        damaged,       // read whole, but not what it should hold
        newer,         // written by a newer build of the game
        other,         // anything else: the text says what
    };

    Cause cause = Cause::none;
    std::string text;

    // The class of a system error number (errno).
    static Cause FromErrno(int code);
    // The localization key of a cause's wording ("file_reason_no_space"),
    // a phrase that completes "... could not be saved: ".
    static const char* Key(Cause cause);
    const char* Key() const { return Key(cause); }
};

}  // namespace Tarvic::Platform
