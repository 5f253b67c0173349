// The subscriber lists of the library, one Observable instance per callback interface.
// Event sources, listeners, the pipe decoder and the device hold them by value as members.
#pragma once

#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IDeviceManager.h"
#include "Utility/Observable.h"

namespace KRVDeviceManager {

using DeviceEventsObservable = DMUtility::Observable<IDeviceEventsCallback>;
using DeviceEventsExtObservable = DMUtility::Observable<IDeviceEventsExtCallback>;
using BaseEventsObservable = DMUtility::Observable<IBaseEventsCallback>;
using MobilePresenceEventsObservable = DMUtility::Observable<IMobilePresenceEventsCallback>;
using MOCEventsObservable = DMUtility::Observable<IMOCEventsCallback>;
using AudioSenseEventsObservable = DMUtility::Observable<IAudioSenseEventsCallback>;
using HIDPipeEventsObservable = DMUtility::Observable<IHIDPipeEventsCallback>;
using DFUEventsObservable = DMUtility::Observable<IDFUEventsCallback>;
using AudioIntelligenceEventsObservable = DMUtility::Observable<IAudioIntelligenceEventsCallback>;
using LinkQualityEventsObservable = DMUtility::Observable<ILinkQualityEventsCallback>;
using DeviceListenerObservable = DMUtility::Observable<IDeviceListenerCallback>;
using MOCEventsExtObservable = DMUtility::Observable<IMOCEventsExtCallback>;
using DeviceCallbackObservable = DMUtility::Observable<IDeviceCallback>;

}  // namespace KRVDeviceManager

// Each list is instantiated once, in DeviceObservables.cpp.
extern template class DMUtility::detail::ObservableBase<IDeviceEventsCallback, IDeviceEventsCallback*>;
extern template class DMUtility::Observable<IDeviceEventsCallback>;
extern template class DMUtility::detail::ObservableBase<IDeviceEventsExtCallback, IDeviceEventsExtCallback*>;
extern template class DMUtility::Observable<IDeviceEventsExtCallback>;
extern template class DMUtility::detail::ObservableBase<IBaseEventsCallback, IBaseEventsCallback*>;
extern template class DMUtility::Observable<IBaseEventsCallback>;
extern template class DMUtility::detail::ObservableBase<IMobilePresenceEventsCallback, IMobilePresenceEventsCallback*>;
extern template class DMUtility::Observable<IMobilePresenceEventsCallback>;
extern template class DMUtility::detail::ObservableBase<IMOCEventsCallback, IMOCEventsCallback*>;
extern template class DMUtility::Observable<IMOCEventsCallback>;
extern template class DMUtility::detail::ObservableBase<IAudioSenseEventsCallback, IAudioSenseEventsCallback*>;
extern template class DMUtility::Observable<IAudioSenseEventsCallback>;
extern template class DMUtility::detail::ObservableBase<IHIDPipeEventsCallback, IHIDPipeEventsCallback*>;
extern template class DMUtility::Observable<IHIDPipeEventsCallback>;
extern template class DMUtility::detail::ObservableBase<IDFUEventsCallback, IDFUEventsCallback*>;
extern template class DMUtility::Observable<IDFUEventsCallback>;
extern template class DMUtility::detail::ObservableBase<IAudioIntelligenceEventsCallback, IAudioIntelligenceEventsCallback*>;
extern template class DMUtility::Observable<IAudioIntelligenceEventsCallback>;
extern template class DMUtility::detail::ObservableBase<ILinkQualityEventsCallback, ILinkQualityEventsCallback*>;
extern template class DMUtility::Observable<ILinkQualityEventsCallback>;
extern template class DMUtility::detail::ObservableBase<IDeviceListenerCallback, IDeviceListenerCallback*>;
extern template class DMUtility::Observable<IDeviceListenerCallback>;
extern template class DMUtility::detail::ObservableBase<IMOCEventsExtCallback, IMOCEventsExtCallback*>;
extern template class DMUtility::Observable<IMOCEventsExtCallback>;
extern template class DMUtility::detail::ObservableBase<IDeviceCallback, IDeviceCallback*>;
extern template class DMUtility::Observable<IDeviceCallback>;
