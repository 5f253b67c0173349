// Element encodings, the short-stream reading rules and the element readers.
#include "packet/QVEncoder.h"
#include "qv_test_bytes.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Element = boost::shared_ptr<qv_serializable>;

// An empty element of the same wire type, to read golden bytes into.
Element emptyLike(int code)
{
    return code == 0 ? Element(boost::make_shared<QVElement<int8_t>>()) : makeQVElement(code);
}

TEST(QVElement, GoldenEncodingsBothDirections)
{
    struct Case {
        const char* name;
        Element value;
        int code;   // 0: int8_t, which has no table code
        Bytes wire;
        std::function<bool(const Element&)> holdsValue;
    };
    const Case cases[] = {
        {"u32 1", makeQVValueElement(uint32_t(1)), 6, {0x00, 0x00, 0x00, 0x01},
         [](const Element& e) { return QVConvert::getUint32Value(e) == 1u; }},
        {"s16 -2", makeQVValueElement(int16_t(-2)), 3, {0xFF, 0xFE},
         [](const Element& e) { return QVConvert::getInt16Value(e) == -2; }},
        {"u64 258", makeQVValueElement(uint64_t(258)), 8, {0, 0, 0, 0, 0, 0, 0x01, 0x02},
         [](const Element& e) { return QVConvert::getUint64Value(e) == 258u; }},
        {"s64 -3", makeQVValueElement(int64_t(-3)), 7, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD},
         [](const Element& e) { return QVConvert::getInt64Value(e) == -3; }},
        {"s32 -2560", makeQVValueElement(int32_t(-2560)), 5, {0xFF, 0xFF, 0xF6, 0x00},
         [](const Element& e) { return QVConvert::getInt32Value(e) == -2560; }},
        {"u16 0x0A0A", makeQVValueElement(uint16_t(0x0A0A)), 4, {0x0A, 0x0A},
         [](const Element& e) { return QVConvert::getUint16Value(e) == 0x0A0A; }},
        {"bool true", makeQVValueElement(true), 1, {0x01},
         [](const Element& e) { return QVConvert::getBoolValue(e); }},
        {"u8 255", makeQVValueElement(uint8_t(255)), 2, {0xFF},
         [](const Element& e) { return QVConvert::getUint8Value(e) == 255; }},
        {"s8 -1", makeQVValueElement(int8_t(-1)), 0, {0xFF},
         [](const Element& e) { return QVConvert::getInt8Value(e) == -1; }},
        {"string abc", makeQVValueElement(std::string("abc")), 11, {0x00, 0x03, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63},
         [](const Element& e) { return QVConvert::getStringValue(e) == "abc"; }},
        {"empty string", makeQVValueElement(std::string()), 11, {0x00, 0x00},
         [](const Element& e) { return QVConvert::getStringValue(e).empty(); }},
        {"empty byte array", makeQVValueElement(Bytes()), 9, {0x00, 0x00},
         [](const Element& e) { return QVConvert::getBArrayValue(e).empty(); }},
        {"byte array", makeQVValueElement(Bytes{0x10, 0x20}), 9, {0x00, 0x02, 0x10, 0x20},
         [](const Element& e) { return QVConvert::getBArrayValue(e) == Bytes{0x10, 0x20}; }},
        {"u16 array", makeQVValueElement(std::vector<uint16_t>{0x1234}), 10, {0x00, 0x01, 0x12, 0x34},
         [](const Element& e) { return QVConvert::getSArrayValue(e) == std::vector<uint16_t>{0x1234}; }},
    };
    for (const Case& c : cases) {
        std::deque<uint8_t> written;
        c.value->serialize(written);
        EXPECT_EQ(bytesOf(written), c.wire) << c.name;
        EXPECT_EQ(c.value->size(), c.wire.size()) << c.name;

        Element read = emptyLike(c.code);
        std::deque<uint8_t> stream = streamOf(c.wire);
        stream.push_back(0xEE);   // the next element's byte must stay
        EXPECT_EQ(read->deserialize(stream), 0) << c.name;
        EXPECT_EQ(bytesOf(stream), Bytes{0xEE}) << c.name;
        EXPECT_TRUE(c.holdsValue(read)) << c.name;
    }
}

TEST(QVElement, ShortStreamRules)
{
    struct Case {
        const char* name;
        Element element;
        Bytes input;
        int result;
        Bytes left;
        std::function<bool(const Element&)> valueAfter;
    };
    const Case cases[] = {
        {"u16 from one byte", makeQVValueElement(uint16_t(7)), {0x12}, 1, {0x12},
         [](const Element& e) { return QVConvert::getUint16Value(e) == 7; }},
        {"u32 from three bytes", makeQVValueElement(uint32_t(7)), {1, 2, 3}, 1, {1, 2, 3},
         [](const Element& e) { return QVConvert::getUint32Value(e) == 7; }},
        {"bool from nothing", makeQVValueElement(true), {}, 0, {},
         [](const Element& e) { return QVConvert::getBoolValue(e); }},
        {"u8 from nothing", makeQVValueElement(uint8_t(9)), {}, 0, {},
         [](const Element& e) { return QVConvert::getUint8Value(e) == 9; }},
        {"bool from 05", makeQVValueElement(false), {0x05}, 0, {},
         [](const Element& e) { return QVConvert::getBoolValue(e); }},
        {"string with two of three pairs", makeQVValueElement(std::string("old")),
         {0x00, 0x03, 0x00, 0x61, 0x00, 0x62}, 1, {0x00, 0x61, 0x00, 0x62},
         [](const Element& e) { return QVConvert::getStringValue(e) == "old"; }},
        {"string count 32577 alone", makeQVValueElement(std::string("old")), {0x7F, 0x41}, 1, {},
         [](const Element& e) { return QVConvert::getStringValue(e) == "old"; }},
        {"string from one byte", makeQVValueElement(std::string("old")), {0x00}, 1, {0x00},
         [](const Element& e) { return QVConvert::getStringValue(e) == "old"; }},
        {"high byte of a pair ignored", makeQVValueElement(std::string()), {0x00, 0x01, 0x01, 0x41}, 0, {},
         [](const Element& e) { return QVConvert::getStringValue(e) == "A"; }},
        {"byte array count past the end", makeQVValueElement(Bytes{9}), {0x00, 0x03, 0x01, 0x02}, 1, {0x01, 0x02},
         [](const Element& e) { return QVConvert::getBArrayValue(e).empty(); }},
        {"u16 array count past the end", makeQVValueElement(std::vector<uint16_t>{9}), {0x00, 0x02, 0x12, 0x34, 0x56},
         1, {0x12, 0x34, 0x56}, [](const Element& e) { return QVConvert::getSArrayValue(e).empty(); }},
    };
    for (const Case& c : cases) {
        std::deque<uint8_t> stream = streamOf(c.input);
        EXPECT_EQ(c.element->deserialize(stream), c.result) << c.name;
        EXPECT_EQ(bytesOf(stream), c.left) << c.name;
        EXPECT_TRUE(c.valueAfter(c.element)) << c.name;
    }
}

TEST(QVElement, TypeCodesMakeEmptyElementsOfTheirType)
{
    const unsigned sizes[] = {0, 1, 1, 2, 2, 4, 4, 8, 8, 2, 2, 2};
    for (int code = 1; code <= 11; ++code) {
        Element e = makeQVElement(code);
        ASSERT_TRUE(e) << code;
        EXPECT_EQ(e->size(), sizes[code]) << code;
    }
    uint8_t u8 = 0;
    EXPECT_TRUE(QVConvert::getUint8Value(makeQVElement(2), u8));
    std::string text;
    EXPECT_TRUE(QVConvert::getStringValue(makeQVElement(11), text));
    std::vector<uint16_t> words;
    EXPECT_TRUE(QVConvert::getSArrayValue(makeQVElement(10), words));
}

// Elements come from devices: a reader never converts between types and never stops
// the program on a mismatch or a missing element.
TEST(QVConvert, AnotherTypeOrNoElementAnswersDefaultAndReportsFailure)
{
    const Element boolean = makeQVValueElement(true);
    const Element byte = makeQVValueElement(uint8_t(1));
    const Element none;

    EXPECT_EQ(QVConvert::getUint8Value(boolean), 0);
    EXPECT_FALSE(QVConvert::getBoolValue(byte));
    EXPECT_EQ(QVConvert::getUint16Value(byte), 0);
    EXPECT_EQ(QVConvert::getUint8Value(none), 0);
    EXPECT_TRUE(QVConvert::getStringValue(none).empty());

    bool flag = true;
    EXPECT_FALSE(QVConvert::getBoolValue(byte, flag));
    EXPECT_TRUE(flag) << "a failed checked read leaves the output alone";
    uint16_t word = 0x5555;
    EXPECT_FALSE(QVConvert::getUint16Value(none, word));
    EXPECT_EQ(word, 0x5555);

    EXPECT_TRUE(QVConvert::getBoolValue(boolean, flag));
    EXPECT_TRUE(flag);
    uint8_t value = 0;
    EXPECT_TRUE(QVConvert::getUint8Value(byte, value));
    EXPECT_EQ(value, 1);
}

}  // namespace
