// HID-2.0 extended settings, extended information and packet-only operations against the
// simulated headset: the usage encodings (a descriptor that carries the usages), the same
// operations by packet (the default descriptor, without them), the mute alert's codes and
// the refusals that send nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DeviceManager/IDeviceManager.h"
#include "emu/DescriptorBuilder.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "hid2/BaseHostCommand2.h"
#include "hid2/command_fixture.h"
#include "packet/QVDeviceSettings.h"

using namespace std::chrono_literals;
using KRVDeviceManager::BaseHostCommand2;
using emu::SimElement;
using emu::SimFault;
using emu::SimKind;
using emu::SimType;

namespace {

constexpr uint8_t kInputTag = 8;
constexpr uint8_t kOutputTag = 9;
constexpr uint8_t kFeatureTag = 11;
constexpr uint8_t kPacketId = 7;
constexpr uint8_t kValuesOut = 4;
constexpr uint8_t kValuesFeature = 5;
constexpr uint8_t kButtonsFeature = 6;

const std::vector<uint16_t> kOutUsages = {0x4E, 0x69, 0x4F, 0x53, 0x5E, 0x57, 0x5F};
const std::vector<uint16_t> kFeatureValues = {0xAF, 0x4F, 0x53, 0x5E, 0x7D};
// Bits 0 to 2 of the feature button report.
const std::vector<uint16_t> kFeatureButtons = {0x69, 0x57, 0x5F};

std::vector<uint8_t> extendedDescriptor()
{
    emu::DescriptorBuilder b;
    b.usagePage(0xFFA2).usage(0x01).collection(emu::kApplication);
    b.reportId(1).buttons(kInputTag, {0x8F});
    b.reportId(kPacketId).byteArray(kInputTag, 0xBE, 63).byteArray(kOutputTag, 0xBE, 63);
    b.reportId(kValuesOut);
    for (uint16_t usage : kOutUsages)
        b.value(kOutputTag, usage, 8);
    b.reportId(kValuesFeature);
    for (uint16_t usage : kFeatureValues)
        b.value(kFeatureTag, usage, 8);
    b.reportId(kButtonsFeature).buttons(kFeatureTag, {0x69, 0x57, 0x5F});
    b.endCollection();
    return b.build();
}

size_t indexOf(const std::vector<uint16_t>& usages, uint16_t usage)
{
    for (size_t i = 0; i < usages.size(); ++i) {
        if (usages[i] == usage)
            return i;
    }
    ADD_FAILURE() << "usage 0x" << std::hex << usage << " is not in the report";
    return 0;
}

class Hid2ExtendedTest : public hid2test::AttachedCommand<> {
protected:
    BaseHostCommand2& attach(bool withUsages)
    {
        emu::SimHid2Spec spec;
        if (withUsages)
            spec.device.descriptor = extendedDescriptor();
        return AttachedCommand::attach(spec);
    }

    void forget()
    {
        m_sim->flush();
        m_sim->clearRequests();
        m_sim->device().clearOutputReports();
    }

    // Nothing reached the device since the last forget().
    void expectNothingSent(const std::string& name)
    {
        m_sim->flush();
        EXPECT_TRUE(m_sim->requests().empty()) << name;
        EXPECT_TRUE(m_sim->device().outputReports().empty()) << name;
    }

    // The feature reports the device answers with: one byte per value usage, one bit per button.
    void setFeatures(const std::vector<uint8_t>& values, uint8_t buttons)
    {
        std::vector<uint8_t> report(1 + values.size(), kValuesFeature);
        std::copy(values.begin(), values.end(), report.begin() + 1);
        m_sim->device().setFeatureReport(report);
        m_sim->device().setFeatureReport({kButtonsFeature, buttons});
    }

    // The one command of this id since the last forget(), its arguments read as `types`.
    emu::SimElements commandArgs(uint16_t id, const emu::SimTypes& types)
    {
        m_sim->flush();
        const auto seen = m_sim->requests(SimKind::Command, id);
        EXPECT_EQ(seen.size(), 1u) << "commands 0x" << std::hex << id;
        if (seen.empty())
            return {};
        const auto args = seen.front().argsAs(types);
        EXPECT_TRUE(args.has_value()) << "arguments of 0x" << std::hex << id;
        return args ? *args : emu::SimElements{};
    }
};

// ---- By vendor usage ------------------------------------------------------------------------

TEST_F(Hid2ExtendedTest, SettersWriteTheirUsageEncodings)
{
    BaseHostCommand2& c = attach(true);
    struct Case {
        const char* name;
        std::function<DMResult(BaseHostCommand2&)> set;
        uint16_t usage;
        uint8_t written;
    };
    const Case cases[] = {
        {"mute tone 0", [](BaseHostCommand2& x) { return x.setMuteTone(eMuteTone(0)); }, 0x4E, 3},
        {"mute tone 1", [](BaseHostCommand2& x) { return x.setMuteTone(eMuteTone(1)); }, 0x4E, 2},
        {"mute tone 2", [](BaseHostCommand2& x) { return x.setMuteTone(eMuteTone(2)); }, 0x4E, 1},
        {"mute tone unknown", [](BaseHostCommand2& x) { return x.setMuteTone(eMuteTone(9)); }, 0x4E, 0},
        {"volume tone", [](BaseHostCommand2& x) { return x.setVolumeTone(eVolumeTone(2)); }, 0x69, 2},
        {"no reminder", [](BaseHostCommand2& x) { return x.setMuteReminderInterval(0); }, 0x4F, 31},
        {"reminder interval", [](BaseHostCommand2& x) { return x.setMuteReminderInterval(45); }, 0x4F, 45},
        {"expander", [](BaseHostCommand2& x) { return x.setMultiBandExpander(eMBEX(2)); }, 0x53, 2},
        {"DECT density", [](BaseHostCommand2& x) { return x.setDECTDensity(eDECTDensity(1)); }, 0x5E, 1},
        {"voice answer on", [](BaseHostCommand2& x) { return x.setAnswerIgnoreVoiceCommand(true); }, 0x57, 1},
        {"voice answer off", [](BaseHostCommand2& x) { return x.setAnswerIgnoreVoiceCommand(false); }, 0x57, 2},
        {"OLI on", [](BaseHostCommand2& x) { return x.setOLIFeature(true); }, 0x5F, 1},
        {"OLI off", [](BaseHostCommand2& x) { return x.setOLIFeature(false); }, 0x5F, 2},
    };
    for (const Case& k : cases) {
        forget();
        EXPECT_EQ(k.set(c), DM_RESULT_SUCCESS) << k.name;
        const auto written = m_sim->device().outputReports();
        ASSERT_EQ(written.size(), 1u) << k.name;
        ASSERT_EQ(written[0].size(), 1 + kOutUsages.size()) << k.name;
        EXPECT_EQ(written[0][0], kValuesOut) << k.name;
        EXPECT_EQ(written[0][1 + indexOf(kOutUsages, k.usage)], k.written) << k.name;
        m_sim->flush();
        EXPECT_TRUE(m_sim->requests().empty()) << k.name;
    }
}

// Runs a getter on a caller value that starts at `start`; answers the result and the value after.
using Reading = std::function<DMResult(BaseHostCommand2&, int64_t&)>;
template <typename T, typename Call>
Reading reading(T start, Call call)
{
    return [start, call](BaseHostCommand2& x, int64_t& value) {
        T t = start;
        const DMResult result = call(x, t);
        value = static_cast<int64_t>(t);
        return result;
    };
}
#define READ(Type, start, expr) reading<Type>(Type(start), [](BaseHostCommand2& x, Type& t) { return x.expr; })

TEST_F(Hid2ExtendedTest, GettersDecodeTheirFeatureUsages)
{
    BaseHostCommand2& c = attach(true);
    struct Case {
        const char* name;
        std::vector<uint8_t> values;   // 0xAF 0x4F 0x53 0x5E 0x7D
        uint8_t buttons;               // bits: 0x69 0x57 0x5F
        Reading get;
        DMResult result;
        int64_t value;
    };
    const Case cases[] = {
        {"mute tone 1", {1, 0, 0, 0, 0}, 0, READ(eMuteTone, 7, getMuteTone(t)), DM_RESULT_SUCCESS, 2},
        {"mute tone 2", {2, 0, 0, 0, 0}, 0, READ(eMuteTone, 7, getMuteTone(t)), DM_RESULT_SUCCESS, 1},
        {"mute tone 3", {3, 0, 0, 0, 0}, 0, READ(eMuteTone, 7, getMuteTone(t)), DM_RESULT_SUCCESS, 0},
        {"mute tone 0 is no tone", {0, 0, 0, 0, 0}, 0, READ(eMuteTone, 7, getMuteTone(t)), DM_RESULT_FAIL, 7},
        {"mute tone 4 is no tone", {4, 0, 0, 0, 0}, 0, READ(eMuteTone, 7, getMuteTone(t)), DM_RESULT_FAIL, 7},
        {"no reminder", {0, 31, 0, 0, 0}, 0, READ(uint16_t, 7, getMuteReminderInterval(t)), DM_RESULT_SUCCESS, 0},
        {"reminder interval", {0, 30, 0, 0, 0}, 0, READ(uint16_t, 7, getMuteReminderInterval(t)), DM_RESULT_SUCCESS, 30},
        {"expander", {0, 0, 3, 0, 0}, 0, READ(eMBEX, 7, getMultiBandExpander(t)), DM_RESULT_SUCCESS, 3},
        {"DECT density", {0, 0, 0, 2, 0}, 0, READ(eDECTDensity, 7, getDECTDensity(t)), DM_RESULT_SUCCESS, 2},
        {"model of the base", {0, 0, 0, 0, 0x42}, 0, READ(int32_t, 7, getModelID(DEVICE_TYPE_BASE, t)), DM_RESULT_SUCCESS, 0x42},
        {"volume tone pressed", {0, 0, 0, 0, 0}, 1, READ(eVolumeTone, 7, getVolumeTone(t)), DM_RESULT_SUCCESS, 1},
        {"volume tone released", {0, 0, 0, 0, 0}, 6, READ(eVolumeTone, 7, getVolumeTone(t)), DM_RESULT_SUCCESS, 2},
        {"voice answer pressed", {0, 0, 0, 0, 0}, 2, READ(bool, false, getAnswerIgnoreVoiceCommand(t)), DM_RESULT_SUCCESS, 1},
        {"voice answer released", {0, 0, 0, 0, 0}, 5, READ(bool, true, getAnswerIgnoreVoiceCommand(t)), DM_RESULT_SUCCESS, 0},
        {"OLI pressed", {0, 0, 0, 0, 0}, 4, READ(bool, false, getOLIFeature(t)), DM_RESULT_SUCCESS, 1},
        {"OLI released", {0, 0, 0, 0, 0}, 3, READ(bool, true, getOLIFeature(t)), DM_RESULT_SUCCESS, 0},
    };
    for (const Case& k : cases) {
        setFeatures(k.values, k.buttons);
        forget();
        int64_t value = -1;
        EXPECT_EQ(k.get(c, value), k.result) << k.name;
        EXPECT_EQ(value, k.value) << k.name;
        m_sim->flush();
        EXPECT_TRUE(m_sim->requests().empty()) << k.name;
    }

    // The headset's model is never the usage's: it comes from the packet session.
    m_sim->setSetting(0x0A13, {SimElement::u16(0x1234)});
    forget();
    int32_t model = 0;
    EXPECT_EQ(c.getModelID(DEVICE_TYPE_HEADSET, model), DM_RESULT_SUCCESS);
    EXPECT_EQ(model, 0x1234);
    m_sim->flush();
    EXPECT_EQ(m_sim->requests(SimKind::Setting, 0x0A13).size(), 1u);
}

// ---- By packet ---------------------------------------------------------------------------

// Without their usages the settings that have a packet form send it; those that live only
// on a usage answer not supported and send nothing.
TEST_F(Hid2ExtendedTest, WithoutUsagesSettingsGoByPacketOrNowhere)
{
    BaseHostCommand2& c = attach(false);
    m_sim->setSetting(0x040B, {SimElement::u8(2)});
    m_sim->setSetting(0x0403, {SimElement::u8(1)});
    m_sim->setSetting(0x040C, {SimElement::u8(5)});
    m_sim->setSetting(0x0409, {SimElement::u8(1)});
    m_sim->setSetting(0x0A13, {SimElement::u16(0x1234)});

    struct Read {
        const char* name;
        Reading get;
        uint16_t setting;
        int64_t value;
    };
    const Read reads[] = {
        {"mute tone", READ(eMuteTone, 7, getMuteTone(t)), 0x040B, 2},
        {"volume tone", READ(eVolumeTone, 7, getVolumeTone(t)), 0x0403, 1},
        {"voice answer", READ(bool, false, getAnswerIgnoreVoiceCommand(t)), 0x040C, 1},
        {"OLI", READ(bool, false, getOLIFeature(t)), 0x0409, 1},
        {"model of the base", READ(int32_t, 7, getModelID(DEVICE_TYPE_BASE, t)), 0x0A13, 0x1234},
        {"model of the headset", READ(int32_t, 7, getModelID(DEVICE_TYPE_HEADSET, t)), 0x0A13, 0x1234},
    };
    for (const Read& k : reads) {
        forget();
        int64_t value = -1;
        EXPECT_EQ(k.get(c, value), DM_RESULT_SUCCESS) << k.name;
        EXPECT_EQ(value, k.value) << k.name;
        m_sim->flush();
        EXPECT_EQ(m_sim->requests(SimKind::Setting, k.setting).size(), 1u) << k.name;
    }

    struct Write {
        const char* name;
        std::function<DMResult(BaseHostCommand2&)> set;
        uint16_t command;
        SimElement sent;
    };
    const Write writes[] = {
        {"mute tone", [](BaseHostCommand2& x) { return x.setMuteTone(eMuteTone(1)); }, 0x040B, SimElement::u8(1)},
        {"volume tone", [](BaseHostCommand2& x) { return x.setVolumeTone(eVolumeTone(2)); }, 0x0403, SimElement::u8(2)},
        {"voice answer", [](BaseHostCommand2& x) { return x.setAnswerIgnoreVoiceCommand(true); }, 0x040C, SimElement::u8(1)},
        {"OLI", [](BaseHostCommand2& x) { return x.setOLIFeature(false); }, 0x0409, SimElement::u8(0)},
    };
    for (const Write& k : writes) {
        forget();
        EXPECT_EQ(k.set(c), DM_RESULT_SUCCESS) << k.name;
        const auto args = commandArgs(k.command, {SimType::U8});
        if (!args.empty()) {
            EXPECT_EQ(args[0].number, k.sent.number) << k.name;
        }
    }

    struct UsageOnly {
        const char* name;
        std::function<DMResult(BaseHostCommand2&)> call;
    };
    const UsageOnly usageOnly[] = {
        {"set no reminder", [](BaseHostCommand2& x) { return x.setMuteReminderInterval(0); }},
        {"get interval", [](BaseHostCommand2& x) { uint16_t v = 0; return x.getMuteReminderInterval(v); }},
        {"set expander", [](BaseHostCommand2& x) { return x.setMultiBandExpander(eMBEX(1)); }},
        {"get expander", [](BaseHostCommand2& x) { eMBEX v{}; return x.getMultiBandExpander(v); }},
        {"set density", [](BaseHostCommand2& x) { return x.setDECTDensity(eDECTDensity(1)); }},
        {"get density", [](BaseHostCommand2& x) { eDECTDensity v{}; return x.getDECTDensity(v); }},
    };
    for (const UsageOnly& k : usageOnly) {
        forget();
        EXPECT_EQ(k.call(c), DM_RESULT_NOT_SUPPORTED) << k.name;
        expectNothingSent(k.name);
    }
}

// Every packet form reaches the session's own device with its own id.
TEST_F(Hid2ExtendedTest, PacketFormsSendTheirRequests)
{
    BaseHostCommand2& c = attach(false);
    struct Case {
        const char* name;
        std::function<DMResult(BaseHostCommand2&)> call;
        SimKind kind;
        uint16_t id;
    };
    using B = BaseHostCommand2;
    const Case cases[] = {
        {"mute tone type", [](B& x) { eMuteTone v{}; return x.getMuteToneType(v); }, SimKind::Setting, 0x0405},
        {"audio on doff", [](B& x) { return x.setActiveCallAudioOnDoff(1); }, SimKind::Command, 0x021B},
        {"sidetone", [](B& x) { int32_t v = 0; return x.getSidetoneVolume(v); }, SimKind::Setting, 0x0410},
        {"TWA reporting", [](B& x) { bool v = false; return x.getAALReportingEnable(1, v); }, SimKind::Setting, 0x0F07},
        {"incident reporting", [](B& x) { bool v = false; return x.getAALReportingEnable(2, v); }, SimKind::Setting, 0x0F01},
        {"dynamics reporting", [](B& x) { bool v = false; return x.getAALReportingEnable(3, v); }, SimKind::Setting, 0x0F0D},
        {"language", [](B& x) { return x.setLanguage(0x0409); }, SimKind::Command, 0x0E1A},
        {"caller name", [](B& x) { bool v = false; return x.getCallerNameAnnouncement(v); }, SimKind::Setting, 0x0804},
        {"mute-off prompt", [](B& x) { return x.setMuteOffVoicePrompt(true); }, SimKind::Command, 0x0407},
        {"prompt interval", [](B& x) { return x.setMutePromptInterval(30); }, SimKind::Command, 0x0A20},
        {"languages", [](B& x) { uint16_t l[4]; uint32_t n = 4; return x.getSupportedLanguages(l, &n); }, SimKind::Setting, 0x0E1B},
        {"wearing sensor", [](B& x) { return x.setWearingSensorEnabled(true); }, SimKind::Command, 0x0216},
        {"headset connected", [](B& x) { bool v = false; return x.getHeadsetConnectedState(v); }, SimKind::Setting, 0x0E09},
        {"HTop selector", [](B& x) { return x.setHTopSelector(eHTopSelectorType(1)); }, SimKind::Command, 0x0401},
        {"auto mute", [](B& x) { bool v = false; return x.getAutoMuteCall(v); }, SimKind::Setting, 0x021A},
        {"extended range", [](B& x) { return x.setExtendedRangeModeEnabled(true); }, SimKind::Command, 0x0F3A},
        {"vibrate on ring", [](B& x) { return x.setVibrateOnRing(true); }, SimKind::Command, 0x040D},
        {"vibrate on charge", [](B& x) { bool v = false; return x.getVibrateOnCharge(v); }, SimKind::Setting, 0x040E},
        {"ANC time-out", [](B& x) { return x.setANCTimeout(2); }, SimKind::Command, 0x040F},
        {"base serial", [](B& x) { uint8_t b[16]; uint32_t n = 16; return x.getProductSerialNumber(DEVICE_TYPE_BASE, b, &n); }, SimKind::Setting, 0x0A01},
        {"headset serial", [](B& x) { uint8_t b[16]; uint32_t n = 16; return x.getProductSerialNumber(DEVICE_TYPE_HEADSET, b, &n); }, SimKind::Setting, 0x0A17},
        {"headset serial write", [](B& x) { const uint8_t d[] = {1, 2}; return x.setProductSerialNumber(DEVICE_TYPE_HEADSET, d, 2); }, SimKind::Command, 0x0A17},
        {"base build code read", [](B& x) { uint8_t b[16]; uint32_t n = 16; return x.getProductBuildCode(DEVICE_TYPE_BASE, b, &n); }, SimKind::Setting, 0x0A03},
        {"base build code", [](B& x) { const uint8_t d[] = {1, 2}; return x.setProductBuildCode(DEVICE_TYPE_BASE, d, 2); }, SimKind::Command, 0x0A03},
        {"headset build code", [](B& x) { const uint8_t d[] = {1, 2}; return x.setProductBuildCode(DEVICE_TYPE_HEADSET, d, 2); }, SimKind::Command, 0x0A19},
        {"call status", [](B& x) { uint8_t v = 0; return x.getCallStatus(v); }, SimKind::Setting, 0x0E02},
        {"answer", [](B& x) { return x.answerCallByPacket(); }, SimKind::Command, 0x0E04},
        {"end", [](B& x) { return x.endCallByPacket(); }, SimKind::Command, 0x0E06},
        {"test interface", [](B& x) { return x.setTestInterface(true); }, SimKind::Command, 0x1000},
        {"event simulation", [](B& x) { return x.setIndirectEventSimulation(3, IndirectEventSimulationData{}); }, SimKind::Command, 0x1004},
        {"USB product ID", [](B& x) { uint16_t v = 0; return x.getUSBPID(v); }, SimKind::Setting, 0x0A02},
        {"GUID", [](B& x) { uint8_t b[16]; uint32_t n = 16; return x.getQuelmGUID(b, &n); }, SimKind::Setting, 0x0A1E},
        {"headset serial by id", [](B& x) { const uint8_t d[] = {1}; uint32_t n = 1; return x.setHeadsetQuelmSerialNumber(d, &n); }, SimKind::Command, 0x0A15},
        {"manufacturer", [](B& x) { wchar_t w[32]; return x.getManufacturer(w, 32); }, SimKind::Setting, 0x0A36},
        {"LED status", [](B& x) { std::vector<uint16_t> v; return x.getLedStatus(v); }, SimKind::Setting, 0x0E20},
        {"mobile line", [](B& x) { bool v = false; return x.isMobileSupported(v); }, SimKind::Setting, 0x0F00},
    };
    for (const Case& k : cases) {
        forget();
        EXPECT_EQ(k.call(c), DM_RESULT_SUCCESS) << k.name;
        m_sim->flush();
        const auto seen = m_sim->requests();
        ASSERT_EQ(seen.size(), 1u) << k.name;
        EXPECT_EQ(seen[0].kind, k.kind) << k.name;
        EXPECT_EQ(seen[0].id, k.id) << k.name;
        EXPECT_EQ(seen[0].port, 0u) << k.name;
    }

    // Values come back through the forwarding unchanged.
    m_sim->setSetting(0x0F3A, {SimElement::u8(2)});
    m_sim->setSetting(0x0E1A, {SimElement::u16(0x0409)});
    bool extended = true;
    EXPECT_EQ(c.getExtendedRangeModeEnabled(extended), DM_RESULT_SUCCESS);
    EXPECT_FALSE(extended);
    uint16_t language = 0;
    EXPECT_EQ(c.getLanguage(language), DM_RESULT_SUCCESS);
    EXPECT_EQ(language, 0x0409);
}

// ---- Mute alert ----------------------------------------------------------------------------

TEST_F(Hid2ExtendedTest, MuteAlertModesTravelAsTwoCodes)
{
    BaseHostCommand2& c = attach(false);
    struct Case {
        const char* name;
        int32_t mode;
        int productId;   // -1: the product ID cannot be read
        DMResult result;
        int first;       // -1: nothing sent
        int second;
    };
    const Case cases[] = {
        {"disabled", MUTE_ALERT_VALUE_DISABLED, 0xED40, DM_RESULT_SUCCESS, 0, 0},
        {"interval on an adapter", MUTE_ALERT_VALUE_TIME_INTERVAL_REMINDER, 0xED45, DM_RESULT_SUCCESS, 1, 0},
        {"visible", MUTE_ALERT_VALUE_VISIBLE_REMINDER, 0x0100, DM_RESULT_SUCCESS, 2, 1},
        {"audible", MUTE_ALERT_VALUE_AUDIBLE_REMINDER, 0xED4A, DM_RESULT_SUCCESS, 2, 2},
        {"audible, no product ID", MUTE_ALERT_VALUE_AUDIBLE_REMINDER, -1, DM_RESULT_SUCCESS, 2, 2},
        {"both", MUTE_ALERT_VALUE_VISIBLE_AND_AUDIBLE_REMINDER, 0xED3F, DM_RESULT_SUCCESS, 2, 0},
        {"audible, first adapter", MUTE_ALERT_VALUE_AUDIBLE_REMINDER, 0xED40, DM_RESULT_NOT_SUPPORTED, -1, 0},
        {"visible, last adapter", MUTE_ALERT_VALUE_VISIBLE_REMINDER, 0xED49, DM_RESULT_NOT_SUPPORTED, -1, 0},
        {"unknown mode", 5, 0x0100, DM_RESULT_ILLEGAL_ARGUMENT, -1, 0},
        {"negative mode", -1, 0x0100, DM_RESULT_ILLEGAL_ARGUMENT, -1, 0},
    };
    for (const Case& k : cases) {
        m_sim->clearFaults();
        if (k.productId < 0)
            m_sim->fault(SimKind::Setting, 0x0A02, {SimFault::Exception});
        else
            m_sim->setSetting(0x0A02, {SimElement::u16(static_cast<uint16_t>(k.productId))});
        forget();
        EXPECT_EQ(c.setMuteAlert(k.mode), k.result) << k.name;
        m_sim->flush();
        if (k.first < 0) {
            EXPECT_TRUE(m_sim->requests(SimKind::Command).empty()) << k.name;
            continue;
        }
        const auto args = commandArgs(0x040A, {SimType::U8, SimType::U8});
        ASSERT_EQ(args.size(), 2u) << k.name;
        EXPECT_EQ(args[0].number, static_cast<uint64_t>(k.first)) << k.name;
        EXPECT_EQ(args[1].number, static_cast<uint64_t>(k.second)) << k.name;
    }
    m_sim->clearFaults();

    struct Back {
        uint8_t first;
        uint8_t second;
        int32_t mode;
    };
    const Back backs[] = {{0, 2, 0}, {1, 1, 1}, {2, 1, 2}, {2, 2, 3}, {2, 0, 4}};
    for (const Back& k : backs) {
        m_sim->setSetting(0x040A, {SimElement::u8(k.first), SimElement::u8(k.second)});
        int32_t mode = -1;
        EXPECT_EQ(c.getMuteAlert(mode), DM_RESULT_SUCCESS) << int(k.first) << "," << int(k.second);
        EXPECT_EQ(mode, k.mode) << int(k.first) << "," << int(k.second);
    }
    // Codes the session cannot read: its failure comes back and nothing is stored.
    m_sim->setSetting(0x040A, {SimElement::u8(3), SimElement::u8(0)});
    int32_t mode = -1;
    EXPECT_EQ(c.getMuteAlert(mode), DM_RESULT_FAIL);
    EXPECT_EQ(mode, -1);
}

// ---- Refusals ------------------------------------------------------------------------------

TEST_F(Hid2ExtendedTest, RefusalsSendNothing)
{
    BaseHostCommand2& c = attach(true);
    struct Case {
        const char* name;
        std::function<DMResult(BaseHostCommand2&)> call;
        DMResult result;
    };
    using B = BaseHostCommand2;
    const auto other = static_cast<eDevice_Type>(3);
    const Case cases[] = {
        {"reporting kind 0", [](B& x) { bool v = false; return x.getAALReportingEnable(0, v); }, DM_RESULT_NOT_SUPPORTED},
        {"reporting kind 4", [](B& x) { bool v = false; return x.getAALReportingEnable(4, v); }, DM_RESULT_FAIL},
        {"serial of type 3", [other](B& x) { uint8_t b[8]; uint32_t n = 8; return x.getProductSerialNumber(other, b, &n); }, DM_RESULT_FAIL},
        {"set serial of type 3", [other](B& x) { const uint8_t d[] = {1}; return x.setProductSerialNumber(other, d, 1); }, DM_RESULT_FAIL},
        {"build code of type 3", [other](B& x) { uint8_t b[8]; uint32_t n = 8; return x.getProductBuildCode(other, b, &n); }, DM_RESULT_FAIL},
        {"set build code of type 3", [other](B& x) { const uint8_t d[] = {1}; return x.setProductBuildCode(other, d, 1); }, DM_RESULT_FAIL},
        {"mute reminder", [](B& x) { eMuteReminder v{}; return x.getMuteReminder(v); }, DM_RESULT_NOT_SUPPORTED},
        {"set mute reminder", [](B& x) { return x.setMuteReminder(eMuteReminder(1)); }, DM_RESULT_NOT_SUPPORTED},
        {"voice mute reminder", [](B& x) { eVoiceMuteReminder v{}; return x.getVoiceMuteReminder(v); }, DM_RESULT_NOT_SUPPORTED},
        {"set voice mute reminder", [](B& x) { return x.setVoiceMuteReminder(eVoiceMuteReminder(1)); }, DM_RESULT_NOT_SUPPORTED},
        {"adv 12", [](B& x) { return x.advExtReserved12(1); }, DM_RESULT_NOT_SUPPORTED},
        {"adv 13", [](B& x) { return x.advExtReserved13(1); }, DM_RESULT_NOT_SUPPORTED},
        {"dev 1", [](B& x) { return x.devExtReserved1(1, 2); }, DM_RESULT_NOT_SUPPORTED},
        {"dev 2", [](B& x) { return x.devExtReserved2(1); }, DM_RESULT_NOT_SUPPORTED},
        {"dev 3", [](B& x) { return x.devExtReserved3(1); }, DM_RESULT_NOT_SUPPORTED},
        {"dev 4", [](B& x) { return x.devExtReserved4(1); }, DM_RESULT_NOT_SUPPORTED},
        {"dev 5", [](B& x) { return x.devExtReserved5(1); }, DM_RESULT_NOT_SUPPORTED},
        {"dev 6", [](B& x) { return x.devExtReserved6(1); }, DM_RESULT_NOT_SUPPORTED},
        {"dev 7", [](B& x) { return x.devExtReserved7(1); }, DM_RESULT_NOT_SUPPORTED},
        {"dev 19", [](B& x) { bool v = false; return x.devExtReserved19(v); }, DM_RESULT_NOT_SUPPORTED},
        {"dev 20", [](B& x) { return x.devExtReserved20(true); }, DM_RESULT_NOT_SUPPORTED},
        {"dev 34", [](B& x) { return x.devExtReserved34(1, 2); }, DM_RESULT_NOT_SUPPORTED},
        {"dev 35", [](B& x) { return x.devExtReserved35(1, 2); }, DM_RESULT_NOT_SUPPORTED},
        {"dev 36", [](B& x) { return x.devExtReserved36(1, 2); }, DM_RESULT_NOT_SUPPORTED},
        {"dev 37", [](B& x) { return x.devExtReserved37(1, 2); }, DM_RESULT_NOT_SUPPORTED},
        {"own 1", [](B& x) { return x.ownReserved1(1, 2); }, DM_RESULT_NOT_SUPPORTED},
        {"own 2", [](B& x) { return x.ownReserved2(1, 2); }, DM_RESULT_NOT_SUPPORTED},
        {"own 3", [](B& x) { return x.ownReserved3(1); }, DM_RESULT_NOT_SUPPORTED},
        {"own 4", [](B& x) { return x.ownReserved4(1); }, DM_RESULT_NOT_SUPPORTED},
        {"own 5", [](B& x) { return x.ownReserved5(1, 2); }, DM_RESULT_NOT_SUPPORTED},
        {"own 6", [](B& x) { return x.ownReserved6(1, 2); }, DM_RESULT_NOT_SUPPORTED},
        {"own 7", [](B& x) { return x.ownReserved7(1); }, DM_RESULT_NOT_SUPPORTED},
        {"own 8", [](B& x) { return x.ownReserved8(1); }, DM_RESULT_NOT_SUPPORTED},
        {"own 9", [](B& x) { return x.ownReserved9(1); }, DM_RESULT_NOT_SUPPORTED},
        {"own 10", [](B& x) { return x.ownReserved10(1); }, DM_RESULT_NOT_SUPPORTED},
    };
    for (const Case& k : cases) {
        forget();
        EXPECT_EQ(k.call(c), k.result) << k.name;
        expectNothingSent(k.name);
    }

    // The model of another type stays 0 when its usage cannot be read.
    m_sim->device().clearFeatureReport(kValuesFeature);
    int32_t model = 7;
    EXPECT_NE(c.getModelID(other, model), DM_RESULT_SUCCESS);
    EXPECT_EQ(model, 0);
}

#undef READ

} // namespace
