// The manager's and the device's own virtual tables: programs reach these operations by
// table position, so the destructor pair must stay where the class declares it.
#include <gtest/gtest.h>

#include "DeviceManager/Device.h"
#include "DeviceManager/DeviceManager.h"
#include "Utility/VirtualSlots.h"

using KRVDeviceManager::Device;
using KRVDeviceManager::DeviceManager;

TEST(TableOrder, ManagerNotificationsFollowRemoveDeviceAndTheDestructorPair)
{
    if (!kSlotsReadable)
        GTEST_SKIP() << "table positions are read in the x86 ABI form";
    EXPECT_EQ(slotOf(&DeviceManager::isSupportedOnly), 14);
    EXPECT_EQ(slotOf(&DeviceManager::removeDevice), 15);
    EXPECT_EQ(slotOf(&DeviceManager::notifyDeviceAdded), 18);
    EXPECT_EQ(slotOf(&DeviceManager::notifyDeviceRemoved), 19);
    EXPECT_EQ(slotOf(&DeviceManager::HandleQVDeviceNotification), 20);
}

TEST(TableOrder, DeviceReportCallbackFollowsTheDeviceOperationsAndTheDestructorPair)
{
    if (!kSlotsReadable)
        GTEST_SKIP() << "table positions are read in the x86 ABI form";
    EXPECT_EQ(slotOf(&Device::getDeviceManager), 26);
    EXPECT_EQ(slotOf(&Device::OnReportDataReceived), 29);
    EXPECT_EQ(slotOf(&IReportReaderCallback::OnReportDataReceived), 2);
}
