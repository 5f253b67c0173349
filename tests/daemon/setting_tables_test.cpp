// The setting tables by id, over a command object that logs what it is asked: each
// id must reach its operation, and the family settings their sequences of calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DMWorker.h"
#include "FakeDevice.h"
#include "FakeSettingsCommand.h"

namespace daemon_test {
namespace {

// A worker without sockets or library, holding the fake device as its selection.
struct Selected {
    explicit Selected(uint16_t productId) : device(productId, &command)
    {
        EXPECT_EQ(worker.selectDevice(&device), productId);
        command.calls.clear();
    }

    // The calls a set makes, in order.
    std::vector<std::string> set(int id, int32_t value)
    {
        command.calls.clear();
        if (id <= 127)
            worker.setBoolSetting(id, value);
        else if (id <= 255)
            worker.setEnumSetting(id, value);
        else
            worker.setSpecialSetting(id, value);
        return command.calls;
    }

    DMResult get(int id, int32_t& value)
    {
        command.calls.clear();
        if (id <= 127)
            return worker.getBoolSetting(id, value);
        if (id <= 255)
            return worker.getEnumSetting(id, value);
        return worker.getSpecialSetting(id, value);
    }

    FakeSettingsCommand command;
    FakeDevice device;
    DMWorker worker{-1};
};

using Calls = std::vector<std::string>;

TEST(SettingTables, EachIdReachesItsOperationAndReadsBackWhatItWrote)
{
    struct Row {
        int id;
        const char* setter;
        const char* getter;
        int32_t value;
        int32_t written;   // as the operation receives it
    };
    const Row rows[] = {
        {1, "setDialTone", "getDialTone", 1, 1},
        {2, "setAnswerOnDon", "getAnswerOnDon", 7, 1},
        {3, "setPivantrelEnabled", "getPivantrelEnabled", 1, 1},
        {4, "setAntiStartleEnabled", "getAntiStartleEnabled", 1, 1},
        {5, "setG616Enabled", "getG616Enabled", 1, 1},
        {6, "setOLIFeature", "getOLIFeature", 1, 1},
        {7, "setWearingSensorEnabled", "getWearingSensorEnabled", 1, 1},
        {8, "setExtendedRangeModeEnabled", "getExtendedRangeModeEnabled", 1, 1},
        {9, "setA2DPEnabled", "getA2DPEnabled", 1, 1},
        {10, "setVibrateOnCharge", "getVibrateOnCharge", 1, 1},
        {11, "setVibrateOnCharge", "getVibrateOnCharge", -1, 1},
        {13, "setBTInterfaceEnabled", "getBTInterfaceEnabled", 1, 1},
        {14, "setA2DPEnabled", "getA2DPEnabled", 1, 1},
        {15, "setBTVoiceCommandEnabled", "getBTVoiceCommandEnabled", 1, 1},
        {16, "setCallerNameAnnouncement", "getCallerNameAnnouncement", 1, 1},
        {17, "setOTAEnabled", "getOTAEnabled", 1, 1},
        {18, "setAnswerIgnoreVoiceCommand", "getAnswerIgnoreVoiceCommand", 1, 1},
        {19, "setAudioSensing", "getAudioSensing", 1, 1},
        {20, "setBTAutoConnectEnabled", "getBTAutoConnectEnabled", 1, 1},
        {128, "setMuteToneVolume", "getMuteToneVolume", 2, 2},
        {129, "setVolumeTone", "getVolumeTone", 2, 2},
        {130, "setMuteTone", "getMuteTone", 1, 1},
        {131, "setMuteToneType", "getMuteToneType", 2, 2},
        {132, "setMuteReminder", "getMuteReminder", 1, 1},
        {133, "setMuteAlert", "getMuteAlert", 3, 3},
        {134, "setVoiceMuteReminder", "getVoiceMuteReminder", 3, 3},
        {135, "setMuteReminderInterval", "getMuteReminderInterval", 0x10020, 0x20},
        {136, "setSidetoneVolume", "getSidetoneVolume", 4, 4},
        {137, "setActiveCallAudioOnDoff", "getActiveCallAudioOnDoff", 2, 2},
        {138, "setToneVolume", "getToneVolume", 1, 1},
        {139, "setPowerMode", "getPowerMode", 2, 2},
        {140, "setTWAPeriod", "getTWAPeriod", 3, 3},
        {141, "setAudioLimit", "getAudioLimit", 2, 2},
        {142, "setActiveCallRing", "getActiveCallRing", 1, 1},
        {143, "setPhoneLine", "getPhoneLine", 2, 2},
        {144, "setPSTNRing", "getPSTNRing", 3, 3},
        {145, "setVOIPRing", "getVOIPRing", 2, 2},
        {146, "setMobileRing", "getMobileRing", 1, 1},
        {147, "setPSTNRingVolume", "getPSTNRingVolume", 2, 2},
        {148, "setVOIPRingVolume", "getVOIPRingVolume", 1, 1},
        {149, "setMobileRingVolume", "getMobileRingVolume", 2, 2},
        {150, "setPSTNBandwidth", "getPSTNBandwidth", 1, 1},
        {151, "setVOIPBandwidth", "getVOIPBandwidth", 2, 2},
        {152, "setMobileBandwidth", "getMobileBandwidth", 1, 1},
        {153, "setVolumeControlOrientation", "getVolumeControlOrientation", 2, 2},
        {154, "setVoicePrompt", "getVoicePrompt", 1, 1},
        {155, "setAutoPause", "getAutoPause", 1, 1},
        {156, "setANCTimeout", "getANCTimeout", 4, 4},
        {157, "setMutePromptInterval", "getMutePromptInterval", 0x1003C, 0x3C},
        {158, "setHTopSelector", "getHTopSelector", 1, 1},
    };
    for (const Row& row : rows) {
        Selected s(0xB666);
        EXPECT_EQ(s.set(row.id, row.value), Calls{std::string(row.setter) + "(" + std::to_string(row.written) + ")"})
            << row.id;
        int32_t value = -99;
        EXPECT_EQ(s.get(row.id, value), DM_RESULT_SUCCESS) << row.id;
        EXPECT_EQ(s.command.calls, Calls{row.getter}) << row.id;
        EXPECT_EQ(value, row.written) << row.id;
    }
}

TEST(SettingTables, SetAndGetOfTheScoToneUseTheirReservedSlots)
{
    Selected s(0xB666);
    EXPECT_EQ(s.set(21, 1), Calls{"devExtReserved20(1)"});
    s.command.values["devExtReserved19"] = 1;
    int32_t value = 0;
    EXPECT_EQ(s.get(21, value), DM_RESULT_SUCCESS);
    EXPECT_EQ(s.command.calls, Calls{"devExtReserved19"});
    EXPECT_EQ(value, 1);
}

TEST(SettingTables, FailuresLeaveTheValueAndIdsWithoutAnOperationCallNothing)
{
    Selected s(0xB666);
    for (int id : {0, 12, 22, 127, 159, 255, 259, 300}) {
        EXPECT_TRUE(s.set(id, 1).empty()) << id;
        int32_t value = 42;
        EXPECT_EQ(s.get(id, value), DM_RESULT_FAIL) << id;
        EXPECT_TRUE(s.command.calls.empty()) << id;
        EXPECT_EQ(value, 42) << id;
    }
    s.command.failing.insert("getDialTone");
    int32_t value = 42;
    EXPECT_EQ(s.get(1, value), DM_RESULT_FAIL);
    EXPECT_EQ(value, 42);

    // Without a selected device nothing is asked.
    DMWorker idle(-1);
    EXPECT_EQ(idle.getBoolSetting(1, value), DM_RESULT_FAIL);
    EXPECT_EQ(idle.getSpecialSetting(300, value), DM_RESULT_FAIL);
}

TEST(SettingTables, MuteReminderOptionsOfTheSV5GroupReadBackAsWritten)
{
    const Calls expected[] = {
        {"setMuteReminderInterval(0)", "setVoiceMuteReminder(3)", "setMuteReminder(0)"},
        {"setMuteReminder(2)", "setVoiceMuteReminder(2)", "setMuteReminderInterval(0)"},
        {"setMuteReminderInterval(0)", "setMuteReminder(1)", "setVoiceMuteReminder(1)"},
        {"setMuteReminderInterval(0)", "setMuteReminder(1)", "setVoiceMuteReminder(3)"},
    };
    for (int32_t option = 0; option < 4; ++option) {
        Selected s(0xB666);
        EXPECT_EQ(s.set(256, option), expected[option]) << option;
        int32_t value = -1;
        EXPECT_EQ(s.get(256, value), DM_RESULT_SUCCESS) << option;
        EXPECT_EQ(value, option);
    }
    Selected s(0xB668);
    EXPECT_TRUE(s.set(256, 4).empty());
}

TEST(SettingTables, FamilySettingsOfTheQJGroup)
{
    Selected s(0xB663);
    EXPECT_EQ(s.set(256, 1), Calls{"setMuteAlert(1)"});
    int32_t value = -1;
    EXPECT_EQ(s.get(256, value), DM_RESULT_SUCCESS);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(s.set(256, 2).empty());

    // Minutes in, seconds to the headset.
    EXPECT_EQ(s.set(257, 0x25), Calls{"setMutePromptInterval(300)"});
    EXPECT_EQ(s.get(257, value), DM_RESULT_SUCCESS);
    EXPECT_EQ(value, 5);

    // G616 alone stands for the option on these products.
    EXPECT_EQ(s.set(258, 2), Calls{"setG616Enabled(1)"});
    EXPECT_EQ(s.get(258, value), DM_RESULT_SUCCESS);
    EXPECT_EQ(value, 1);
}

TEST(SettingTables, AntiStartleOfOtherProducts)
{
    struct Row {
        int32_t option;
        Calls calls;
        int32_t readBack;
    };
    const Row rows[] = {
        {2, {"setAntiStartleEnabled(1)", "setG616Enabled(1)"}, 2},
        {1, {"setAntiStartleEnabled(0)", "setG616Enabled(1)"}, 1},
        {0, {"setAntiStartleEnabled(0)", "setG616Enabled(0)"}, 0},
    };
    for (const Row& row : rows) {
        Selected s(0xB666);
        EXPECT_EQ(s.set(258, row.option), row.calls) << row.option;
        int32_t value = -1;
        EXPECT_EQ(s.get(258, value), DM_RESULT_SUCCESS) << row.option;
        EXPECT_EQ(value, row.readBack) << row.option;
    }
}

TEST(SettingTables, ReminderIntervalOfTheSV5GroupPassesSixteenBits)
{
    Selected s(0xB666);
    EXPECT_EQ(s.set(257, 0x10025), Calls{"setMuteReminderInterval(37)"});
    int32_t value = -1;
    EXPECT_EQ(s.get(257, value), DM_RESULT_SUCCESS);
    EXPECT_EQ(value, 37);
}

} // namespace
} // namespace daemon_test
