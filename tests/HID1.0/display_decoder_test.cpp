// The display decoder alone: messages in one report and in several, and messages that
// do not add up. Reports are 64 bytes, as on the simulated headset.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceManager/IDeviceEvents.h"
#include "HID1.0/HidPipeDataDecode.h"

namespace {

using KRVDeviceManager::HidPipeDataDecode;
using Report = std::vector<uint8_t>;

constexpr int L = 64;

class Collector final : public IMOCEventsExtCallback {
public:
    void onMOCDisplayEvent(const MOCDisplayEventArgs& args) override { records.push_back(args); }
    std::vector<MOCDisplayEventArgs> records;
};

void put16(Report& r, size_t at, int value)
{
    r[at] = uint8_t(value & 0xFF);
    r[at + 1] = uint8_t((value >> 8) & 0xFF);
}

void put32(Report& r, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        r[at + i] = uint8_t(value >> (8 * i));
}

// A first report: sequence, type, total and carried lengths, then body bytes from 9.
Report first(uint8_t sequence, uint8_t type, int total, int carried, const Report& body = {})
{
    Report r(L, 0);
    r[0] = 3;
    r[1] = 50;
    r[2] = sequence;
    r[3] = type;
    put16(r, 5, total);
    put16(r, 7, carried);
    std::copy_n(body.begin(), std::min<size_t>(body.size(), L - 9), r.begin() + 9);
    return r;
}

Report continuation(uint8_t sequence, const Report& data = {})
{
    Report r(L, 0);
    r[0] = 3;
    r[1] = 50;
    r[2] = sequence;
    r[3] = 16;
    std::copy_n(data.begin(), std::min<size_t>(data.size(), L - 4), r.begin() + 4);
    return r;
}

// A call record body: 16 id bytes, a value, then characters of 4 bytes.
Report recordBody(uint8_t idByte, uint32_t value, const std::wstring& text)
{
    Report body(20 + 4 * text.size(), 0);
    std::memset(body.data(), idByte, 16);
    put32(body, 16, value);
    for (size_t i = 0; i < text.size(); ++i)
        put32(body, 20 + 4 * i, uint32_t(text[i]));
    return body;
}

struct DecoderTest : ::testing::Test {
    void SetUp() override { ASSERT_EQ(decoder.regCbMOCEventsExt(&collector), DM_RESULT_SUCCESS); }
    void feed(const Report& r) { decoder.setHidPipeInputReport(r.data(), int32_t(r.size())); }

    HidPipeDataDecode decoder{nullptr, L, 3};
    Collector collector;
};

TEST_F(DecoderTest, CallRecordInOneReport)
{
    feed(first(1, 10, 28, 28, recordBody(0xAB, 0x04030201, L"hi")));
    ASSERT_EQ(collector.records.size(), 1u);
    const MOCDisplayEventArgs& r = collector.records[0];
    EXPECT_EQ(r.info, 2);
    EXPECT_EQ(r.count, 1u);
    EXPECT_EQ(r.calls[0].callId[0], 0xAB);
    EXPECT_EQ(r.calls[0].callId[15], 0xAB);
    EXPECT_EQ(r.calls[0].callValue, 0x04030201u);
    EXPECT_EQ(std::wstring(r.calls[0].firstText), L"hi");
    EXPECT_EQ(std::wstring(r.calls[0].secondText), L"");
    EXPECT_EQ(r.calls[0].leadByte, 0);
}

TEST_F(DecoderTest, CallListInOneReportKeepsAtMostFourCalls)
{
    // Two entries of 22 bytes: lead, 16 id bytes, value, tail.
    Report body(1 + 2 * 22, 0);
    body[0] = 2;
    for (int e = 0; e < 2; ++e) {
        body[1 + 22 * e] = uint8_t(0x10 + e);
        body[2 + 22 * e] = uint8_t(0x20 + e);
        put32(body, 18 + 22 * e, 1000u + e);
        body[22 + 22 * e] = uint8_t(0x30 + e);
    }
    feed(first(1, 9, 45, 45, body));
    ASSERT_EQ(collector.records.size(), 1u);
    EXPECT_EQ(collector.records[0].info, 1);
    ASSERT_EQ(collector.records[0].count, 2u);
    EXPECT_EQ(collector.records[0].calls[1].leadByte, 0x11);
    EXPECT_EQ(collector.records[0].calls[1].callId[0], 0x21);
    EXPECT_EQ(collector.records[0].calls[1].callValue, 1001u);
    EXPECT_EQ(collector.records[0].calls[1].tailByte, 0x31);

    // Six entries over three reports: the record carries the first four.
    Report big(1 + 6 * 22, 0);
    big[0] = 6;
    for (int e = 0; e < 6; ++e)
        big[1 + 22 * e] = uint8_t(e + 1);
    const int total = int(big.size());   // 133: 55 in the first report, 60 and 18 after
    feed(first(4, 9, total, 55, big));
    feed(continuation(5, Report(big.begin() + 55, big.end())));
    EXPECT_EQ(collector.records.size(), 1u);
    feed(continuation(6, Report(big.begin() + 115, big.end())));
    ASSERT_EQ(collector.records.size(), 2u);
    ASSERT_EQ(collector.records[1].count, 4u);
    EXPECT_EQ(collector.records[1].calls[3].leadByte, 4);
}

TEST_F(DecoderTest, SecondTextOverTwoReports)
{
    // Total 80: 55 body bytes in the first report, 25 in the continuation; the text is
    // the 60 bytes after the 20-byte header, 15 characters.
    const std::wstring text = L"ABCDEFGHIJKLMNO";
    const Report body = recordBody(0x11, 7, text);
    ASSERT_EQ(body.size(), 80u);
    feed(first(2, 11, 80, 55, body));
    EXPECT_TRUE(collector.records.empty());
    feed(continuation(3, Report(body.begin() + 55, body.end())));
    ASSERT_EQ(collector.records.size(), 1u);
    EXPECT_EQ(collector.records[0].info, 3);
    EXPECT_EQ(std::wstring(collector.records[0].calls[0].secondText), text);
    EXPECT_EQ(collector.records[0].calls[0].callValue, 7u);

    // The same message as a first text is delivered too, in firstText.
    feed(first(2, 10, 80, 55, body));
    feed(continuation(3, Report(body.begin() + 55, body.end())));
    ASSERT_EQ(collector.records.size(), 2u);
    EXPECT_EQ(collector.records[1].info, 2);
    EXPECT_EQ(std::wstring(collector.records[1].calls[0].firstText), text);
}

TEST_F(DecoderTest, SequenceNumbersMustRiseByOne)
{
    const Report body = recordBody(0x11, 7, std::wstring(40, L'x'));   // 180 bytes: 55 + 60 + 60 + 5
    struct Case {
        const char* name;
        std::vector<uint8_t> sequence;
        size_t delivered;
    };
    const Case cases[] = {
        {"rising", {2, 3, 4, 5}, 1},
        {"a gap", {2, 3, 4, 6}, 0},
        {"zero restarts the count", {0, 7, 8, 9}, 1},
        {"255 then 0", {254, 255, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        collector.records.clear();
        feed(first(c.sequence[0], 11, int(body.size()), 55, body));
        for (size_t i = 1; i < c.sequence.size(); ++i) {
            const size_t from = 55 + 60 * (i - 1);
            feed(continuation(c.sequence[i], Report(body.begin() + from, body.end())));
        }
        EXPECT_EQ(collector.records.size(), c.delivered) << c.name;
    }
}

TEST_F(DecoderTest, HostileMessagesAreCutOrDropped)
{
    struct Case {
        const char* name;
        std::vector<Report> reports;
        size_t delivered;
    };
    Report longText = recordBody(0x22, 1, std::wstring(200, L'y'));   // 820 bytes
    std::vector<Report> longMessage{first(1, 10, int(longText.size()), 55, longText)};
    for (size_t from = 55, seq = 2; from < longText.size(); from += 60, ++seq)
        longMessage.push_back(continuation(uint8_t(seq), Report(longText.begin() + from, longText.end())));
    const Case cases[] = {
        {"stray continuation", {continuation(1), continuation(2)}, 0},
        {"negative total", {first(1, 10, -5, 0)}, 0},
        {"total below a record header", {first(1, 11, 19, 19)}, 0},
        {"empty call list", {first(1, 9, 0, 0)}, 0},
        {"count beyond the bytes held", {first(1, 9, 23, 23, {200})}, 1},
        {"total equal to the carried bytes but beyond the report", {first(1, 10, 200, 200)}, 0},
        {"display type 12", {first(1, 12, 28, 28)}, 0},
        {"text of 200 characters", longMessage, 1},
        {"a wrong length", {Report(L - 1, 0)}, 0},
    };
    for (const Case& c : cases) {
        collector.records.clear();
        for (const Report& r : c.reports)
            feed(r);
        EXPECT_EQ(collector.records.size(), c.delivered) << c.name;
    }
    // A count of 200 over 22 bytes of entries holds one entry.
    feed(first(1, 9, 23, 23, {200}));
    ASSERT_FALSE(collector.records.empty());
    EXPECT_EQ(collector.records.back().count, 1u);
    // The text is cut to 127 characters and terminated.
    for (const Report& r : longMessage)
        feed(r);
    EXPECT_EQ(std::wstring(collector.records.back().calls[0].firstText), std::wstring(127, L'y'));
    // After a completed message a continuation finds nothing to add to.
    const size_t before = collector.records.size();
    feed(continuation(9));
    EXPECT_EQ(collector.records.size(), before);
    decoder.setHidPipeInputReport(nullptr, L);
}

TEST(DisplayRecords, CopyHelpersStayInsideTheirBuffers)
{
    wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
    KRVDeviceManager::my_wcscpy(buffer, 4, L"abcdef");
    EXPECT_EQ(std::wstring(buffer), L"abc");
    KRVDeviceManager::my_wcscpy(buffer, 4, L"a");
    EXPECT_EQ(buffer[1], L'\0');
    EXPECT_EQ(buffer[3], L'\0');

    std::vector<DisplayDeviceCallData> calls(6);
    calls[5].callValue = 9;
    EXPECT_EQ(makeMOCDisplayEventArgs(MOC_DISPLAY_INFO_CALL_LIST, calls).count, 4u);
    EXPECT_EQ(makeMOCDisplayEventArgs(MOC_DISPLAY_INFO_CALL_LIST, {}).count, 0u);
}

}  // namespace
