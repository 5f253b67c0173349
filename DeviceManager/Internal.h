// The query objects the library's command objects, event sources and listeners embed,
// and InterfaceQueryBase, the part of each that knows the object being queried and
// cross-casts it to the interface asked for. Takes no reference and transfers no
// ownership: answers are borrowed from the queried object. Applications see only the
// query interfaces of the public headers.
#pragma once

#include <cassert>
#include <type_traits>

#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IDeviceListener.h"
#include "DeviceManager/IHostCommand.h"

template <class T>
class InterfaceQueryBase {
public:
    // The owner binds its own T facet once, in its constructor.
    void SetQueriedPtrX(T* p)
    {
        assert(p != __null);   // spelt so that the failure reads "p != __null"
        m_queried = p;
    }

    // Stores the queried object viewed as IX (null when it does not implement IX or
    // nothing is bound) and answers whether that view exists. A null out-pointer
    // comes from the caller, so it is refused rather than trusted.
    template <class IX>
    bool queryX(IX** pp) const
    {
        if (pp == nullptr)
            return false;
        if constexpr (std::is_same_v<IX, T>)
            *pp = m_queried;
        else
            *pp = dynamic_cast<IX*>(m_queried);
        return *pp != nullptr;
    }

protected:
    InterfaceQueryBase() = default;
    ~InterfaceQueryBase() = default;

private:
    T* m_queried = nullptr;
};

// Embedded by value in a command object, which binds it to its own IHostCommand
// facet (SetQueriedPtrX) in its constructor.
class HostCommandQuery final : public IHostCommandQuery, public InterfaceQueryBase<IHostCommand> {
public:
    HostCommandQuery() = default;

    bool query(IHostCommand** out) override;
    bool query(IExtendedVersion** out) override;
    bool query(IDisplayDeviceCommand** out) override;
    bool query(IHostCommandExt** out) override;
    bool query(IDeviceSettings** out) override;
    bool query(IAdvanceSettings** out) override;
    bool query(IMOCCommand** out) override;
    bool query(IMOCCommandExt** out) override;
    bool query(ISarnekCommand** out) override;
    bool query(IATDCommand** out) override;
    bool query(IVOIPCall** out) override;
    bool query(IAudioSense** out) override;
    bool query(IDeviceSettingsExt** out) override;
    bool query(IDeviceExtendedInfo** out) override;
    bool query(IHostCommandOption** out) override;
    bool query(IAdvanceSettingsExt** out) override;
    bool query(IQVCommandInternal** out) override;
};

// Embedded by value in an event source, which binds it to its own IDeviceEvents facet
// (SetQueriedPtrX) in its constructor.
class DeviceEventsQuery final : public IDeviceEventsQuery, public InterfaceQueryBase<IDeviceEvents> {
public:
    DeviceEventsQuery() = default;

    bool query(IDeviceEvents** out) override;
    bool query(IDeviceEventsExt** out) override;
    bool query(IBaseEvents** out) override;
    bool query(IHIDPipeEvents** out) override;
    bool query(IMobilePresenceEvents** out) override;
    bool query(IMOCEventsCallback** out) override;
    bool query(IMOCEvents** out) override;
    bool query(IMOCEventsExtCallback** out) override;
    bool query(IMOCEventsExt** out) override;
    bool query(IAudioSenseEventsCallback** out) override;
    bool query(IAudioSenseEvents** out) override;
    bool query(IAudioIntelligenceEventsCallback** out) override;
    bool query(IAudioIntelligenceEvents** out) override;
    bool query(ILinkQualityEventsCallback** out) override;
    bool query(ILinkQualityEvents** out) override;
};

// Embedded by value in a listener, which binds itself once (setQueried) in its constructor.
class DeviceListenerQuery final : public IDeviceListenerQuery, public InterfaceQueryBase<IDeviceListener> {
public:
    DeviceListenerQuery() = default;

    void setQueried(IDeviceListener* listener) { SetQueriedPtrX(listener); }

    bool query(IDeviceListener** out) override { return queryX(out); }
    bool query(IDisplayDeviceListener** out) override { return queryX(out); }
    bool query(IKestruneListener** out) override { return queryX(out); }
};
