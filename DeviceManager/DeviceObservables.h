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

// Every callback interface that has a subscriber list, written once for the extern
// declarations below and the one instantiation of each in DeviceObservables.cpp.
#define KRV_OBSERVED_CALLBACKS(X) \
    X(IDeviceEventsCallback) \
    X(IDeviceEventsExtCallback) \
    X(IBaseEventsCallback) \
    X(IMobilePresenceEventsCallback) \
    X(IMOCEventsCallback) \
    X(IAudioSenseEventsCallback) \
    X(IHIDPipeEventsCallback) \
    X(IDFUEventsCallback) \
    X(IAudioIntelligenceEventsCallback) \
    X(ILinkQualityEventsCallback) \
    X(IDeviceListenerCallback) \
    X(IMOCEventsExtCallback) \
    X(IDeviceCallback)

#define KRV_EXTERN_OBSERVABLE(T)                                  \
    extern template class DMUtility::detail::ObservableBase<T, T*>; \
    extern template class DMUtility::Observable<T>;
KRV_OBSERVED_CALLBACKS(KRV_EXTERN_OBSERVABLE)
#undef KRV_EXTERN_OBSERVABLE
