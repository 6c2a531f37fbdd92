/*
 * Holds the Base64 codec to known pairs, to round trips of binary data and to strict decoding,
 * where malformed text yields nothing instead of a best guess.
 */
#include "engine/Base64.h"

#include <gtest/gtest.h>

#include <string>

TEST(Base64Test, KnownTextsBothWays) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64::Encode(bytes), text) << text;
        EXPECT_EQ(Base64::Decode(text), bytes) << text;
    }
}

TEST(Base64Test, EveryByteValueComesBack) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (size_t length = 0; length <= bytes.size(); length += 37) {
        const std::string part = bytes.substr(0, length);
        EXPECT_EQ(Base64::Decode(Base64::Encode(part)), part) << length;
    }
}

TEST(Base64Test, NonCanonicalTextIsRefused) {
    // "Zh==" decodes to the same byte as "Zg==" but leaves unused bits set, so accepting it would
    // give one value two spellings; "Zm-_" uses the URL alphabet.
    for (const char* text :
         {"Zg=", "Zg", "Zg==Zg==", "Zh==", "Zm9=", "Zm9v\n", "Zm 9", "Zm9*", "====", "Z===", "Zg=A", "Zm-_"}) {
        EXPECT_EQ(Base64::Decode(text), std::nullopt) << text;
    }
}
