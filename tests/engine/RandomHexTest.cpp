#include "engine/RandomHex.h"

#include <gtest/gtest.h>

#include <set>

TEST(RandomHex, GivesTwoLowercaseHexDigitsPerByteAndNeverTheSameTwice) {
    EXPECT_EQ(RandomHex(0), "");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string text = RandomHex(16);
        ASSERT_EQ(text.size(), 32u);
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
    // Every digit turns up: the high and the low half of each byte are both used.
    std::set<char> digits;
    for (const auto& text : seen) digits.insert(text.begin(), text.end());
    EXPECT_EQ(digits.size(), 16u);
    EXPECT_EQ(RandomHex(1000).size(), 2000u);
}
