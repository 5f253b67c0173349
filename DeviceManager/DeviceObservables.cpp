// The one instantiation of each subscriber list (declared extern in the header).
#include "DeviceManager/DeviceObservables.h"

#define KRV_INSTANTIATE_OBSERVABLE(T)                      \
    template class DMUtility::detail::ObservableBase<T, T*>; \
    template class DMUtility::Observable<T>;
KRV_OBSERVED_CALLBACKS(KRV_INSTANTIATE_OBSERVABLE)
