// HID-2.0 device settings against the simulated headset: the same rows by vendor usage
// (a descriptor that carries them) and by packet (the default descriptor, without them).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DeviceManager/IDeviceManager.h"
#include "emu/DescriptorBuilder.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "hid2/BaseHostCommand2.h"
#include "packet/QVDeviceSettings.h"

using namespace std::chrono_literals;
using KRVDeviceManager::BaseHostCommand2;
using emu::SimKind;

namespace {

constexpr uint8_t kInputTag = 8;
constexpr uint8_t kOutputTag = 9;
constexpr uint8_t kFeatureTag = 11;
constexpr uint8_t kPacketId = 7;
constexpr uint8_t kValuesOut = 4;
constexpr uint8_t kValuesFeature = 5;
constexpr uint8_t kButtonsFeature = 6;

const std::vector<uint16_t> kOutUsages = {0xE4, 0x59, 0xA2, 0xC3, 0xCB, 0xE2};
const std::vector<uint16_t> kFeatureUsages = {0xE4, 0x59, 0xA2, 0xCB, 0xC3, 0xE0};

std::vector<uint8_t> settingsDescriptor()
{
    emu::DescriptorBuilder b;
    b.usagePage(0xFFA2).usage(0x01).collection(emu::kApplication);
    b.reportId(1).buttons(kInputTag, {0xA0});
    b.reportId(3).buttons(kOutputTag, {0x9E, 0xD3, 0xDB, 0xDC, 0xDD, 0xF2});
    b.reportId(kPacketId).byteArray(kInputTag, 0xBE, 63).byteArray(kOutputTag, 0xBE, 63);
    b.reportId(kValuesOut);
    for (uint16_t usage : kOutUsages)
        b.value(kOutputTag, usage, 8);
    b.reportId(kValuesFeature);
    for (uint16_t usage : kFeatureUsages)
        b.value(kFeatureTag, usage, 8);
    b.reportId(kButtonsFeature).buttons(kFeatureTag, {0xA4, 0xCC});
    b.reportId(8).byteArray(kOutputTag, 0x30, 63).byteArray(kInputTag, 0x30, 63);
    b.endCollection();
    return b.build();
}

class Hid2SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
        QVSessionTimeouts t;
        t.version = 2000ms;
        t.metadata = 2000ms;
        t.response = 2000ms;
        QVDeviceSettings::setDefaultTimeouts(t);
    }

    void TearDown() override
    {
        if (m_device)
            m_device->Release();
        if (m_manager)
            m_manager->Release();
        QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts());
    }

    BaseHostCommand2& attach(bool withUsages)
    {
        emu::SimHid2Spec spec;
        if (withUsages)
        {
            spec.device.descriptor = settingsDescriptor();
            spec.device.release = 0x0100;
        }
        m_sim.reset(new emu::SimHid2(spec));
        EXPECT_EQ(getDeviceManagerInstance(&m_manager), DM_RESULT_SUCCESS);
        const std::string path = m_sim->device().hidrawSyspath();
        const std::wstring widePath(path.begin(), path.end());
        EXPECT_EQ(m_manager->getDevice(widePath.c_str(), &m_device), DM_RESULT_SUCCESS);
        if (m_device == nullptr)
            throw std::runtime_error("no device");
        IHostCommand* command = nullptr;
        m_device->getHostCommand(&command);
        auto* hid2 = dynamic_cast<BaseHostCommand2*>(command);
        if (hid2 == nullptr)
            throw std::runtime_error("not a HID-2.0 host command");
        return *hid2;
    }

    std::vector<emu::EmulatedDevice::Report> valueOutputs() const
    {
        std::vector<emu::EmulatedDevice::Report> picked;
        for (const auto& report : m_sim->device().outputReports()) {
            if (!report.empty() && report[0] == kValuesOut)
                picked.push_back(report);
        }
        return picked;
    }

    std::unique_ptr<emu::SimHid2> m_sim;
    IDeviceManager* m_manager = nullptr;
    IDevice* m_device = nullptr;
};

// Without the usages every row goes to the packet session: the getter answers what the
// session's own getter answers, the setter sends a command and writes no usage.
TEST_F(Hid2SettingsTest, WithoutUsagesEveryRowGoesByPacket)
{
    BaseHostCommand2& c = attach(false);
    QVDeviceSettings& qv = c.getQVSettings();
    struct Case {
        const char* name;
        std::function<DMResult(BaseHostCommand2&, int&)> viaCommand;
        std::function<DMResult(QVDeviceSettings&, int&)> viaSession;
        std::function<DMResult(BaseHostCommand2&)> set;
    };
#define ROW(Get, Set, Type, Value)                                                              \
    Case{#Get, [](BaseHostCommand2& x, int& v) { Type t{}; DMResult r = x.Get(t); v = int(t); return r; }, \
         [](QVDeviceSettings& x, int& v) { Type t{}; DMResult r = x.Get(t); v = int(t); return r; },       \
         [](BaseHostCommand2& x) { return x.Set(Value); }}
    const Case cases[] = {
        ROW(getVOIPRing, setVOIPRing, eDeviceRingTone, DEVICE_RING_TONE_TYPE_2),
        ROW(getMobileRingVolume, setMobileRingVolume, eVolumeLevel, eVolumeLevel(1)),
        ROW(getPhoneLine, setPhoneLine, eLineType, LINE_TYPE_MOBILE),
        ROW(getPivantrelEnabled, setPivantrelEnabled, bool, true),
        ROW(getOTAEnabled, setOTAEnabled, bool, true),
        ROW(getA2DPEnabled, setA2DPEnabled, bool, false),
        ROW(getDialTone, setDialTone, bool, true),
        ROW(getAudioSensing, setAudioSensing, bool, true),
    };
#undef ROW
    for (const Case& k : cases) {
        int fromCommand = -7;
        int fromSession = -9;
        m_sim->clearRequests();
        const DMResult viaCommand = k.viaCommand(c, fromCommand);
        EXPECT_FALSE(m_sim->requests(SimKind::Setting).empty()) << k.name;
        EXPECT_EQ(viaCommand, k.viaSession(qv, fromSession)) << k.name;
        if (viaCommand == DM_RESULT_SUCCESS) {
            EXPECT_EQ(fromCommand, fromSession) << k.name;
        }

        m_sim->clearRequests();
        m_sim->device().clearOutputReports();
        k.set(c);
        EXPECT_FALSE(m_sim->requests(SimKind::Command).empty()) << k.name;
        EXPECT_TRUE(valueOutputs().empty()) << k.name;
    }
}

} // namespace
