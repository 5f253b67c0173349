// Where a HID-2.0 call's wait for its reply begins: at its send, after the attach guard
// has brought the device's reports back, however long that took.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/manager_test_support.h"
#include "emu/SimHid2.h"
#include "hid2/BaseHostCommand2.h"
#include "hid2/command_fixture.h"
#include "packet/QVDeviceSettings.h"
#include "packet/QVEncoder.h"

using namespace std::chrono_literals;
using emu::SimElement;
using emu::SimFault;
using emu::SimFaultSpec;
using emu::SimKind;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint16_t kFlag = 0x0F0A;         // a setting whose reply is one bool
constexpr uint16_t kResetFiles = 8;        // the file operation that resets the file system

class Hid2ReplyWaitTest : public hid2test::AttachedCommand<> {};

// The application detached a base; a call on the headset behind it re-attaches the base
// through its attach guard, and the base, whose metadata never came, runs its set-up
// again meanwhile: up to the metadata's wait. The headset's reply comes later than the
// call's time-out counted from the call, but within it counted from the send.
TEST_F(Hid2ReplyWaitTest, AReplyWithinTheTimeOutFromTheSendAnswersAfterALongReattach)
{
    const auto timeout = 2000ms;
    const auto reattach = 1200ms;   // the base's wait for its metadata
    const auto replyAfter = 1200ms;
    QVSessionTimeouts t = hid2test::fastTimeouts(timeout);
    t.metadata = reattach;
    t.fileTransfer = timeout;
    t.fileTransferTotal = timeout;
    QVDeviceSettings::setDefaultTimeouts(t);
    emu::SimHid2Spec spec = emu::SimHid2Spec::base();
    spec.root.sendMetadata = false;
    auto& base = attach(spec);
    ASSERT_FALSE(base.getQVSettings().isMetadataReceived());

    dmtest::RecordingCallback callback;
    ASSERT_EQ(m_manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    IDevice* headset = connectHeadset();
    ASSERT_NE(headset, nullptr);
    const std::string basePath = m_sim->device().hidrawSyspath();
    // Announced once its identity is read: no request of its set-up is left in flight.
    ASSERT_TRUE(callback.waitFor(true, std::wstring(basePath.begin(), basePath.end()) + L"16000"));
    IHostCommand* command = nullptr;
    headset->getHostCommand(&command);
    QVDeviceSettings& session = dynamic_cast<KRVDeviceManager::BaseHostCommand2&>(*command).getQVSettings();
    QVConnectedDevicePtr handle;
    ASSERT_EQ(wrap_cdReset_nothrow(&session, &handle), DM_RESULT_SUCCESS);
    ASSERT_TRUE(handle);
    m_sim->setSetting(kFlag, {SimElement::boolean(true)}, 1);

    struct Case {
        const char* name;
        SimKind kind;
        uint16_t id;
        std::function<DMResult()> call;
    };
    const Case cases[] = {
        {"a setting", SimKind::Setting, kFlag,
         [&] {
             QVPacket request(handle->address);
             request.setMessageType(QV_SETTING_REQUEST_MSG);
             request.addPayloadElement(makeQVValueElement(kFlag));
             return session.ResponseX(request, handle);
         }},
        {"a file operation", SimKind::File, kResetFiles, [&] { return session.ResetFileSystemX(handle); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(m_device->detach(), 1);
        ASSERT_FALSE(m_device->isAttached());
        const size_t offers = m_sim->requests(SimKind::Version, std::nullopt, 0u).size();
        SimFaultSpec late{SimFault::Late};
        late.delay = replyAfter;
        m_sim->fault(c.kind, c.id, late, 1);

        const auto called = Clock::now();
        EXPECT_EQ(c.call(), DM_RESULT_SUCCESS);
        EXPECT_GE(Clock::now() - called, reattach + replyAfter);
        EXPECT_EQ(m_sim->requests(SimKind::Version, std::nullopt, 0u).size(), offers + 1) << "no set-up again";
        EXPECT_EQ(m_sim->requests(c.kind, c.id, 1u).size(), 1u);
        // The guard gives back what it took.
        EXPECT_FALSE(m_device->isAttached());
    }
    headset->Release();
    EXPECT_EQ(m_manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
}

}  // namespace
