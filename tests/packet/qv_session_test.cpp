// The packet session against the simulated HID-2.0 headset, through the device
// manager's attach and the library's own reader threads: the negotiation at attach,
// the setting, command and tuning transactions with a device that misbehaves, the
// fragments on the wire, and requests from two threads at once.
#include "DeviceManager/IDeviceManager.h"
#include "emu/DescriptorBuilder.h"
#include "emu/HeadsetDescriptors.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "hid2/BaseHostCommand2.h"
#include "packet/QVDeviceSettings.h"
#include "packet/QVEncoder.h"
#include "Utility/LogCapture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using emu::SimElement;
using emu::SimFault;
using emu::SimFaultSpec;
using emu::SimKind;
using emu::SimReply;
using emu::SimRequest;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kBattery = 0x0A1A;
constexpr uint16_t kProductName = 0x0A00;
constexpr uint16_t kStorage = 0x0A0F;   // a command carrying one byte array
constexpr uint16_t kTuning = 0x0301;
// Settings whose reply is one bool, one per case so that no late reply crosses cases.
constexpr uint16_t kFlags[] = {0x0F0A, 0x0F0C, 0x0F1C, 0x0F1E, 0x0F20, 0x0F22, 0x0F24, 0x0F26, 0x0F2C};

QVSessionTimeouts fastTimeouts(std::chrono::milliseconds response = 2000ms)
{
    QVSessionTimeouts t;
    t.version = 2000ms;
    t.metadata = 2000ms;
    t.response = response;
    return t;
}

QVPacket settingRequest(uint16_t id)
{
    QVPacket packet;
    packet.setMessageType(QV_SETTING_REQUEST_MSG);
    packet.addPayloadElement(makeQVValueElement(id));
    return packet;
}

QVPacket commandRequest(uint16_t id, std::vector<uint8_t> bytes = {}, bool withBytes = false)
{
    QVPacket packet;
    packet.setMessageType(QV_COMMAND_MSG);
    packet.addPayloadElement(makeQVValueElement(id));
    if (withBytes || !bytes.empty())
        packet.addPayloadElement(makeQVValueElement(bytes));
    return packet;
}

// Counts what the device delivered; a count rises after the session has taken the
// packet in (the device notifies its callbacks last).
class PacketReportCounter : public IDeviceCallback {
public:
    void onDeviceReport(const ReportDataEventArgs& report) override
    {
        if (report.length < 3 || report.data[0] != emu::kHid2PacketReportId)
            return;
        ++count;
        if (report.data[1] != 1 || report.data[2] != 1)
            return;
        const auto frame = emu::parseFrame(std::vector<uint8_t>(report.data + 3, report.data + report.length));
        if (frame && frame->messageType == emu::simmsg::kSettingSuccess && frame->body.size() >= 2) {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_settingReplies[static_cast<uint16_t>(frame->body[0] << 8 | frame->body[1])];
        }
    }
    // Setting replies of one id that fit one report.
    int settingReplies(uint16_t id)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_settingReplies[id];
    }
    std::atomic<int> count{0};

private:
    std::mutex m_lock;
    std::map<uint16_t, int> m_settingReplies;
};

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s)
{
    const auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

void sleepUntil(Clock::time_point when)
{
    while (Clock::now() < when)
        std::this_thread::sleep_for(1ms);
}

class QVSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
        QVDeviceSettings::setDefaultTimeouts(fastTimeouts());
    }

    void TearDown() override
    {
        if (m_device) {
            m_device->unregisterDeviceCallback(&m_reports);
            m_device->Release();
        }
        if (m_manager)
            m_manager->Release();
        QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts());
    }

    // Plugs the simulator, then lets the manager open and attach it, which runs the
    // session set-up on this thread.
    QVDeviceSettings& attach(const emu::SimHid2Spec& spec = {},
                             const std::function<void(emu::SimHid2&)>& prepare = nullptr)
    {
        m_sim.reset(new emu::SimHid2(spec));
        if (prepare)
            prepare(*m_sim);
        EXPECT_EQ(getDeviceManagerInstance(&m_manager), DM_RESULT_SUCCESS);
        const std::string path = m_sim->device().hidrawSyspath();
        const std::wstring widePath(path.begin(), path.end());
        EXPECT_EQ(m_manager->getDevice(widePath.c_str(), &m_device), DM_RESULT_SUCCESS);
        if (m_device == nullptr)
            throw std::runtime_error("no device");
        m_device->registerDeviceCallback(&m_reports);
        IHostCommand* command = nullptr;
        m_device->getHostCommand(&command);
        auto* hid2 = dynamic_cast<KRVDeviceManager::BaseHostCommand2*>(command);
        if (hid2 == nullptr)
            throw std::runtime_error("not a HID-2.0 host command");
        return hid2->getQVSettings();
    }

    emu::SimHid2& sim() { return *m_sim; }

    std::unique_ptr<emu::SimHid2> m_sim;
    IDeviceManager* m_manager = nullptr;
    IDevice* m_device = nullptr;
    PacketReportCounter m_reports;
};

// ---- set-up ---------------------------------------------------------------------------

TEST_F(QVSessionTest, AttachNegotiatesTheVersionAndTakesTheMetadata)
{
    emu::SimHid2Spec spec;
    spec.root.versionLow = 1;
    spec.root.versionHigh = 5;
    spec.root.settings = {kBattery, 0x0F0A, 0x7FFF};   // the last one no table knows
    spec.root.commands = {0x0F0A};
    spec.root.events = {0x0200};
    QVDeviceSettings& session = attach(spec);

    EXPECT_TRUE(session.isMetadataReceived());
    EXPECT_EQ(session.getProtocolVersion(), 2);
    const auto offers = sim().requests(SimKind::Version);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].elements, (emu::SimElements{SimElement::u8(1), SimElement::u8(2), SimElement::u8(0)}));
    EXPECT_TRUE(session.isSettingSupported(kBattery));
    EXPECT_FALSE(session.isSettingSupported(0x7FFF));
    EXPECT_FALSE(session.isSettingSupported(kProductName));
    EXPECT_TRUE(session.isCommandSupported(0x0F0A));
    EXPECT_TRUE(session.isEventSupported(0x0200));

    // An open session is not set up again, and nothing goes to the device.
    sim().clearRequests();
    EXPECT_EQ(session.InitDevice(), DM_RESULT_NOT_SUPPORTED);
    EXPECT_TRUE(sim().requests().empty());
}

TEST_F(QVSessionTest, SetUpOutcomes)
{
    struct Case {
        const char* name;
        uint8_t low, high;
        bool answer;
        std::optional<SimFaultSpec> versionFault, metadataFault;
        DMResult result;   // of a set-up run again on the failed session
        int32_t version;
    };
    const SimFaultSpec every{SimFault::Silent, 0ms, 0, 1, 0, 0};
    const SimFaultSpec rejection{SimFault::Exception, 0ms, 0, 1, 0, 0};
    // Each case's first set-up ran at attach; the one run here shows its result.
    const Case cases[] = {
        {"no common version", 3, 4, true, {}, {}, DM_RESULT_NOT_SUPPORTED, -1},
        {"lowest 0 picks 1", 0, 1, true, {}, every, DM_RESULT_FAIL, 1},
        {"silent device", 1, 2, false, {}, {}, DM_RESULT_DATA_NOT_AVAILABLE, -1},
        {"protocol rejection", 1, 2, true, rejection, {}, DM_RESULT_DATA_NOT_AVAILABLE, -1},
        {"no metadata", 1, 2, true, {}, every, DM_RESULT_FAIL, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        m_device = nullptr;
        m_manager = nullptr;
        QVSessionTimeouts t = fastTimeouts();
        t.version = 200ms;
        t.metadata = 200ms;
        QVDeviceSettings::setDefaultTimeouts(t);
        emu::SimHid2Spec spec;
        spec.root.versionLow = c.low;
        spec.root.versionHigh = c.high;
        spec.root.answerVersion = c.answer;
        QVDeviceSettings& session = attach(spec, [&](emu::SimHid2& sim) {
            if (c.versionFault)
                sim.fault(SimKind::Version, *c.versionFault);
            if (c.metadataFault)
                sim.fault(SimKind::Metadata, *c.metadataFault);
        });
        const auto start = Clock::now();
        EXPECT_EQ(session.InitDevice(), c.result);
        EXPECT_LT(Clock::now() - start, 1500ms);
        EXPECT_EQ(session.getProtocolVersion(), c.version);
        EXPECT_FALSE(session.isMetadataReceived());
    }
}

// ---- setting transactions -------------------------------------------------------------

TEST_F(QVSessionTest, SettingAnswersAndMisbehaviours)
{
    QVDeviceSettings& session = attach();
    session.setTimeouts(fastTimeouts(300ms));
    struct Case {
        const char* name;
        std::optional<SimFaultSpec> fault;
        DMResult result;
    };
    const Case cases[] = {
        {"answered", {}, DM_RESULT_SUCCESS},
        {"exception", SimFaultSpec{SimFault::Exception}, DM_RESULT_FAIL},
        {"late within the time-out", SimFaultSpec{SimFault::Late, 60ms}, DM_RESULT_SUCCESS},
        {"late past the time-out", SimFaultSpec{SimFault::Late, 700ms}, DM_RESULT_FAIL},
        {"not answered", SimFaultSpec{SimFault::Silent}, DM_RESULT_FAIL},
        {"wrong id", SimFaultSpec{SimFault::WrongId}, DM_RESULT_FAIL},
        // Cut inside the id: the reply cannot name its request.
        {"truncated", SimFaultSpec{SimFault::Truncated, 0ms, 0, 1, 7}, DM_RESULT_FAIL},
    };
    size_t next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t id = kFlags[next++];
        sim().setSetting(id, {SimElement::boolean(true)});
        if (c.fault)
            sim().fault(SimKind::Setting, id, *c.fault);
        QVPacket request = settingRequest(id);
        const auto start = Clock::now();
        const DMResult result = session.Response(request);
        const auto elapsed = Clock::now() - start;
        EXPECT_EQ(result, c.result);
        if (result == DM_RESULT_SUCCESS) {
            uint16_t replyId = 0;
            bool value = false;
            EXPECT_EQ(request.getMessageType(), QV_SETTING_RESULT_SUCCESS_MSG);
            EXPECT_TRUE(request.readUint16(0, replyId) && replyId == id);
            EXPECT_TRUE(request.readBool(1, value) && value);
        } else {
            // The caller's packet is the request it sent.
            EXPECT_EQ(request.getMessageType(), QV_SETTING_REQUEST_MSG);
            EXPECT_EQ(request.getPayloadElementCount(), 1u);
        }
        if (c.fault && c.fault->fault == SimFault::Exception) {
            EXPECT_LT(elapsed, 250ms) << "an exception ends the wait at once";
        }
        if (c.result == DM_RESULT_FAIL && (!c.fault || c.fault->fault != SimFault::Exception)) {
            EXPECT_GE(elapsed, 300ms);
        }
        EXPECT_EQ(sim().requests(SimKind::Setting, id).size(), 1u);
    }
}

TEST_F(QVSessionTest, AnIdOutsideTheMetadataSendsNothing)
{
    emu::SimHid2Spec spec;
    spec.root.settings = {kBattery};
    spec.root.commands = {0x0F0A};
    QVDeviceSettings& session = attach(spec);
    sim().clearRequests();
    const size_t written = sim().device().outputReports().size();

    QVPacket setting = settingRequest(kProductName);
    EXPECT_EQ(session.Response(setting), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(session.Request(commandRequest(0x0F0C)), DM_RESULT_NOT_SUPPORTED);
    QVPacket tuning = commandRequest(kTuning, {1, 0});
    EXPECT_EQ(session.TuningRequest(tuning, 100), DM_RESULT_NOT_SUPPORTED);
    EXPECT_EQ(sim().device().outputReports().size(), written);
}

TEST_F(QVSessionTest, AReplyAnsweredTwiceDoesNotAnswerTheNextRequest)
{
    QVDeviceSettings& session = attach();
    session.setTimeouts(fastTimeouts(300ms));
    const uint16_t id = kFlags[0];
    sim().setSetting(id, {SimElement::boolean(true)});
    sim().fault(SimKind::Setting, id, SimFaultSpec{SimFault::Twice});
    QVPacket first = settingRequest(id);
    ASSERT_EQ(session.Response(first), DM_RESULT_SUCCESS);
    ASSERT_TRUE(eventually([&] { return m_reports.settingReplies(id) == 2; }));

    sim().fault(SimKind::Setting, id, SimFaultSpec{SimFault::Silent});
    QVPacket second = settingRequest(id);
    EXPECT_EQ(session.Response(second), DM_RESULT_FAIL);

    // Likewise a reply that came after its request had given up.
    const uint16_t late = kFlags[1];
    sim().setSetting(late, {SimElement::boolean(true)});
    sim().fault(SimKind::Setting, late, SimFaultSpec{SimFault::Hold});
    QVPacket third = settingRequest(late);
    EXPECT_EQ(session.Response(third), DM_RESULT_FAIL);
    EXPECT_EQ(sim().releaseHeld(), 1u);
    ASSERT_TRUE(eventually([&] { return m_reports.settingReplies(late) == 1; }));
    sim().fault(SimKind::Setting, late, SimFaultSpec{SimFault::Silent});
    QVPacket fourth = settingRequest(late);
    EXPECT_EQ(session.Response(fourth), DM_RESULT_FAIL);
}

TEST_F(QVSessionTest, AReplyFollowedAtOnceByAnotherRootPacketIsKept)
{
    QVDeviceSettings& session = attach();
    const uint16_t id = kFlags[0];
    sim().onRequest(SimKind::Setting, id, [&](const SimRequest&) {
        emu::SimPacket reply{emu::simmsg::kPacketRouted, emu::simmsg::kSettingSuccess, emu::kSimRoot,
                             {SimElement::u16(id), SimElement::boolean(true)}};
        emu::SimPacket other{emu::simmsg::kPacketRouted, emu::simmsg::kSettingSuccess, emu::kSimRoot,
                             {SimElement::u16(kFlags[1]), SimElement::boolean(false)}};
        return SimReply::send({reply, other, other});
    });
    for (int i = 0; i < 5; ++i) {
        QVPacket request = settingRequest(id);
        EXPECT_EQ(session.Response(request), DM_RESULT_SUCCESS) << i;
    }
}

// ---- command and tuning transactions --------------------------------------------------

// A command woken by an unrelated packet waits a full time-out again; a setting keeps
// its first deadline.
TEST_F(QVSessionTest, CommandWakeUpRule)
{
    QVDeviceSettings& session = attach();
    const auto timeout = 800ms;
    session.setTimeouts(fastTimeouts(timeout));
    struct Case { const char* name; bool command; DMResult result; };
    const Case cases[] = {{"command", true, DM_RESULT_SUCCESS}, {"setting", false, DM_RESULT_FAIL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t id = c.command ? 0x0F0A : 0x0F0C;
        sim().clearRequests();
        sim().setSetting(id, {SimElement::boolean(true)});
        sim().fault(c.command ? SimKind::Command : SimKind::Setting, id, SimFaultSpec{SimFault::Hold});
        auto outcome = std::async(std::launch::async, [&] {
            if (c.command)
                return session.Request(commandRequest(id, {}, false));
            QVPacket request = settingRequest(id);
            return session.Response(request);
        });
        ASSERT_TRUE(sim().waitForRequests(c.command ? SimKind::Command : SimKind::Setting, id, 1, 2s));
        const auto sent = Clock::now();
        sleepUntil(sent + 300ms);
        sim().sendReply(SimKind::Setting, kFlags[5], {SimElement::boolean(false)});   // unrelated
        sleepUntil(sent + timeout + 150ms);
        sim().releaseHeld();
        EXPECT_EQ(outcome.get(), c.result);
    }
}

TEST_F(QVSessionTest, TuningRepliesMatchTheirCode)
{
    QVDeviceSettings& session = attach();
    struct Case {
        const char* name;
        std::vector<uint8_t> request;
        std::optional<SimReply> reply;   // empty: an exception
        DMResult result;
    };
    const Case cases[] = {
        {"echoed code", {5, 0, 9}, SimReply::success({SimElement::byteArray({5, 0, 42})}), DM_RESULT_SUCCESS},
        {"code 0x00FF answers any", {6, 0}, SimReply::success({SimElement::byteArray({0xFF, 0, 1})}), DM_RESULT_SUCCESS},
        {"other code", {7, 0}, SimReply::success({SimElement::byteArray({8, 0})}), DM_RESULT_FAIL},
        {"exception", {9, 0}, std::nullopt, DM_RESULT_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim().onRequest(SimKind::Command, kTuning,
                        [&](const SimRequest&) { return c.reply ? *c.reply : SimReply::exception(); });
        QVPacket request = commandRequest(kTuning, c.request);
        EXPECT_EQ(session.TuningRequest(request, 200), c.result);
        if (c.result == DM_RESULT_SUCCESS) {
            EXPECT_EQ(request.getMessageType(), QV_COMMAND_RESULT_SUCCESS_MSG);
        }
    }
    // One byte carries no code: refused before anything is written.
    const size_t written = sim().device().outputReports().size();
    QVPacket shortRequest = commandRequest(kTuning, {5});
    EXPECT_EQ(session.TuningRequest(shortRequest, 200), DM_RESULT_FAIL);
    EXPECT_EQ(sim().device().outputReports().size(), written);
}

// ---- the wire -------------------------------------------------------------------------

TEST_F(QVSessionTest, FragmentsOfOnePacket)
{
    QVDeviceSettings& session = attach();
    for (size_t length : {size_t(61), size_t(62), size_t(0)}) {
        SCOPED_TRACE(length);
        sim().device().clearOutputReports();
        std::vector<uint8_t> bytes(length);
        for (size_t i = 0; i < length; ++i)
            bytes[i] = static_cast<uint8_t>(i + 1);
        ASSERT_EQ(session.setQVData(QV_DATA_SEND, bytes.data(), static_cast<int32_t>(length)), DM_RESULT_SUCCESS);
        const auto reports = sim().device().outputReports();
        const size_t count = length <= 61 ? 1 : 2;
        ASSERT_EQ(reports.size(), count);
        for (size_t i = 0; i < count; ++i) {
            std::vector<uint8_t> expected(64, 0);
            expected[0] = emu::kHid2PacketReportId;
            expected[1] = static_cast<uint8_t>(i + 1);
            expected[2] = static_cast<uint8_t>(count);
            for (size_t j = 0; j < 61 && i * 61 + j < length; ++j)
                expected[3 + j] = bytes[i * 61 + j];
            EXPECT_EQ(reports[i], expected) << "fragment " << i;
        }
    }
}

TEST_F(QVSessionTest, PacketsLongerThanOneReportArriveIntactBothWays)
{
    QVDeviceSettings& session = attach();
    std::vector<uint8_t> block(200);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(session.Request(commandRequest(kStorage, block)), DM_RESULT_SUCCESS);
    const auto seen = sim().requests(SimKind::Command, kStorage);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].wellFormed);
    EXPECT_EQ(seen[0].argsAs({emu::SimType::Bytes}), (emu::SimElements{SimElement::byteArray(block)}));
    EXPECT_EQ(sim().fragmentErrors(), 0u);

    const std::string name(150, 'n');
    sim().setSetting(kProductName, {SimElement::string(name)});
    QVPacket request = settingRequest(kProductName);
    ASSERT_EQ(session.Response(request), DM_RESULT_SUCCESS);
    std::string read;
    EXPECT_TRUE(request.readString(1, read));
    EXPECT_EQ(read, name);
}

TEST_F(QVSessionTest, RefusedSendsEndAtOnce)
{
    QVDeviceSettings& session = attach();
    session.setTimeouts(fastTimeouts(3000ms));
    const size_t written = sim().device().outputReports().size();

    // A body the length field cannot count: nothing written, no wait.
    auto start = Clock::now();
    EXPECT_EQ(session.Request(commandRequest(kStorage, std::vector<uint8_t>(5000))), DM_RESULT_ILLEGAL_ARGUMENT);
    EXPECT_EQ(sim().device().outputReports().size(), written);
    EXPECT_LT(Clock::now() - start, 1500ms);

    // A write the node refuses ends each kind of transaction with its failure, without
    // waiting for a reply that cannot come.
    QVSessionTimeouts slow = fastTimeouts(3000ms);
    slow.fileTransfer = 3000ms;
    slow.fileTransferTotal = 3000ms;
    session.setTimeouts(slow);
    sim().device().unplug();
    start = Clock::now();
    QVPacket request = settingRequest(kBattery);
    EXPECT_NE(session.Response(request), DM_RESULT_SUCCESS);
    EXPECT_NE(session.Request(commandRequest(0x0F0A)), DM_RESULT_SUCCESS);
    QVPacket tuning = commandRequest(kTuning, {5, 0});
    EXPECT_NE(session.TuningRequest(tuning, 3000), DM_RESULT_SUCCESS);
    EXPECT_NE(session.CloseFile(7), DM_RESULT_SUCCESS);
    EXPECT_LT(Clock::now() - start, 1500ms);
}

// ---- store and metadata ---------------------------------------------------------------

TEST_F(QVSessionTest, MetadataFromAnotherAddressIsNotTheSessions)
{
    emu::SimHid2Spec spec;
    spec.root.settings = {kBattery};
    QVDeviceSettings& session = attach(spec);
    sim().sendPacket({emu::simmsg::kPacketRouted, emu::simmsg::kMetadata, {0x01, 0, 0, 0},
                      {SimElement::wordArray({}), SimElement::wordArray({kProductName}), SimElement::wordArray({}),
                       SimElement::byteArray({})}});
    // Reports arrive in order: once a reply sent after it is in, so is the metadata.
    sim().sendReply(SimKind::Setting, kFlags[0], {SimElement::boolean(true)});
    ASSERT_TRUE(eventually([&] { return m_reports.settingReplies(kFlags[0]) == 1; }));
    EXPECT_TRUE(session.isSettingSupported(kBattery));
    EXPECT_FALSE(session.isSettingSupported(kProductName));

    // From its own address a second metadata message replaces the first.
    sim().setMetadata({}, {kProductName}, {});
    sim().sendMetadata();
    EXPECT_TRUE(eventually([&] { return session.isSettingSupported(kProductName); }));
    EXPECT_FALSE(session.isSettingSupported(kBattery));
}

TEST_F(QVSessionTest, AHandleLooksForRepliesUnderItsAddress)
{
    QVDeviceSettings& session = attach();
    // Unannounced: an announced headset is a device of its own, with its own session.
    sim().serveHeadset(1);
    sim().setSetting(kFlags[0], {SimElement::boolean(true)}, 1);
    auto address = boost::make_shared<QVType1Address>();
    address->setAddressBytes({0x10, 0, 0, 0});
    QVMetadata metadata;
    metadata.settings = {kFlags[0]};
    auto handle = boost::make_shared<QVConnectedDeviceData>(address, metadata);

    QVPacket request(address);
    request.setMessageType(QV_SETTING_REQUEST_MSG);
    request.addPayloadElement(makeQVValueElement(kFlags[0]));
    ASSERT_EQ(session.ResponseX(request, handle), DM_RESULT_SUCCESS);
    bool value = false;
    EXPECT_TRUE(request.readBool(1, value) && value);
    EXPECT_EQ(sim().requests(SimKind::Setting, kFlags[0], 1u).size(), 1u);

    // The handle's metadata decides, not the session's.
    QVPacket other = settingRequest(kFlags[1]);
    EXPECT_EQ(session.ResponseX(other, handle), DM_RESULT_NOT_SUPPORTED);
}

// ---- concurrency ----------------------------------------------------------------------

TEST_F(QVSessionTest, TwoThreadsRequestAtOnce)
{
    QVDeviceSettings& session = attach();
    sim().setSetting(kFlags[0], {SimElement::boolean(true)});
    sim().setSetting(kFlags[1], {SimElement::boolean(false)});
    auto run = [&](uint16_t id, bool expected) {
        int good = 0;
        for (int i = 0; i < 60; ++i) {
            QVPacket request = settingRequest(id);
            uint16_t replyId = 0;
            bool value = !expected;
            if (session.Response(request) == DM_RESULT_SUCCESS && request.readUint16(0, replyId) && replyId == id &&
                request.readBool(1, value) && value == expected)
                ++good;
            if (session.Request(commandRequest(id == kFlags[0] ? 0x0F0A : 0x0F0C)) == DM_RESULT_SUCCESS)
                ++good;
        }
        return good;
    };
    auto first = std::async(std::launch::async, run, kFlags[0], true);
    auto second = std::async(std::launch::async, run, kFlags[1], false);
    EXPECT_EQ(first.get(), 120);
    EXPECT_EQ(second.get(), 120);
    EXPECT_EQ(sim().fragmentErrors(), 0u);
}

// A call queued for the session: behind a set-up its time-out counts from the call, as
// if it waited for its reply; behind another transaction it takes the session when that
// one ends and waits its full time-out from its own send; behind a set-up and then a
// transaction, only the set-up's share counts against it.
TEST_F(QVSessionTest, AQueuedCallWaitsItsFullTimeOutFromItsOwnSend)
{
    QVDeviceSettings& session = attach();
    const auto timeout = 800ms;
    struct Case {
        const char* name;
        std::chrono::milliseconds setUp;        // how long a set-up holds the session; 0: none
        bool callAhead;                         // an unanswered call holds or waits ahead
        std::chrono::milliseconds replyAfter;   // the queued call's reply, after its send
        DMResult result;
        bool sent;
    };
    const Case cases[] = {
        {"behind a set-up longer than its time-out", 1200ms, false, 100ms, DM_RESULT_FAIL, false},
        {"behind a transaction", 0ms, true, 400ms, DM_RESULT_SUCCESS, true},
        {"behind a set-up, then a transaction: the rest of its time-out suffices", 400ms, true, 200ms,
         DM_RESULT_SUCCESS, true},
        {"behind a set-up, then a transaction: the set-up's share is used up", 400ms, true, 700ms, DM_RESULT_FAIL,
         true},
    };
    const uint16_t* ids = kFlags;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t aheadId = *ids++;
        const uint16_t queuedId = *ids++;
        QVSessionTimeouts t = fastTimeouts(timeout);
        if (c.setUp > 0ms)
            t.version = c.setUp;
        session.setTimeouts(t);
        sim().clearRequests();
        sim().setSetting(queuedId, {SimElement::boolean(true)});
        sim().fault(SimKind::Setting, aheadId, SimFaultSpec{SimFault::Silent});
        SimFaultSpec late{SimFault::Late};
        late.delay = c.replyAfter;
        sim().fault(SimKind::Setting, queuedId, late);
        auto respond = [&session](uint16_t id) {
            QVPacket request = settingRequest(id);
            return session.Response(request);
        };

        std::future<DMResult> setUp;
        std::future<DMResult> ahead;
        if (c.setUp > 0ms) {
            sim().fault(SimKind::Version, SimFaultSpec{SimFault::Silent});
            setUp = std::async(std::launch::async, [&session] {
                return session.QVHostVersionNegotiation(nullptr, boost::shared_ptr<QVAddress>());
            });
            ASSERT_TRUE(sim().waitForRequests(SimKind::Version, std::nullopt, 1, 2s));
        }
        if (c.callAhead) {
            ahead = std::async(std::launch::async, respond, aheadId);
            // The call ahead waits for the set-up or holds the session itself.
            const bool placed = c.setUp > 0ms ? eventually([&] { return session.sessionWaiters() == 1; })
                                              : sim().waitForRequests(SimKind::Setting, aheadId, 1, 2s);
            ASSERT_TRUE(placed);
        }
        auto queued = std::async(std::launch::async, respond, queuedId);

        EXPECT_EQ(queued.get(), c.result);
        EXPECT_EQ(sim().requests(SimKind::Setting, queuedId).size(), c.sent ? 1u : 0u);
        if (ahead.valid()) {
            EXPECT_EQ(ahead.get(), DM_RESULT_FAIL);
        }
        if (setUp.valid()) {
            EXPECT_EQ(setUp.get(), DM_RESULT_DATA_NOT_AVAILABLE);
        }
    }
}

// An id the metadata does not list is refused unsent, and a set-up holding the session
// when the call comes changes nothing about that, however long it lasts. Behind a set-up
// that outlasts the call's time-out a listed id fails as on a time-out, and so does any
// id while the metadata is still to come: the set-up may yet bring it.
TEST_F(QVSessionTest, BehindASetUpAnIdTheMetadataDoesNotListIsStillRefusedUnsent)
{
    emu::SimHid2Spec spec;
    spec.root.settings = {kBattery};
    spec.root.commands = {kStorage};
    QVDeviceSettings& session = attach(spec);
    const auto timeout = 800ms;
    constexpr uint16_t kUnlisted = 0x0F0A;
    struct Case {
        const char* name;
        std::chrono::milliseconds setUp;   // how long a set-up holds the session; 0: none
        SimKind kind;
        uint16_t id;
        DMResult result;
    };
    const Case cases[] = {
        {"no set-up, an unlisted setting", 0ms, SimKind::Setting, kUnlisted, DM_RESULT_NOT_SUPPORTED},
        {"a set-up that ends in time, an unlisted setting", 300ms, SimKind::Setting, kUnlisted,
         DM_RESULT_NOT_SUPPORTED},
        {"a set-up longer than the time-out, an unlisted setting", 1200ms, SimKind::Setting, kUnlisted,
         DM_RESULT_NOT_SUPPORTED},
        {"a set-up longer than the time-out, an unlisted command", 1200ms, SimKind::Command, kUnlisted,
         DM_RESULT_NOT_SUPPORTED},
        {"a set-up longer than the time-out, an unlisted tuning command", 1200ms, SimKind::Command, kTuning,
         DM_RESULT_NOT_SUPPORTED},
        {"a set-up longer than the time-out, a listed setting", 1200ms, SimKind::Setting, kBattery, DM_RESULT_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVSessionTimeouts t = fastTimeouts(timeout);
        if (c.setUp > 0ms)
            t.version = c.setUp;
        session.setTimeouts(t);
        sim().clearRequests();
        std::future<DMResult> setUp;
        if (c.setUp > 0ms) {
            sim().fault(SimKind::Version, SimFaultSpec{SimFault::Silent});
            setUp = std::async(std::launch::async, [&session] {
                return session.QVHostVersionNegotiation(nullptr, boost::shared_ptr<QVAddress>());
            });
            ASSERT_TRUE(sim().waitForRequests(SimKind::Version, std::nullopt, 1, 2s));
        }
        DMResult result = DM_RESULT_SUCCESS;
        if (c.kind == SimKind::Setting) {
            QVPacket request = settingRequest(c.id);
            result = session.Response(request);
        } else if (c.id == kTuning) {
            QVPacket request = commandRequest(c.id, {5, 0});
            result = session.TuningRequest(request, static_cast<int32_t>(timeout.count()));
        } else {
            result = session.Request(commandRequest(c.id));
        }
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(sim().requests(c.kind, c.id).empty());
        if (setUp.valid()) {
            EXPECT_EQ(setUp.get(), DM_RESULT_DATA_NOT_AVAILABLE);
        }
    }

    // A connected session whose device never answers its set-up: no metadata yet.
    auto address = boost::make_shared<QVType1Address>();
    address->setAddressBytes({0x10, 0, 0, 0});
    QVDeviceSettings connected(m_device, address);
    QVSessionTimeouts t = fastTimeouts(timeout);
    t.version = 300ms;   // each of the set-up's several waits for a connected device
    connected.setTimeouts(t);
    auto setUp = std::async(std::launch::async, [&] { return connected.InitDevice(); });
    ASSERT_TRUE(sim().waitForRequests(SimKind::Version, std::nullopt, 1, 2s, 1u));
    QVPacket request = settingRequest(kUnlisted);
    EXPECT_EQ(connected.Response(request), DM_RESULT_FAIL);
    EXPECT_TRUE(setUp.wait_for(0s) == std::future_status::timeout) << "the set-up ended before the call gave up";
    connected.markLinkGone();
    EXPECT_EQ(setUp.get(), DM_RESULT_FAIL);
    EXPECT_TRUE(sim().requests(SimKind::Setting, kUnlisted).empty());
}

}  // namespace

namespace {

// A connected device's session on its base: its packets are handed to it here directly,
// as the base's packet hand-over does.
TEST_F(QVSessionTest, ConnectedSessionNegotiatesOnItsOwnAddress)
{
    attach();
    auto address = boost::make_shared<QVType1Address>();
    address->setAddressBytes({0x10, 0, 0, 0});
    QVDeviceSettings connected(m_device, address);
    QVSessionTimeouts t = fastTimeouts();
    t.version = 150ms;
    connected.setTimeouts(t);
    auto feed = [&](const emu::SimAddress& from, uint8_t messageType, emu::SimElements elements) {
        const auto bytes = emu::encodePacket({emu::simmsg::kPacketRouted, messageType, from, std::move(elements)});
        connected.setQVData(QV_DATA_RECEIVED, bytes.data(), static_cast<int32_t>(bytes.size()));
    };
    const emu::SimAddress headset{0x01, 0, 0, 0};   // as the base forwards it: a leading 0 hop

    auto outcome = std::async(std::launch::async, [&] { return connected.InitDevice(); });
    ASSERT_TRUE(sim().waitForRequests(SimKind::Version, std::nullopt, 1, 2s, 1u));
    // Neither the root's answer nor its metadata is this session's; its own answer may
    // take longer than one wait.
    feed(emu::kSimRoot, emu::simmsg::kDeviceVersion, {SimElement::u8(1), SimElement::u8(2)});
    feed(emu::kSimRoot, emu::simmsg::kMetadata,
         {SimElement::wordArray({}), SimElement::wordArray({kBattery}), SimElement::wordArray({}),
          SimElement::byteArray({})});
    sleepUntil(Clock::now() + 400ms);
    EXPECT_FALSE(connected.isMetadataReceived());
    feed(headset, emu::simmsg::kDeviceVersion, {SimElement::u8(1), SimElement::u8(5)});
    feed(headset, emu::simmsg::kMetadata,
         {SimElement::wordArray({}), SimElement::wordArray({kProductName}), SimElement::wordArray({}),
          SimElement::byteArray({})});
    EXPECT_EQ(outcome.get(), DM_RESULT_SUCCESS);
    EXPECT_EQ(connected.getProtocolVersion(), 2);
    EXPECT_TRUE(connected.isSettingSupported(kProductName));
    EXPECT_FALSE(connected.isSettingSupported(kBattery));

    // Every X form of a connected session addresses its own device.
    QVConnectedDevicePtr handle;
    ASSERT_EQ(wrap_cdReset_nothrow(&connected, &handle), DM_RESULT_SUCCESS);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(handle->address->isEqual(address.get()));
    EXPECT_TRUE(handle->hasSetting(kProductName));
}

TEST_F(QVSessionTest, CloseSessionSendsItsMessage)
{
    QVDeviceSettings& session = attach();
    EXPECT_EQ(session.QVCloseSession(QVConnectedDevicePtr()), DM_RESULT_SUCCESS);
    ASSERT_TRUE(sim().waitForRequests(SimKind::Close, std::nullopt, 1, 2s));
    EXPECT_EQ(sim().requests(SimKind::Close)[0].port, 0u);
    EXPECT_TRUE(session.isMetadataReceived());
}

}  // namespace

namespace {

// ---- limits -----------------------------------------------------------------------------

QVPacket decoded(const emu::SimPacket& packet)
{
    const auto bytes = emu::encodePacket(packet);
    std::deque<uint8_t> stream(bytes.begin(), bytes.end());
    QVPacket result;
    result.deserialize(stream);
    return result;
}

emu::SimPacket settingReply(const emu::SimAddress& from, uint16_t id)
{
    return {emu::simmsg::kPacketRouted, emu::simmsg::kSettingSuccess, from,
            {SimElement::u16(id), SimElement::boolean(true)}};
}

boost::shared_ptr<QVAddress> addressOf(std::vector<uint8_t> bytes)
{
    auto address = boost::make_shared<QVType1Address>();
    address->setAddressBytes(bytes);
    return address;
}

// A second root session on the simulated node. The reader thread feeds only the
// device's own session, so this one sees exactly the packets the test hands it, and
// its store can be looked at between them.
class ProbeSession : public QVDeviceSettings {
public:
    explicit ProbeSession(IDevice* device) : QVDeviceSettings(device, boost::shared_ptr<QVAddress>()) {}
    using QVDeviceSettings::setData;

    void feed(const emu::SimPacket& packet)
    {
        const auto bytes = emu::encodePacket(packet);
        ASSERT_EQ(setQVData(QV_DATA_RECEIVED, bytes.data(), static_cast<int32_t>(bytes.size())), DM_RESULT_SUCCESS);
    }

    // The root's metadata message with these command and setting ids.
    void feedMetadata(std::vector<uint16_t> commands, std::vector<uint16_t> settings)
    {
        feed({emu::simmsg::kPacketRouted, emu::simmsg::kMetadata, emu::kSimRoot,
              {SimElement::wordArray(std::move(commands)), SimElement::wordArray(std::move(settings)),
               SimElement::wordArray({}), SimElement::byteArray({})}});
    }

    // Stored packets of a source (path form; empty: the root); -1 when it has no entry.
    int stored(const std::vector<uint8_t>& address = {})
    {
        const std::vector<QVPacket>* packets =
            packetsFor(address.empty() ? boost::shared_ptr<QVAddress>() : addressOf(address));
        return packets ? static_cast<int>(packets->size()) : -1;
    }

    // The next request's reply, and whatever follows it, are in the store the moment
    // the request is out, and nobody is woken for them: the wait ends only by its
    // time-out.
    void replyWithoutWakeUp(const emu::SimPacket& reply, const std::vector<emu::SimPacket>& after = {})
    {
        m_arrivals.clear();
        m_arrivals.push_back(decoded(reply));
        for (const emu::SimPacket& packet : after)
            m_arrivals.push_back(decoded(packet));
    }

    DMResult setData(int32_t dataType, const std::deque<uint8_t>& bytes) override
    {
        const DMResult sent = QVDeviceSettings::setData(dataType, bytes);
        if (sent == DM_RESULT_SUCCESS && !m_arrivals.empty()) {
            for (const QVPacket& packet : m_arrivals)
                storeReceivedPacket(packet);
            m_arrivals.clear();
        }
        return sent;
    }

private:
    std::vector<QVPacket> m_arrivals;
};

// The packet report of this device has no room for a fragment after its three
// header bytes.
std::vector<uint8_t> noRoomForAFragmentDescriptor()
{
    emu::DescriptorBuilder b;
    b.usagePage(0xFFA2).usage(0x01).collection(emu::kApplication);
    b.reportId(1).buttons(8, {0x8F, 0x98});
    b.reportId(emu::kHid2PacketReportId).byteArray(8, 0xBE, 63).byteArray(9, 0xBE, 2);
    b.endCollection();
    return b.build();
}

TEST_F(QVSessionTest, APacketReportWithoutRoomForAFragmentWritesNothing)
{
    QVSessionTimeouts t = fastTimeouts();
    t.version = 100ms;
    QVDeviceSettings::setDefaultTimeouts(t);
    emu::SimHid2Spec spec;
    spec.device.descriptor = noRoomForAFragmentDescriptor();
    QVDeviceSettings& session = attach(spec);
    sim().device().clearOutputReports();
    for (size_t length : {size_t(0), size_t(1), size_t(100)}) {
        SCOPED_TRACE(length);
        const std::vector<uint8_t> bytes(length + 1, 0x11);
        EXPECT_EQ(session.setQVData(QV_DATA_SEND, bytes.data(), static_cast<int32_t>(length)), DM_RESULT_FAIL);
    }
    EXPECT_TRUE(sim().device().outputReports().empty());
}

// The message type travels in the eighth nibble of the address: a request to an
// address that uses it, or that is not four bytes long, cannot go out at all.
TEST_F(QVSessionTest, ARequestToAnAddressThatCannotCarryItsTypeEndsUnsent)
{
    QVDeviceSettings& session = attach();
    session.setTimeouts(fastTimeouts(300ms));
    const uint16_t id = kFlags[0];
    QVMetadata metadata;
    metadata.settings = {id};
    metadata.commands = {0x0F0A};
    struct Case {
        const char* name;
        std::function<DMResult(const QVConnectedDevicePtr&)> run;
    };
    const Case operations[] = {
        {"setting",
         [&](const QVConnectedDevicePtr& handle) {
             QVPacket request(handle->address);
             request.setMessageType(QV_SETTING_REQUEST_MSG);
             request.addPayloadElement(makeQVValueElement(id));
             return session.ResponseX(request, handle);
         }},
        {"command",
         [&](const QVConnectedDevicePtr& handle) {
             QVPacket request(handle->address);
             request.setMessageType(QV_COMMAND_MSG);
             request.addPayloadElement(makeQVValueElement(uint16_t(0x0F0A)));
             return session.RequestX(request, handle);
         }},
        {"file", [&](const QVConnectedDevicePtr& handle) { return session.CloseFileX(1, handle); }},
    };
    const std::vector<uint8_t> addresses[] = {{0x12, 0x34, 0x56, 0x78}, {0x10, 0x00, 0x00}};
    sim().device().clearOutputReports();
    for (const auto& bytes : addresses) {
        const auto handle = boost::make_shared<QVConnectedDeviceData>(addressOf(bytes), metadata);
        for (const Case& c : operations) {
            SCOPED_TRACE(std::string(c.name) + " to " + emu::hexBytes(bytes));
            EXPECT_EQ(c.run(handle), DM_RESULT_ILLEGAL_ARGUMENT);
        }
    }
    EXPECT_TRUE(sim().device().outputReports().empty());
}

// A wait that ran to its time-out still looks at the store: a reply that came with the
// deadline, its wake-up lost to the time-out, answers the request.
TEST_F(QVSessionTest, AReplyWhoseWakeUpWasLostStillAnswersAtTheTimeOut)
{
    attach();
    ProbeSession probe(m_device);
    probe.setTimeouts(fastTimeouts(50ms));
    const uint16_t id = kFlags[6];
    probe.feedMetadata({0x0F0A, kTuning}, {id});
    struct Case {
        const char* name;
        emu::SimPacket reply;
        std::function<DMResult()> run;
    };
    const emu::SimPacket commandReply{emu::simmsg::kPacketRouted, emu::simmsg::kCommandSuccess, emu::kSimRoot,
                                      {SimElement::u16(0x0F0A)}};
    const emu::SimPacket tuningReply{emu::simmsg::kPacketRouted, emu::simmsg::kCommandSuccess, emu::kSimRoot,
                                     {SimElement::u16(kTuning), SimElement::byteArray({5, 0, 1})}};
    const Case cases[] = {
        {"setting", settingReply(emu::kSimRoot, id),
         [&] {
             QVPacket request = settingRequest(id);
             return probe.Response(request);
         }},
        {"command", commandReply, [&] { return probe.Request(commandRequest(0x0F0A)); }},
        {"tuning", tuningReply,
         [&] {
             QVPacket request = commandRequest(kTuning, {5, 0});
             return probe.TuningRequest(request, 50);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe.replyWithoutWakeUp(c.reply);
        EXPECT_EQ(c.run(), DM_RESULT_SUCCESS);
    }
}

// However many packets arrive between a reply and the moment its waiter looks, from
// its source or from ever new ones, bounding the store never drops that reply.
TEST_F(QVSessionTest, AnAwaitedReplyOutlastsAnyFloodBeforeItsWaiterLooks)
{
    attach();
    ProbeSession probe(m_device);
    probe.setTimeouts(fastTimeouts(50ms));
    const uint16_t id = kFlags[6];
    const uint16_t unasked = kFlags[8];
    QVMetadata metadata;
    metadata.settings = {id};
    probe.feedMetadata({}, {id});
    const emu::SimAddress headset{0x01, 0, 0, 0};   // the device form of path 10 00 00 00
    auto newSource = [](int i) {
        return emu::SimAddress{static_cast<uint8_t>(2 + i / 15), static_cast<uint8_t>((1 + i % 15) << 4), 0, 0};
    };
    struct Case {
        const char* name;
        bool root;
        int count;
        bool newSources;   // each flooding packet from an address not seen before
    };
    const int bound = static_cast<int>(QVDeviceSettings::MAX_PACKETS_PER_ADDRESS);
    const Case cases[] = {
        {"root, one short of the bound", true, bound - 1, false},
        {"root, the bound", true, bound, false},
        {"root, far past the bound", true, 3 * bound, false},
        {"connected, the bound", false, bound, false},
        {"connected, far past the bound", false, 3 * bound, false},
        {"connected, from new addresses", false, static_cast<int>(QVDeviceSettings::MAX_ADDRESS_ENTRIES) + 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const emu::SimAddress from = c.root ? emu::kSimRoot : headset;
        std::vector<emu::SimPacket> flood;
        for (int i = 0; i < c.count; ++i)
            flood.push_back(settingReply(c.newSources ? newSource(i) : from, unasked));
        probe.replyWithoutWakeUp(settingReply(from, id), flood);
        const auto handle = c.root ? QVConnectedDevicePtr()
                                   : boost::make_shared<QVConnectedDeviceData>(addressOf({0x10, 0, 0, 0}), metadata);
        QVPacket request = c.root ? QVPacket() : QVPacket(handle->address);
        request.setMessageType(QV_SETTING_REQUEST_MSG);
        request.addPayloadElement(makeQVValueElement(id));
        EXPECT_EQ(probe.ResponseX(request, handle), DM_RESULT_SUCCESS);
    }
}

// A device that floods the host with replies nobody asked for, from the root, from
// one connected device or from ever new addresses: the store keeps the newest of
// each, within its bounds, and the reply a request then waits for still answers it.
TEST_F(QVSessionTest, AFloodOfUnaskedRepliesStaysBoundedAndTheAwaitedReplyStillAnswers)
{
    attach();
    ProbeSession probe(m_device);
    probe.setTimeouts(fastTimeouts(5000ms));
    const uint16_t unasked = kFlags[8];
    constexpr int kFlood = 100;
    const int maxRoot = static_cast<int>(QVDeviceSettings::MAX_ROOT_PACKETS);
    const int maxPerAddress = static_cast<int>(QVDeviceSettings::MAX_PACKETS_PER_ADDRESS);
    const int maxAddresses = static_cast<int>(QVDeviceSettings::MAX_ADDRESS_ENTRIES);
    // Device form (a leading 0 hop) of the path a b.
    auto from = [](uint8_t a, uint8_t b) { return emu::SimAddress{a, static_cast<uint8_t>(b << 4), 0, 0}; };
    auto path = [](uint8_t a, uint8_t b) { return std::vector<uint8_t>{static_cast<uint8_t>(a << 4 | b), 0, 0, 0}; };
    auto sourceOf = [&](int i) { return from(static_cast<uint8_t>(1 + i / 15), static_cast<uint8_t>(1 + i % 15)); };
    auto pathOf = [&](int i) { return path(static_cast<uint8_t>(1 + i / 15), static_cast<uint8_t>(1 + i % 15)); };

    struct Case {
        const char* name;
        std::function<void()> flood;
        std::function<void()> bounded;
        uint8_t a, b;   // the awaited reply's path; 0 0: the root
    };
    const Case cases[] = {
        {"root", [&] { for (int i = 0; i < kFlood; ++i) probe.feed(settingReply(emu::kSimRoot, unasked)); },
         [&] { EXPECT_EQ(probe.stored(), maxRoot); }, 0, 0},
        {"one address", [&] { for (int i = 0; i < kFlood; ++i) probe.feed(settingReply(from(1, 1), unasked)); },
         [&] { EXPECT_EQ(probe.stored(path(1, 1)), maxPerAddress); }, 1, 1},
        {"new addresses", [&] { for (int i = 0; i < kFlood; ++i) probe.feed(settingReply(sourceOf(i), unasked)); },
         [&] {
             for (int i = 0; i < kFlood; ++i)
                 EXPECT_EQ(probe.stored(pathOf(i)), i < kFlood - maxAddresses ? -1 : 1) << i;
         },
         15, 15},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.flood();
        c.bounded();

        const uint16_t id = kFlags[7];
        QVMetadata metadata;
        metadata.settings = {id};
        const bool root = c.a == 0;
        const auto handle = root ? QVConnectedDevicePtr()
                                 : boost::make_shared<QVConnectedDeviceData>(addressOf(path(c.a, c.b)), metadata);
        if (root)
            probe.feedMetadata({}, {id});
        QVPacket request = root ? QVPacket() : QVPacket(handle->address);
        request.setMessageType(QV_SETTING_REQUEST_MSG);
        request.addPayloadElement(makeQVValueElement(id));
        auto outcome = std::async(std::launch::async, [&] { return probe.ResponseX(request, handle); });
        ASSERT_TRUE(sim().waitForRequests(SimKind::Setting, id, ++sent, 2s));
        probe.feed(settingReply(root ? emu::kSimRoot : from(c.a, c.b), id));
        EXPECT_EQ(outcome.get(), DM_RESULT_SUCCESS);
    }
}

}  // namespace

namespace {

// ---- a node that goes -------------------------------------------------------------------

// Once the node is gone, every wait of the session ends at once, however long its
// time-out, and what comes after fails before anything is sent.
TEST_F(QVSessionTest, AGoneLinkEndsEveryWaitAtOnceAndFailsWhatFollows)
{
    QVSessionTimeouts slow;
    slow.version = 60s;
    slow.metadata = 60s;
    slow.response = 60s;
    slow.fileTransfer = 60s;
    slow.fileTransferTotal = 60s;
    attach();

    const uint16_t setting = kFlags[0];
    const uint16_t command = 0x0F0A;
    const uint16_t closeFile = 2;
    struct Case {
        const char* name;
        std::function<QVDeviceSettings&()> session;   // made fresh where the case needs its own
        std::function<DMResult(QVDeviceSettings&)> run;
        SimKind kind;
        std::optional<uint16_t> id;
        std::optional<unsigned> port;
    };
    std::unique_ptr<QVDeviceSettings> own;
    auto fresh = [&](boost::shared_ptr<QVAddress> address) -> std::function<QVDeviceSettings&()> {
        return [&, address]() -> QVDeviceSettings& {
            own.reset(new QVDeviceSettings(m_device, address));
            return *own;
        };
    };
    // A gone session stays gone: each transaction case gets a newly attached device.
    std::unique_ptr<ProbeSession> probe;
    auto attachedSession = [&]() -> QVDeviceSettings& {
        own.reset();
        probe.reset();
        TearDown();
        m_device = nullptr;
        m_manager = nullptr;
        QVDeviceSettings::setDefaultTimeouts(fastTimeouts());
        return attach();
    };
    // The reader thread feeds only the attached session: a fresh root session never
    // hears its version answer, and a probe that has it at once waits for metadata.
    auto metadataWaiter = [&]() -> QVDeviceSettings& {
        probe.reset(new ProbeSession(m_device));
        probe->replyWithoutWakeUp({emu::simmsg::kPacketRouted, emu::simmsg::kDeviceVersion, emu::kSimRoot,
                                   {SimElement::u8(1), SimElement::u8(2)}});
        return *probe;
    };
    auto init = [](QVDeviceSettings& s) { return s.InitDevice(); };
    const Case cases[] = {
        {"root version answer", fresh(boost::shared_ptr<QVAddress>()), init, SimKind::Version, std::nullopt, 0u},
        {"connected version answer", fresh(addressOf({0x10, 0, 0, 0})), init, SimKind::Version, std::nullopt, 1u},
        {"metadata", metadataWaiter, init, SimKind::Version, std::nullopt, 0u},
        {"setting", attachedSession,
         [&](QVDeviceSettings& s) {
             QVPacket request = settingRequest(setting);
             return s.Response(request);
         },
         SimKind::Setting, setting, 0u},
        {"command", attachedSession, [&](QVDeviceSettings& s) { return s.Request(commandRequest(command)); },
         SimKind::Command, command, 0u},
        {"tuning", attachedSession,
         [&](QVDeviceSettings& s) {
             QVPacket request = commandRequest(kTuning, {5, 0});
             return s.TuningRequest(request, 60000);
         },
         SimKind::Command, kTuning, 0u},
        {"file transfer", attachedSession, [&](QVDeviceSettings& s) { return s.CloseFile(7); }, SimKind::File,
         closeFile, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVDeviceSettings& session = c.session();
        if (c.id)
            sim().fault(c.kind, *c.id, SimFaultSpec{SimFault::Silent, 0ms, 0, 1, 0, 0});
        session.setTimeouts(slow);
        sim().clearRequests();
        auto outcome = std::async(std::launch::async, [&] { return c.run(session); });
        ASSERT_TRUE(sim().waitForRequests(c.kind, c.id, 1, 5s, c.port));
        session.markLinkGone();
        ASSERT_EQ(outcome.wait_for(10s), std::future_status::ready) << "the wait outlived its node";
        EXPECT_EQ(outcome.get(), DM_RESULT_FAIL);

        // Later calls fail at once and send nothing.
        const size_t written = sim().device().outputReports().size();
        auto again = std::async(std::launch::async, [&] { return c.run(session); });
        ASSERT_EQ(again.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(again.get(), DM_RESULT_FAIL);
        EXPECT_EQ(sim().device().outputReports().size(), written);
        EXPECT_TRUE(session.isLinkGone());
    }
    own.reset();
    probe.reset();
}

}  // namespace

namespace {

// The lines a transaction writes at the most detailed level: its own texts, not another
// kind's, and the time-out's error number after a wait that ran out.
TEST_F(QVSessionTest, TransactionsLogTheirOwnLinesAndTheTimeOutsErrorNumber)
{
    attach();
    ProbeSession probe(m_device);
    probe.setTimeouts(fastTimeouts(50ms));
    const uint16_t id = kFlags[6];
    probe.feedMetadata({0x0F0A, kTuning}, {id});
    QVMetadata metadata;
    metadata.settings = {id};
    metadata.commands = {0x0F0A};
    const auto handle = boost::make_shared<QVConnectedDeviceData>(addressOf({0x10, 0, 0, 0}), metadata);
    const std::string timedOut = std::to_string(ETIMEDOUT);
    ProbeSession deviceless(nullptr);
    deviceless.feedMetadata({0x0F0A}, {id});
    struct Case {
        const char* name;
        std::function<DMResult()> run;
        DMResult result;
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"setting answered at the time-out",
         [&] {
             probe.replyWithoutWakeUp(settingReply({0x01, 0, 0, 0}, id));
             QVPacket request(handle->address);
             request.setMessageType(QV_SETTING_REQUEST_MSG);
             request.addPayloadElement(makeQVValueElement(id));
             return probe.ResponseX(request, handle);
         },
         DM_RESULT_SUCCESS,
         {"startTime = ", "Response back from timed wait. result =" + timedOut + ", ", "cause: TIME OUT",
          "ResponseX: Response received in receivedPacketForAddress packetIter = ", "ResponseX: Checking payload....",
          "ResponseX: QV_SETTING_RESULT_SUCCESS_MSG"},
         {"Request back"}},
        {"command never answered",
         [&] {
             QVPacket request(handle->address);
             request.setMessageType(QV_COMMAND_MSG);
             request.addPayloadElement(makeQVValueElement(uint16_t(0x0F0A)));
             return probe.RequestX(request, handle);
         },
         DM_RESULT_FAIL,
         {"Request back from timed wait. Result = " + timedOut + "  request not sent",
          // The setting case left an entry for this address behind.
          "RequestX: Response not received in receivedPacketForAddress So far...waiting", "now = "},
         {"Response back", "ResponseX:"}},
        {"setting without a device",
         [&] {
             QVPacket request;
             request.setMessageType(QV_SETTING_REQUEST_MSG);
             request.addPayloadElement(makeQVValueElement(id));
             return deviceless.Response(request);
         },
         DM_RESULT_FAIL,
         {},
         {"COMMAND RESULT_FAILED"}},
        {"command without a device",
         [&] {
             QVPacket request;
             request.setMessageType(QV_COMMAND_MSG);
             request.addPayloadElement(makeQVValueElement(uint16_t(0x0F0A)));
             return deviceless.Request(request);
         },
         DM_RESULT_FAIL,
         {"pDev == NULL && COMMAND RESULT_FAILED"},
         {}},
        {"tuning never answered",
         [&] {
             QVPacket request = commandRequest(kTuning, {5, 0});
             return probe.TuningRequest(request, 50);
         },
         DM_RESULT_FAIL,
         {"Request back from timed wait, " + timedOut},
         {"Request back from timed wait, 1\n"}},
    };
    LogCapture& capture = LogCapture::instance();
    Log::setLevel(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.drain();
        EXPECT_EQ(c.run(), c.result);
        const std::string log = capture.drain();
        for (const std::string& line : c.expected)
            EXPECT_NE(log.find(line), std::string::npos) << line;
        for (const std::string& line : c.absent)
            EXPECT_EQ(log.find(line), std::string::npos) << line;
    }
    Log::setLevel(0);
}

}  // namespace
