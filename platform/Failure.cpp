#include "platform/Failure.h"

#include <cerrno>

namespace Tarvic::Platform {

Failure::Cause Failure::FromErrno(int code) {
    switch (code) {
        case 0:
            return Cause::none;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return Cause::noSpace;
        case EACCES:
        case EPERM:
            return Cause::noPermission;
        case EROFS:
            return Cause::readOnly;
        case ENOENT:
        case ENOTDIR:
            return Cause::notFound;
        case EIO:
            return Cause::diskError;
        case EISDIR:
        case ELOOP:
        case ENXIO:
            return Cause::notAFile;
        default:
            return Cause::other;
    }
}

const char* Failure::Key(Cause cause) {
    switch (cause) {
        case Cause::noSpace:
            return "file_reason_no_space";
        case Cause::noPermission:
            return "file_reason_no_permission";
        case Cause::readOnly:
            return "file_reason_read_only";
        case Cause::notFound:
            return "file_reason_not_found";
        case Cause::diskError:
            return "file_reason_disk_error";
        case Cause::tooLarge:
            return "file_reason_too_large";
        case Cause::notAFile:
            return "file_reason_not_a_file";
        case Cause::damaged:
            return "file_reason_damaged";
        case Cause::newer:
            return "file_reason_newer";
        case Cause::none:
        case Cause::other:
            break;
    }
    return "file_reason_other";
}

}  // namespace Tarvic::Platform
