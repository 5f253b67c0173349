// Identity, battery and status reads, the commands, and the plain forms of the settings
// interfaces, against the simulated HID-2.0 headset: what goes on the wire, what comes
// back into the caller's buffers, and what is refused before anything is sent.
#include "DeviceManager/IDeviceManager.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "hid2/BaseHostCommand2.h"
#include "packet/QVDeviceSettings.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using emu::SimElement;
using emu::SimKind;
using emu::SimReply;
using emu::SimRequest;
using emu::SimType;

QVSessionTimeouts fastTimeouts()
{
    QVSessionTimeouts t;
    t.version = 2000ms;
    t.metadata = 2000ms;
    t.response = 300ms;
    return t;
}

class QVIdentityCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
        QVDeviceSettings::setDefaultTimeouts(fastTimeouts());
        m_sim.reset(new emu::SimHid2(emu::SimHid2Spec{}));
        ASSERT_EQ(getDeviceManagerInstance(&m_manager), DM_RESULT_SUCCESS);
        const std::string path = m_sim->device().hidrawSyspath();
        const std::wstring widePath(path.begin(), path.end());
        ASSERT_EQ(m_manager->getDevice(widePath.c_str(), &m_device), DM_RESULT_SUCCESS);
        IHostCommand* command = nullptr;
        m_device->getHostCommand(&command);
        auto* hid2 = dynamic_cast<KRVDeviceManager::BaseHostCommand2*>(command);
        ASSERT_NE(hid2, nullptr);
        m_session = &hid2->getQVSettings();
        ASSERT_TRUE(m_session->isMetadataReceived());
    }

    void TearDown() override
    {
        if (m_device)
            m_device->Release();
        if (m_manager)
            m_manager->Release();
        QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts());
    }

    emu::SimHid2& sim() { return *m_sim; }
    QVDeviceSettings& session() { return *m_session; }

    // The one request of a kind and id since the last clear.
    SimRequest only(SimKind kind, uint16_t id)
    {
        const auto seen = sim().requests(kind, id);
        if (seen.size() != 1)
            throw std::runtime_error("expected one request of id " + std::to_string(id) + ", saw " +
                                     std::to_string(seen.size()));
        return seen.front();
    }

    std::unique_ptr<emu::SimHid2> m_sim;
    IDeviceManager* m_manager = nullptr;
    IDevice* m_device = nullptr;
    QVDeviceSettings* m_session = nullptr;
};

// ---- identity ---------------------------------------------------------------------------

TEST_F(QVIdentityCommandsTest, TextsNeedRoomForTheirNullAndWidenEachByte)
{
    sim().setSetting(0x0A00, {SimElement::string("Ab\xE9" "cd")});
    struct Case {
        uint32_t capacity;
        bool buffer;
        DMResult result;
    };
    for (const Case& c : {Case{6, true, DM_RESULT_SUCCESS}, Case{5, true, DM_RESULT_BUFFER_TOO_SMALL},
                          Case{6, false, DM_RESULT_BUFFER_TOO_SMALL}}) {
        std::wstring name(8, L'#');
        EXPECT_EQ(session().getHeadsetProductName(c.buffer ? &name[0] : nullptr, c.capacity), c.result)
            << c.capacity;
        if (c.result == DM_RESULT_SUCCESS)
            EXPECT_EQ(name, std::wstring(L"Ab\u00E9cd") + L'\0' + L"##");
        else
            EXPECT_EQ(name, std::wstring(8, L'#'));
    }

    // A request that times out leaves the buffer alone.
    sim().fault(SimKind::Setting, 0x0A18, {emu::SimFault::Silent});
    wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(session().getBinominalProductName(buffer, 4, QVConnectedDevicePtr()), DM_RESULT_FAIL);
    EXPECT_EQ(buffer[0], L'x');
}

TEST_F(QVIdentityCommandsTest, ByteArraysFitABufferOfTheirOwnLength)
{
    const std::vector<uint8_t> serial = {1, 2, 3, 4, 5, 6, 7, 8};
    sim().setSetting(0x0A01, {SimElement::byteArray(serial)});
    std::vector<uint8_t> buffer(8, 0xEE);
    uint32_t length = 7;
    EXPECT_EQ(session().getTattooSerialNumber(buffer.data(), &length), DM_RESULT_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(buffer, std::vector<uint8_t>(8, 0xEE));
    length = 8;
    EXPECT_EQ(session().getTattooSerialNumber(nullptr, &length), DM_RESULT_BUFFER_TOO_SMALL);
    EXPECT_EQ(session().getTattooSerialNumber(buffer.data(), &length), DM_RESULT_SUCCESS);
    EXPECT_EQ(buffer, serial);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(session().getTattooSerialNumber(buffer.data(), nullptr), DM_RESULT_BUFFER_TOO_SMALL);
}

TEST_F(QVIdentityCommandsTest, ByteArrayWritersRefuseMissingInputUnsent)
{
    sim().clearRequests();
    const uint8_t data[] = {9, 8};
    EXPECT_EQ(session().setTattooBuildCode(data, 0), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(session().setTattooSerialNumber(nullptr, 2), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(session().setUserDefinedStorage(nullptr, 0), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(session().setQuelmGUID(nullptr, 2), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_TRUE(sim().requests(SimKind::Command).empty());

    // The identity GUID may be cleared: an empty array goes out.
    EXPECT_EQ(session().setQuelmGUID(nullptr, 0), DM_RESULT_SUCCESS);
    EXPECT_EQ(only(SimKind::Command, 0x0A1E).argsAs({SimType::Bytes}),
              (emu::SimElements{SimElement::byteArray({})}));

    // Too long for one packet: refused, nothing written.
    sim().clearRequests();
    const std::vector<uint8_t> huge(5000, 1);
    EXPECT_NE(session().setUserDefinedStorage(huge.data(), static_cast<uint32_t>(huge.size())), DM_RESULT_SUCCESS);
    EXPECT_TRUE(sim().requests(SimKind::Command).empty());
}

TEST_F(QVIdentityCommandsTest, NumbersVersionAndDates)
{
    sim().setSetting(0x0A04, {SimElement::u16(7), SimElement::u16(1234)});
    EXPECT_EQ(session().getFirmwareVersion(VERSION_TYPE_USB), L"1234");
    sim().fault(SimKind::Setting, 0x0A04, {emu::SimFault::Silent});
    EXPECT_EQ(session().getFirmwareVersion(VERSION_TYPE_USB), L"");

    sim().setSetting(0x0A13, {SimElement::u16(0xBEEF)});
    uint32_t product = 0;
    EXPECT_EQ(session().getHeadsetProductId(product), DM_RESULT_SUCCESS);
    EXPECT_EQ(product, 0xBEEFu);

    sim().clearRequests();
    EXPECT_EQ(session().setLastDateUsed(2024, 5, 0x01020304), DM_RESULT_SUCCESS);
    EXPECT_EQ(only(SimKind::Command, 0x0A09).argsAs({SimType::U16, SimType::U16, SimType::U32}),
              (emu::SimElements{SimElement::u16(2024), SimElement::u16(5), SimElement::u32(0x01020304)}));
}

// ---- battery ----------------------------------------------------------------------------

TEST_F(QVIdentityCommandsTest, BatteryFormulasAtTheirEdges)
{
    struct Case {
        uint8_t level, count;
        bool charging;
        uint16_t minutes;
        eBTBatteryStatus status;
        int levelOut;        // four-out form: the step, kept within the scale
        int batteryLevel;    // getBatteryLevel
    };
    const Case cases[] = {
        {3, 4, false, 300, BT_BATTERY_STATUS_FULL, 3, BATTERY_LEVEL_HIGH},
        {1, 5, true, 90, BT_BATTERY_STATUS_LOW, 1, BATTERY_LEVEL_LOW},
        {0, 5, false, 300, BT_BATTERY_STATUS_CRITICAL, 0, BATTERY_LEVEL_EMPTY},
        {2, 5, false, 300, BT_BATTERY_STATUS_MEDIUM, 2, 1},
        // No scale to divide by.
        {0, 0, false, 200, BT_BATTERY_STATUS_UNKNOWN, 0, BATTERY_LEVEL_FULL + 1},
        {0, 1, false, 200, BT_BATTERY_STATUS_UNKNOWN, 0, BATTERY_LEVEL_EMPTY},
        // A step beyond the scale reads as its top.
        {9, 4, false, 300, BT_BATTERY_STATUS_FULL, 3, BATTERY_LEVEL_FULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.count));
        sim().setSetting(0x0A1A, {SimElement::u8(c.level), SimElement::u8(c.count), SimElement::boolean(c.charging),
                                  SimElement::u16(c.minutes), SimElement::boolean(false)});
        eBTBatteryStatus status = BT_BATTERY_STATUS_NOT_BATTERY_POWERED;
        int32_t minutes = -1;
        eBTChargingStatus charging = BT_CHARGING_STATUS_CONNECTED_AND_CHARGE_ERROR;
        eBatteryLevel level = BATTERY_LEVEL_EMPTY;
        ASSERT_EQ(session().getBatteryInfoAndLevel(&status, &minutes, &charging, &level), DM_RESULT_SUCCESS);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(minutes, c.minutes);
        EXPECT_EQ(charging, c.charging ? BT_CHARGING_STATUS_CONNECTED_AND_FAST_CHARGING
                                       : BT_CHARGING_STATUS_CONNECTED_NOT_CHARGING);
        EXPECT_EQ(static_cast<int>(level), c.levelOut);
        eBatteryLevel coarse = BATTERY_LEVEL_FULL;
        EXPECT_EQ(session().getBatteryLevel(coarse), DM_RESULT_SUCCESS);
        EXPECT_EQ(static_cast<int>(coarse), c.batteryLevel);
    }

    // A null output is refused before asking; a failed request leaves the level preset.
    sim().clearRequests();
    int32_t minutes = 0;
    eBTChargingStatus charging = BT_CHARGING_STATUS_CONNECTED_NOT_CHARGING;
    EXPECT_EQ(session().getBatteryInfo(nullptr, &minutes, &charging), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_TRUE(sim().requests(SimKind::Setting, 0x0A1A).empty());
    sim().fault(SimKind::Setting, 0x0A1A, {emu::SimFault::Silent});
    eBatteryLevel level = BATTERY_LEVEL_FULL;
    EXPECT_EQ(session().getBatteryLevel(level), DM_RESULT_FAIL);
    EXPECT_EQ(level, BATTERY_LEVEL_EMPTY);
}

TEST_F(QVIdentityCommandsTest, ConnectionStatusAndTechnologies)
{
    sim().setSetting(0x0C00, {SimElement::byteArray({1, 2, 3}), SimElement::byteArray(std::vector<uint8_t>(10, 4)),
                              SimElement::u8(6)});
    uint8_t first[4] = {}, second[8] = {};
    uint32_t firstLength = 4, secondLength = 8;
    uint8_t status = 0;
    EXPECT_EQ(session().getConnectionStatus(first, firstLength, second, secondLength, status), DM_RESULT_FAIL);
    EXPECT_EQ(firstLength, 3u);
    EXPECT_EQ(secondLength, 10u);
    EXPECT_EQ(status, 6);
    EXPECT_EQ(first[0], 0);

    sim().setSettingUnchecked(0x0C04, {SimElement::byteArray({1, 2}), SimElement::byteArray({1, 2, 3})});
    std::vector<uint8_t> technologies = {9}, values = {9};
    EXPECT_EQ(session().getConnectionTechnologies(technologies, values, QVConnectedDevicePtr()), DM_RESULT_FAIL);
    EXPECT_EQ(technologies, std::vector<uint8_t>{9});
    sim().setSettingUnchecked(0x0C04, {SimElement::byteArray({1, 2}), SimElement::byteArray({5, 6})});
    EXPECT_EQ(session().getConnectionTechnologies(technologies, values, QVConnectedDevicePtr()), DM_RESULT_SUCCESS);
    EXPECT_EQ(values, (std::vector<uint8_t>{5, 6}));
}

// The connected-device bytes of the status into a vector sized beforehand, and the
// technology map read once and then answered from what was kept.
TEST_F(QVIdentityCommandsTest, ConnectedDevicesAndTheKeptTechnologyMap)
{
    sim().setSetting(0x0C00, {SimElement::byteArray({1}), SimElement::byteArray({7, 8, 9}), SimElement::u8(0)});
    struct Case {
        size_t size;
        DMResult result;
        std::vector<uint8_t> devices;
    };
    const Case cases[] = {
        {3, DM_RESULT_SUCCESS, {7, 8, 9}},
        {5, DM_RESULT_SUCCESS, {7, 8, 9}},
        {2, DM_RESULT_FAIL, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> devices(c.size, 0);
        EXPECT_EQ(session().getConnectedDevices(devices), c.result);
        EXPECT_EQ(devices, c.devices);
    }

    sim().setSettingUnchecked(0x0C04, {SimElement::byteArray({1, 2}), SimElement::byteArray({5, 6})});
    sim().clearRequests();
    int32_t value = -1;
    EXPECT_EQ(session().getConnectionTechnology(2, &value), DM_RESULT_SUCCESS);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(session().getConnectionTechnology(3, &value), DM_RESULT_FAIL);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(session().getConnectionTechnology(1, &value), DM_RESULT_SUCCESS);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(sim().requests(SimKind::Setting, 0x0C04).size(), 1u);
}

// ---- commands ---------------------------------------------------------------------------

TEST_F(QVIdentityCommandsTest, CommandsOnTheWire)
{
    const QVConnectedDevicePtr own;
    struct Case {
        const char* name;
        uint16_t id;
        std::function<DMResult()> run;
        emu::SimTypes types;
        emu::SimElements args;
    };
    const std::wstring digitsThenAccent = L"0123\u00E9";
    const wchar_t unterminated[3] = {L'4', L'5', L'6'};
    SignalStrengthConfiguration config;
    config.selector = 2;
    config.flag3 = true;
    config.value2 = 9;
    config.value3 = 0x1234;
    const Case cases[] = {
        {"MakeCall stops below 128", 0x0E0C,
         [&] { return session().MakeCallX(digitsThenAccent.c_str(), 0, own); }, {SimType::String},
         {SimElement::string("0123")}},
        {"MakeCall keeps to numberLength", 0x0E0C, [&] { return session().MakeCallX(unterminated, 2, own); },
         {SimType::String}, {SimElement::string("45")}},
        {"callAnswer", 0x0E04, [&] { return session().callAnswerX(own); }, {}, {}},
        {"Redial", 0x0E0E, [&] { return session().RedialX(own); }, {}, {}},
        {"caller name on", 0x0804, [&] { return session().setCallerNameAnnouncement(true); }, {SimType::U8},
         {SimElement::u8(255)}},
        {"answer/ignore signed", 0x040C, [&] { return session().setAnswerIgnoreVoiceCommand(true); }, {SimType::I8},
         {SimElement::i8(1)}},
        {"transmit gain as u16", 0x0E08, [&] { return session().setAudioTransmitGain(7); }, {SimType::U16},
         {SimElement::u16(7)}},
        {"mute prompt interval", 0x0A20, [&] { return session().setMutePromptInterval(30); }, {SimType::U16},
         {SimElement::u16(30)}},
        {"mount", 0x0E26, [&] { return session().mountPartition(1, 2, 3); },
         {SimType::U16, SimType::U16, SimType::U16}, {SimElement::u16(1), SimElement::u16(2), SimElement::u16(3)}},
        {"signal strength", 0x0800, [&] { return session().setSignalStrengthEvents(config); },
         {SimType::U8, SimType::Bool, SimType::Bool, SimType::Bool, SimType::Bool, SimType::Bool, SimType::Bool,
          SimType::U8, SimType::U8, SimType::U16},
         {SimElement::u8(2), SimElement::boolean(false), SimElement::boolean(false), SimElement::boolean(true),
          SimElement::boolean(false), SimElement::boolean(false), SimElement::boolean(false), SimElement::u8(0),
          SimElement::u8(9), SimElement::u16(0x1234)}},
        {"restore defaults", 0x0F13, [&] { return session().restoreDefaultSettings(); }, {}, {}},
        {"test interface", 0x1000, [&] { return session().setTestInterface(true); }, {SimType::Bool},
         {SimElement::boolean(true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().clearRequests();
        EXPECT_EQ(c.run(), DM_RESULT_SUCCESS);
        EXPECT_EQ(only(SimKind::Command, c.id).argsAs(c.types), c.args);
    }

    sim().clearRequests();
    EXPECT_EQ(session().MakeCallX(nullptr, 3, own), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_TRUE(sim().requests().empty());
}

// The packet's 12-bit length bounds what one command carries: behind the four address
// bytes, the id and the element's 16-bit count, a byte array holds 4087 bytes and a
// text 2043 characters (two bytes each). One more goes nowhere, not even in part.
TEST_F(QVIdentityCommandsTest, ArgumentsUpToThePacketLengthGoOutLongerOnesAreRefusedUnsent)
{
    const QVConnectedDevicePtr own;
    struct Case {
        const char* name;
        uint16_t id;
        size_t fits;
        std::function<DMResult(size_t)> run;
        std::function<SimElement(size_t)> sent;
    };
    const Case cases[] = {
        {"MakeCall number", 0x0E0C, 2043,
         [&](size_t n) {
             const std::wstring number(n, L'7');
             return session().MakeCallX(number.c_str(), 0, own);
         },
         [](size_t n) { return SimElement::string(std::string(n, '7')); }},
        {"serial number", 0x0A01, 4087,
         [&](size_t n) {
             const std::vector<uint8_t> serial(n, 0x5A);
             return session().setTattooSerialNumber(serial.data(), static_cast<uint32_t>(n));
         },
         [](size_t n) { return SimElement::byteArray(std::vector<uint8_t>(n, 0x5A)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().clearRequests();
        sim().device().clearOutputReports();
        EXPECT_EQ(c.run(c.fits), DM_RESULT_SUCCESS);
        EXPECT_EQ(only(SimKind::Command, c.id).argsAs({c.sent(0).type}), (emu::SimElements{c.sent(c.fits)}));

        sim().device().clearOutputReports();
        EXPECT_EQ(c.run(c.fits + 1), DM_RESULT_ILLEGAL_ARGUMENT);
        EXPECT_TRUE(sim().device().outputReports().empty());
    }
}

TEST_F(QVIdentityCommandsTest, GettersWithAnArgumentAndTheirReplies)
{
    sim().setSetting(0x0E1C, {SimElement::u16(8), SimElement::u16(1), SimElement::u16(2), SimElement::u16(3)});
    uint16_t partition = 3, a = 0, b = 0, c = 0;
    sim().clearRequests();
    EXPECT_EQ(session().getPartitionInfo(partition, a, b, c), DM_RESULT_SUCCESS);
    EXPECT_EQ(only(SimKind::Setting, 0x0E1C).argsAs({SimType::U16}), (emu::SimElements{SimElement::u16(3)}));
    EXPECT_EQ(partition, 8);
    EXPECT_EQ(c, 3);

    sim().setSetting(0x0800, {SimElement::u8(4), SimElement::u8(5), SimElement::u8(7)});
    uint8_t x = 0, y = 0;
    uint32_t z = 0;
    EXPECT_EQ(session().getCurrentSignalStrengthEvents(1, x, y, z), DM_RESULT_SUCCESS);
    EXPECT_EQ(z, 2u);

    sim().setSetting(0x0804, {SimElement::u8(1)});
    bool on = false;
    EXPECT_EQ(session().getCallerNameAnnouncement(on), DM_RESULT_SUCCESS);
    EXPECT_TRUE(on);

    sim().setSetting(0x0E1B, {SimElement::wordArray({1, 2, 3})});
    uint16_t languages[3] = {};
    uint32_t count = 2;
    EXPECT_EQ(session().getSupportedLanguages(languages, &count), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(count, 2u);
    count = 3;
    EXPECT_EQ(session().getSupportedLanguages(languages, &count), DM_RESULT_SUCCESS);
    EXPECT_EQ(languages[2], 3);
}

TEST_F(QVIdentityCommandsTest, EventSimulationSendsTheWholeArray)
{
    IndirectEventSimulationData data;
    data.lead1 = 300;
    data.lead4 = 4;
    data.wordCount = 2;
    data.wordValues[0] = 0x1234;
    data.wordValues[99] = 0xABCD;
    data.byteCount = 1;
    data.byteValues[0] = 0x1FF;
    data.trailer = -1;
    sim().clearRequests();
    ASSERT_EQ(session().setIndirectEventSimulation(0x0203, data), DM_RESULT_SUCCESS);
    const auto args = only(SimKind::Command, 0x1004).argsAs({SimType::U16, SimType::Bytes});
    ASSERT_TRUE(args);
    EXPECT_EQ((*args)[0], SimElement::u16(0x0203));
    const std::vector<uint8_t>& bytes = (*args)[1].bytes;
    ASSERT_EQ(bytes.size(), 310u);
    EXPECT_EQ(bytes[0], 44);
    EXPECT_EQ(bytes[3], 4);
    EXPECT_EQ(bytes[5], 2);
    EXPECT_EQ(bytes[6], 0);
    EXPECT_EQ(bytes[7], 0x34);
    EXPECT_EQ(bytes[8], 0x12);
    EXPECT_EQ(bytes[205], 0xCD);
    EXPECT_EQ(bytes[206], 0xAB);
    EXPECT_EQ(bytes[207], 1);
    EXPECT_EQ(bytes[209], 0xFF);
    EXPECT_EQ(bytes[309], 0xFF);

    sim().clearRequests();
    data.wordCount = 101;
    EXPECT_EQ(session().setIndirectEventSimulation(0x0203, data), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_TRUE(sim().requests().empty());
}

TEST_F(QVIdentityCommandsTest, TuningHandsBackTheEchoedReply)
{
    std::vector<uint8_t> tuningReply(40, 0x5A);
    tuningReply[0] = 0x34;
    tuningReply[1] = 0x12;
    sim().onRequest(SimKind::Command, 0x0301, [&](const SimRequest&) {
        return SimReply::success({SimElement::byteArray(tuningReply)});
    });
    const uint8_t command[] = {0x34, 0x12, 7};
    std::vector<uint8_t> reply(40, 0);
    uint32_t replyLength = 39;
    EXPECT_EQ(session().setDspTuningCommand(command, 3, reply.data(), &replyLength, 300), DM_RESULT_BUFFER_TOO_SMALL);
    EXPECT_EQ(replyLength, 39u);
    replyLength = 40;
    EXPECT_EQ(session().setDspTuningCommand(command, 3, reply.data(), &replyLength, 300), DM_RESULT_SUCCESS);
    EXPECT_EQ(reply, tuningReply);

    // A reply echoing another code is not this command's: it times out.
    const uint8_t other[] = {0x35, 0x12};
    EXPECT_EQ(session().setDspTuningCommand(other, 2, reply.data(), &replyLength, 100), DM_RESULT_FAIL);

    // Too short to carry a code: refused unsent.
    sim().clearRequests();
    EXPECT_EQ(session().setDspTuningCommand(command, 1, reply.data(), &replyLength, 100), DM_RESULT_FAIL);
    EXPECT_EQ(session().setDspTuningCommand(command, 0, reply.data(), &replyLength, 100), DM_RESULT_FAIL);
    EXPECT_TRUE(sim().requests().empty());
}

// ---- the plain forms --------------------------------------------------------------------

TEST_F(QVIdentityCommandsTest, EveryPlainFormPutsTheSameBytesOnTheWireAsItsConnectedForm)
{
    const QVConnectedDevicePtr own;
    uint16_t u16 = 1;
    uint32_t u32 = 0;
    uint8_t u8 = 1;
    bool flag = false;
    eBatteryLevel level = BATTERY_LEVEL_EMPTY;
    eHeadsetState state = HEADSET_STATE_UNKNOWN;
    std::vector<uint8_t> bytes(64);
    uint32_t length = 64;
    wchar_t text[64];
    uint16_t words[64];
    eBTBatteryStatus status;
    int32_t minutes;
    eBTChargingStatus charging;
    SignalStrengthConfiguration config;
    const uint8_t data[] = {1, 2, 3};
    uint32_t dataLength = 3;
    eDeviceRingTone ring = static_cast<eDeviceRingTone>(0);
    eSensorControl sensor = SENSOR_CONTROL_UNDEFINED;
    eMuteTone mute = static_cast<eMuteTone>(0);
    eSidetoneVolumeLevel sidetone = static_cast<eSidetoneVolumeLevel>(0);
    struct Pair {
        const char* name;
        std::function<DMResult()> plain, connected;
    };
    const Pair pairs[] = {
        {"getBatteryLevel", [&] { return session().getBatteryLevel(level); },
         [&] { return session().getBatteryLevelX(level, own); }},
        {"getBatteryInfo", [&] { return session().getBatteryInfo(&status, &minutes, &charging); },
         [&] { return session().getBatteryInfoX(&status, &minutes, &charging, own); }},
        {"getBatteryInfoAndLevel", [&] { return session().getBatteryInfoAndLevel(&status, &minutes, &charging, &level); },
         [&] { return session().getBatteryInfoX(&status, &minutes, &charging, &level, own); }},
        {"getHeadsetState", [&] { return session().getHeadsetState(state); },
         [&] { return session().getHeadsetStateX(state, own); }},
        {"getHeadsetProductName", [&] { return session().getHeadsetProductName(text, 64); },
         [&] { return session().getHeadsetProductNameX(text, 64, own); }},
        {"getManufacturer", [&] { return session().getManufacturer(text, 64); },
         [&] { return session().getManufacturerX(text, 64, own); }},
        {"getUSBPID", [&] { return session().getUSBPID(u16); }, [&] { return session().getUSBPIDX(u16, own); }},
        {"getStackVersion", [&] { return session().getStackVersion(u8, u16, u16); },
         [&] { return session().getStackVersionX(u8, u16, u16, own); }},
        {"getQuelmGUID", [&] { length = 64; return session().getQuelmGUID(bytes.data(), &length); },
         [&] { length = 64; return session().getQuelmGUIDX(bytes.data(), length, own); }},
        {"getQuelmSerialNumber", [&] { length = 64; return session().getQuelmSerialNumber(bytes.data(), &length); },
         [&] { length = 64; return session().getHeadsetQuelmSerialNumberX(bytes.data(), length, own); }},
        {"setQuelmSerialNumber", [&] { return session().setQuelmSerialNumber(data, &dataLength); },
         [&] { return session().setHeadsetQuelmSerialNumberX(data, dataLength, own); }},
        {"getHeadsetTattooBuildCode", [&] { length = 64; return session().getHeadsetTattooBuildCode(bytes.data(), &length); },
         [&] { length = 64; return session().getHeadsetTattooBuildCodeX(bytes.data(), length, own); }},
        {"setHeadsetTattooSerialNumber", [&] { return session().setHeadsetTattooSerialNumber(data, &dataLength); },
         [&] { return session().setHeadsetTattooSerialNumberX(data, dataLength, own); }},
        {"getTattooBuildCode", [&] { length = 64; return session().getTattooBuildCode(bytes.data(), &length); },
         [&] { length = 64; return session().getTattooBuildCodeX(bytes.data(), length, own); }},
        {"setHeadsetProductId", [&] { return session().setHeadsetProductId(u16); },
         [&] { return session().setHeadsetProductIdX(u16, own); }},
        {"getPartitionInfo", [&] { u16 = 1; return session().getPartitionInfo(u16, u16, u16, u16); },
         [&] { u16 = 1; return session().getPartitionInfoX(u16, u16, u16, u16, own); }},
        {"removePartition", [&] { return session().removePartition(u16); },
         [&] { return session().removePartitionX(u16, own); }},
        {"setTargetPartition", [&] { return session().setTargetPartition(u16); },
         [&] { return session().setTargetPartitionX(u16, own); }},
        {"getTargetPartition", [&] { return session().getTargetPartition(u16); },
         [&] { return session().getTargetPartitionX(u16, own); }},
        {"setDevicePowerState", [&] { return session().setDevicePowerState(u8); },
         [&] { return session().setDevicePowerStateX(u8, own); }},
        {"getDevicePowerState", [&] { return session().getDevicePowerState(u8, u16); },
         [&] { return session().getDevicePowerStateX(u8, u16, own); }},
        {"getOTADFUReady", [&] { return session().getOTADFUReady(flag); },
         [&] { return session().getOTADFUReadyX(flag, own); }},
        {"setLanguage", [&] { return session().setLanguage(9); }, [&] { return session().setLanguageX(9, own); }},
        {"getLanguage", [&] { return session().getLanguage(u16); }, [&] { return session().getLanguageX(u16, own); }},
        {"getSupportedLanguages", [&] { u32 = 64; return session().getSupportedLanguages(words, &u32); },
         [&] { u32 = 64; return session().getSupportedLanguagesX(words, u32, own); }},
        {"setMuteOffVoicePrompt", [&] { return session().setMuteOffVoicePrompt(true); },
         [&] { return session().setMuteOffVoicePromptX(true, own); }},
        {"getMutePromptInterval", [&] { return session().getMutePromptInterval(u16); },
         [&] { return session().getMutePromptIntervalX(u16, own); }},
        {"setCallerNameAnnouncement", [&] { return session().setCallerNameAnnouncement(false); },
         [&] { return session().setCallerNameAnnouncementX(false, own); }},
        {"getAnswerIgnoreVoiceCommand", [&] { return session().getAnswerIgnoreVoiceCommand(flag); },
         [&] { return session().getAnswerIgnoreVoiceCommandX(flag, own); }},
        {"setSignalStrengthEvents", [&] { return session().setSignalStrengthEvents(config); },
         [&] { return session().setSignalStrengthEventsX(config, own); }},
        {"getCurrentSignalStrengthEvents", [&] { return session().getCurrentSignalStrengthEvents(1, u8, u8, u32); },
         [&] { return session().getCurrentSignalStrengthEventsX(1, u8, u8, u32, own); }},
        {"callAnswer", [&] { return session().callAnswer(); }, [&] { return session().callAnswerX(own); }},
        {"callEnd", [&] { return session().callEnd(); }, [&] { return session().callEndX(own); }},
        {"setAudioTransmitGain", [&] { return session().setAudioTransmitGain(3); },
         [&] { return session().setAudioTransmitGainX(3, own); }},
        {"restoreDefaultSettings", [&] { return session().restoreDefaultSettings(); },
         [&] { return session().restoreDefaultSettingsX(own); }},
        {"getVOIPRing", [&] { return session().getVOIPRing(ring); }, [&] { return session().getVOIPRingX(ring, own); }},
        {"setPSTNRingVolume", [&] { return session().setPSTNRingVolume(VOLUME_LEVEL_LOW); },
         [&] { return session().setPSTNRingVolumeX(VOLUME_LEVEL_LOW, own); }},
        {"setDialTone", [&] { return session().setDialTone(true); }, [&] { return session().setDialToneX(true, own); }},
        {"getAutoPause", [&] { return session().getAutoPause(sensor); },
         [&] { return session().getAutoPauseX(sensor, own); }},
        {"getMuteTone", [&] { return session().getMuteTone(ring); }, [&] { return session().getMuteToneX(mute, own); }},
        {"setMuteToneExt", [&] { return session().setMuteToneExt(mute); },
         [&] { return session().setMuteToneX(mute, own); }},
        {"getSidetoneVolume", [&] { return session().getSidetoneVolume(minutes); },
         [&] { return session().getSidetoneVolumeX(sidetone, own); }},
        {"getFeatureLock", [&] { u32 = 64; return session().getFeatureLock(words, &u32); },
         [&] { u32 = 64; return session().getFeatureLockX(words, &u32, own); }},
        {"setVibrateOnRing", [&] { return session().setVibrateOnRing(true); },
         [&] { return session().setVibrateOnRingX(true, own); }},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        sim().clearRequests();
        const DMResult plainResult = p.plain();
        const auto plainRequests = sim().requests();
        sim().clearRequests();
        EXPECT_EQ(p.connected(), plainResult);
        const auto connectedRequests = sim().requests();
        ASSERT_EQ(plainRequests.size(), 1u);
        ASSERT_EQ(connectedRequests.size(), 1u);
        EXPECT_EQ(plainRequests[0].bytes, connectedRequests[0].bytes);
    }
}

TEST_F(QVIdentityCommandsTest, OperationsThisFamilyDoesNotOfferSendNothing)
{
    sim().clearRequests();
    eAudioLinkState link = AUDIO_LINK_STATE_IDLE;
    EXPECT_EQ(session().getAudioLinkState(link), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(link, AUDIO_LINK_STATE_FAILED);
    eAudioLocation location = static_cast<eAudioLocation>(0);
    EXPECT_EQ(session().getAudioLocation(location), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(location, AUDIO_LOCATION_HANDSET);
    uint32_t conference = 7;
    EXPECT_EQ(session().getHeadsetsInConference(conference), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(conference, 0u);
    bool flag = true;
    EXPECT_EQ(session().isLineActive(LINE_TYPE_VOIP, flag), DM_RESULT_NOT_SUPPORTED);
    EXPECT_FALSE(flag);
    flag = true;
    EXPECT_EQ(session().getHoldState(LINE_TYPE_VOIP, flag), DM_RESULT_NOT_SUPPORTED);
    EXPECT_FALSE(flag);
    EXPECT_FALSE(session().isConstant(0x0B));
    EXPECT_EQ(session().getAdvanceFeature3A(flag), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(session().cookieReserved2(0), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(session().getData(1), DM_RESULT_NOT_SUPPORTED);
    EXPECT_TRUE(sim().requests().empty());
}

}  // namespace
