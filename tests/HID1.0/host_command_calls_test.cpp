// Call control of the HID-1.0 command object against the simulated headset: what ring,
// mute, hook, flash, reject and the call-manager commands put on the wire, and the
// device state the event side shares with the command object.
#include <gtest/gtest.h>

#include "hid1_test_support.h"

namespace {

using emu::Hid1Kind;
using hid1test::OpenedSim;
using KRVDeviceManager::BaseHostCommand;
using Buttons = std::vector<uint16_t>;

// One row per button command: the result and the button states of each report written.
TEST(HostCommandCalls, ButtonCommandsPutTheirBitsOnTheWire)
{
    struct Case {
        const char* name;
        std::function<DMResult(OpenedSim&)> call;
        std::vector<Buttons> writes;
    };
    const Case cases[] = {
        {"ring on", [](OpenedSim& o) { return o.command->setRing(true); }, {{0x9E}}},
        {"flash", [](OpenedSim& o) { return o.facet<IMOCCommand>()->Flash(); }, {{0xD9}, {}}},
        {"reject", [](OpenedSim& o) { return o.facet<IMOCCommand>()->Reject(); }, {{0xDD}, {}}},
        {"redial", [](OpenedSim& o) { return o.facet<IMOCCommand>()->CallRedial(); }, {{0xDB}, {}}},
        {"headset mute", [](OpenedSim& o) { return o.facet<IHostCommandExt>()->setMute(true); }, {{0xB5}}},
        {"VoIP call", [](OpenedSim& o) { return o.facet<IVOIPCall>()->setVOIPCallActive(true); }, {{0xDC}}},
        {"hook", [](OpenedSim& o) { return o.facet<IMOCCommand>()->Hook(true); }, {{0xD2}, {}}},
        {"forced hook", [](OpenedSim& o) { return o.facet<IMOCCommand>()->ForceHook(false); }, {{0xD2}, {}}},
    };
    for (const Case& c : cases) {
        OpenedSim opened;
        ASSERT_TRUE(opened.open()) << c.name;
        EXPECT_EQ(c.call(opened), DM_RESULT_SUCCESS) << c.name;
        EXPECT_EQ(opened.buttonWrites(), c.writes) << c.name;
    }
}

TEST(HostCommandCalls, HookWritesTheHookFeatureBeforeItsPulse)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    IMOCCommand* moc = opened.facet<IMOCCommand>();

    EXPECT_EQ(moc->Hook(true), DM_RESULT_SUCCESS);
    EXPECT_TRUE(opened.sim.featureButton(0x17));
    EXPECT_TRUE(moc->getMOCHook());
    EXPECT_EQ(moc->ForceHook(false), DM_RESULT_SUCCESS);
    EXPECT_FALSE(opened.sim.featureButton(0x17));

    // A device that drives its hook itself takes the feature but not the pulse.
    opened.sim.setFeatureButton(0xDE, true);
    opened.sim.clearOutputReports();
    EXPECT_EQ(moc->Hook(true), DM_RESULT_NOT_SUPPORTED);
    EXPECT_TRUE(opened.sim.featureButton(0x17));
    EXPECT_TRUE(opened.sim.outputReports().empty());
    EXPECT_EQ(moc->ForceHook(true), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.buttonWrites(), (std::vector<Buttons>{{0xD2}, {}}));
}

TEST(HostCommandCalls, AbsentButtonsAnswerWithoutWriting)
{
    emu::SimHid1Options options;
    options.drop(Hid1Kind::Output, 0xDD).drop(Hid1Kind::Output, 0xDB).drop(Hid1Kind::Output, 0xB5);
    options.drop(Hid1Kind::Feature, 0xB5).drop(Hid1Kind::Feature, 0x20).drop(Hid1Kind::Feature, 0x9B);
    OpenedSim opened(options);
    ASSERT_TRUE(opened.open());
    IMOCCommand* moc = opened.facet<IMOCCommand>();

    EXPECT_EQ(moc->Reject(), DM_RESULT_FAIL);
    EXPECT_EQ(moc->CallRedial(), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(moc->SetHeadsetMute(true), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(moc->sendDialedKey(5), DM_RESULT_NOT_SUPPORTED);
    uint32_t key = 9;
    EXPECT_EQ(opened.internal()->retrieveDialedKey(key), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(opened.facet<IMOCCommandExt>()->setMOCHold(true), DM_RESULT_NOT_SUPPORTED);
    EXPECT_FALSE(opened.facet<IMOCCommandExt>()->getMOCHold());
    EXPECT_TRUE(opened.sim.outputReports().empty());

    // Without the mute button the answer is the state the event side last cached.
    bool muted = false;
    opened.internal()->setMuteState(true);
    EXPECT_EQ(opened.command->getMute(muted), DM_RESULT_SUCCESS);
    EXPECT_TRUE(muted);
}

TEST(HostCommandCalls, MuteFollowsTheFeatureButtonWhenThereIsOne)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    opened.internal()->setMuteState(true);
    bool muted = true;
    EXPECT_EQ(opened.command->getMute(muted), DM_RESULT_SUCCESS);
    EXPECT_FALSE(muted);
    opened.sim.setFeatureButton(0xB5, true);
    EXPECT_EQ(opened.command->getMute(muted), DM_RESULT_SUCCESS);
    EXPECT_TRUE(muted);
    // A failed read hides the failure and answers not muted.
    opened.sim.failFeatureReport(opened.sim.options().featureButtonsId);
    EXPECT_EQ(opened.command->getMute(muted), DM_RESULT_SUCCESS);
    EXPECT_FALSE(muted);
}

TEST(HostCommandCalls, AudioStateOfWirelessAndCordedDevices)
{
    OpenedSim wireless;
    ASSERT_TRUE(wireless.open());
    eAudioState state = AUDIO_STATE_UNKNOWN;
    EXPECT_EQ(wireless.command->getAudioState(state), DM_RESULT_SUCCESS);
    EXPECT_EQ(state, AUDIO_STATE_MONOOFF);
    EXPECT_EQ(wireless.command->setAudioState(AUDIO_STATE_MONOON), DM_RESULT_SUCCESS);
    EXPECT_TRUE(wireless.sim.featureButton(0xA1));
    EXPECT_EQ(wireless.command->getAudioState(state), DM_RESULT_SUCCESS);
    EXPECT_EQ(state, AUDIO_STATE_MONOON);
    EXPECT_EQ(wireless.command->setAudioState(AUDIO_STATE_STEREOON), DM_RESULT_NOT_SUPPORTED);
}

TEST(HostCommandCalls, CordedDeviceIsAlwaysOnAndRefusesAudioChanges)
{
    emu::SimHid1Options options;
    options.productId = 0xE850;
    OpenedSim corded(options);
    ASSERT_TRUE(corded.open());
    eAudioState state = AUDIO_STATE_UNKNOWN;
    EXPECT_EQ(corded.command->getAudioState(state), DM_RESULT_SUCCESS);
    EXPECT_EQ(state, AUDIO_STATE_MONOON);   // feature 0xA1 is clear
    EXPECT_EQ(corded.command->setAudioState(AUDIO_STATE_MONOOFF), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(corded.sim.featureWrites(), 0u);
}

// The throttle runs on a clock the test moves: nothing here waits for a second to pass.
TEST(HostCommandCalls, CallManagerMuteTakesOneChangeASecond)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    opened.base()->setMuteThrottleClock([&now] { return now; });
    IMOCCommand* moc = opened.facet<IMOCCommand>();
    auto pulses = [&] { return opened.buttonWrites().size(); };

    EXPECT_EQ(moc->setMOCMute(true), DM_RESULT_SUCCESS);   // the second of construction
    EXPECT_FALSE(opened.sim.featureButton(0x09));
    EXPECT_EQ(pulses(), 0u);

    now += std::chrono::milliseconds(1000);
    EXPECT_EQ(moc->setMOCMute(true), DM_RESULT_SUCCESS);
    EXPECT_TRUE(opened.sim.featureButton(0x09));
    EXPECT_TRUE(moc->getMOCMute());
    EXPECT_EQ(opened.buttonWrites(), (std::vector<Buttons>{{0xDA}, {}}));

    now += std::chrono::milliseconds(999);
    EXPECT_EQ(moc->setMOCMute(false), DM_RESULT_SUCCESS);   // within the second: dropped
    EXPECT_TRUE(opened.sim.featureButton(0x09));
    EXPECT_EQ(pulses(), 2u);

    now += std::chrono::seconds(5);
    EXPECT_EQ(moc->setMOCMute(true), DM_RESULT_SUCCESS);    // the state it already has
    EXPECT_EQ(pulses(), 2u);
}

TEST(HostCommandCalls, CallManagerStateMaskAndDialedKey)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    BaseHostCommand* command = opened.base();
    IMOCCommand* moc = opened.facet<IMOCCommand>();

    EXPECT_EQ(command->getMOCStateMask(), 0);
    EXPECT_EQ(moc->setMOCOnLine(true), DM_RESULT_SUCCESS);
    EXPECT_EQ(moc->setMOCRing(true), DM_RESULT_SUCCESS);
    opened.sim.setFeatureButton(0x09, true);
    EXPECT_EQ(command->getMOCStateMask(), 16 | 4 | 1);
    EXPECT_EQ(moc->setMOCSpeaker(true), DM_RESULT_SUCCESS);
    EXPECT_EQ(moc->setMOCHook(true), DM_RESULT_SUCCESS);
    EXPECT_EQ(command->getMOCStateMask(), 31);
    EXPECT_TRUE(moc->getMOCSpeaker() && moc->getMOCRing() && moc->getMOCOnLine());

    EXPECT_FALSE(command->getMOCWindowsSpeaker());
    opened.sim.setFeatureButton(0xF8, true);
    EXPECT_TRUE(command->getMOCWindowsSpeaker());

    EXPECT_EQ(moc->sendDialedKey(0x35), DM_RESULT_SUCCESS);
    EXPECT_EQ(opened.sim.featureValue(0x9B), 0x35u);
    uint32_t key = 0;
    EXPECT_EQ(opened.internal()->retrieveDialedKey(key), DM_RESULT_SUCCESS);
    EXPECT_EQ(key, 0x35u);

    EXPECT_EQ(opened.facet<IMOCCommandExt>()->setMOCHold(true), DM_RESULT_SUCCESS);
    EXPECT_TRUE(opened.facet<IMOCCommandExt>()->getMOCHold());
    EXPECT_FALSE(moc->mocReserved13());
    EXPECT_EQ(moc->mocReserved14(true), DM_RESULT_NOT_SUPPORTED);
}

// Without the usages an input state is false without a read.
TEST(HostCommandCalls, InputStatesOfAbsentUsagesAreFalse)
{
    emu::SimHid1Options options;
    options.drop(Hid1Kind::Input, 0xF6).drop(Hid1Kind::Input, 0x3F);
    OpenedSim plain(options);
    ASSERT_TRUE(plain.open());
    EXPECT_FALSE(plain.facet<IMOCCommandExt>()->getMOCInputStateF6());
    EXPECT_FALSE(plain.facet<IMOCCommandExt>()->getLyncState());
}

TEST(HostCommandCalls, VersionTextsAreCopiedOnlyWithRoomForTheTerminator)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    IHostCommandInternal* internal = opened.internal();
    using Getter = DMResult (IHostCommandInternal::*)(wchar_t*, uint32_t*);
    using Setter = void (IHostCommandInternal::*)(const wchar_t*);
    const std::pair<Getter, Setter> versions[] = {
        {&IHostCommandInternal::getBaseVersion, &IHostCommandInternal::setBaseVersion},
        {&IHostCommandInternal::getRemoteVersion, &IHostCommandInternal::setRemoteVersion},
        {&IHostCommandInternal::getPICVersion, &IHostCommandInternal::setPICVersion},
        {&IHostCommandInternal::getBTFWVersion, &IHostCommandInternal::setBTFWVersion},
    };
    for (const auto& [get, set] : versions) {
        wchar_t buffer[8] = {};
        uint32_t length = 8;
        EXPECT_EQ((internal->*get)(buffer, &length), DM_RESULT_DATA_NOT_AVAILABLE);
        (internal->*set)(L"01.0a");
        (internal->*set)(nullptr);   // changes nothing
        length = 5;
        EXPECT_EQ((internal->*get)(buffer, &length), DM_RESULT_ILLEGAL_ARGUMENT);
        length = 6;
        EXPECT_EQ((internal->*get)(buffer, &length), DM_RESULT_SUCCESS);
        EXPECT_EQ(std::wstring(buffer), L"01.0a");
        EXPECT_EQ(length, 6u);
        EXPECT_EQ((internal->*get)(nullptr, &length), DM_RESULT_ILLEGAL_ARGUMENT);
        EXPECT_EQ((internal->*get)(buffer, nullptr), DM_RESULT_ILLEGAL_ARGUMENT);
    }
}

TEST(HostCommandCalls, SharedDeviceFacts)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    IHostCommandInternal* internal = opened.internal();
    BaseHostCommand* command = opened.base();

    internal->setProductId(0x1234);
    internal->setVersionNumber(0x56);
    EXPECT_EQ(opened.facet<IExtendedVersion>()->getProductId(), 0x1234u);
    EXPECT_EQ(opened.facet<IExtendedVersion>()->getVersionNumber(), 0x56u);

    internal->setCallerId(L"5550123");
    internal->setCallerId(nullptr);
    const wchar_t* copy = command->heldCallerId();
    internal->setCallerId(L"9");   // the copy handed out stays as it was
    EXPECT_EQ(std::wstring(copy), L"5550123");
    EXPECT_EQ(command->callerIdText(), L"9");
    // A device that sends ever new caller ids keeps only the most recent ones.
    for (size_t i = 0; i < 4 * KRVDeviceManager::CallerIdTexts::MAX_KEPT; ++i)
        internal->setCallerId((L"Caller " + std::to_wstring(i)).c_str());
    EXPECT_EQ(command->keptCallerIds(), KRVDeviceManager::CallerIdTexts::MAX_KEPT);

    EXPECT_FALSE(internal->checkCallActive());
    EXPECT_EQ(opened.facet<IVOIPCall>()->setVOIPCallActive(true), DM_RESULT_SUCCESS);
    EXPECT_TRUE(internal->checkCallActive());

    EXPECT_FALSE(dynamic_cast<IPeripheralDevice*>(command)->isPeripheralDevice());
    opened.sim.setFeatureButton(0x13, true);
    EXPECT_TRUE(dynamic_cast<IPeripheralDevice*>(command)->isPeripheralDevice());
}

TEST(HostCommandCalls, FeatureMaskIsWaitedForABoundedTime)
{
    OpenedSim opened;
    ASSERT_TRUE(opened.open());
    IHostCommandInternal* internal = opened.internal();

    EXPECT_EQ(internal->getFeatureSupported(), 0u);
    EXPECT_EQ(opened.pauses.load(), 10);   // ten polls of 50 ms on a real clock
    internal->setFeatureSupported(0x0B);
    EXPECT_EQ(internal->getFeatureSupported(), 0x0Bu);
    EXPECT_EQ(opened.pauses.load(), 10);
}

}  // namespace
