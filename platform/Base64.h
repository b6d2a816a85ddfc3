#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Tarvic::Platform::Base64 {

// The standard alphabet with "=" padding (RFC 4648), in lines of
// `lineLength` characters (0: one line), for pasting bytes as text.
std::string Encode(std::string_view bytes, std::size_t lineLength = 76);

// Reads what Encode wrote; white space anywhere is skipped (a paste keeps its
// line breaks and gains spaces). Nullopt, with the reason in `error`, for any
// other character, a length that is no whole number of groups or padding
// that is not at the end.
std::optional<std::string> Decode(std::string_view text, std::string* error = nullptr);

}  // namespace Tarvic::Platform::Base64
