/*
 * Exercises JsonValue, the tree that holds JSON of any shape, through parsing, typed access,
 * building and writing. Numbers keep their source text and are converted only when asked for, so
 * parsing can succeed where a later As call gives nothing. Members keep their order, which lets
 * the tests compare written output as exact text.
 */
#include "engine/json/JsonValue.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/json/Json.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(JsonValueParse, KeepsNumberTextAndMemberOrder) {
    const auto value = Json::Parse(R"( {"z":1250.50,"a":[1,-2.5e3,true,null,"s"],"m":{},"e":[],"n":-0} )");
    ASSERT_TRUE(value.has_value());
    ASSERT_TRUE(value->IsObject());
    ASSERT_EQ(value->Size(), 5u);
    EXPECT_EQ(value->KeyAt(0), "z");
    EXPECT_EQ(value->KeyAt(1), "a");
    EXPECT_EQ(value->Find("z")->NumberText(), "1250.50");
    EXPECT_EQ(value->Find("z")->AsDecimal()->ToString(), "1250.50");
    const JsonValue& list = *value->Find("a");
    ASSERT_TRUE(list.IsArray());
    EXPECT_EQ(list.Items()[1].AsDouble(), -2500.0);
    EXPECT_EQ(list.Items()[2].AsBool(), true);
    EXPECT_TRUE(list.Items()[3].IsNull());
    EXPECT_EQ(list.Items()[4].AsString(), "s");
    EXPECT_EQ(value->Find("missing"), nullptr);
    // Each number comes back as it was spelled: 1250.50 keeps its zero, -2.5e3 its exponent and -0
    // its sign.
    EXPECT_EQ(Json::Write(*value), R"({"z":1250.50,"a":[1,-2.5e3,true,null,"s"],"m":{},"e":[],"n":-0})");
}

TEST(JsonValueParse, ScalarDocuments) {
    EXPECT_EQ(Json::Parse("42")->AsInt64(), 42);
    EXPECT_EQ(Json::Parse(" \"x\\u00e9\" ")->AsString(), "x\xC3\xA9");
    EXPECT_EQ(Json::Parse("true")->AsBool(), true);
    EXPECT_TRUE(Json::Parse("null")->IsNull());
    EXPECT_EQ(Json::Parse("-1.50")->AsDecimal()->ToString(), "-1.50");
    // JSON's number grammar is strict: no leading zero, no bare trailing point and no plus sign.
    // Anything left after the first value is an error too, as in "1 2" and "1]".
    for (const char* bad : {"", " ", "1,2", "1 2", "01", "1.", "tru", "nul", "\"x", "]", "1]", "[1", "{\"a\":}", "+1"}) {
        LogCapture log;
        EXPECT_FALSE(Json::Parse(bad).has_value()) << bad;
        EXPECT_EQ(log.Lines().size(), 1u) << bad;
    }
}

TEST(JsonValueParse, DepthLimitCountsEveryLevel) {
    LogCapture log;
    EXPECT_TRUE(Json::Parse(std::string(64, '[') + std::string(64, ']')).has_value());
    EXPECT_FALSE(Json::Parse(std::string(65, '[') + std::string(65, ']')).has_value());
    EXPECT_FALSE(Json::Parse(std::string(200000, '[')).has_value());
    // One line for each of the two rejected inputs; the accepted one logs nothing.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(JsonValueAccess, ConversionsByKind) {
    const struct {
        const char* text;
        std::optional<int64_t> asInt;
    } numbers[] = {{"2", 2},        {"2.0", 2},    {"1e3", 1000}, {"2.5", std::nullopt}, {"9223372036854775807", INT64_MAX},
                   {"9223372036854775808", std::nullopt}, {"-9223372036854775808", INT64_MIN}, {"1e40", std::nullopt}};
    for (const auto& n : numbers) EXPECT_EQ(Json::Parse(n.text)->AsInt64(), n.asInt) << n.text;

    // Kinds do not convert into each other: the text "7" is not the number 7, and its NumberText
    // is empty.
    const JsonValue text = JsonValue::FromString("7");
    EXPECT_FALSE(text.AsInt64().has_value());
    EXPECT_FALSE(text.AsDecimal().has_value());
    EXPECT_FALSE(text.AsBool().has_value());
    EXPECT_EQ(text.NumberText(), "");
    EXPECT_EQ(Json::Parse("1e400")->AsDouble(), std::nullopt);
    EXPECT_FALSE(Json::Parse("1e40")->AsDecimal().has_value());
    EXPECT_EQ(Json::Parse("[1]")->Find("x"), nullptr);
}

TEST(JsonValueBuild, BuiltValuesWriteAsJson) {
    // Starts as null; the first Set makes it an object, just as the first Append below makes list
    // an array.
    JsonValue value;
    value.Set("b", JsonValue::FromBool(false));
    value.Set("d", JsonValue::FromDecimal(Decimal::Parse("3.10").value()));
    value.Set("i", JsonValue::FromInt64(-7));
    value.Set("f", JsonValue::FromDouble(0.1));
    // JSON has no way to write NaN, so it comes out as null.
    value.Set("nan", JsonValue::FromDouble(std::nan("")));
    JsonValue list;
    list.Append(JsonValue::FromString("q\""));
    list.Append(*JsonValue::FromNumberText("1e5"));
    value.Set("l", std::move(list));
    // Setting an existing key replaces its value in place, so b is written once, still first, now
    // true.
    value.Set("b", JsonValue::FromBool(true));
    EXPECT_EQ(Json::Write(value), R"({"b":true,"d":3.10,"i":-7,"f":0.1,"nan":null,"l":["q\"",1e5]})");
    EXPECT_FALSE(JsonValue::FromNumberText("1.").has_value());
    EXPECT_FALSE(JsonValue::FromNumberText(" 1").has_value());

    // A parsed duplicate key is kept; the later one is found, as a record read would take it.
    const auto duplicates = Json::Parse(R"({"k":1,"k":2})");
    ASSERT_TRUE(duplicates.has_value());
    EXPECT_EQ(duplicates->Size(), 2u);
    EXPECT_EQ(duplicates->Find("k")->AsInt64(), 2);
    EXPECT_EQ(Json::Write(*duplicates), R"({"k":1,"k":2})");
    EXPECT_EQ(*Json::Parse(Json::Write(value)), value);
}

}  // namespace
