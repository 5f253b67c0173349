// The event and listener records and their makers: what each maker fills, that the
// fields it leaves alone are zero, and that device-supplied lengths are cut to the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <type_traits>
#include <vector>

#include "DeviceManager/DeviceEventRecords.h"
#include "DeviceManager/DeviceListenerEventArgs.h"

namespace {

std::vector<uint8_t> bytes(size_t n)
{
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), uint8_t(1));   // 1, 2, 3, ... so offsets are visible
    return v;
}

bool allZero(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return std::all_of(b, b + n, [](uint8_t x) { return x == 0; });
}

// Builds T in storage full of garbage, so a field the constructor forgets shows up.
template <class T, class... Args>
T* constructOnGarbage(std::vector<uint8_t>& storage, Args&&... args)
{
    storage.assign(sizeof(T) + alignof(T), 0xA5);
    void* p = storage.data();
    size_t space = storage.size();
    p = std::align(alignof(T), sizeof(T), p, space);
    return new (p) T(std::forward<Args>(args)...);
}

}  // namespace

TEST(EventRecords, DeviceEventArgsCarriesAudioStateAndMuteOnlyForTheirButtons)
{
    struct Case { int32_t type; uint32_t value; int32_t audioState; bool muted; };
    const Case cases[] = {
        {HEADSET_BUTTON_AUDIO, 0, 2, false},
        {HEADSET_BUTTON_AUDIO, 1, 1, false},
        {HEADSET_BUTTON_MUTE, 7, 0, true},
        {HEADSET_BUTTON_MUTE, 0, 0, false},
        {HEADSET_BUTTON_VOLUME_UP_HELD, 9, 0, false},
        {34, 1, 0, false},
    };
    for (const Case& c : cases) {
        UsageValue usage;
        usage.usagePage = 0xFFA0;
        usage.value = c.value;
        std::vector<uint8_t> storage;
        const DeviceEventArgs* args = constructOnGarbage<DeviceEventArgs>(storage, c.type, usage);
        EXPECT_EQ(args->type, c.type);
        EXPECT_EQ(args->audioState, c.audioState) << "type " << c.type << " value " << c.value;
        EXPECT_EQ(args->muted, c.muted) << "type " << c.type << " value " << c.value;
    }
}

// A bare number must not pick the status-record constructor by accident.
static_assert(!std::is_constructible_v<BaseEventArgs, int>);
static_assert(std::is_constructible_v<BaseEventArgs, eBaseEventType> &&
              std::is_constructible_v<BaseEventArgs, uint32_t>);

TEST(EventRecords, StatusRecordSplitsTheMaskIntoOneEntryPerBit)
{
    std::vector<uint8_t> storage;
    const BaseEventArgs* args = constructOnGarbage<BaseEventArgs>(storage, uint32_t(0x80000005));
    EXPECT_EQ(args->type, 1);
    EXPECT_EQ(args->reportSize, 32u);
    EXPECT_EQ(args->bits[0], 1u);
    EXPECT_EQ(args->bits[1], 0u);
    EXPECT_EQ(args->bits[2], 4u);
    EXPECT_EQ(args->bits[31], 0x80000000u);
    for (int i = 3; i < 31; ++i)
        EXPECT_EQ(args->bits[i], 0u) << i;
    EXPECT_TRUE(allZero(args->report, sizeof args->report));
    EXPECT_TRUE(allZero(args->config, sizeof args->config));
    EXPECT_TRUE(allZero(args->serialNumber, sizeof args->serialNumber));
}

TEST(EventRecords, MakeBaseEventArgsFillsPayloadsOnlyWhenTheReportIsLongEnough)
{
    struct Case {
        const char* name; int32_t type; size_t size;
        bool report; bool config; bool serial;
    };
    const Case cases[] = {
        {"config needs 33 bytes", 2, 32, true, false, false},
        {"config from bytes 3..32", 2, 33, true, true, false},
        {"serial needs 18 bytes", 30, 17, true, false, false},
        {"serial from bytes 2..17", 30, 18, true, false, true},
        {"longer than the record", 2, 65, false, true, false},
        {"other types carry only the report", 5, 40, true, false, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> report = bytes(c.size);
        const BaseEventArgs args =
            KRVDeviceManager::makeBaseEventArgs(eBaseEventType(c.type), c.size, report.data());
        EXPECT_EQ(args.type, c.type) << c.name;
        EXPECT_EQ(args.reportSize, c.size) << c.name;
        if (c.report)
            EXPECT_EQ(0, std::memcmp(args.report, report.data(), c.size)) << c.name;
        else
            EXPECT_TRUE(allZero(args.report, sizeof args.report)) << c.name;
        if (c.config)
            EXPECT_EQ(0, std::memcmp(args.config, report.data() + 3, sizeof args.config)) << c.name;
        else
            EXPECT_TRUE(allZero(args.config, sizeof args.config)) << c.name;
        if (c.serial)
            EXPECT_EQ(0, std::memcmp(args.serialNumber, report.data() + 2, sizeof args.serialNumber)) << c.name;
        else
            EXPECT_TRUE(allZero(args.serialNumber, sizeof args.serialNumber)) << c.name;
        EXPECT_TRUE(allZero(args.bits, sizeof args.bits)) << c.name;
    }
}

TEST(EventRecords, MakeBaseEventArgsWithoutReportCopiesNothing)
{
    const BaseEventArgs args = KRVDeviceManager::makeBaseEventArgs(eBaseEventType(30), 40, nullptr);
    EXPECT_EQ(args.type, 30);
    EXPECT_EQ(args.reportSize, 0u);
    EXPECT_TRUE(allZero(args.serialNumber, sizeof args.serialNumber));
}

TEST(EventRecords, MakeHIDPipeEventArgsCutsDeviceLengthsToTheRecord)
{
    const std::vector<uint8_t> report = bytes(100);
    struct Case { const char* name; int32_t len; const uint8_t* data; int32_t storedLen; };
    const Case cases[] = {
        {"empty", 0, report.data(), 0},
        {"whole record", 64, report.data(), 64},
        {"one short", 63, report.data(), 63},
        {"longer report is cut", 100, report.data(), 64},
        {"negative length", -5, report.data(), 0},
        {"null report", 10, nullptr, 0},
    };
    for (const Case& c : cases) {
        const HIDPipeEventArgs args = makeHIDPipeEventArgs(HIDPipeEventType(1), c.len, c.data);
        EXPECT_EQ(args.type, 1) << c.name;
        EXPECT_EQ(args.len, c.storedLen) << c.name;
        EXPECT_EQ(0, std::memcmp(args.report, report.data(), size_t(c.storedLen))) << c.name;
        EXPECT_TRUE(allZero(args.report + c.storedLen, HIDPipeEventArgs::MAX_REPORT_SIZE - c.storedLen)) << c.name;
    }
}

TEST(EventRecords, HeadsetStateRecordZeroesWhatItDoesNotSet)
{
    std::vector<uint8_t> storage;
    const HeadsetStateEventArgs* args =
        constructOnGarbage<HeadsetStateEventArgs>(storage, HEADSET_STATE_IN_CONFERENCE, 3, std::wstring(L"/p"));
    EXPECT_EQ(args->state, HEADSET_STATE_IN_CONFERENCE);
    EXPECT_EQ(args->detail, 3);
    EXPECT_EQ(args->proximity, 0);
    EXPECT_TRUE(allZero(args->reserved, sizeof args->reserved));
    EXPECT_TRUE(allZero(args->serialNumber, sizeof args->serialNumber));
    EXPECT_STREQ(args->headsetName, "");
    EXPECT_STREQ(args->devicePath, L"/p");
}

TEST(EventRecords, HeadsetStateTextsAreCutToTheirFields)
{
    struct Case { size_t pathLength; size_t nameLength; size_t storedPath; size_t storedName; };
    const Case cases[] = {
        {255, 63, 255, 63},   // exactly fit
        {300, 64, 255, 63},   // device texts longer than the record
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::wstring path(c.pathLength, L'p');
        const std::string name(c.nameLength, 'n');
        const HeadsetStateEventArgs args = makeHeadsetStateEventArgs(HEADSET_STATE_PRODUCT_NAME, path, name);
        EXPECT_EQ(args.state, HEADSET_STATE_PRODUCT_NAME);
        EXPECT_EQ(std::wstring(args.devicePath), path.substr(0, c.storedPath)) << c.pathLength;
        EXPECT_EQ(std::string(args.headsetName), name.substr(0, c.storedName)) << c.nameLength;
    }
}

TEST(EventRecords, HeadsetSerialNumberNeedsItsStateAndEighteenBytes)
{
    const std::vector<uint8_t> report = bytes(18);
    struct Case { eHeadsetState state; int32_t length; const uint8_t* data; bool filled; };
    const Case cases[] = {
        {HEADSET_STATE_SERIAL_NUMBER, 18, report.data(), true},
        {HEADSET_STATE_SERIAL_NUMBER, 17, report.data(), false},
        {HEADSET_STATE_DOCKED, 18, report.data(), false},
        {HEADSET_STATE_SERIAL_NUMBER, 18, nullptr, false},
    };
    for (const Case& c : cases) {
        const HeadsetStateEventArgs args = makeHeadsetStateEventArgsWithId(c.state, c.data, c.length);
        EXPECT_EQ(args.state, c.state);
        if (c.filled)
            EXPECT_EQ(0, std::memcmp(args.serialNumber, report.data() + 2, sizeof args.serialNumber));
        else
            EXPECT_TRUE(allZero(args.serialNumber, sizeof args.serialNumber)) << c.length;
        EXPECT_STREQ(args.devicePath, L"");
    }
}

TEST(EventRecords, MobilePresenceKeepsOnlyTextsThatFitWhole)
{
    struct Case { size_t length; bool kept; };
    const Case cases[] = {{0, false}, {1, true}, {63, true}, {64, false}};
    for (const Case& c : cases) {
        const std::string text(c.length, 'x');
        std::vector<uint8_t> storage;
        const MobilePresenceEventArgs* args = constructOnGarbage<MobilePresenceEventArgs>(storage, 4, text);
        EXPECT_EQ(args->type, 4);
        EXPECT_EQ(std::string(args->text), c.kept ? text : std::string()) << c.length;
    }
}

TEST(EventRecords, SmallRecordsStoreTheirArguments)
{
    const MOCEventArgs moc(128, 1);
    EXPECT_EQ(moc.type, 128);
    EXPECT_EQ(moc.value, 1);
    const AudioSenseEventArgs sense(2, 0);
    EXPECT_EQ(sense.type, 2);
    EXPECT_EQ(sense.value, 0);
    EXPECT_EQ(BatteryLevelEventArgs(BATTERY_LEVEL_HIGH).level, BATTERY_LEVEL_HIGH);

    const std::vector<uint8_t> report = bytes(5);
    const DFUEventArgs withData(2, report.data(), 5);
    EXPECT_EQ(withData.type, 2);
    EXPECT_EQ(withData.data, report);
    EXPECT_TRUE(DFUEventArgs(1).data.empty());
    EXPECT_TRUE(DFUEventArgs(3, nullptr, 5).data.empty());
    EXPECT_TRUE(DFUEventArgs(3, report.data(), -1).data.empty());
}

TEST(ListenerRecords, EachMakerFillsOnlyItsOwnCode)
{
    using Maker = DeviceListenerEventArgs (*)(int, int32_t, const std::wstring&);
    struct Case { const char* name; Maker make; int kind; int32_t DeviceListenerEventArgs::*field; };
    const Case cases[] = {
        {"headset button", makeHeadsetButtonEventArgs, 1, &DeviceListenerEventArgs::headsetButton},
        {"headset state", makeHeadsetStateChangeEventArgs, 2, &DeviceListenerEventArgs::headsetStateChange},
        {"base button", makeBaseButtonEventArgs, 3, &DeviceListenerEventArgs::baseButton},
        {"base state", makeBaseStateChangeEventArgs, 4, &DeviceListenerEventArgs::baseStateChange},
        {"ATD state", makeATDStateChangeEventArgs, 6, &DeviceListenerEventArgs::atdStateChange},
    };
    int32_t DeviceListenerEventArgs::*const codeFields[] = {
        &DeviceListenerEventArgs::headsetButton, &DeviceListenerEventArgs::headsetStateChange,
        &DeviceListenerEventArgs::baseButton, &DeviceListenerEventArgs::reserved,
        &DeviceListenerEventArgs::baseStateChange,
    };
    for (const Case& c : cases) {
        const DeviceListenerEventArgs args = c.make(c.kind, 17, L"/dev/x");
        EXPECT_EQ(args.kind, c.kind) << c.name;
        EXPECT_EQ(args.*c.field, 17) << c.name;
        for (auto field : codeFields) {
            if (field != c.field) {
                EXPECT_EQ(args.*field, 0) << c.name;
            }
        }
        if (c.field != &DeviceListenerEventArgs::atdStateChange) {
            EXPECT_EQ(args.atdStateChange, ATD_STATE_CHANGE_UNKNOWN) << c.name;
        }
        EXPECT_STREQ(args.devicePath, L"/dev/x") << c.name;
    }
}

TEST(ListenerRecords, DevicePathIsCutTo255Characters)
{
    struct Case { size_t length; size_t stored; };
    const Case cases[] = {{0, 0}, {255, 255}, {300, 255}};
    for (const Case& c : cases) {
        DeviceListenerEventArgs args;
        std::fill(std::begin(args.devicePath), std::end(args.devicePath), L'#');
        const std::wstring path(c.length, L'q');
        UpdateDevListenerDevPath(args, path);
        EXPECT_EQ(std::wstring(args.devicePath), path.substr(0, c.stored)) << c.length;
    }
}
