// Devices entered into the manager's table behind a base (as the packet path does),
// stood in for by a minimal IDevice: listing, getDevice by vendor and product, removal
// together with the base, and a listing that reads them with the table free.
#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "DeviceManager/DeviceManager.h"
#include "emu/Testbed.h"
#include "manager_test_support.h"
#include "stub_device.h"

namespace {

using namespace dmtest;

// A device reached through `parent`, with the reference counting of the real thing:
// it holds one reference of its parent while it lives.
class StandInConnectedDevice final : public StubDevice {
public:
    StandInConnectedDevice(IDevice* parent, uint16_t productId, std::wstring serial = L"C0FFEE")
        : m_parent(parent), m_productId(productId), m_serial(std::move(serial))
    {
        if (m_parent)
            m_parent->AddRef();
    }
    ~StandInConnectedDevice()
    {
        if (m_parent)
            m_parent->Release();
    }

    int attaches() const { return m_attaches; }

    IDevice* getParentDevice() override { return m_parent; }
    uint16_t getProductID() override { return m_productId; }
    uint16_t getVendorID() override { return 0x0D7A; }
    int getReleaseNumber() override { return 1; }
    DMResult getSerialNumberText(wchar_t* buffer, int capacity) override
    {
        if (whenSerialRead)
            whenSerialRead();
        if (buffer == nullptr || capacity <= int(m_serial.size()))
            return DM_RESULT_BUFFER_TOO_SMALL;
        wcscpy(buffer, m_serial.c_str());
        return DM_RESULT_SUCCESS;
    }
    int attach() override
    {
        ++m_attaches;
        return 1;
    }
    IDeviceManager* getDeviceManager() override { return m_parent ? m_parent->getDeviceManager() : nullptr; }

    // Run inside every serial text read, before the text is given.
    std::function<void()> whenSerialRead;

private:
    IDevice* m_parent;
    uint16_t m_productId;
    std::wstring m_serial;
    std::atomic<int> m_attaches{0};
};

TEST(ConnectedEntry, GetDeviceNeverHandsOutAnotherProduct)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice base(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
    RecordingCallback callback;
    ScopedManager manager;
    ASSERT_EQ(manager->registerCallback(&callback), DM_RESULT_SUCCESS);
    IDevice* baseDevice = nullptr;
    ASSERT_EQ(manager->getDevice(pathOf(base).c_str(), &baseDevice), DM_RESULT_SUCCESS);

    // Entered as the packet path enters a connected device: the table takes the
    // reference the connected device carries.
    StandInConnectedDevice connected(baseDevice, 0x0555);
    connected.AddRef();
    const std::wstring connectedPath = pathOf(base) + L"16000";
    IDeviceManagerInternal* internal = nullptr;
    ASSERT_EQ(getDeviceManagerInternalInstance(&internal), DM_RESULT_SUCCESS);
    ASSERT_EQ(internal->HandleQVDeviceNotification(DEVICE_ADDED, &connected, connectedPath.c_str()),
              DM_RESULT_SUCCESS);
    ASSERT_TRUE(eventually([&] { return connected.attaches() == 1 && connected.references() == 2; }));
    // Other event values leave the table and the device as they are.
    for (int event : {2, -1})
        EXPECT_EQ(internal->HandleQVDeviceNotification(event, &connected, connectedPath.c_str()), DM_RESULT_SUCCESS);
    EXPECT_EQ(connected.attaches(), 1);

    // Listed with any product asked for...
    IDeviceGroup* group = nullptr;
    ASSERT_EQ(manager->getDevices(0x0D7A, 0x0111, &group), DM_RESULT_SUCCESS);
    EXPECT_EQ(group->getRemainingCount(), 2);
    group->Release();
    // ...but getDevice hands out only a device of the vendor and product asked for.
    IDevice* device = reinterpret_cast<IDevice*>(1);
    EXPECT_EQ(manager->getDevice(0x0D7A, 0x0999, &device), DM_RESULT_NOT_FOUND);
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(manager->getDevice(0x0D7A, 0x0555, &device), DM_RESULT_SUCCESS);
    EXPECT_EQ(device, &connected);
    device->Release();
    ASSERT_EQ(manager->getDevice(0x0D7A, 0x0111, &device), DM_RESULT_SUCCESS);
    EXPECT_EQ(device, baseDevice);
    device->Release();
    EXPECT_EQ(connected.references(), 2);   // the test's and the table's

    // Removing the base drops the connected device too: the base is announced first.
    base.unplug();
    ASSERT_TRUE(callback.waitFor(false, connectedPath));
    std::vector<std::wstring> removed;
    for (const auto& event : callback.events()) {
        if (!event.added)
            removed.push_back(event.path);
    }
    EXPECT_EQ(removed, (std::vector<std::wstring>{pathOf(base), connectedPath}));
    EXPECT_EQ(connected.references(), 1);
    baseDevice->Release();
    EXPECT_EQ(manager->unregisterCallback(&callback), DM_RESULT_SUCCESS);
}

TEST(ConnectedEntry, EnteredOnlyWhileItsBaseIsInTheTable)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    // Another maker's device is never kept in the table: a base that has gone.
    emu::EmulatedDevice foreign(headset(0x1234, 0x0111, emu::hid1HeadsetDescriptor()));
    ScopedManager manager;
    IDeviceManagerInternal* internal = nullptr;
    ASSERT_EQ(getDeviceManagerInternalInstance(&internal), DM_RESULT_SUCCESS);
    IDevice* goneBase = nullptr;
    ASSERT_EQ(manager->getDevice(pathOf(foreign).c_str(), &goneBase), DM_RESULT_SUCCESS);

    // The task drops the reference meant for the table and attaches nothing.
    StandInConnectedDevice orphaned(goneBase, 0x0555);
    orphaned.AddRef();
    ASSERT_EQ(internal->HandleQVDeviceNotification(DEVICE_ADDED, &orphaned, (pathOf(foreign) + L"16000").c_str()),
              DM_RESULT_SUCCESS);
    ASSERT_TRUE(eventually([&] { return orphaned.references() == 1; }));
    EXPECT_EQ(orphaned.attaches(), 0);
    IDevice* device = nullptr;
    EXPECT_EQ(manager->getDevice(0x0D7A, 0x0555, &device), DM_RESULT_NOT_FOUND);

    // A device that names no base is entered and attached as it comes.
    StandInConnectedDevice baseless(nullptr, 0x0556);
    baseless.AddRef();
    const std::wstring baselessPath = L"/sys/devices/virtual/baseless";
    ASSERT_EQ(internal->HandleQVDeviceNotification(DEVICE_ADDED, &baseless, baselessPath.c_str()), DM_RESULT_SUCCESS);
    ASSERT_TRUE(eventually([&] { return baseless.attaches() == 1 && baseless.references() == 2; }));
    EXPECT_EQ(baseless.references(), 2);
    EXPECT_EQ(internal->removeDevice(baselessPath.c_str()), DM_RESULT_SUCCESS);
    EXPECT_EQ(baseless.references(), 1);
    EXPECT_EQ(internal->removeDevice(baselessPath.c_str()), DM_RESULT_NOT_FOUND);
    goneBase->Release();
}

// Enters a stand-in as the packet path does; true once the table has attached it.
bool enter(StandInConnectedDevice& device, const std::wstring& path)
{
    IDeviceManagerInternal* internal = nullptr;
    if (getDeviceManagerInternalInstance(&internal) != DM_RESULT_SUCCESS)
        return false;
    device.AddRef();   // the table's
    return internal->HandleQVDeviceNotification(DEVICE_ADDED, &device, path.c_str()) == DM_RESULT_SUCCESS &&
           eventually([&] { return device.attaches() == 1 && device.references() == 2; });
}

TEST(ConnectedEntry, ListedOncePerSerialTextAndNeverWithoutOne)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::EmulatedDevice base(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
    ScopedManager manager;
    IDevice* baseDevice = nullptr;
    ASSERT_EQ(manager->getDevice(pathOf(base).c_str(), &baseDevice), DM_RESULT_SUCCESS);

    // Table order is path order: the first of two equal serial texts is the one listed.
    StandInConnectedDevice first(baseDevice, 0x0555, L"C0FFEE");
    StandInConnectedDevice sameSerial(baseDevice, 0x0556, L"C0FFEE");
    StandInConnectedDevice noSerial(baseDevice, 0x0557, L"");
    StandInConnectedDevice baseSerial(baseDevice, 0x0558, wide(base.spec().serial));
    StandInConnectedDevice other(baseDevice, 0x0559, L"C0FFEF");
    StandInConnectedDevice* entered[] = {&first, &sameSerial, &noSerial, &baseSerial, &other};
    for (size_t i = 0; i < std::size(entered); ++i)
        ASSERT_TRUE(enter(*entered[i], pathOf(base) + L"1600" + std::to_wstring(i)));

    IDeviceGroup* group = nullptr;
    ASSERT_EQ(manager->getDevices(&group), DM_RESULT_SUCCESS);
    std::set<IDevice*> listed;
    while (IDevice* device = group->getNextDevice()) {
        listed.insert(device);
        device->Release();
    }
    group->Release();
    EXPECT_EQ(listed, (std::set<IDevice*>{baseDevice, &first, &other}));
    IDeviceManagerInternal* internal = nullptr;
    ASSERT_EQ(getDeviceManagerInternalInstance(&internal), DM_RESULT_SUCCESS);
    for (size_t i = 0; i < std::size(entered); ++i) {
        EXPECT_EQ(entered[i]->references(), 2);   // the test's and the table's: none kept by the listing
        EXPECT_EQ(internal->removeDevice((pathOf(base) + L"1600" + std::to_wstring(i)).c_str()), DM_RESULT_SUCCESS);
    }
    baseDevice->Release();
}

// A base in the table with one stand-in entered behind it.
class EnteredBehindABase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emu::Testbed::preloaded());
        m_base.emplace(headset(0x0D7A, 0x0111, emu::hid1HeadsetDescriptor()));
        m_manager.emplace();
        ASSERT_EQ((*m_manager)->getDevice(pathOf(*m_base).c_str(), &baseDevice), DM_RESULT_SUCCESS);
        connected.emplace(baseDevice, 0x0555);
        path = pathOf(*m_base) + L"16000";
        ASSERT_TRUE(enter(*connected, path));
        ASSERT_EQ(getDeviceManagerInternalInstance(&internal), DM_RESULT_SUCCESS);
    }
    // The manager goes first: whatever its table still holds is released while it lives.
    void TearDown() override
    {
        m_manager.reset();
        connected.reset();
        if (baseDevice)
            baseDevice->Release();
    }
    IDeviceManager* manager() { return m_manager->get(); }

    std::optional<emu::EmulatedDevice> m_base;
    std::optional<ScopedManager> m_manager;
    IDevice* baseDevice = nullptr;
    std::optional<StandInConnectedDevice> connected;
    std::wstring path;
    IDeviceManagerInternal* internal = nullptr;
};

// A connected device's serial text travels over its base's link and may take seconds:
// the listing reads it with the table free, so a disconnect (which needs the table) is
// never held up behind it, and the listed device stays valid for the listing.
TEST_F(EnteredBehindABase, ListingReadsConnectedDevicesWithTheTableFree)
{
    testwait::Gate reading;
    testwait::Gate release;
    connected->whenSerialRead = [&] {
        reading.open();
        release.wait();
    };
    auto listing = std::async(std::launch::async, [&] {
        IDeviceGroup* group = nullptr;
        int listed = 0;
        if (manager()->getDevices(&group) == DM_RESULT_SUCCESS) {
            listed = group->getRemainingCount();
            group->Release();
        }
        return listed;
    });
    ASSERT_TRUE(reading.wait());
    EXPECT_EQ(internal->removeDevice(path.c_str()), DM_RESULT_SUCCESS);
    EXPECT_EQ(connected->references(), 2);   // the test's and the listing's
    release.open();
    EXPECT_EQ(listing.get(), 2);   // the base and the device read before it left
    connected->whenSerialRead = nullptr;
    EXPECT_EQ(connected->references(), 1);
}

}  // namespace
