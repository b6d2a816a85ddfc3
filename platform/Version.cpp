#include "platform/Version.h"

namespace Tarvic::Platform {

std::string_view Version::Text() {
    return TARVIC_VERSION;
}

}  // namespace Tarvic::Platform
