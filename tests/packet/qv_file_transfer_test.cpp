// File transfer with the simulated HID-2.0 device through the manager's attach and the
// library's reader threads: a whole write and read of a file, the bytes on the wire,
// refusals by the device and by the host, and replies that come late.
#include "DeviceManager/IDeviceManager.h"
#include "emu/HeadsetDescriptors.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "hid2/BaseHostCommand2.h"
#include "packet/QVDeviceSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using emu::SimFault;
using emu::SimFaultSpec;
using emu::SimKind;

constexpr uint16_t kClose = 2;
constexpr uint16_t kWriteNoAck = 9;

QVSessionTimeouts fastTimeouts(std::chrono::milliseconds fileTransfer = 2000ms,
                               std::chrono::milliseconds fileTransferTotal = 2000ms)
{
    QVSessionTimeouts t;
    t.version = 2000ms;
    t.metadata = 2000ms;
    t.response = 2000ms;
    t.fileTransfer = fileTransfer;
    t.fileTransferTotal = fileTransferTotal;
    return t;
}

std::vector<uint8_t> pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// Counts the device's file-transfer refusals of a close that came in one report (the
// session has taken each in by then). A plain report count would not do: the callback
// for a reply may still be on its way after the request it answered has returned.
class PacketReports : public IDeviceCallback {
public:
    void onDeviceReport(const ReportDataEventArgs& report) override
    {
        if (report.length < 3 || report.data[0] != emu::kHid2PacketReportId || report.data[1] != 1 ||
            report.data[2] != 1)
            return;
        std::deque<uint8_t> bytes(report.data + 3, report.data + report.length);
        QVPacket packet;
        uint16_t code = 0;
        if (packet.deserialize(bytes) == 0 && packet.getPacketType() == QV_PACKET_FILE_TRANSFER &&
            packet.readUint16(0, code) && code == kCloseRefused)
            ++closeRefusals;
    }
    static constexpr uint16_t kCloseRefused = 0x4000 + kClose;
    std::atomic<int> closeRefusals{0};
};

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

class QVFileTransferTest : public ::testing::Test {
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
        ASSERT_NE(m_device, nullptr);
        m_device->registerDeviceCallback(&m_reports);
        IHostCommand* command = nullptr;
        m_device->getHostCommand(&command);
        auto* hid2 = dynamic_cast<KRVDeviceManager::BaseHostCommand2*>(command);
        ASSERT_NE(hid2, nullptr);
        m_session = &hid2->getQVSettings();
        ASSERT_TRUE(m_session->isMetadataReceived());
        m_sim->clearRequests();
    }

    void TearDown() override
    {
        if (m_device) {
            m_device->unregisterDeviceCallback(&m_reports);
            m_device->Release();
        }
        if (m_manager)
            m_manager->Release();
        m_sim.reset();
        QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts());
    }

    emu::SimHid2& sim() { return *m_sim; }
    QVDeviceSettings& session() { return *m_session; }

    std::unique_ptr<emu::SimHid2> m_sim;
    IDeviceManager* m_manager = nullptr;
    IDevice* m_device = nullptr;
    QVDeviceSettings* m_session = nullptr;
    PacketReports m_reports;
};

TEST_F(QVFileTransferTest, WritesChecksumsReadsAndClosesAFile)
{
    // A block of one fragment, a block of many, and an empty block.
    const std::vector<uint8_t> whole = pattern(740, 1);
    const std::vector<uint8_t> first(whole.begin(), whole.begin() + 40);
    const std::vector<uint8_t> second(whole.begin() + 40, whole.end());

    uint32_t handle = 0xFFFFFFFF;
    ASSERT_EQ(session().OpenFileForWrite("/logs/a.bin", 0, 0, &handle), DM_RESULT_SUCCESS);
    EXPECT_NE(handle, 0xFFFFFFFFu);
    EXPECT_EQ(sim().openHandles(), 1u);
    EXPECT_EQ(session().WriteNextBlock(handle, 0, first.data(), static_cast<uint32_t>(first.size())),
              DM_RESULT_SUCCESS);
    EXPECT_EQ(session().WriteNextBlock(handle, 1, second.data(), static_cast<uint32_t>(second.size())),
              DM_RESULT_SUCCESS);
    EXPECT_EQ(session().WriteNextBlock(handle, 2, nullptr, 0), DM_RESULT_SUCCESS);
    // A block of n bytes: address, code, three values, then one element per byte.
    const auto writes = sim().requests(SimKind::File, 6);
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[1].bytes.size(), 2u + 18u + second.size());
    EXPECT_EQ(writes[1].bytes[0] & 0x0F, ((18 + second.size()) >> 8) & 0x0F);
    EXPECT_EQ(writes[1].bytes[1], (18 + second.size()) & 0xFF);
    EXPECT_EQ(writes[2].bytes.size(), 2u + 18u);

    uint32_t checksum = 0;
    EXPECT_EQ(session().ChecksumFile(handle, &checksum), DM_RESULT_SUCCESS);
    EXPECT_EQ(checksum, emu::simChecksum(whole));
    EXPECT_EQ(session().CloseFile(handle), DM_RESULT_SUCCESS);
    EXPECT_EQ(sim().openHandles(), 0u);
    EXPECT_EQ(sim().file("/logs/a.bin"), whole);

    // Reading: one success per block, a refusal at the end.
    sim().setReadBlockSize(256);
    uint32_t readHandle = 0;
    ASSERT_EQ(session().OpenFileForRead("/logs/a.bin", 0, 0, &readHandle), DM_RESULT_SUCCESS);
    for (int block = 0; block < 3; ++block)
        EXPECT_EQ(session().ReadNextBlock(readHandle), DM_RESULT_SUCCESS) << "block " << block;
    EXPECT_EQ(session().ReadNextBlock(readHandle), DM_RESULT_FAIL);
    EXPECT_EQ(session().CloseFileWithCRC(readHandle, emu::simChecksum(whole)), DM_RESULT_SUCCESS);
    EXPECT_EQ(sim().openHandles(), 0u);
    EXPECT_EQ(sim().fragmentErrors(), 0u);
}

TEST_F(QVFileTransferTest, RequestsCarryTheOperationOnTheWire)
{
    EXPECT_EQ(session().ResetFileSystem(), DM_RESULT_SUCCESS);   // 0x8008 has no row
    const auto reset = sim().requests(SimKind::File, 8);
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ(reset[0].bytes, (std::vector<uint8_t>{0x30, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08}));

    EXPECT_EQ(session().CloseFile(7), DM_RESULT_FAIL);   // no such handle
    const auto close = sim().requests(SimKind::File, kClose);
    ASSERT_EQ(close.size(), 1u);
    EXPECT_EQ(close[0].bytes,
              (std::vector<uint8_t>{0x30, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x07}));
}

TEST_F(QVFileTransferTest, RefusalsLeaveTheOutValueAlone)
{
    uint32_t handle = 1234;
    EXPECT_EQ(session().OpenFileForRead("/missing", 0, 0, &handle), DM_RESULT_FAIL);
    EXPECT_EQ(handle, 1234u);

    uint32_t checksum = 55;
    sim().fault(SimKind::File, 7, SimFaultSpec{SimFault::Exception, 0ms, 0, emu::kSimFileBadHandle});
    EXPECT_EQ(session().ChecksumFile(3, &checksum), DM_RESULT_FAIL);
    EXPECT_EQ(checksum, 55u);
}

TEST_F(QVFileTransferTest, ArgumentsThatCannotTravelAreRefusedUnsent)
{
    const std::vector<uint8_t> big(QVDeviceSettings::MAX_FILE_BLOCK + 1, 0xAB);
    uint32_t out = 0;
    struct Case {
        const char* name;
        std::function<DMResult()> call;
    };
    const Case cases[] = {
        {"open read, no path", [&] { return session().OpenFileForRead(nullptr, 0, 0, &out); }},
        {"open write, no path", [&] { return session().OpenFileForWrite(nullptr, 0, 0, &out); }},
        {"write, no data", [&] { return session().WriteNextBlock(1, 0, nullptr, 3); }},
        {"write, block too long",
         [&] { return session().WriteNextBlock(1, 0, big.data(), static_cast<uint32_t>(big.size())); }},
        {"write, length far past the data", [&] { return session().WriteNextBlock(1, 0, big.data(), 0xFFFFFFFFu); }},
        {"no-ack write, no data", [&] { return session().WriteNextBlockNoAck(1, 0, nullptr, 3); }},
        {"no-ack write, block too long",
         [&] { return session().WriteNextBlockNoAck(1, 0, big.data(), static_cast<uint32_t>(big.size())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), DM_RESULT_ILLEGAL_ARGUMENT);
    }
    EXPECT_TRUE(sim().requests().empty());

    // The longest block that fits goes out whole.
    uint32_t handle = 0;
    ASSERT_EQ(session().OpenFileForWrite("/big", 0, 0, &handle), DM_RESULT_SUCCESS);
    EXPECT_EQ(session().WriteNextBlock(handle, 0, big.data(), QVDeviceSettings::MAX_FILE_BLOCK), DM_RESULT_SUCCESS);
    EXPECT_EQ(session().CloseFile(handle), DM_RESULT_SUCCESS);
    EXPECT_EQ(sim().file("/big"), std::vector<uint8_t>(big.begin(), big.end() - 1));
}

TEST_F(QVFileTransferTest, WriteWithoutAcknowledgementNeverWaits)
{
    uint32_t handle = 0;
    ASSERT_EQ(session().OpenFileForWrite("/n.bin", 0, 0, &handle), DM_RESULT_SUCCESS);
    const std::vector<uint8_t> block = pattern(100, 3);
    // The device takes its time with everything; the send still returns at once.
    session().setTimeouts(fastTimeouts(10s, 10s));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(session().WriteNextBlockNoAck(handle, 0, block.data(), static_cast<uint32_t>(block.size())),
              DM_RESULT_SUCCESS);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    ASSERT_TRUE(sim().waitForRequests(SimKind::File, kWriteNoAck, 1, 5s));
    EXPECT_EQ(session().CloseFile(handle), DM_RESULT_SUCCESS);
    EXPECT_EQ(sim().file("/n.bin"), block);
}

TEST_F(QVFileTransferTest, LateRepliesAreTakenInTimeAndNeverByTheNextRequest)
{
    uint32_t handle = 0;
    ASSERT_EQ(session().OpenFileForWrite("/late", 0, 0, &handle), DM_RESULT_SUCCESS);

    // Late but within the first wait: taken.
    sim().fault(SimKind::File, kClose, SimFaultSpec{SimFault::Late, 100ms});
    EXPECT_EQ(session().CloseFile(handle), DM_RESULT_SUCCESS);

    // Past both waits: the call fails, and the refusal that comes afterwards is not
    // taken by the next request as its own answer.
    session().setTimeouts(fastTimeouts(150ms, 150ms));
    sim().fault(SimKind::File, kClose, SimFaultSpec{SimFault::Hold});
    EXPECT_EQ(session().CloseFile(99), DM_RESULT_FAIL);   // would be refused
    session().setTimeouts(fastTimeouts());
    ASSERT_EQ(session().OpenFileForWrite("/late", 0, 0, &handle), DM_RESULT_SUCCESS);
    const int before = m_reports.closeRefusals;
    sim().releaseHeld();
    ASSERT_TRUE(sim().flush());
    ASSERT_TRUE(eventually([&] { return m_reports.closeRefusals > before; }));
    EXPECT_EQ(session().CloseFile(handle), DM_RESULT_SUCCESS);
    EXPECT_EQ(sim().openHandles(), 0u);
}

}  // namespace
