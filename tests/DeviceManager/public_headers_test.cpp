// Every public header compiles together in one translation unit, and no interface has
// gained a virtual destructor (which would shift every slot programs call by position).
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "DeviceManager/DeviceObservables.h"
#include "DeviceManager/FeatureCodes.h"
#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "DeviceManager/ReportDataEventArgs.h"
#include "DeviceManager/copyWideString.h"

namespace {

template <class... Interfaces>
constexpr bool noneHasVirtualDestructor()
{
    return (!std::has_virtual_destructor_v<Interfaces> && ...);
}

static_assert(noneHasVirtualDestructor<
              IDeviceManager, IDeviceGroup, IDevice, IDeviceManagerInternal, IDeviceManagerCallback,
              IGenericDeviceCallback, IDeviceCallback>());
static_assert(noneHasVirtualDestructor<
              IHostCommand, IHostCommandDisposable, IHostCommandExt, IDeviceSettings, IAdvanceSettings,
              IAdvanceSettingsExt, IHostCommandInternal, IHostCommandInternal2, IVOIPCall, IMOCCommand,
              IMOCCommandExt, IExtendedVersion, IPeripheralDevice, IHostCommandInit, IATDCommand,
              IDisplayDeviceCommand, IDeviceSettingsExt, IDeviceExtendedInfo,
              KRVDeviceManager::IDSPTuningCommand, IApplyConfiguration, IHostCommandQuery>());
static_assert(noneHasVirtualDestructor<
              IDeviceEvents, IDeviceEventsDisposable, IDeviceEventsExt, IBaseEvents, IMobilePresenceEvents,
              IMOCEvents, IMOCEventsExt, IHIDPipeEvents, IAudioSenseEvents, IAudioIntelligenceEvents,
              ILinkQualityEvents, KRVDeviceManager::IDFUEvents, IDeviceEventsQuery, IDeviceEventsCallback,
              IDeviceEventsExtCallback, IBaseEventsCallback, IMobilePresenceEventsCallback, IMOCEventsCallback,
              IMOCEventsExtCallback, IAudioSenseEventsCallback, IHIDPipeEventsCallback, IDFUEventsCallback,
              IAudioIntelligenceEventsCallback, ILinkQualityEventsCallback>());
static_assert(noneHasVirtualDestructor<
              IDeviceListener, IDeviceListenerDisposable, IDeviceListenerCallback, IKestruneListener,
              IDeviceListenerQuery>());

// The holding types put Release in slot 0 of their first base.
static_assert(std::is_base_of_v<IDisposable, IHostCommandDisposable> &&
              std::is_base_of_v<IDisposable, IDeviceEventsDisposable> &&
              std::is_base_of_v<IDisposable, IDeviceListenerDisposable>);

}  // namespace

TEST(PublicHeaders, SubscriberListsAnswerWithDMResults)
{
    KRVDeviceManager::DeviceListenerObservable listeners;
    auto* callback = reinterpret_cast<IDeviceListenerCallback*>(uintptr_t(0x10));
    EXPECT_EQ(listeners.add(callback), DM_RESULT_SUCCESS);
    EXPECT_EQ(listeners.add(callback), DM_RESULT_FAIL);
    EXPECT_EQ(listeners.remove(callback), DM_RESULT_SUCCESS);
    EXPECT_EQ(listeners.remove(callback), DM_RESULT_NOT_FOUND);
}
