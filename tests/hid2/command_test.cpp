// The HID-2.0 host command against the simulated HID-2.0 headset: the same operation by
// vendor usage and by packet, packet fragments, call-control bytes, versions, the tuning
// exchange and the feature-support table.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "DeviceManager/IDeviceManager.h"
#include "emu/DescriptorBuilder.h"
#include "emu/SimHid2.h"
#include "hid2/BaseHostCommand2.h"
#include "hid2/command_fixture.h"
#include "packet/QVDeviceSettings.h"

using namespace std::chrono_literals;
using KRVDeviceManager::BaseHostCommand2;
using hid2test::fastTimeouts;
using emu::SimElement;
using emu::SimKind;

namespace {

constexpr uint8_t kInputTag = 8;
constexpr uint8_t kOutputTag = 9;
constexpr uint8_t kFeatureTag = 11;

constexpr uint8_t kPacketId = 7;
constexpr uint8_t kButtonsOut = 3;   // 0x9E ring, 0xD3 flash, 0xDB redial, 0xDC VoIP, 0xDD reject, 0xF2 version
constexpr uint8_t kValuesOut = 4;    // bytes 1-9: 0xB5 0xD2 0x9C 0x22 0x24 0x26 0x54 0x50 0x8F
constexpr uint8_t kValuesFeature = 5;   // bytes 1-8: 0x80 0x81 0xA5 0x32 0xA1 0xC1 0xB5 0x22
constexpr uint8_t kButtonsFeature = 6;  // bits 0-5: 0xD0 0xC7 0x17 0x34 0x20 0x24
constexpr uint8_t kPipe = 8;
constexpr size_t kReportLength = 64;

// A wireless headset with every call usage the command object knows on page 0xFFA2,
// beside the packet report.
std::vector<uint8_t> fullHeadsetDescriptor()
{
    emu::DescriptorBuilder b;
    b.usagePage(0xFFA2).usage(0x01).collection(emu::kApplication);
    b.reportId(1).buttons(kInputTag, {0xA0});
    b.reportId(kPacketId).byteArray(kInputTag, 0xBE, 63).byteArray(kOutputTag, 0xBE, 63);
    b.reportId(kButtonsOut).buttons(kOutputTag, {0x9E, 0xD3, 0xDB, 0xDC, 0xDD, 0xF2});
    b.reportId(kValuesOut);
    for (uint16_t usage : {0xB5, 0xD2, 0x9C, 0x22, 0x24, 0x26, 0x54, 0x50, 0x8F})
        b.value(kOutputTag, usage, 8);
    b.reportId(kValuesFeature);
    for (uint16_t usage : {0x80, 0x81, 0xA5, 0x32, 0xA1, 0xC1, 0xB5, 0x22})
        b.value(kFeatureTag, usage, 8);
    b.reportId(kButtonsFeature).buttons(kFeatureTag, {0xD0, 0xC7, 0x17, 0x34, 0x20, 0x24});
    b.reportId(kPipe).byteArray(kOutputTag, 0x30, 63).byteArray(kInputTag, 0x30, 63);
    b.endCollection();
    return b.build();
}

// Byte of an output value usage in report kValuesOut.
size_t valueByte(uint16_t usage)
{
    const uint16_t order[] = {0xB5, 0xD2, 0x9C, 0x22, 0x24, 0x26, 0x54, 0x50, 0x8F};
    for (size_t i = 0; i < sizeof(order) / sizeof(order[0]); ++i) {
        if (order[i] == usage)
            return i + 1;
    }
    return 0;
}

class Hid2CommandTest : public hid2test::AttachedCommand<> {
protected:
    BaseHostCommand2& attachFull(uint16_t release = 0x0100)
    {
        emu::SimHid2Spec spec;
        spec.device.descriptor = fullHeadsetDescriptor();
        spec.device.release = release;
        return attach(spec);
    }

    emu::EmulatedDevice& node() { return m_sim->device(); }

    // The output reports of one report id since the last clear.
    std::vector<emu::EmulatedDevice::Report> outputs(uint8_t id) const
    {
        std::vector<emu::EmulatedDevice::Report> picked;
        for (const auto& report : m_sim->device().outputReports()) {
            if (!report.empty() && report[0] == id)
                picked.push_back(report);
        }
        return picked;
    }

};

// ---- Call control by usage -------------------------------------------------------------------

TEST_F(Hid2CommandTest, CallControlWritesItsOutputValues)
{
    BaseHostCommand2& command = attachFull();
    struct Case {
        const char* name;
        std::function<DMResult(BaseHostCommand2&)> call;
        uint16_t usage;
        uint8_t value;
    };
    const Case cases[] = {
        {"mute on is 2", [](BaseHostCommand2& c) { return c.setMute(true); }, 0xB5, 2},
        {"mute off is 1", [](BaseHostCommand2& c) { return c.SetHeadsetMute(false); }, 0xB5, 1},
        {"off hook", [](BaseHostCommand2& c) { return c.Hook(true); }, 0xD2, 1},
        {"on hook by force", [](BaseHostCommand2& c) { return c.ForceHook(false); }, 0xD2, 2},
        {"key 0 travels as 10", [](BaseHostCommand2& c) { return c.sendDialedKey(0); }, 0x9C, 10},
        {"key 5 as itself", [](BaseHostCommand2& c) { return c.sendDialedKey(5); }, 0x9C, 5},
        {"key 10 as 12", [](BaseHostCommand2& c) { return c.sendDialedKey(10); }, 0x9C, 12},
        {"hold PSTN", [](BaseHostCommand2& c) { return c.hold(LINE_TYPE_PSTN, true); }, 0x24, 1},
        {"release VoIP", [](BaseHostCommand2& c) { return c.hold(LINE_TYPE_VOIP, false); }, 0x22, 2},
        {"mobile link up", [](BaseHostCommand2& c) { return c.setActiveLink(LINE_TYPE_MOBILE, true); }, 0x50, 1},
        {"audio off (wireless)", [](BaseHostCommand2& c) { return c.setAudioState(AUDIO_STATE_MONOOFF); }, 0x54, 2},
    };
    for (const Case& c : cases) {
        node().clearOutputReports();
        EXPECT_EQ(c.call(command), DM_RESULT_SUCCESS) << c.name;
        const auto written = outputs(kValuesOut);
        ASSERT_EQ(written.size(), 1u) << c.name;
        ASSERT_GT(written[0].size(), valueByte(c.usage)) << c.name;
        EXPECT_EQ(written[0][valueByte(c.usage)], c.value) << c.name;
    }

    // A line without a hold usage writes nothing.
    node().clearOutputReports();
    EXPECT_EQ(command.hold(static_cast<eLineType>(3), true), DM_RESULT_NOT_SUPPORTED);
    EXPECT_TRUE(outputs(kValuesOut).empty());
}

TEST_F(Hid2CommandTest, ButtonPulsesKeepTheOtherButtonsOfTheirReport)
{
    BaseHostCommand2& command = attachFull();
    node().clearOutputReports();
    ASSERT_EQ(command.setRing(true), DM_RESULT_SUCCESS);
    ASSERT_EQ(command.Flash(), DM_RESULT_SUCCESS);
    ASSERT_EQ(command.CallRedial(), DM_RESULT_SUCCESS);
    const auto written = outputs(kButtonsOut);
    ASSERT_EQ(written.size(), 5u);
    // bit 0 ring, bit 1 flash, bit 2 redial
    const uint8_t expected[] = {0x01, 0x03, 0x01, 0x05, 0x01};
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(written[i][1], expected[i]) << "report " << i;

    ASSERT_EQ(command.setVOIPCallActive(true), DM_RESULT_SUCCESS);
    EXPECT_TRUE(command.checkCallActive());
}

TEST_F(Hid2CommandTest, WithoutTheirUsagesCallCommandsSendNothing)
{
    BaseHostCommand2& command = attach();
    node().clearOutputReports();
    EXPECT_EQ(command.Flash(), DM_RESULT_FAIL);
    EXPECT_EQ(command.Reject(), DM_RESULT_FAIL);
    EXPECT_EQ(command.CallRedial(), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command.hold(LINE_TYPE_PSTN, true), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command.Hook(true), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command.setMute(true), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command.sendDialedKey(3), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command.setVOIPCallActive(true), DM_RESULT_NOT_SUPPORTED);
    EXPECT_FALSE(command.checkCallActive());
    EXPECT_EQ(command.setMOCMute(true), DM_RESULT_SUCCESS);
    EXPECT_FALSE(command.getMOCHold());
    bool connected = true;
    EXPECT_EQ(command.isLineConnected(LINE_TYPE_MOBILE, connected), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command.isLineConnected(LINE_TYPE_PSTN, connected), DM_RESULT_NOT_SUPPORTED);
    eAudioState state = AUDIO_STATE_UNKNOWN;
    EXPECT_EQ(command.getAudioState(state), DM_RESULT_SUCCESS);
    EXPECT_EQ(state, AUDIO_STATE_MONOON);
    EXPECT_TRUE(outputs(kValuesOut).empty());
    EXPECT_TRUE(outputs(kButtonsOut).empty());
}

// ---- Call state by feature reads ------------------------------------------------------------------

TEST_F(Hid2CommandTest, FeatureReadsDecodeTheCallState)
{
    BaseHostCommand2& command = attachFull();
    // 0x80 battery, 0x81 conference, 0xA5 link, 0x32 mobile state, 0xA1 mask, 0xC1 type, 0xB5 mute, 0x22 hold
    node().setFeatureReport({kValuesFeature, 9, 5, 2, 3, 0x0A, 4, 3, 5});
    // bits: 0xD0 undocked clear, 0xC7 handset set, 0x34 BT set, 0x24 hold set
    node().setFeatureReport({kButtonsFeature, 0x2A});

    eBatteryLevel level = BATTERY_LEVEL_FULL;
    EXPECT_EQ(command.getBatteryLevel(level), DM_RESULT_SUCCESS);
    EXPECT_EQ(static_cast<int>(level), 5);
    uint32_t conference = 9;
    EXPECT_EQ(command.getHeadsetsInConference(conference), DM_RESULT_SUCCESS);
    EXPECT_EQ(conference, 0u);
    eAudioLinkState link = AUDIO_LINK_STATE_LOST;
    EXPECT_EQ(command.getAudioLinkState(link), DM_RESULT_SUCCESS);
    EXPECT_EQ(link, AUDIO_LINK_STATE_ESTABLISHED);
    eAudioState audio = AUDIO_STATE_UNKNOWN;
    EXPECT_EQ(command.getAudioState(audio), DM_RESULT_SUCCESS);
    EXPECT_EQ(audio, AUDIO_STATE_MONOON);
    eMobileCallState mobile = MOBILE_CALL_STATE_IDLE;
    EXPECT_EQ(command.getMobileCallState(mobile), DM_RESULT_SUCCESS);
    EXPECT_EQ(mobile, MOBILE_CALL_STATE_ONCALL);
    eHeadsetType type = HEADSET_TYPE_UNKNOWN;
    EXPECT_EQ(command.getHeadsetType(type), DM_RESULT_SUCCESS);
    EXPECT_EQ(static_cast<int>(type), 4);
    bool muted = false;
    EXPECT_EQ(command.getMute(muted), DM_RESULT_SUCCESS);
    EXPECT_TRUE(muted);
    bool docked = false;
    EXPECT_EQ(command.isHeadsetDocked(docked), DM_RESULT_SUCCESS);
    EXPECT_TRUE(docked);
    eAudioLocation location = AUDIO_LOCATION_HEADSET;
    EXPECT_EQ(command.getAudioLocation(location), DM_RESULT_SUCCESS);
    EXPECT_EQ(location, AUDIO_LOCATION_HANDSET);
    bool connected = false;
    EXPECT_EQ(command.isLineConnected(LINE_TYPE_MOBILE, connected), DM_RESULT_SUCCESS);
    EXPECT_TRUE(connected);
    bool held = true;
    EXPECT_EQ(command.getHoldState(LINE_TYPE_VOIP, held), DM_RESULT_SUCCESS);   // value 5: neither
    EXPECT_FALSE(held);
    EXPECT_EQ(command.getHoldState(LINE_TYPE_PSTN, held), DM_RESULT_SUCCESS);   // button set
    EXPECT_TRUE(held);

    // Values out of range.
    node().setFeatureReport({kValuesFeature, 3, 0, 6, 0, 0, 0, 0, 0});
    EXPECT_EQ(command.getBatteryLevel(level), DM_RESULT_SUCCESS);
    EXPECT_EQ(level, BATTERY_LEVEL_HIGH);
    EXPECT_EQ(command.getAudioLinkState(link), DM_RESULT_FAIL);
    EXPECT_EQ(link, AUDIO_LINK_STATE_IDLE);
    EXPECT_FALSE(command.getAudioEnabled());
}

// ---- The same operation by usage and by packet ---------------------------------------------------

TEST_F(Hid2CommandTest, BatteryLevelGoesByUsageWhenTheDeviceHasIt)
{
    BaseHostCommand2& command = attachFull();
    node().setFeatureReport({kValuesFeature, 2, 0, 0, 0, 0, 0, 0, 0});
    m_sim->clearRequests();
    eBatteryLevel level = BATTERY_LEVEL_EMPTY;
    EXPECT_EQ(command.getBatteryLevel(level), DM_RESULT_SUCCESS);
    EXPECT_EQ(level, BATTERY_LEVEL_MEDIUM);
    EXPECT_TRUE(m_sim->requests(SimKind::Setting).empty());
    EXPECT_TRUE(command.isSupported(FEATURE_TYPE_BATTERY_LEVEL));
}

TEST_F(Hid2CommandTest, BatteryLevelGoesByPacketWithoutTheUsage)
{
    emu::SimHid2Spec spec;
    spec.root.settings = {0x0A1A};
    BaseHostCommand2& command = attach(spec);
    m_sim->setSetting(0x0A1A, {SimElement::u8(3), SimElement::u8(4), SimElement::boolean(false), SimElement::u16(600),
                                 SimElement::boolean(false)});
    eBatteryLevel level = BATTERY_LEVEL_FULL;
    eBatteryLevel direct = BATTERY_LEVEL_FULL;
    const DMResult viaSession = command.getQVSettings().getBatteryLevel(direct);
    // The command object answers exactly what the packet session answers.
    EXPECT_EQ(command.getBatteryLevel(level), viaSession);
    if (viaSession == DM_RESULT_SUCCESS) {
        EXPECT_EQ(level, direct);
    }
    EXPECT_TRUE(command.isSupported(FEATURE_TYPE_BATTERY_LEVEL));   // listed in the metadata

    emu::SimHid2Spec unlisted;
    unlisted.root.settings = {0x0A00};
    m_device->Release();
    m_device = nullptr;
    BaseHostCommand2& other = attach(unlisted);
    EXPECT_FALSE(other.isSupported(FEATURE_TYPE_BATTERY_LEVEL));
}

// ---- Packet fragments ------------------------------------------------------------------------------

TEST_F(Hid2CommandTest, PacketFragmentsCarryIndexCountAndZeroPadding)
{
    BaseHostCommand2& command = attach();
    const size_t chunk = kReportLength - 3;
    std::vector<uint8_t> packet(chunk + 1);
    for (size_t i = 0; i < packet.size(); ++i)
        packet[i] = static_cast<uint8_t>(i + 1);

    node().clearOutputReports();
    ASSERT_EQ(command.setData(QV_DATA_SEND, packet.data(), static_cast<int32_t>(chunk)), DM_RESULT_SUCCESS);
    auto written = outputs(kPacketId);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0][1], 1);
    EXPECT_EQ(written[0][2], 1);
    EXPECT_EQ(written[0][3 + chunk - 1], packet[chunk - 1]);

    node().clearOutputReports();
    ASSERT_EQ(command.setData(QV_DATA_SEND, packet.data(), static_cast<int32_t>(chunk + 1)), DM_RESULT_SUCCESS);
    written = outputs(kPacketId);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1][1], 2);
    EXPECT_EQ(written[1][2], 2);
    EXPECT_EQ(written[1][3], packet[chunk]);
    for (size_t i = 4; i < written[1].size(); ++i)
        EXPECT_EQ(written[1][i], 0) << "byte " << i;

    // Refused with nothing written: more than 255 fragments, null data, negative length.
    node().clearOutputReports();
    std::vector<uint8_t> huge(255 * chunk + 1, 0x55);
    EXPECT_NE(command.setData(QV_DATA_SEND, huge.data(), static_cast<int32_t>(huge.size())), DM_RESULT_SUCCESS);
    EXPECT_EQ(command.setData(QV_DATA_SEND, nullptr, 4), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command.setData(QV_DATA_SEND, packet.data(), -1), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_TRUE(outputs(kPacketId).empty());
}

TEST_F(Hid2CommandTest, RawDataFramings)
{
    BaseHostCommand2& command = attachFull();
    std::vector<uint8_t> data(kReportLength, 0xAB);

    node().clearOutputReports();
    EXPECT_EQ(command.setData(9, data.data(), static_cast<int32_t>(kReportLength)), DM_RESULT_BUFFER_TOO_SMALL);
    ASSERT_EQ(command.setData(9, data.data(), static_cast<int32_t>(kReportLength - 1)), DM_RESULT_SUCCESS);
    auto pipe = outputs(kPipe);
    ASSERT_EQ(pipe.size(), 1u);
    ASSERT_EQ(pipe[0].size(), kReportLength);
    EXPECT_EQ(pipe[0][kReportLength - 1], 0xAB);

    node().clearOutputReports();
    const uint8_t password[] = {'p', 'w'};
    ASSERT_EQ(command.setData(1, password, 2), DM_RESULT_SUCCESS);
    pipe = outputs(kPipe);
    ASSERT_EQ(pipe.size(), 1u);
    EXPECT_EQ((std::vector<uint8_t>(pipe[0].begin(), pipe[0].begin() + 5)),
              (std::vector<uint8_t>{kPipe, 0x10, 2, 'p', 'w'}));
    EXPECT_EQ(command.setData(1, data.data(), static_cast<int32_t>(kReportLength - 2)), DM_RESULT_FAIL);

    const uint8_t noRead[] = {1, 0};
    EXPECT_EQ(command.setData(4, noRead, 2), DM_RESULT_SUCCESS);
    EXPECT_EQ(command.setData(4, noRead, 1), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command.setData(3, data.data(), static_cast<int32_t>(kReportLength + 1)), DM_RESULT_FAIL);
    EXPECT_EQ(command.setData(5, data.data(), 1), DM_RESULT_FAIL);
    EXPECT_EQ(command.setData(8, data.data(), 17), DM_RESULT_FAIL);
    EXPECT_EQ(command.getData(2), DM_RESULT_SUCCESS);
    EXPECT_EQ(command.getData(1), DM_RESULT_FAIL);
}

TEST_F(Hid2CommandTest, PasswordNeedsThePipeReport)
{
    BaseHostCommand2& command = attach();
    node().clearOutputReports();
    const uint8_t password[] = {'p'};
    EXPECT_EQ(command.setData(1, password, 1), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command.setData(9, password, 1), DM_RESULT_BUFFER_TOO_SMALL);
    for (const auto& report : node().outputReports())
        EXPECT_EQ(report[0], kPacketId);
}

// ---- Registration ---------------------------------------------------------------------------------

TEST_F(Hid2CommandTest, RegistrationSignsOnAndOff)
{
    BaseHostCommand2& command = attachFull();
    node().clearOutputReports();
    EXPECT_EQ(command.setRegistration(3), DM_RESULT_FAIL);
    EXPECT_FALSE(command.isExclusive());
    EXPECT_EQ(command.setRegistration(REGISTRATION_EXSIGN), DM_RESULT_SUCCESS);
    EXPECT_FALSE(command.isExclusive());
    EXPECT_EQ(command.setRegistration(REGISTRATION_EXSIGNCM), DM_RESULT_SUCCESS);
    EXPECT_TRUE(command.isExclusive());
    auto values = outputs(kValuesOut);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back()[valueByte(0x8F)], 1);
    // The sign-on asks for the version report: a pulse of 0xF2 (bit 5).
    auto buttons = outputs(kButtonsOut);
    ASSERT_GE(buttons.size(), 2u);
    EXPECT_EQ(buttons[buttons.size() - 2][1], 0x20);
    EXPECT_EQ(buttons.back()[1], 0x00);

    node().clearOutputReports();
    EXPECT_EQ(command.setRegistration(REGISTRATION_SIGNOFF), DM_RESULT_SUCCESS);
    values = outputs(kValuesOut);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0][valueByte(0x8F)], 0xFF);
    // Without writers a button answers success and writes nothing until the next sign-on.
    EXPECT_EQ(command.setRing(true), DM_RESULT_SUCCESS);
    EXPECT_TRUE(outputs(kButtonsOut).empty());
    EXPECT_EQ(command.setRegistration(REGISTRATION_SIGNON), DM_RESULT_SUCCESS);
    EXPECT_EQ(command.setRing(true), DM_RESULT_SUCCESS);
    EXPECT_FALSE(outputs(kButtonsOut).empty());
}

TEST_F(Hid2CommandTest, RegistrationWithoutTheSignOnUsage)
{
    BaseHostCommand2& command = attach();
    EXPECT_EQ(command.setRegistration(REGISTRATION_SIGNON), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command.setRegistration(REGISTRATION_DETACH), DM_RESULT_NOT_SUPPORTED);
}

// ---- Versions ------------------------------------------------------------------------------------

TEST_F(Hid2CommandTest, VersionsOfEachKind)
{
    emu::SimHid2Spec spec;   // corded: no wireless usages
    spec.device.release = 0x0A2F;
    BaseHostCommand2& corded = attach(spec);

    wchar_t text[16];
    EXPECT_EQ(corded.getVersion(VERSION_TYPE_USB, text, 5), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"A2F");
    EXPECT_EQ(corded.getVersion(VERSION_TYPE_USB, text, 3), DM_RESULT_FAIL);
    // A corded device answers its release number for the base even with a cached text.
    corded.setBaseVersion(L"9.9");
    EXPECT_EQ(corded.getVersion(VERSION_TYPE_BASE, text, 16), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"A2F");

    EXPECT_EQ(corded.getVersion(VERSION_TYPE_BLUETOOTH, text, 16), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"");
    corded.setBTFWVersion(L"1.2.3");
    EXPECT_EQ(corded.getVersion(VERSION_TYPE_BLUETOOTH, text, 6), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"1.2.3");
    EXPECT_EQ(corded.getVersion(VERSION_TYPE_BLUETOOTH, text, 5), DM_RESULT_BUFFER_TOO_SMALL);
    corded.setPICVersion(L"7");
    EXPECT_EQ(corded.getVersion(static_cast<eVersionType>(6), text, 16), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"7");
    EXPECT_EQ(corded.getVersion(static_cast<eVersionType>(7), text, 16), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"");
    EXPECT_EQ(corded.getVersion(static_cast<eVersionType>(8), text, 16), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(corded.getVersion(VERSION_TYPE_USB, nullptr, 16), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(corded.getVersion(VERSION_TYPE_USB, text, 0x80000000u), DM_RESULT_ILLEGAL_ARGUMENT);
    // No text fits a capacity of 0, not even the empty one; an unknown kind stays unknown.
    const std::pair<int, DMResult> noRoom[] = {
        {VERSION_TYPE_USB, DM_RESULT_BUFFER_TOO_SMALL},
        {VERSION_TYPE_BASE, DM_RESULT_BUFFER_TOO_SMALL},
        {7, DM_RESULT_BUFFER_TOO_SMALL},
        {8, DM_RESULT_NOT_SUPPORTED},
    };
    for (const auto& [kind, expected] : noRoom) {
        text[0] = L'#';
        EXPECT_EQ(corded.getVersion(static_cast<eVersionType>(kind), text, 0), expected) << "kind " << kind;
        EXPECT_EQ(text[0], L'#') << "kind " << kind;
    }

    uint32_t length = 3;
    EXPECT_EQ(corded.getBaseVersion(text, &length), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(length, 3u);
    length = 4;
    EXPECT_EQ(corded.getBaseVersion(text, &length), DM_RESULT_SUCCESS);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::wstring(text), L"9.9");
}

// ---- The tuning exchange ---------------------------------------------------------------------------

// A command object whose DSP tuning replies come from the test, on the simulator's device.
class ScriptedTuning : public BaseHostCommand2 {
public:
    using Script = std::function<DMResult(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply)>;
    ScriptedTuning(IDevice* device, Script script)
        : BaseHostCommand2(device, boost::shared_ptr<QVAddress>()), m_script(std::move(script))
    {
    }

    DMResult setDspTuningCommand(const uint8_t* payload, uint32_t length, uint8_t* reply, uint32_t* replyLength,
                                 int32_t) override
    {
        forgetTuningVersion(payload, length);
        const std::vector<uint8_t> request(payload, payload + length);
        requests.push_back(request);
        std::vector<uint8_t> answer;
        const DMResult result = m_script(request, answer);
        if (result != DM_RESULT_SUCCESS)
            return result;
        if (answer.size() > *replyLength)
            return DM_RESULT_BUFFER_TOO_SMALL;
        std::memcpy(reply, answer.data(), answer.size());
        *replyLength = static_cast<uint32_t>(answer.size());
        return DM_RESULT_SUCCESS;
    }

    std::vector<std::vector<uint8_t>> requests;

private:
    Script m_script;
};

// Answers the open, the entry count and each entry as a device with these entry versions.
ScriptedTuning::Script tuningDevice(std::vector<uint16_t> versions, std::function<void()> duringEntry = nullptr)
{
    return [versions, duringEntry](const std::vector<uint8_t>& request, std::vector<uint8_t>& reply) {
        if (request.size() < 2)
            return DM_RESULT_FAIL;
        reply = {request[0], request[1]};
        if (request[0] == 11) {
            reply.push_back(static_cast<uint8_t>(versions.size() & 0xFF));
            reply.push_back(static_cast<uint8_t>(versions.size() >> 8));
        } else if (request[0] == 12) {
            if (duringEntry)
                duringEntry();
            const size_t index = request[2] + 256u * request[3];
            const uint16_t v = index < versions.size() ? versions[index] : 0;
            reply.resize(8, 0);
            reply.push_back(static_cast<uint8_t>(v & 0xFF));
            reply.push_back(static_cast<uint8_t>(v >> 8));
        }
        return DM_RESULT_SUCCESS;
    };
}

TEST_F(Hid2CommandTest, TuningVersionIsReadOnceAndAgainAfterTheFileChanges)
{
    attach();
    std::unique_ptr<ScriptedTuning> command;
    // A store from another thread while the exchange waits: the exchange must not hold
    // the version lock then (the reader thread would block on it).
    auto storeElsewhere = [&command] {
        auto done = std::async(std::launch::async, [&command] { command->setBaseVersion(L"2.0"); });
        EXPECT_EQ(done.wait_for(2s), std::future_status::ready);
    };
    command.reset(new ScriptedTuning(m_device, tuningDevice({1, 20, 3}, storeElsewhere)));

    wchar_t text[32];
    ASSERT_EQ(command->getVersion(VERSION_TYPE_TUNING, text, 32), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"1.20.3");
    ASSERT_EQ(command->requests.size(), 5u);
    EXPECT_EQ(command->requests[0], (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(command->requests[1], (std::vector<uint8_t>{11, 0}));
    EXPECT_EQ(command->requests[4], (std::vector<uint8_t>{12, 0, 2, 0, 1, 0}));

    ASSERT_EQ(command->getVersion(VERSION_TYPE_TUNING, text, 32), DM_RESULT_SUCCESS);
    EXPECT_EQ(command->requests.size(), 5u);   // from the cache

    const uint8_t changeFile[] = {13, 0, 0};
    uint8_t reply[8];
    uint32_t replyLength = sizeof(reply);
    command->setDspTuningCommand(changeFile, sizeof(changeFile), reply, &replyLength, 400);
    const uint8_t oneByte[] = {13};
    command->setDspTuningCommand(oneByte, 1, reply, &replyLength, 400);
    const size_t before = command->requests.size();
    ASSERT_EQ(command->getVersion(VERSION_TYPE_TUNING, text, 32), DM_RESULT_SUCCESS);
    EXPECT_EQ(command->requests.size(), before + 5);
}

TEST_F(Hid2CommandTest, TuningExchangeFailures)
{
    attach();
    struct Case {
        const char* name;
        ScriptedTuning::Script script;
        DMResult expected;
        size_t requestsAtMost;
        std::wstring text;
    };
    auto countReply = [](std::vector<uint8_t> countBytes) {
        return [countBytes](const std::vector<uint8_t>& request, std::vector<uint8_t>& reply) {
            reply = {request[0], request[1]};
            if (request[0] == 11)
                reply.insert(reply.end(), countBytes.begin(), countBytes.end());
            return DM_RESULT_SUCCESS;
        };
    };
    const Case cases[] = {
        {"directory not initialised", countReply({0xFF, 0xFF}), DM_RESULT_FAIL, 2, L""},
        {"no entries", countReply({0, 0}), DM_RESULT_FAIL, 2, L""},
        {"count reply too short", countReply({3}), DM_RESULT_FAIL, 2, L""},
        {"open not answered", [](const std::vector<uint8_t>&, std::vector<uint8_t>&) { return DM_RESULT_FAIL; },
         DM_RESULT_FAIL, 1, L""},
        {"short entry reply is skipped",
         [](const std::vector<uint8_t>& request, std::vector<uint8_t>& reply) {
             reply = {request[0], request[1]};
             if (request[0] == 11)
                 reply.insert(reply.end(), {2, 0});
             if (request[0] == 12 && request[2] == 1)
                 reply.insert(reply.end(), {0, 0, 0, 0, 0, 0, 7, 0});
             return DM_RESULT_SUCCESS;
         },
         DM_RESULT_SUCCESS, 4, L"7"},
        {"a time-out ends the walk",
         [](const std::vector<uint8_t>& request, std::vector<uint8_t>& reply) {
             reply = {request[0], request[1]};
             if (request[0] == 11)
                 reply.insert(reply.end(), {50, 0});
             if (request[0] == 12) {
                 if (request[2] == 1)
                     return DM_RESULT_FAIL;
                 reply.insert(reply.end(), {0, 0, 0, 0, 0, 0, 4, 0});
             }
             return DM_RESULT_SUCCESS;
         },
         DM_RESULT_SUCCESS, 4, L"4"},
        {"a huge count is bounded", countReply({0xFE, 0xFF}), DM_RESULT_FAIL,
         2 + BaseHostCommand2::MAX_TUNING_ENTRIES, L""},
    };
    for (const Case& c : cases) {
        ScriptedTuning command(m_device, c.script);
        std::wstring text = L"stale";
        EXPECT_EQ(command.getTuningFileVersion(text), c.expected) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_LE(command.requests.size(), c.requestsAtMost) << c.name;
    }
}

// ---- Call control by packet -------------------------------------------------------------------------

TEST_F(Hid2CommandTest, PhoneAdapterCallControlSendsItsCommands)
{
    BaseHostCommand2& command = attach();
    m_sim->clearRequests();
    EXPECT_EQ(command.callAnswer(), DM_RESULT_SUCCESS);
    EXPECT_EQ(command.callEnd(), DM_RESULT_SUCCESS);
    EXPECT_EQ(command.Redial(), DM_RESULT_SUCCESS);
    EXPECT_EQ(command.MakeCall(L"5551234", 7), DM_RESULT_SUCCESS);
    const auto commands = m_sim->requests(SimKind::Command);
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].id, 0x0E04);
    EXPECT_EQ(commands[1].id, 0x0E06);
    EXPECT_EQ(commands[2].id, 0x0E0E);
    EXPECT_EQ(commands[3].id, 0x0E0C);
    EXPECT_TRUE(commands[0].args.empty());
    const auto number = commands[3].argsAs({emu::SimType::String});
    ASSERT_TRUE(number.has_value());
    EXPECT_EQ(*number, (emu::SimElements{SimElement::string("5551234")}));

    // Refused before anything is sent.
    m_sim->clearRequests();
    EXPECT_EQ(command.MakeCall(nullptr, 3), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command.MakeCall(L"12", 5), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command.MakeCall(L"12", -1), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command.MakeCall(L"12", 0), DM_RESULT_ILLEGAL_ARGUMENT);
    // A character that cannot travel as one ASCII character is refused, whatever the
    // process locale would make of it.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8"}) {
        if (std::setlocale(LC_ALL, locale) == nullptr)
            continue;
        EXPECT_EQ(command.MakeCall(L"12\u00e934", 5), DM_RESULT_ILLEGAL_ARGUMENT) << locale;
        EXPECT_EQ(command.MakeCall(L"555\u20ac", 4), DM_RESULT_ILLEGAL_ARGUMENT) << locale;
    }
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_TRUE(m_sim->requests(SimKind::Command).empty());
    EXPECT_EQ(command.requestCallerId(), DM_RESULT_NOT_SUPPORTED);
}

TEST_F(Hid2CommandTest, CallControlReportsRefusalAndSilence)
{
    QVDeviceSettings::setDefaultTimeouts(fastTimeouts(150ms));
    emu::SimHid2Spec spec;
    spec.root.commands = {0x0E04, 0x0E06};
    BaseHostCommand2& command = attach(spec);
    EXPECT_EQ(command.Redial(), DM_RESULT_NOT_SUPPORTED);   // not in the metadata
    m_sim->fault(SimKind::Command, 0x0E06, {emu::SimFault::Silent});
    EXPECT_EQ(command.callEnd(), DM_RESULT_FAIL);
    m_sim->fault(SimKind::Command, 0x0E04, {emu::SimFault::Exception});
    EXPECT_EQ(command.callAnswer(), DM_RESULT_FAIL);
}

// ---- Internal state ---------------------------------------------------------------------------------

TEST_F(Hid2CommandTest, DialedKeyAndCallerIdAreHandedOutSafely)
{
    BaseHostCommand2& command = attach();
    uint32_t key = 0;
    EXPECT_EQ(command.retrieveDialedKey(key), DM_RESULT_SUCCESS);
    EXPECT_EQ(key, 255u);
    command.cacheDialedKey(7);
    command.retrieveDialedKey(key);
    EXPECT_EQ(key, 7u);
    command.retrieveDialedKey(key);
    EXPECT_EQ(key, 255u);

    EXPECT_EQ(std::wstring(command.getCallerId()), L"");
    command.setCallerId(L"Alice");
    const wchar_t* seen = command.getCallerId();
    std::thread([&command] { command.setCallerId(L"Somebody with a much longer name"); }).join();
    command.setCallerId(nullptr);
    EXPECT_EQ(std::wstring(seen), L"Alice");   // a text handed out is kept
    EXPECT_EQ(std::wstring(command.getCallerId()), L"Somebody with a much longer name");

    uint8_t serial[16];
    EXPECT_EQ(command.getSerialNumber(DEVICE_TYPE_BASE, nullptr, 16), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command.getSerialNumber(DEVICE_TYPE_BASE, serial, -1), DM_RESULT_ILLEGAL_ARGUMENT);
}

TEST_F(Hid2CommandTest, CallerIdIsNoOtherObjectsToFree)
{
    BaseHostCommand2& command = attach();
    // A second command object on the same node: its reads must never free the first's text.
    BaseHostCommand2 other(m_device, boost::shared_ptr<QVAddress>());
    // Texts long enough to live on the heap, the second longer than the first.
    const std::wstring alice = L"Alice, calling from a number that does not fit inline";
    const std::wstring bob = L"Bob, whose caller id is longer still than the first one to be read";
    command.setCallerId(alice.c_str());
    other.setCallerId(bob.c_str());

    const wchar_t* first = command.getCallerId();
    EXPECT_EQ(command.getCallerId(), first);   // asking again without a change
    EXPECT_EQ(std::wstring(other.getCallerId()), bob);
    command.setCallerId(alice.c_str());         // the same text is no change
    EXPECT_EQ(std::wstring(first), alice);

    const wchar_t* fromOtherThread = nullptr;
    std::thread([&] { fromOtherThread = command.getCallerId(); }).join();
    EXPECT_EQ(fromOtherThread, first);
    command.setCallerId(L"Carol");
    EXPECT_EQ(std::wstring(command.getCallerId()), L"Carol");
    EXPECT_EQ(std::wstring(other.getCallerId()), bob);
}

// The report thread stores caller ids whenever they come, so a text once handed out stays
// readable for the object's whole life: two and three later changes, made on another
// thread while the application holds the first text and reads the current one.
TEST_F(Hid2CommandTest, HandedOutCallerIdOutlivesEveryLaterChange)
{
    BaseHostCommand2& command = attach();
    struct Case {
        const char* name;
        std::vector<std::wstring> changes;
    };
    const std::wstring first = L"Alice, calling from a number that does not fit inline";
    const Case cases[] = {
        {"two changes", {L"Bob, whose caller id is longer still than the first one to be read", L"Carol, the third"}},
        {"three changes", {L"Dave, the second of three changes", L"Erin, the third of them", L"Frank, the last"}},
        {"three changes, the first again among them", {L"Grace, in between", first, L"Heidi, the last one"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        command.setCallerId(first.c_str());
        const wchar_t* held = command.getCallerId();
        std::atomic<bool> done{false};
        std::thread reportThread([&] {
            IHostCommandInternal& internal = command;
            for (const auto& text : c.changes)
                internal.setCallerId(text.c_str());
            done = true;
        });
        // The application reads what it holds and what is current while the changes land.
        volatile size_t characters = 0;
        while (!done.load())
            characters = characters + std::wcslen(held) + std::wcslen(command.getCallerId());
        reportThread.join();
        EXPECT_EQ(std::wstring(held), first);
        EXPECT_EQ(std::wstring(command.getCallerId()), c.changes.back());
        // A text seen before is the one stored before: one entry per distinct text.
        command.setCallerId(first.c_str());
        EXPECT_EQ(command.getCallerId(), held);
    }
}

// A device that sends ever new caller ids keeps only the most recent ones: a text handed
// out stays readable, and is the same entry again, while fewer newer ones came after it.
TEST_F(Hid2CommandTest, CallerIdsKeptAreBoundedToTheMostRecent)
{
    BaseHostCommand2& command = attach();
    const size_t kept = BaseHostCommand2::MAX_CALLER_IDS;
    auto caller = [](size_t i) { return L"Caller number " + std::to_wstring(i) + L", whose text lives on the heap"; };
    for (size_t i = 0; i < 4 * kept; ++i)
        command.setCallerId(caller(i).c_str());
    EXPECT_EQ(command.keptCallerIds(), kept);

    const std::wstring first = caller(0);
    command.setCallerId(first.c_str());
    const wchar_t* held = command.getCallerId();
    for (size_t i = 1; i < kept; ++i)
        command.setCallerId(caller(i).c_str());
    EXPECT_EQ(std::wstring(held), first);
    command.setCallerId(first.c_str());
    EXPECT_EQ(command.getCallerId(), held);
    EXPECT_EQ(command.keptCallerIds(), kept);
}

// Answers the tuning exchange as a device whose tuning file has one entry of `version`.
emu::SimHandler tuningFileOfOneEntry(uint8_t version)
{
    return [version](const emu::SimRequest& request) {
        const auto args = request.argsAs({emu::SimType::Bytes});
        if (!args || args->front().bytes.size() < 2)
            return emu::SimReply::exception();
        std::vector<uint8_t> reply = {args->front().bytes[0], args->front().bytes[1]};
        if (reply[0] == 11) {
            reply.insert(reply.end(), {1, 0});
        } else if (reply[0] == 12) {
            reply.resize(8, 0);
            reply.insert(reply.end(), {version, 0});
        }
        return emu::SimReply::success({SimElement::byteArray(reply)});
    };
}

// The tuning command belongs to the root device: a headset behind a base sends it, and the
// exchange that reads the tuning file's version, to the base. Its other requests still go
// to the headset itself.
TEST_F(Hid2CommandTest, AConnectedHeadsetsTuningGoesToTheRootDevice)
{
    constexpr uint16_t kTuning = 0x0301, kAudioLimit = 0x0F0E;
    attach(emu::SimHid2Spec::base());
    m_sim->onRequest(SimKind::Command, kTuning, tuningFileOfOneEntry(7), 0);
    IDevice* headset = connectHeadset();
    ASSERT_NE(headset, nullptr);
    m_sim->onRequest(SimKind::Command, kTuning, tuningFileOfOneEntry(9), 1);
    IHostCommand* command = nullptr;
    headset->getHostCommand(&command);
    auto* own = dynamic_cast<BaseHostCommand2*>(command);
    ASSERT_NE(own, nullptr);

    m_sim->clearRequests();
    wchar_t text[16] = {};
    EXPECT_EQ(own->getVersion(VERSION_TYPE_TUNING, text, 16), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"7");
    EXPECT_EQ(m_sim->requests(SimKind::Command, kTuning, 0u).size(), 3u);

    const uint8_t payload[] = {5, 0, 42};
    uint8_t reply[8] = {};
    uint32_t replyLength = sizeof(reply);
    EXPECT_EQ(own->setDspTuningCommand(payload, sizeof(payload), reply, &replyLength, 2000), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::vector<uint8_t>(reply, reply + replyLength), (std::vector<uint8_t>{5, 0}));
    EXPECT_EQ(m_sim->requests(SimKind::Command, kTuning, 0u).size(), 4u);
    EXPECT_TRUE(m_sim->requests(SimKind::Command, kTuning, 1u).empty());

    eAudioLimit limit{};
    EXPECT_EQ(own->getAudioLimit(limit), DM_RESULT_SUCCESS);
    EXPECT_EQ(m_sim->requests(SimKind::Setting, kAudioLimit, 1u).size(), 1u);
    EXPECT_TRUE(m_sim->requests(SimKind::Setting, kAudioLimit, 0u).empty());
    headset->Release();
}

// One root session has one tuning version: a change of the tuning file sent through the
// base's object or the headset's renews the answer both objects give.
TEST_F(Hid2CommandTest, ATuningChangeThroughEitherObjectRenewsBothAnswers)
{
    constexpr uint16_t kTuning = 0x0301;
    BaseHostCommand2& base = attach(emu::SimHid2Spec::base());
    m_sim->onRequest(SimKind::Command, kTuning, tuningFileOfOneEntry(7), 0);
    IDevice* headset = connectHeadset();
    ASSERT_NE(headset, nullptr);
    IHostCommand* command = nullptr;
    headset->getHostCommand(&command);
    auto* own = dynamic_cast<BaseHostCommand2*>(command);
    ASSERT_NE(own, nullptr);
    auto versionOf = [](BaseHostCommand2& object) {
        wchar_t text[16] = {};
        return object.getVersion(VERSION_TYPE_TUNING, text, 16) == DM_RESULT_SUCCESS ? std::wstring(text) : L"?";
    };
    EXPECT_EQ(versionOf(*own), L"7");
    m_sim->clearRequests();
    EXPECT_EQ(versionOf(base), L"7");
    EXPECT_TRUE(m_sim->requests(SimKind::Command, kTuning).empty()) << "the answer is read once per root session";

    struct Change {
        const char* through;
        BaseHostCommand2* object;
        uint8_t version;
    };
    const Change changes[] = {{"the base's object", &base, 8}, {"the headset's object", own, 9}};
    for (const Change& change : changes) {
        m_sim->onRequest(SimKind::Command, kTuning, tuningFileOfOneEntry(change.version), 0);
        const uint8_t newFile[] = {9, 0, 1};
        uint8_t reply[8] = {};
        uint32_t replyLength = sizeof(reply);
        ASSERT_EQ(change.object->setDspTuningCommand(newFile, sizeof(newFile), reply, &replyLength, 2000),
                  DM_RESULT_SUCCESS) << change.through;
        const std::wstring expected = std::to_wstring(change.version);
        EXPECT_EQ(versionOf(*own), expected) << change.through;
        EXPECT_EQ(versionOf(base), expected) << change.through;
    }
    headset->Release();
}

// ---- Feature support ---------------------------------------------------------------------------------

TEST_F(Hid2CommandTest, FeatureSupportTable)
{
    BaseHostCommand2& command = attachFull();
    node().setFeatureReport({kValuesFeature, 0, 0, 0, 0, 0x0A, 0, 0, 0});   // mask 0xA1 = 0x0A
    struct Case {
        int feature;
        bool supported;
    };
    const Case cases[] = {
        {FEATURE_TYPE_ANTI_STARTLE, false}, {FEATURE_TYPE_G616, true},
        {FEATURE_TYPE_AUDIO_LIMITING, false}, {FEATURE_TYPE_TWA_PERIOD, true},
        {FEATURE_TYPE_DFU, true}, {FEATURE_TYPE_CORDED, false},   // wireless
        {FEATURE_TYPE_BATTERY_LEVEL, true}, {FEATURE_TYPE_HEADSET_CONFERENCE_MODE, false},
        {FEATURE_TYPE_DONGLE, false}, {FEATURE_TYPE_MAKE_CALL, false},
        {FEATURE_TYPE_WEARABLE, false}, {FEATURE_TYPE_MULTIPLE_INTERFACE_SUPPORT, true},   // 0x54 and 0x50
        {FEATURE_TYPE_BT_DFU, false}, {FEATURE_TYPE_BT_HEADSET, false},
        {FEATURE_TYPE_DISPLAY_DEVICE, false}, {19, true}, {20, false}, {0, false}, {99, false},
    };
    m_sim->clearRequests();
    for (const Case& c : cases)
        EXPECT_EQ(command.isSupported(static_cast<eFeatureType>(c.feature)), c.supported) << c.feature;
    EXPECT_TRUE(m_sim->requests().empty());
    EXPECT_FALSE(command.isConstant(0x80));   // a packet device
}

TEST_F(Hid2CommandTest, SettingFeaturesFollowTheMetadataWithoutTheMask)
{
    emu::SimHid2Spec spec;
    spec.root.settings = {0x0F0A, 0x0F10, 0x0206};
    BaseHostCommand2& command = attach(spec);
    EXPECT_TRUE(command.isSupported(FEATURE_TYPE_ANTI_STARTLE));
    EXPECT_FALSE(command.isSupported(FEATURE_TYPE_G616));
    EXPECT_FALSE(command.isSupported(FEATURE_TYPE_AUDIO_LIMITING));
    EXPECT_TRUE(command.isSupported(FEATURE_TYPE_TWA_PERIOD));
    EXPECT_TRUE(command.isSupported(FEATURE_TYPE_AUTO_ANSWER));
    EXPECT_TRUE(command.isSupported(FEATURE_TYPE_CORDED));
    EXPECT_FALSE(command.isSupported(FEATURE_TYPE_MULTIPLE_INTERFACE_SUPPORT));
}

}  // namespace
