#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Tarvic::Platform::Serialization {

// Why a file or a graph cannot be read or written: the one refusal of the
// serializer. Thrown inside it only; its entry points turn it into an error
// text. Any other exception out of a read is a fault of the reader itself.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& what) : std::runtime_error(what) {}
};

// "1 byte", "7 bytes".
inline std::string ByteCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace Tarvic::Platform::Serialization
