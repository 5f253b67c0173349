// The Thuvaros and Gulm command objects through emulated devices of their products
// (0xEA51 and 0xE941), and the families' version texts.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HID1.0/GulmCommand.h"
#include "HID1.0/ThuvarosCommand.h"
#include "HID1.0/VariantSettings.h"
#include "hid1_test_support.h"

namespace {

using emu::Hid1Kind;
using hid1test::OpenedSim;
using KRVDeviceManager::GulmCommand;
using KRVDeviceManager::ThuvarosCommand;
namespace variant = KRVDeviceManager::variant;

constexpr uint16_t kThuvarosProduct = 0xEA51;
constexpr uint16_t kGulmProduct = 0xE941;

emu::SimHid1Options product(uint16_t id)
{
    emu::SimHid1Options options;
    options.productId = id;
    return options;
}

TEST(VariantVersionText, FamiliesFormatTheirValues)
{
    struct Case {
        bool gulm;
        eVersionType type;
        uint32_t value;
        const wchar_t* text;
    };
    const Case cases[] = {
        {false, VERSION_TYPE_BASE, 0x0A0B, L"a.b"},
        {false, static_cast<eVersionType>(6), 0x0100, L"1.0"},
        {false, VERSION_TYPE_REMOTE, 0xFFFF, L"0"},
        {false, VERSION_TYPE_REMOTE, 0x1203, L"12.3"},
        {false, VERSION_TYPE_BLUETOOTH, 0x01020304, L"01.02.03, 04"},
        {false, VERSION_TYPE_TUNING, 0x4241, L"AB"},
        {false, VERSION_TYPE_TUNING, 0xFFFF, L"0"},
        {true, VERSION_TYPE_BASE, 0x0102, L"01.2"},
        {true, VERSION_TYPE_REMOTE, 0xFFFF, L"0"},
        {true, VERSION_TYPE_REMOTE, 0x0A1B, L"0a.1b"},
        {true, VERSION_TYPE_TUNING, 0x3231, L"12"},
        {true, VERSION_TYPE_BLUETOOTH, 0x01020304, L""},
    };
    for (const auto& c : cases) {
        const std::wstring text =
            variant::versionText(c.type, c.value, c.gulm ? variant::kGulmVersions : variant::kThuvarosVersions);
        EXPECT_EQ(text, c.text) << c.gulm << " " << c.type << " " << std::hex << c.value;
    }
}

// Both families give the USB release number in lower case, unlike the base class.
TEST(VariantVersionText, UsbReleaseNumberIsLowerCaseHexadecimal)
{
    for (const uint16_t id : {kThuvarosProduct, kGulmProduct}) {
        emu::SimHid1Options options = product(id);
        options.release = 0x01AB;
        OpenedSim opened(options);
        ASSERT_TRUE(opened.open());
        wchar_t buffer[8];
        std::wmemset(buffer, L'x', 8);
        EXPECT_EQ(opened.command->getVersion(VERSION_TYPE_USB, buffer, 8), DM_RESULT_SUCCESS);
        EXPECT_STREQ(buffer, L"1ab") << std::hex << id;
    }
}

// ---- Thuvaros -----------------------------------------------------------------------------

TEST(ThuvarosCommand, ChosenForItsProductWithTheMobileCallFacet)
{
    OpenedSim opened(product(kThuvarosProduct));
    ASSERT_TRUE(opened.open());
    ASSERT_NE(dynamic_cast<ThuvarosCommand*>(opened.command), nullptr);
    EXPECT_NE(opened.facet<IATDCommand>(), nullptr);
    EXPECT_FALSE(opened.command->isSupported(FEATURE_TYPE_DONGLE));
    EXPECT_TRUE(opened.command->isSupported(FEATURE_TYPE_BATTERY_LEVEL));
    EXPECT_TRUE(opened.command->isSupported(FEATURE_TYPE_AUTO_ANSWER));
}

TEST(ThuvarosCommand, AudioLinesAndHoldUseTheFamilyUsages)
{
    OpenedSim opened(product(kThuvarosProduct));
    ASSERT_TRUE(opened.open());
    auto* command = dynamic_cast<ThuvarosCommand*>(opened.command);
    ASSERT_NE(command, nullptr);

    struct StateCase { uint32_t value; DMResult result; eAudioState state; };
    for (const auto& c : {StateCase{0, DM_RESULT_SUCCESS, AUDIO_STATE_MONOOFF},
                          StateCase{2, DM_RESULT_SUCCESS, AUDIO_STATE_MONOON},
                          StateCase{1, DM_RESULT_FAIL, AUDIO_STATE_UNKNOWN}}) {
        opened.sim.setFeatureValue(0xA5, c.value);
        eAudioState state = AUDIO_STATE_STEREOON;
        EXPECT_EQ(command->getAudioState(state), c.result) << c.value;
        EXPECT_EQ(state, c.state) << c.value;
    }

    opened.sim.clearOutputReports();
    EXPECT_EQ(command->setAudioState(AUDIO_STATE_MONOON), DM_RESULT_SUCCESS);
    EXPECT_EQ(command->setAudioState(AUDIO_STATE_STEREOON), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command->setActiveLink(LINE_TYPE_PSTN, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(command->setMute(true), DM_RESULT_SUCCESS);
    EXPECT_EQ(command->setActiveLink(static_cast<eLineType>(3), true), DM_RESULT_FAIL);
    ASSERT_TRUE(opened.sim.waitForOutputReports(3));
    const std::vector<std::vector<uint16_t>> buttons{{0xA1}, {0xA1, 0xAC}, {0xB5, 0xA1, 0xAC}};
    auto sorted = opened.buttonWrites();
    for (auto& w : sorted)
        std::sort(w.begin(), w.end());
    auto expected = buttons;
    for (auto& w : expected)
        std::sort(w.begin(), w.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(command->setActiveLink(LINE_TYPE_MOBILE, true), DM_RESULT_SUCCESS);
    ASSERT_TRUE(opened.sim.waitForOutputReports(4));
    const auto values = opened.sim.outputReportsWithId(opened.sim.options().outputValuesId);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(opened.sim.outputValue(values.back(), 0xAD), 1u);

    EXPECT_EQ(command->hold(LINE_TYPE_MOBILE, true), DM_RESULT_SUCCESS);
    EXPECT_TRUE(opened.sim.featureButton(0x24));
    bool held = false;
    EXPECT_EQ(command->getHoldState(LINE_TYPE_MOBILE, held), DM_RESULT_SUCCESS);
    EXPECT_TRUE(held);
    EXPECT_EQ(command->hold(static_cast<eLineType>(3), true), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command->getHoldState(static_cast<eLineType>(3), held), DM_RESULT_ILLEGAL_ARGUMENT);
    bool flag = false;
    EXPECT_EQ(command->isLineActive(static_cast<eLineType>(5), flag), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command->isLineConnected(LINE_TYPE_PSTN, flag), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command->isLineConnected(static_cast<eLineType>(3), flag), DM_RESULT_ILLEGAL_ARGUMENT);
}

TEST(ThuvarosCommand, DspByteSettingsFollowTheMask)
{
    OpenedSim opened(product(kThuvarosProduct));
    ASSERT_TRUE(opened.open());
    auto* command = dynamic_cast<ThuvarosCommand*>(opened.command);
    ASSERT_NE(command, nullptr);
    opened.internal()->setFeatureSupported(0x0F);

    opened.sim.setFeatureValue(0xAA, 0x5C);
    eTWAPeriod period{};
    EXPECT_EQ(command->getTWAPeriod(period), DM_RESULT_FAIL);
    opened.sim.setFeatureValue(0xAA, 0x3F);
    EXPECT_EQ(command->getTWAPeriod(period), DM_RESULT_SUCCESS);
    EXPECT_EQ(period, TWA_PERIOD_SIX_HOURS);
    bool on = false;
    EXPECT_EQ(command->getAntiStartleEnabled(on), DM_RESULT_SUCCESS);
    EXPECT_TRUE(on);
    EXPECT_EQ(command->getG616Enabled(on), DM_RESULT_SUCCESS);
    EXPECT_TRUE(on);
    eAudioLimit limit{};
    EXPECT_EQ(command->getAudioLimit(limit), DM_RESULT_SUCCESS);
    EXPECT_EQ(limit, 3);

    opened.sim.setFeatureValue(0xAA, 0xF5);
    EXPECT_EQ(command->setTWAPeriod(TWA_PERIOD_TWO_HOURS), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.sim.featureValue(0xAA), 0x15u);
    opened.sim.setFeatureValue(0xAA, 0xFF);
    EXPECT_EQ(command->setAudioLimit(AUDIO_LIMIT_EIGHTY), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.sim.featureValue(0xAA), 0xFBu);
    EXPECT_EQ(command->setAntiStartleEnabled(false), DM_RESULT_SUCCESS);
    EXPECT_EQ(command->setG616Enabled(false), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.sim.featureValue(0xAA), 0xF8u);
    EXPECT_EQ(command->setAudioLimit(static_cast<eAudioLimit>(4)), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(opened.sim.featureValue(0xAA), 0xF8u);

    // Without the mask bits: not supported, presets in place.
    opened.internal()->setFeatureSupported(0);
    period = TWA_PERIOD_TWO_HOURS;
    EXPECT_EQ(command->getTWAPeriod(period), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(period, TWA_PERIOD_EIGHT_HOURS);
    on = true;
    EXPECT_EQ(command->getAntiStartleEnabled(on), DM_RESULT_NOT_SUPPORTED);
    EXPECT_FALSE(on);
}

TEST(ThuvarosCommand, MobileCallReportsAreByteExact)
{
    OpenedSim opened(product(kThuvarosProduct));
    ASSERT_TRUE(opened.open());
    auto* command = dynamic_cast<ThuvarosCommand*>(opened.command);
    ASSERT_NE(command, nullptr);
    const uint8_t pipe = opened.sim.options().pipeId;
    const size_t size = opened.sim.reportLength(Hid1Kind::Output, pipe);
    ASSERT_GT(size, 8u);

    struct Case {
        const char* name;
        std::function<DMResult()> call;
        std::vector<uint8_t> head;
    };
    const Case cases[] = {
        {"answer", [&] { return command->callAnswer(); }, {pipe, 0x61, 0}},
        {"end", [&] { return command->callEnd(); }, {pipe, 0x61, 2}},
        {"redial", [&] { return command->Redial(); }, {pipe, 0x61, 3}},
        {"caller id", [&] { return command->requestCallerId(); }, {pipe, 0x5F, 0}},
        {"number", [&] { return command->MakeCall(L"*1234", 5); }, {pipe, 0x61, 3, '*', '1', '2', '3', '4'}},
        {"prefix", [&] { return command->MakeCall(L"5551234", 3); }, {pipe, 0x61, 3, '5', '5', '5'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.sim.clearOutputReports();
        ASSERT_EQ(c.call(), DM_RESULT_SUCCESS);
        ASSERT_TRUE(opened.sim.waitForOutputReports(1));
        const auto reports = opened.sim.outputReportsWithId(pipe);
        ASSERT_EQ(reports.size(), 1u);
        std::vector<uint8_t> expected(size, 0);
        std::copy(c.head.begin(), c.head.end(), expected.begin());
        EXPECT_EQ(reports[0], expected);
    }

    // Refused without a write: a length beyond the number, a bad number or prefix, digits
    // that would not fit the report.
    opened.sim.clearOutputReports();
    const std::wstring tooLong(size, L'1');
    EXPECT_EQ(command->MakeCall(L"12345", 6), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command->MakeCall(L"12345", -1), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command->MakeCall(L"12a45", 2), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command->MakeCall(L"12345", 1), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command->MakeCall(nullptr, 0), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(command->MakeCall(tooLong.c_str(), static_cast<int32_t>(tooLong.size())), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_TRUE(opened.sim.outputReports().empty());

    opened.internal()->setCallerId(L"5550100");
    EXPECT_STREQ(command->getCallerId(), L"5550100");
    EXPECT_EQ(command->atdReserved6(), DM_RESULT_NOT_SUPPORTED);
}

// Texts longer than a string keeps in place, so a freed one is seen by the sanitizer.
TEST(ThuvarosCommand, HandedOutCallerIdIsNoOtherDevicesToFree)
{
    OpenedSim first(product(kThuvarosProduct));
    ASSERT_TRUE(first.open());
    // The second device through the same manager, which has one instance.
    emu::SimHid1 secondSim(product(kThuvarosProduct));
    IDevice* second = nullptr;
    ASSERT_TRUE(dmtest::eventually(
        [&] { return first.manager->getDevice(secondSim.path().c_str(), &second) == DM_RESULT_SUCCESS; }));
    std::unique_ptr<IDevice, void (*)(IDevice*)> releaseSecond(second, [](IDevice* d) { d->Release(); });
    IHostCommand* secondCommand = nullptr;
    ASSERT_EQ(second->getHostCommand(&secondCommand), DM_RESULT_SUCCESS);
    auto* a = dynamic_cast<ThuvarosCommand*>(first.command);
    auto* b = dynamic_cast<ThuvarosCommand*>(secondCommand);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);

    first.internal()->setCallerId(L"+44 20 7946 0000 first");
    const wchar_t* held = a->getCallerId();
    EXPECT_STREQ(a->getCallerId(), L"+44 20 7946 0000 first");   // read again, no change between
    b->setCallerId(L"+1 555 0100 on the second device, longer");
    EXPECT_STREQ(b->getCallerId(), L"+1 555 0100 on the second device, longer");
    first.internal()->setCallerId(L"+44 20 7946 0000 first");    // the same text is no change
    EXPECT_STREQ(held, L"+44 20 7946 0000 first");
    first.internal()->setCallerId(L"+44 20 7946 0001 next one");
    EXPECT_STREQ(held, L"+44 20 7946 0000 first");                // outlives one change
    EXPECT_STREQ(a->getCallerId(), L"+44 20 7946 0001 next one");
}

// The report thread applies each caller id the device sends, at any moment and as often
// as the device likes, so a text once handed out stays readable for the object's whole
// life. Texts longer than a string keeps in place, so a freed one is seen by the sanitizer.
TEST(ThuvarosCommand, HandedOutCallerIdOutlivesEveryChangeFromTheDevice)
{
    constexpr uint8_t kCallerIdMessage = 95;
    const std::string first = "+44 20 7946 0000, the first caller";
    struct Case {
        const char* name;
        std::vector<std::string> changes;
        bool firstComesBack;
    };
    const Case cases[] = {
        {"two changes", {"+44 20 7946 0001, the second caller", "+44 20 7946 0002, the third"}, false},
        {"three changes", {"+1 555 0100 second", "+1 555 0101 a third, longer than the second", "+1 555 0102"}, false},
        {"three changes, the first again among them", {"+1 555 0100 second", first, "+1 555 0102 fourth"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedSim opened(product(kThuvarosProduct));
        ASSERT_TRUE(opened.open());
        auto* command = dynamic_cast<ThuvarosCommand*>(opened.command);
        ASSERT_NE(command, nullptr);
        const auto fromDevice = [&](const std::string& text) {
            return opened.sim.pushPipe(kCallerIdMessage, std::vector<uint8_t>(text.begin(), text.end()));
        };
        const auto shows = [&](const std::string& text) {
            return dmtest::eventually([&] { return std::wstring(command->getCallerId()) == std::wstring(text.begin(), text.end()); });
        };
        ASSERT_TRUE(fromDevice(first));
        ASSERT_TRUE(shows(first));
        const wchar_t* held = command->getCallerId();
        for (const auto& text : c.changes)
            ASSERT_TRUE(fromDevice(text));
        ASSERT_TRUE(shows(c.changes.back()));
        EXPECT_EQ(std::wstring(held), std::wstring(first.begin(), first.end()));
        if (c.firstComesBack) {
            // A text seen before is the one stored before: one entry per distinct text.
            ASSERT_TRUE(fromDevice(first));
            ASSERT_TRUE(shows(first));
            EXPECT_EQ(command->getCallerId(), held);
        }
    }
}

TEST(ThuvarosCommand, VersionTextsFitTheirBufferOrAreRefused)
{
    OpenedSim opened(product(kThuvarosProduct));
    ASSERT_TRUE(opened.open());
    wchar_t buffer[8];
    std::wmemset(buffer, L'x', 8);
    EXPECT_EQ(opened.command->getVersion(VERSION_TYPE_USB, buffer, 4), DM_RESULT_SUCCESS);
    EXPECT_STREQ(buffer, L"123");
    std::wmemset(buffer, L'x', 8);
    EXPECT_EQ(opened.command->getVersion(VERSION_TYPE_USB, buffer, 3), DM_RESULT_BUFFER_TOO_SMALL);
    EXPECT_EQ(buffer[0], L'x');
    EXPECT_EQ(opened.command->getVersion(static_cast<eVersionType>(7), buffer, 8), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(opened.command->getVersion(VERSION_TYPE_USB, nullptr, 8), DM_RESULT_ILLEGAL_ARGUMENT);
}

TEST(ThuvarosCommand, RegistrationStoresEveryValueAndPausesAroundTheVersionRequest)
{
    OpenedSim opened(product(kThuvarosProduct));
    ASSERT_TRUE(opened.open());
    // Stored even when refused: the call-manager bit reads back.
    EXPECT_EQ(opened.command->setRegistration(0x0C), DM_RESULT_FAIL);
    EXPECT_TRUE(opened.internal()->isExclusive());
    const int before = opened.pauses;
    const unsigned answered = opened.sim.versionRequestsAnswered();
    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_SIGNON), DM_RESULT_SUCCESS);
    EXPECT_GE(opened.pauses - before, 2);
    EXPECT_TRUE(dmtest::eventually([&] { return opened.sim.versionRequestsAnswered() > answered; }));
    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_SIGNOFF), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.command->setRegistration(REGISTRATION_DETACH), DM_RESULT_SUCCESS);
    EXPECT_FALSE(opened.internal()->isExclusive());
}

// ---- Gulm ---------------------------------------------------------------------------------

TEST(GulmCommand, LineSettingsAreNotSupportedAndLeaveTheirArguments)
{
    OpenedSim opened(product(kGulmProduct));
    ASSERT_TRUE(opened.open());
    auto* command = dynamic_cast<GulmCommand*>(opened.command);
    ASSERT_NE(command, nullptr);
    opened.sim.setFeatureValue(0xC8, 0xFF);
    opened.sim.setFeatureValue(0xC2, 0xFFFF);
    opened.sim.setFeatureValue(0xA2, 0xFF);

    eDeviceRingTone tone = DEVICE_RING_TONE_TYPE_2;
    eAudioBandwidth band = AUDIO_BANDWIDTH_UNKNOWN;
    eVolumeLevel level = VOLUME_LEVEL_LOW;
    EXPECT_EQ(command->getPSTNRing(tone), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command->getMobileRing(tone), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(tone, DEVICE_RING_TONE_TYPE_2);
    EXPECT_EQ(command->getPSTNBandwidth(band), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command->getMobileBandwidth(band), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(band, AUDIO_BANDWIDTH_UNKNOWN);
    EXPECT_EQ(command->getPSTNRingVolume(level), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command->getMobileRingVolume(level), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(level, VOLUME_LEVEL_LOW);
    EXPECT_EQ(command->setPSTNRing(tone), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command->setMobileRing(tone), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command->setPSTNBandwidth(band), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command->setMobileBandwidth(band), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command->setPSTNRingVolume(level), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(command->setMobileRingVolume(level), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(opened.sim.featureWrites(), 0u);

    // With the shared ring register the VoIP ring is the base's field.
    EXPECT_EQ(command->setVOIPRing(DEVICE_RING_TONE_TYPE_1), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.sim.featureValue(0xC8), 0xF3u);
    EXPECT_TRUE(command->isSupported(FEATURE_TYPE_DONGLE));
    EXPECT_TRUE(command->isSupported(FEATURE_TYPE_AUTO_ANSWER));   // feature button 0xA3

    struct StateCase { uint32_t value; DMResult result; eAudioState state; };
    for (const auto& c : {StateCase{3, DM_RESULT_SUCCESS, AUDIO_STATE_MONOOFF},
                          StateCase{2, DM_RESULT_SUCCESS, AUDIO_STATE_MONOON},
                          StateCase{6, DM_RESULT_FAIL, AUDIO_STATE_STEREOON}}) {
        opened.sim.setFeatureValue(0xA5, c.value);
        eAudioState state = AUDIO_STATE_STEREOON;
        EXPECT_EQ(command->getAudioState(state), c.result) << c.value;
        EXPECT_EQ(state, c.state) << c.value;
    }
}

TEST(GulmCommand, VoipRingOfItsOwnWithoutTheSharedRegister)
{
    emu::SimHid1Options options = product(kGulmProduct);
    options.dropEverywhere(0xC8);
    options.drop(Hid1Kind::Feature, 0xA3);
    options.featureValues.push_back({0xC7, 8});
    OpenedSim opened(options);
    ASSERT_TRUE(opened.open());
    auto* command = dynamic_cast<GulmCommand*>(opened.command);
    ASSERT_NE(command, nullptr);

    EXPECT_EQ(command->setVOIPRing(DEVICE_RING_TONE_OFF), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.sim.featureValue(0xC7), 3u);
    eDeviceRingTone tone{};
    EXPECT_EQ(command->getVOIPRing(tone), DM_RESULT_SUCCESS);
    EXPECT_EQ(tone, DEVICE_RING_TONE_OFF);
    opened.sim.setFeatureValue(0xC7, 4);
    EXPECT_EQ(command->getVOIPRing(tone), DM_RESULT_FAIL);
    EXPECT_FALSE(command->isSupported(FEATURE_TYPE_AUTO_ANSWER));
}

TEST(GulmCommand, RawDataReportIsBoundedByTheReportSize)
{
    OpenedSim opened(product(kGulmProduct));
    ASSERT_TRUE(opened.open());
    auto* command = dynamic_cast<GulmCommand*>(opened.command);
    ASSERT_NE(command, nullptr);
    const size_t size = command->getOutputReportSize();
    ASSERT_GT(size, 3u);
    ASSERT_EQ(opened.sim.reportLength(Hid1Kind::Output, 3), size);

    std::vector<uint8_t> data(size - 3);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i + 1);
    opened.sim.clearOutputReports();
    EXPECT_EQ(command->setData(1, data.data(), static_cast<int32_t>(data.size())), DM_RESULT_SUCCESS);
    ASSERT_TRUE(opened.sim.waitForOutputReports(1));
    std::vector<uint8_t> expected{3, 0x10};
    expected.insert(expected.end(), data.begin(), data.end());
    expected.push_back(0);
    EXPECT_EQ(opened.sim.outputReports().at(0), expected);

    opened.sim.clearOutputReports();
    data.push_back(0xEE);
    EXPECT_EQ(command->setData(1, data.data(), static_cast<int32_t>(data.size())), DM_RESULT_FAIL);
    EXPECT_EQ(command->setData(1, data.data(), -1), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_TRUE(opened.sim.outputReports().empty());
}

TEST(GulmCommand, VersionTextsAreWrittenOnlyWhenTheyFit)
{
    OpenedSim opened(product(kGulmProduct));
    ASSERT_TRUE(opened.open());
    wchar_t buffer[8];
    std::wmemset(buffer, L'x', 8);
    EXPECT_EQ(opened.command->getVersion(VERSION_TYPE_USB, buffer, 3), DM_RESULT_FAIL);
    EXPECT_EQ(buffer[0], L'x');
    EXPECT_EQ(opened.command->getVersion(VERSION_TYPE_USB, buffer, 4), DM_RESULT_SUCCESS);
    EXPECT_STREQ(buffer, L"123");
    EXPECT_EQ(opened.command->getVersion(VERSION_TYPE_BLUETOOTH, buffer, 8), DM_RESULT_NOT_SUPPORTED);
    // The device has no tuning version value: an empty text, still written on success.
    std::wmemset(buffer, L'x', 8);
    EXPECT_EQ(opened.command->getVersion(VERSION_TYPE_TUNING, buffer, 8), DM_RESULT_SUCCESS);
    EXPECT_EQ(buffer[0], L'\0');
}

TEST(GulmCommand, DspByteSettingsAsTheOtherFamily)
{
    OpenedSim opened(product(kGulmProduct));
    ASSERT_TRUE(opened.open());
    auto* command = dynamic_cast<GulmCommand*>(opened.command);
    ASSERT_NE(command, nullptr);
    opened.internal()->setFeatureSupported(0x08);
    opened.sim.setFeatureValue(0xAA, 0x70);
    eTWAPeriod period{};
    EXPECT_EQ(command->getTWAPeriod(period), DM_RESULT_FAIL);
    opened.sim.setFeatureValue(0xAA, 0x20);
    EXPECT_EQ(command->getTWAPeriod(period), DM_RESULT_SUCCESS);
    EXPECT_EQ(period, TWA_PERIOD_FOUR_HOURS);
    EXPECT_EQ(command->setTWAPeriod(TWA_PERIOD_EIGHT_HOURS), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.sim.featureValue(0xAA), 0x40u);
    bool on = true;
    EXPECT_EQ(command->getG616Enabled(on), DM_RESULT_NOT_SUPPORTED);
    EXPECT_FALSE(on);
}

}  // namespace
