// Registration, versions and capability tests of the HID-1.0 command object against
// the simulated headset: what sign-on and sign-off write, the version texts in their
// formats, the feature questions per product group, and the check of a dialled number.
#include <memory>

#include <gtest/gtest.h>

#include "Utility/DMUtility.h"
#include "hid1_test_support.h"

namespace {

using emu::Hid1Kind;
using hid1test::OpenedSim;
using KRVDeviceManager::BaseHostCommand;
using Buttons = std::vector<uint16_t>;

TEST(HostCommandRegistration, SignOnSetsBothButtonsInOneReportThenAsksForVersions)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    const emu::SimHid1Options& o = opened.sim.options();

    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_EXSIGNCM), DM_RESULT_SUCCESS);
    EXPECT_TRUE(opened.internal()->isExclusive());
    const auto reports = opened.sim.outputReports();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(opened.sim.outputButtonsSet(reports[0]), (Buttons{0x8D, 0x8F}));
    // The version report code on the report of output value 0xE7, then a pause.
    std::vector<uint8_t> version(opened.sim.reportLength(Hid1Kind::Output, o.outputValuesId), 0);
    version[0] = o.outputValuesId;
    version[1] = '4';
    EXPECT_EQ(reports[1], version);
    EXPECT_EQ(opened.pauses.load(), 1);
    EXPECT_EQ(opened.sim.outputButtonsSet(reports[2]), (Buttons{0x8D, 0x8F, 0xF2}));
    EXPECT_EQ(opened.sim.outputButtonsSet(reports[3]), (Buttons{0x8D, 0x8F}));
    EXPECT_TRUE(dmtest::eventually([&] { return opened.sim.versionRequestsAnswered() == 1u; }));

    // Sign-off clears both and drops the writers: output commands fail until sign-on.
    opened.sim.clearOutputReports();
    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_SIGNOFF), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.buttonWrites(), (std::vector<Buttons>{{}}));
    EXPECT_EQ(opened.command->setRing(true), DM_RESULT_FAIL);
    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_EXSIGN), DM_RESULT_SUCCESS);
    EXPECT_FALSE(opened.internal()->isExclusive());
    EXPECT_EQ(opened.command->setRing(true), DM_RESULT_SUCCESS);
}

TEST(HostCommandRegistration, OtherCodesAndDetach)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());

    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_EXSIGNCM), DM_RESULT_SUCCESS);
    opened.sim.clearOutputReports();
    EXPECT_EQ(opened.command->setRegistration(3), DM_RESULT_FAIL);
    EXPECT_FALSE(opened.internal()->isExclusive());   // 3 is stored: bit 0x8 clear
    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_CALLMANAGER | 0x40 | 0x1), DM_RESULT_FAIL);
    EXPECT_TRUE(opened.internal()->isExclusive());
    EXPECT_TRUE(opened.sim.outputReports().empty());

    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_DETACH), DM_RESULT_SUCCESS);
    EXPECT_TRUE(opened.sim.outputReports().empty());
    EXPECT_EQ(opened.command->setRing(true), DM_RESULT_FAIL);
    // Attach signs on without rebuilding the writers.
    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_ATTACH), DM_RESULT_FAIL);
    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_SIGNON), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_ATTACH), DM_RESULT_SUCCESS);
}

TEST(HostCommandRegistration, SignOnWithoutTheVersionUsageStillSucceeds)
{
    emu::SimHid1Options options;
    options.drop(Hid1Kind::Output, 0xE7);
    OpenedSim opened(options);
    ASSERT_TRUE(opened.open());
    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_SIGNON), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.buttonWrites().size(), 3u);
    EXPECT_TRUE(opened.sim.outputReportsWithId(options.outputValuesId).empty());
    EXPECT_EQ(opened.pauses.load(), 0);
}

TEST(HostCommandVersions, VersionRequestEmptiesTheCacheAndPulses)
{
    emu::SimHid1Options silent;
    silent.answerVersionRequest = false;
    OpenedSim opened(silent);
    ASSERT_TRUE(opened.open());
    IHostCommandInternal* internal = opened.internal();
    internal->setBaseVersion(L"01.02");
    internal->setHeadsetID(5);
    internal->setFeatureSupported(0x0F);

    EXPECT_EQ(opened.facet<IHostCommandExt>()->sendVersionRequest(), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.buttonWrites(), (std::vector<Buttons>{{0xF2}, {}}));
    wchar_t buffer[16];
    uint32_t length = 16;
    EXPECT_EQ(internal->getBaseVersion(buffer, &length), DM_RESULT_DATA_NOT_AVAILABLE);
    EXPECT_EQ(internal->getFeatureSupported(), 0u);
}

std::wstring versionText(IHostCommand* command, eVersionType type, uint32_t length, DMResult& result)
{
    std::vector<wchar_t> buffer(length + 1, L'#');
    result = command->getVersion(type, buffer.data(), length);
    return result == DM_RESULT_SUCCESS ? std::wstring(buffer.data()) : std::wstring();
}

// The device answers the pulse; the event side fills the cache again from its reports.
TEST(HostCommandVersions, DeviceAnswerRefillsTheCache)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_SIGNON), DM_RESULT_SUCCESS);
    IHostCommandInternal* internal = opened.internal();
    wchar_t buffer[16] = {};
    uint32_t length = 16;
    ASSERT_TRUE(dmtest::eventually([&] {
        length = 16;
        return internal->getBaseVersion(buffer, &length) == DM_RESULT_SUCCESS &&
               opened.facet<IExtendedVersion>()->getProductId() == 0x1234u;
    }));
    EXPECT_EQ(std::wstring(buffer), L"01.02");
    EXPECT_EQ(internal->getFeatureSupported(), 0x0Fu);
    EXPECT_TRUE(opened.command->isSupported(FEATURE_TYPE_TWA_PERIOD));
    DMResult result = DM_RESULT_FAIL;
    EXPECT_EQ(versionText(opened.command, VERSION_TYPE_REMOTE, 16, result), L"03.04");
}

// The request goes out on the pipe, the device answers with a pipe message, and the
// event side stores the number where the command object hands it out.
TEST(HostCommandVersions, SerialNumberRequestIsAnsweredThroughThePipe)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    IHostCommandExt* ext = opened.facet<IHostCommandExt>();
    uint8_t serial[16] = {};
    EXPECT_EQ(ext->sendSerialNumberReq(DEVICE_TYPE_HEADSET), DM_RESULT_SUCCESS);
    ASSERT_TRUE(dmtest::eventually(
        [&] { return ext->getSerialNumber(DEVICE_TYPE_HEADSET, serial, 16) == DM_RESULT_SUCCESS; }));
    EXPECT_EQ(std::vector<uint8_t>(serial, serial + 16), opened.sim.options().headsetSerial);
    EXPECT_EQ(ext->getSerialNumber(DEVICE_TYPE_BASE, serial, 16), DM_RESULT_DATA_NOT_AVAILABLE);

    EXPECT_EQ(ext->sendSerialNumberReq(DEVICE_TYPE_BASE), DM_RESULT_SUCCESS);
    ASSERT_TRUE(dmtest::eventually(
        [&] { return ext->getSerialNumber(DEVICE_TYPE_BASE, serial, 16) == DM_RESULT_SUCCESS; }));
    EXPECT_EQ(std::vector<uint8_t>(serial, serial + 16), opened.sim.options().baseSerial);
}

TEST(HostCommandVersions, TextsInTheirFormats)
{
    emu::SimHid1Options options;
    options.release = 0x0A2F;
    options.drop(Hid1Kind::Feature, 0x09);
    options.featureValues.push_back({0x09, 8, 3});
    OpenedSim opened(options);
    ASSERT_TRUE(opened.open());
    opened.sim.setFeatureBytes(0x09, {0x12, 0x34, 0x56});
    opened.internal()->setRemoteVersion(L"03.04");
    opened.internal()->setBTFWVersion(L"01.02.03, 04");

    struct Case {
        eVersionType type;
        uint32_t length;
        DMResult result;
        std::wstring text;
    };
    const Case cases[] = {
        {VERSION_TYPE_USB, 16, DM_RESULT_SUCCESS, L"A2F"},
        {VERSION_TYPE_USB, 4, DM_RESULT_SUCCESS, L"A2F"},
        {VERSION_TYPE_USB, 3, DM_RESULT_BUFFER_TOO_SMALL, L""},
        {VERSION_TYPE_USB, 0, DM_RESULT_BUFFER_TOO_SMALL, L""},
        {VERSION_TYPE_BASE, 16, DM_RESULT_SUCCESS, L"1.2.3"},
        {VERSION_TYPE_BASE, 5, DM_RESULT_BUFFER_TOO_SMALL, L""},
        {VERSION_TYPE_REMOTE, 6, DM_RESULT_SUCCESS, L"03.04"},
        {VERSION_TYPE_BLUETOOTH, 13, DM_RESULT_SUCCESS, L"01.02.03, 04"},
        {VERSION_TYPE_BLUETOOTH, 12, DM_RESULT_BUFFER_TOO_SMALL, L""},
        {VERSION_TYPE_TUNING, 16, DM_RESULT_NOT_SUPPORTED, L""},
        {eVersionType(6), 16, DM_RESULT_NOT_SUPPORTED, L""},
    };
    for (const Case& c : cases) {
        DMResult result = DM_RESULT_FAIL;
        EXPECT_EQ(versionText(opened.command, c.type, c.length, result), c.text) << c.type << " " << c.length;
        EXPECT_EQ(result, c.result) << c.type << " " << c.length;
    }
    EXPECT_EQ(opened.base()->getFirmwareVersion(VERSION_TYPE_REMOTE), L"4.5.6");
    EXPECT_EQ(opened.command->getVersion(VERSION_TYPE_USB, nullptr, 8), DM_RESULT_ILLEGAL_ARGUMENT);

    // A copied text is followed by zeros up to the length given.
    wchar_t padded[8];
    std::fill(std::begin(padded), std::end(padded), L'#');
    ASSERT_EQ(opened.command->getVersion(VERSION_TYPE_REMOTE, padded, 8), DM_RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(padded, 8), std::wstring(L"03.04\0\0\0", 8));
}

TEST(HostCommandVersions, ShortOrMissingFirmwareArrayFallsBackToTheReleaseNumber)
{
    emu::SimHid1Options shortArray;
    shortArray.drop(Hid1Kind::Feature, 0x09);
    shortArray.featureValues.push_back({0x09, 8, 2});
    OpenedSim opened(shortArray);
    ASSERT_TRUE(opened.open());
    opened.sim.setFeatureBytes(0x09, {0x12, 0x34});
    DMResult result = DM_RESULT_FAIL;
    EXPECT_EQ(versionText(opened.command, VERSION_TYPE_BASE, 16, result), L"123");
    EXPECT_EQ(opened.base()->getFirmwareVersion(VERSION_TYPE_BASE), L"");
}

TEST(HostCommandVersions, MissingRemoteVersionDependsOnTheDeviceKind)
{
    OpenedSim wireless;
    ASSERT_TRUE(wireless.open());
    DMResult result = DM_RESULT_SUCCESS;
    versionText(wireless.command, VERSION_TYPE_REMOTE, 16, result);
    EXPECT_EQ(result, DM_RESULT_DATA_NOT_AVAILABLE);
    versionText(wireless.command, VERSION_TYPE_BLUETOOTH, 16, result);
    EXPECT_EQ(result, DM_RESULT_DATA_NOT_AVAILABLE);
    // Without the firmware array the base version is the release number.
    EXPECT_EQ(versionText(wireless.command, VERSION_TYPE_BASE, 16, result), L"123");
}

TEST(HostCommandVersions, MissingRemoteVersionOfACordedDeviceIsNotSupported)
{
    emu::SimHid1Options corded;
    corded.dropEverywhere(0xA1);   // not wireless
    OpenedSim opened(corded);
    ASSERT_TRUE(opened.open());
    DMResult result = DM_RESULT_SUCCESS;
    versionText(opened.command, VERSION_TYPE_REMOTE, 16, result);
    EXPECT_EQ(result, DM_RESULT_NOT_SUPPORTED);
}

TEST(HostCommandFeatures, ProductGroups)
{
    struct Case {
        uint16_t productId;
        eFeatureType feature;
        bool supported;
    };
    const Case cases[] = {
        {0xE941, FEATURE_TYPE_DONGLE, true},   {0xE942, FEATURE_TYPE_DONGLE, true},
        {0xE951, FEATURE_TYPE_DONGLE, true},   {0xE952, FEATURE_TYPE_DONGLE, true},
        {0xE943, FEATURE_TYPE_DONGLE, false},  {0xE950, FEATURE_TYPE_DONGLE, false},
        {0xE855, FEATURE_TYPE_CORDED, true},   {0xE858, FEATURE_TYPE_CORDED, true},
        {0xB644, FEATURE_TYPE_CORDED, true},   {0xE856, FEATURE_TYPE_CORDED, false},
        {0x0226, FEATURE_TYPE_BT_HEADSET, true}, {0x0327, FEATURE_TYPE_BT_HEADSET, true},
        {0xBE13, FEATURE_TYPE_BT_HEADSET, true}, {0x0322, FEATURE_TYPE_BT_HEADSET, false},
        {0xB613, FEATURE_TYPE_DFU, false},     {0x0111, FEATURE_TYPE_DFU, true},
    };
    // One manager; each product is plugged, asked and unplugged in turn.
    dmtest::RecordingCallback callback;
    dmtest::ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    for (const Case& c : cases) {
        emu::SimHid1Options options;
        options.productId = c.productId;
        emu::SimHid1 sim(options);
        ASSERT_TRUE(callback.waitFor(true, sim.path())) << std::hex << c.productId;
        IDevice* device = nullptr;
        ASSERT_EQ(manager->getDevice(sim.path().c_str(), &device), DM_RESULT_SUCCESS);
        IHostCommand* command = nullptr;
        ASSERT_EQ(device->getHostCommand(&command), DM_RESULT_SUCCESS);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->isSupported(c.feature), c.supported)
            << std::hex << c.productId << std::dec << " feature " << c.feature;
        device->Release();
        sim.device().unplug();
        ASSERT_TRUE(callback.waitFor(false, sim.path())) << std::hex << c.productId;
    }
    ASSERT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
}

TEST(HostCommandFeatures, FeatureMaskAndUsages)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    IHostCommand* command = opened.command;

    // Nothing reported yet: the mask is waited for, then read as 0.
    EXPECT_FALSE(command->isSupported(FEATURE_TYPE_ANTI_STARTLE));
    EXPECT_EQ(opened.pauses.load(), 10);
    opened.internal()->setFeatureSupported(0x5);
    const std::pair<eFeatureType, bool> cases[] = {
        {FEATURE_TYPE_ANTI_STARTLE, true},
        {FEATURE_TYPE_G616, false},
        {FEATURE_TYPE_AUDIO_LIMITING, true},
        {FEATURE_TYPE_TWA_PERIOD, false},
        {FEATURE_TYPE_AUTO_ANSWER, true},                // feature button 0x70
        {FEATURE_TYPE_CORDED, false},
        {FEATURE_TYPE_BATTERY_LEVEL, false},
        {FEATURE_TYPE_HEADSET_CONFERENCE_MODE, false},
        {FEATURE_TYPE_MAKE_CALL, false},
        {FEATURE_TYPE_WEARABLE, false},
        {FEATURE_TYPE_MULTIPLE_INTERFACE_SUPPORT, true},  // output 0xA1, 0xAC and 0xAD
        {FEATURE_TYPE_BT_DFU, true},                      // feature button 0x08
        {FEATURE_TYPE_PERIPHERAL_DEVICE, false},
        {FEATURE_TYPE_DISPLAY_DEVICE, false},
        {eFeatureType(99), false},
    };
    for (const auto& [feature, supported] : cases)
        EXPECT_EQ(command->isSupported(feature), supported) << feature;

    opened.sim.setFeatureButton(0x13, true);   // a secondary device has no firmware update
    EXPECT_TRUE(command->isSupported(FEATURE_TYPE_PERIPHERAL_DEVICE));
    EXPECT_FALSE(command->isSupported(FEATURE_TYPE_DFU));
}

TEST(HostCommandFeatures, AbsentUsagesAnswerFalse)
{
    emu::SimHid1Options options;
    options.drop(Hid1Kind::Feature, 0x70).drop(Hid1Kind::Feature, 0x08).drop(Hid1Kind::Output, 0xAD);
    options.drop(Hid1Kind::Input, 0xDB);
    OpenedSim opened(options);
    ASSERT_TRUE(opened.open());
    EXPECT_FALSE(opened.command->isSupported(FEATURE_TYPE_AUTO_ANSWER));
    EXPECT_FALSE(opened.command->isSupported(FEATURE_TYPE_BT_DFU));
    EXPECT_FALSE(opened.command->isSupported(FEATURE_TYPE_MULTIPLE_INTERFACE_SUPPORT));
    EXPECT_FALSE(opened.command->isSupported(FEATURE_TYPE_OC_MUTE_LOCAL));
}

TEST(HostCommandNumbers, DialableNumbers)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    const BaseHostCommand* command = opened.base();
    EXPECT_EQ(BaseHostCommand::m_mobileNumberPattern.size(), 23u);

    const std::pair<const wchar_t*, bool> cases[] = {
        {L"+123", true},
        {L"*21#", true},
        {L"12", true},
        {L"#31#0123456789", true},
        {L"\\1", true},         // the backslash is an ordinary character of the pattern
        {L"0", false},          // too short
        {L"1+2", false},        // a plus only in front
        {L"49 30", false},      // a space
        {L"", false},
        {L"12a", false},
        {L"12\n", false},
        {L"1\u0662", false},    // a digit outside 7-bit text
        {L"1\u0131", false},    // its low byte is '1': sent, it would not be what was checked
        {L"\uFF0B12", false},   // a wide plus
        {nullptr, false},
    };
    for (const auto& [number, valid] : cases)
        EXPECT_EQ(command->isValidMobileNumber(number), valid) << (number ? toMultiByte(number) : "(null)");
}

}  // namespace
