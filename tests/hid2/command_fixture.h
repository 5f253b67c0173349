// The set-up the HID-2.0 command and settings tests share: the manager, one simulated
// HID-2.0 device plugged in and attached through it, and that device's command object.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "DeviceManager/IDeviceManager.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "hid/hid_test_support.h"
#include "hid2/BaseHostCommand2.h"
#include "packet/QVDeviceSettings.h"

namespace hid2test {

// Session waits that end a silent case soon and still leave a loaded machine its time.
inline QVSessionTimeouts fastTimeouts(std::chrono::milliseconds response = std::chrono::milliseconds(2000))
{
    QVSessionTimeouts t;
    t.version = std::chrono::milliseconds(2000);
    t.metadata = std::chrono::milliseconds(2000);
    t.response = response;
    return t;
}

// Base: ::testing::Test, or ::testing::TestWithParam<P> for parameterised cases.
template <class Base = ::testing::Test>
class AttachedCommand : public Base {
protected:
    void SetUp() override
    {
        if (!emu::Testbed::preloaded())
            GTEST_SKIP() << "needs the umockdev preload";
        QVDeviceSettings::setDefaultTimeouts(fastTimeouts());
    }

    void TearDown() override
    {
        if (m_device)
            m_device->Release();
        if (m_manager)
            m_manager->Release();
        QVDeviceSettings::setDefaultTimeouts(QVSessionTimeouts());
    }

    // Plugs the simulator and lets the manager attach it (the session set-up runs then).
    KRVDeviceManager::BaseHostCommand2& attach(emu::SimHid2Spec spec = {})
    {
        m_sim.reset(new emu::SimHid2(spec));
        EXPECT_EQ(getDeviceManagerInstance(&m_manager), DM_RESULT_SUCCESS);
        const std::string path = m_sim->device().hidrawSyspath();
        const std::wstring widePath(path.begin(), path.end());
        EXPECT_EQ(m_manager->getDevice(widePath.c_str(), &m_device), DM_RESULT_SUCCESS);
        if (m_device == nullptr)
            throw std::runtime_error("no device");
        IHostCommand* command = nullptr;
        m_device->getHostCommand(&command);
        auto* hid2 = dynamic_cast<KRVDeviceManager::BaseHostCommand2*>(command);
        if (hid2 == nullptr)
            throw std::runtime_error("not a HID-2.0 host command");
        return *hid2;
    }

    // Connects a headset on port 1 behind the attached base and waits until the manager
    // hands it out with its session set up. Null when it never comes; the caller
    // releases the device.
    IDevice* connectHeadset(emu::SimEndpointSpec spec = {})
    {
        const std::string basePath = m_sim->device().hidrawSyspath();
        const std::wstring path = std::wstring(basePath.begin(), basePath.end()) + L"16000";
        m_sim->connectHeadset(1, std::move(spec));
        IDevice* headset = nullptr;
        if (!hidtest::eventually([&] { return m_manager->getDevice(path.c_str(), &headset) == DM_RESULT_SUCCESS; }))
            return nullptr;
        IHostCommand* command = nullptr;
        headset->getHostCommand(&command);
        auto* hid2 = dynamic_cast<KRVDeviceManager::BaseHostCommand2*>(command);
        if (hid2 == nullptr || !hidtest::eventually([&] { return hid2->getQVSettings().isMetadataReceived(); })) {
            headset->Release();
            return nullptr;
        }
        return headset;
    }

    std::unique_ptr<emu::SimHid2> m_sim;
    IDeviceManager* m_manager = nullptr;
    IDevice* m_device = nullptr;
};

}  // namespace hid2test
