// The persistent output writers of the HID-2.0 command object against the simulated
// headset: one writer per button report however often the device signs on, each keeping
// the buttons it last wrote, and no lost button when two threads set buttons of one
// report while a third signs on.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DeviceManager/IDeviceManager.h"
#include "daemon/FakeDevice.h"
#include "emu/DescriptorBuilder.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "hid/IDeviceAttributes.h"
#include "hid2/BaseHostCommand2.h"

using KRVDeviceManager::BaseHostCommand2;

namespace {

constexpr uint8_t kInputTag = 8;
constexpr uint8_t kOutputTag = 9;
constexpr uint16_t kPage = BaseHostCommand2::VENDOR_PAGE;
constexpr uint8_t kButtons = 3;   // bit 0 0x9E ring, bit 1 0xD3 flash, bit 2 0xDC VoIP, bit 3 0xF2 version
constexpr uint8_t kValues = 4;    // 0x8F sign-on

std::vector<uint8_t> writersDescriptor()
{
    emu::DescriptorBuilder b;
    b.usagePage(0xFFA2).usage(0x01).collection(emu::kApplication);
    b.reportId(1).buttons(kInputTag, {0xA0});
    b.reportId(7).byteArray(kInputTag, 0xBE, 63).byteArray(kOutputTag, 0xBE, 63);
    b.reportId(kButtons).buttons(kOutputTag, {0x9E, 0xD3, 0xDC, 0xF2});
    b.reportId(kValues).value(kOutputTag, 0x8F, 8);
    b.endCollection();
    return b.build();
}

// The device's own attributes, counting the output usage objects made through them.
class CountingAttributes final : public IDeviceAttributes {
public:
    explicit CountingAttributes(IDeviceAttributes& real) : m_real(real) {}
    const HidCaps* GetCaps() const override { return m_real.GetCaps(); }
    ICapabilities* GetInputCapabilities() const override { return m_real.GetInputCapabilities(); }
    ICapabilities* GetOutputCapabilities() const override { return m_real.GetOutputCapabilities(); }
    ICapabilities* GetFeatureCapabilities() const override { return m_real.GetFeatureCapabilities(); }
    int GetWriteDelay() const override { return m_real.GetWriteDelay(); }
    void SetWriteDelay(int milliseconds) override { m_real.SetWriteDelay(milliseconds); }
    bool HasVendorUsage(uint16_t usage) const override { return m_real.HasVendorUsage(usage); }
    bool HasUsage(uint16_t page, uint16_t usage) const override { return m_real.HasUsage(page, usage); }
    bool HasBtnUsage(uint16_t usage, ReportType type) const override { return m_real.HasBtnUsage(usage, type); }
    bool HasValUsage(uint16_t usage, ReportType type) const override { return m_real.HasValUsage(usage, type); }
    bool HasPageBtnUsage(uint16_t page, uint16_t usage, ReportType type) const override
    {
        return m_real.HasPageBtnUsage(page, usage, type);
    }
    bool HasPageValUsage(uint16_t page, uint16_t usage, ReportType type) const override
    {
        return m_real.HasPageValUsage(page, usage, type);
    }
    IDeviceUsage* CreateUsage(ReportType type) override
    {
        if (type == REPORT_TYPE_OUTPUT)
            ++outputUsages;
        return m_real.CreateUsage(type);
    }
    bool IsConstant(uint16_t usage) const override { return m_real.IsConstant(usage); }

    std::atomic<int> outputUsages{0};

private:
    IDeviceAttributes& m_real;
};

class DeviceWithAttributes final : public daemon_test::FakeDevice {
public:
    explicit DeviceWithAttributes(IDeviceAttributes& attributes) : FakeDevice(0x0200), m_attributes(attributes) {}
    DMResult getDeviceAttributes(IDeviceAttributes** attributes) override
    {
        *attributes = &m_attributes;
        return DM_RESULT_SUCCESS;
    }

private:
    IDeviceAttributes& m_attributes;
};

class Hid2WritersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
        emu::SimHid2Spec spec;
        spec.device.descriptor = writersDescriptor();
        m_sim.reset(new emu::SimHid2(spec));
        ASSERT_EQ(getDeviceManagerInstance(&m_manager), DM_RESULT_SUCCESS);
        const std::string path = m_sim->device().hidrawSyspath();
        const std::wstring widePath(path.begin(), path.end());
        ASSERT_EQ(m_manager->getDevice(widePath.c_str(), &m_device), DM_RESULT_SUCCESS);
        IHostCommand* command = nullptr;
        m_device->getHostCommand(&command);
        m_command = dynamic_cast<BaseHostCommand2*>(command);
        ASSERT_NE(m_command, nullptr);
    }

    void TearDown() override
    {
        if (m_device)
            m_device->Release();
        if (m_manager)
            m_manager->Release();
    }

    // Byte 1 of every button report written since the last clear.
    std::vector<uint8_t> buttonWrites() const
    {
        std::vector<uint8_t> bits;
        for (const auto& report : m_sim->device().outputReports()) {
            if (report.size() > 1 && report[0] == kButtons)
                bits.push_back(report[1]);
        }
        return bits;
    }

    std::unique_ptr<emu::SimHid2> m_sim;
    IDeviceManager* m_manager = nullptr;
    IDevice* m_device = nullptr;
    BaseHostCommand2* m_command = nullptr;
};

// A second sign-on finds the writer of every button report and makes none: the writer
// it keeps still holds the button set before.
TEST_F(Hid2WritersTest, ASignOnAgainMakesNoWriterAndKeepsTheButtons)
{
    IDeviceAttributes* real = nullptr;
    ASSERT_EQ(m_device->getDeviceAttributes(&real), DM_RESULT_SUCCESS);
    CountingAttributes counting(*real);
    DeviceWithAttributes device(counting);
    BaseHostCommand2 command(&device, boost::shared_ptr<QVAddress>());
    IDeviceUsage* writer = command.getDeviceUsageForReportId(kButtons);
    ASSERT_NE(writer, nullptr);

    m_sim->device().clearOutputReports();
    ASSERT_EQ(command.setOutputUsage(kPage, 0x9E, true), DM_RESULT_SUCCESS);
    const int made = counting.outputUsages;
    for (int i = 0; i < 3; ++i)
        command.initOutputReportBuffers();
    EXPECT_EQ(counting.outputUsages, made);
    EXPECT_EQ(command.getDeviceUsageForReportId(kButtons), writer);
    ASSERT_EQ(command.setOutputUsage(kPage, 0xDC, true), DM_RESULT_SUCCESS);
    EXPECT_EQ(buttonWrites(), (std::vector<uint8_t>{0x01, 0x05}));
}

// Two callers toggle their buttons of one report while the device signs on again and
// again (each sign-on pulses the version button of the same report): every write
// lands, and the last one holds what each caller set last.
TEST_F(Hid2WritersTest, ButtonsOfOneReportStayConsistentUnderConcurrentUseAndSignOns)
{
    BaseHostCommand2& command = *m_command;
    m_sim->device().clearOutputReports();
    constexpr int kRounds = 200;
    constexpr int kSignOns = 20;
    std::atomic<int> failures{0};
    auto toggle = [&](uint16_t usage) {
        for (int i = 0; i < kRounds; ++i) {   // ends with the button set
            if (command.setOutputUsage(kPage, usage, (i & 1) != 0) != DM_RESULT_SUCCESS)
                ++failures;
        }
    };
    std::thread ring(toggle, uint16_t(0x9E));
    std::thread voip(toggle, uint16_t(0xDC));
    for (int i = 0; i < kSignOns; ++i)
        EXPECT_EQ(command.setRegistration(REGISTRATION_SIGNON), DM_RESULT_SUCCESS);
    ring.join();
    voip.join();
    EXPECT_EQ(failures.load(), 0);

    ASSERT_EQ(command.setOutputUsage(kPage, 0xD3, true), DM_RESULT_SUCCESS);
    const auto writes = buttonWrites();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), 0x07);
    // Two toggling callers, a version pulse (two writes) per sign-on, the last write.
    EXPECT_EQ(writes.size(), size_t(2 * kRounds + 2 * kSignOns + 1));
}

}  // namespace
