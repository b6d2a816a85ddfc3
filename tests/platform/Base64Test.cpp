// The text form of bytes for pasting: the standard vectors, every byte value
// and length, what a paste adds, and what must be refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Base64.h"

namespace Tarvic::Platform {
namespace {

TEST(Base64Test, TheStandardVectorsEncodeAndDecode) {
    // Lengths 0 to 6 meet each padding case twice: one byte left over gives two signs, two bytes
    // give one.
    const std::vector<std::pair<std::string, std::string>> vectors{
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Base64::Encode(bytes), text) << bytes;
        EXPECT_EQ(Base64::Decode(text), bytes) << text;
    }
}

TEST(Base64Test, EveryByteAndLengthComesBackAndLinesKeepTheirLength) {
    std::string bytes;
    // 7 and 256 share no factor, so any 256 steps in a row produce each byte value once; 600 bytes
    // hold them all.
    for (int i = 0; i < 600; ++i)
        bytes += static_cast<char>((i * 7 + 3) % 256);
    // 37 is one more than a multiple of 3, so successive lengths go through the three padding
    // cases in turn.
    for (std::size_t length = 0; length <= bytes.size(); length += 37) {
        const std::string part = bytes.substr(0, length);
        const std::string text = Base64::Encode(part, 76);
        // Steps from line to line; the last one may lack a line end, so it stops at the end of the
        // text.
        for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
            end = std::min(text.find('\n', at), text.size());
            EXPECT_LE(end - at, 76u);
        }
        EXPECT_EQ(Base64::Decode(text), part) << length;
    }
    // A width of 0 means no line breaks, even in the 800 characters that 600 bytes give.
    EXPECT_EQ(Base64::Encode(bytes, 0).find('\n'), std::string::npos);
}

TEST(Base64Test, APasteWithSpacesAndLineEndsReads) {
    EXPECT_EQ(Base64::Decode("  Zm9v\r\n\tYmFy \n\n"), "foobar");
    // Without its padding, as some tools write it.
    EXPECT_EQ(Base64::Decode("Zm9vYg"), "foob");
}

TEST(Base64Test, WhatIsNoBase64IsRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Positions count from 1, so the '!' is character 5. The lone 'Y' in the second row carries
    // six bits, too few for a byte.
    for (const Case& c : std::vector<Case>{
             {"Zm9v!mFy", "not base64: character 5"},
             {"Zm9vY", "cut short"},
             {"=Zm9v", "too early"},
             {"Zg==Zm9v", "after the padding"},
             {"Zg===", "too much padding"},
             {"Zm9vYg=", "does not close a group"},
         }) {
        std::string error;
        EXPECT_EQ(Base64::Decode(c.text, &error), std::nullopt) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace
}  // namespace Tarvic::Platform
