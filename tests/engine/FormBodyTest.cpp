/*
 * Pins the exact text FormBody makes for percent-encoded strings and for whole form bodies,
 * including raw zero bytes and UTF-8.
 */
#include "engine/platform/FormBody.h"

#include <gtest/gtest.h>

TEST(FormBodyTest, EveryReservedByteIsEncodedAndUnreservedOnesStay) {
    const std::pair<std::string, std::string> cases[] = {
        {"AZaz09-._~", "AZaz09-._~"}, {"a+b/c=d", "a%2Bb%2Fc%3Dd"},  // base64's own characters
        {"x&y z", "x%26y%20z"},       {"\xe2\x82\xb9", "%E2%82%B9"}, {std::string("\0\n%", 3), "%00%0A%25"},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(FormBody::PercentEncode(text), encoded) << encoded;
}

TEST(FormBodyTest, FieldsJoinInOrderWithTheirNamesEncodedToo) {
    EXPECT_EQ(FormBody::Encode({}), "");
    EXPECT_EQ(FormBody::Encode({{"UserId", "7"}, {"Image", "iVBO+/=="}}), "UserId=7&Image=iVBO%2B%2F%3D%3D");
    // An empty value keeps its "=" and an empty name leaves the pair starting with "=".
    EXPECT_EQ(FormBody::Encode({{"a&b", ""}, {"", "c"}}), "a%26b=&=c");
}
