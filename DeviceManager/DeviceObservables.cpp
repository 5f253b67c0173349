// The one instantiation of each subscriber list (declared extern in the header).
#include "DeviceManager/DeviceObservables.h"

template class DMUtility::detail::ObservableBase<IDeviceEventsCallback, IDeviceEventsCallback*>;
template class DMUtility::Observable<IDeviceEventsCallback>;
template class DMUtility::detail::ObservableBase<IDeviceEventsExtCallback, IDeviceEventsExtCallback*>;
template class DMUtility::Observable<IDeviceEventsExtCallback>;
template class DMUtility::detail::ObservableBase<IBaseEventsCallback, IBaseEventsCallback*>;
template class DMUtility::Observable<IBaseEventsCallback>;
template class DMUtility::detail::ObservableBase<IMobilePresenceEventsCallback, IMobilePresenceEventsCallback*>;
template class DMUtility::Observable<IMobilePresenceEventsCallback>;
template class DMUtility::detail::ObservableBase<IMOCEventsCallback, IMOCEventsCallback*>;
template class DMUtility::Observable<IMOCEventsCallback>;
template class DMUtility::detail::ObservableBase<IAudioSenseEventsCallback, IAudioSenseEventsCallback*>;
template class DMUtility::Observable<IAudioSenseEventsCallback>;
template class DMUtility::detail::ObservableBase<IHIDPipeEventsCallback, IHIDPipeEventsCallback*>;
template class DMUtility::Observable<IHIDPipeEventsCallback>;
template class DMUtility::detail::ObservableBase<IDFUEventsCallback, IDFUEventsCallback*>;
template class DMUtility::Observable<IDFUEventsCallback>;
template class DMUtility::detail::ObservableBase<IAudioIntelligenceEventsCallback, IAudioIntelligenceEventsCallback*>;
template class DMUtility::Observable<IAudioIntelligenceEventsCallback>;
template class DMUtility::detail::ObservableBase<ILinkQualityEventsCallback, ILinkQualityEventsCallback*>;
template class DMUtility::Observable<ILinkQualityEventsCallback>;
template class DMUtility::detail::ObservableBase<IDeviceListenerCallback, IDeviceListenerCallback*>;
template class DMUtility::Observable<IDeviceListenerCallback>;
template class DMUtility::detail::ObservableBase<IMOCEventsExtCallback, IMOCEventsExtCallback*>;
template class DMUtility::Observable<IMOCEventsExtCallback>;
template class DMUtility::detail::ObservableBase<IDeviceCallback, IDeviceCallback*>;
template class DMUtility::Observable<IDeviceCallback>;
