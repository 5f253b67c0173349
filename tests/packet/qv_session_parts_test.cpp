// The parts of the packet session that need no device: packet reassembly from
// reports, the version pick, and the small value helpers.
#include "packet/QVDeviceSettings.h"
#include "packet/QVFragmentAssembler.h"
#include "qv_test_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Bytes report(uint8_t index, uint8_t count, const Bytes& payload)
{
    Bytes r{7, index, count};
    for (uint8_t b : payload)
        r.push_back(b);
    return r;
}

TEST(QVFragmentAssembler, GathersOnlyUnbrokenSequences)
{
    struct Case {
        const char* name;
        std::vector<Bytes> reports;
        std::vector<QVFragmentAssembler::Result> results;
        Bytes packet;   // after the last report, when it completed one
    };
    using R = QVFragmentAssembler;
    const Case cases[] = {
        {"one fragment", {report(1, 1, {1, 2})}, {R::Complete}, {1, 2}},
        {"two in order", {report(1, 2, {1}), report(2, 2, {2})}, {R::Incomplete, R::Complete}, {1, 2}},
        {"lost first fragment", {report(2, 2, {2})}, {R::Dropped}, {}},
        {"changed count", {report(1, 3, {1}), report(2, 2, {2})}, {R::Incomplete, R::Dropped}, {}},
        {"repeated fragment", {report(1, 3, {1}), report(2, 3, {2}), report(2, 3, {2})},
         {R::Incomplete, R::Incomplete, R::Dropped}, {}},
        {"short report breaks the packet", {report(1, 2, {1}), Bytes{7, 2}, report(2, 2, {2})},
         {R::Incomplete, R::Dropped, R::Dropped}, {}},
        {"a first fragment restarts", {report(1, 3, {9}), report(1, 2, {1}), report(2, 2, {2})},
         {R::Incomplete, R::Incomplete, R::Complete}, {1, 2}},
        {"zero count", {report(1, 0, {1})}, {R::Dropped}, {}},
        {"next packet after a complete one", {report(1, 1, {5}), report(2, 1, {6})}, {R::Complete, R::Dropped}, {}},
    };
    for (const Case& c : cases) {
        QVFragmentAssembler assembler;
        Bytes packet;
        for (size_t i = 0; i < c.reports.size(); ++i) {
            EXPECT_EQ(assembler.add(c.reports[i].data(), c.reports[i].size(), packet), c.results[i])
                << c.name << " report " << i;
        }
        if (c.results.back() == R::Complete) {
            EXPECT_EQ(packet, c.packet) << c.name;
        }
    }
}

TEST(QVSessionHelpers, PickProtocolVersion)
{
    struct Case { uint8_t low, high; int32_t picked; };
    const Case cases[] = {{1, 5, 2}, {0, 1, 1}, {3, 4, -1}, {1, 1, 1}, {2, 2, 2}, {0, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(QVDeviceSettings::pickProtocolVersion(c.low, c.high, 1, 2), c.picked)
            << int(c.low) << ".." << int(c.high);
}

TEST(QVSessionHelpers, SerialTextAndBytes)
{
    const std::string printable = "AB12-xy_9";
    EXPECT_TRUE(QVDeviceSettings::isValidSerialText(reinterpret_cast<const uint8_t*>(printable.data()), 9));
    const Bytes fill(9, 0x0F), zeros(9, 0x00);
    Bytes control(printable.begin(), printable.end());
    control[4] = '\n';
    EXPECT_FALSE(QVDeviceSettings::isValidSerialText(fill.data(), 9));
    EXPECT_FALSE(QVDeviceSettings::isValidSerialText(zeros.data(), 9));
    EXPECT_FALSE(QVDeviceSettings::isValidSerialText(control.data(), 9));
    EXPECT_FALSE(QVDeviceSettings::isValidSerialText(reinterpret_cast<const uint8_t*>(printable.data()), 8));
    EXPECT_FALSE(QVDeviceSettings::isValidSerialText(nullptr, 9));

    EXPECT_EQ(QVDeviceSettings::splitUint16(0x1234), std::make_pair(uint8_t(0x34), uint8_t(0x12)));
    EXPECT_TRUE(QVDeviceSettings::containsByte({1, 2}, 2));
    EXPECT_FALSE(QVDeviceSettings::containsByte({}, 0));
}

TEST(QVSessionHelpers, SessionWithoutDeviceSendsNothing)
{
    QVDeviceSettings session(nullptr, boost::shared_ptr<QVAddress>());
    EXPECT_FALSE(session.isSettingSupported(0x0A1A));
    EXPECT_TRUE(session.isKnownSetting(0x0A1A));
    EXPECT_EQ(session.InitDevice(), DM_RESULT_NOT_SUPPORTED);
    QVPacket request;
    EXPECT_EQ(session.Response(request), DM_RESULT_NOT_SUPPORTED);
    // Release of a facet never destroys the session its owner holds.
    static_cast<IQVSetup&>(session).Release();
    static_cast<IQVMetadata&>(session).Release();
    EXPECT_EQ(session.waitUntilIdle(), DM_RESULT_SUCCESS);
}

}  // namespace
