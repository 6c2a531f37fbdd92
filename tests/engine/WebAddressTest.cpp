/*
 * Runs a table of addresses through WebAddress::IsWebAddress and compares the verdicts, covering
 * other schemes, missing hosts, spaces, control characters and UTF-8. The scheme has to be
 * lower-case http or https at the very start of the text.
 */
#include "engine/platform/WebAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {
TEST(WebAddress, OnlyWebAddressesWithAHostAndNoSpaceOrControlCharacterPass) {
    const struct {
        // A std::string rather than a C string, so that the row with an embedded NUL keeps its
        // full length of 27 bytes and the check has to look past the NUL.
        std::string address;
        bool web;
    } cases[] = {
        {"http://pictures.test/7.png", true},
        {"https://pictures.test/a/b.png?size=50&v=2#top", true},
        {"https://127.0.0.1:8080/p.png", true},
        {"https://pictures.test/%20x.png", true},
        {"", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"/home/me/picture.png", false},
        {"ftp://pictures.test/7.png", false},
        {"javascript:alert(1)", false},
        {"HTTPS://pictures.test/7.png", false},
        {" https://pictures.test/7.png", false},
        {"https://pictures.test/7.png\r\nHost: elsewhere", false},
        {"https://pictures.test/7.png\n", false},
        {"https://pictures.test/a b.png", false},
        {"https://pictures.test/\t.png", false},
        {std::string("https://pictures.test/\0.png", 27), false},
        {"https://pictures.test/\x7f.png", false},
        {"https://b\xc3\xbcro.test/\xe2\x82\xb9.png", true},  // UTF-8 passes; the fetcher escapes it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebAddress::IsWebAddress(c.address), c.web) << "\"" << c.address << "\"";
    }
}
}  // namespace
