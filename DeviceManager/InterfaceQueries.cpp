// The command and events query objects: every slot cross-casts the bound object to the
// slot's interface. Read-only after the owner's constructor, so safe from any thread.
#include "DeviceManager/IDeviceEvents.h"
#include "DeviceManager/IHostCommand.h"
#include "DeviceManager/Internal.h"

bool HostCommandQuery::query(IHostCommand** out) { return queryX(out); }
bool HostCommandQuery::query(IExtendedVersion** out) { return queryX(out); }
bool HostCommandQuery::query(IDisplayDeviceCommand** out) { return queryX(out); }
bool HostCommandQuery::query(IHostCommandExt** out) { return queryX(out); }
bool HostCommandQuery::query(IDeviceSettings** out) { return queryX(out); }
bool HostCommandQuery::query(IAdvanceSettings** out) { return queryX(out); }
bool HostCommandQuery::query(IMOCCommand** out) { return queryX(out); }
bool HostCommandQuery::query(IMOCCommandExt** out) { return queryX(out); }
bool HostCommandQuery::query(ISarnekCommand** out) { return queryX(out); }
bool HostCommandQuery::query(IATDCommand** out) { return queryX(out); }
bool HostCommandQuery::query(IVOIPCall** out) { return queryX(out); }
bool HostCommandQuery::query(IAudioSense** out) { return queryX(out); }
bool HostCommandQuery::query(IDeviceSettingsExt** out) { return queryX(out); }
bool HostCommandQuery::query(IDeviceExtendedInfo** out) { return queryX(out); }
bool HostCommandQuery::query(IHostCommandOption** out) { return queryX(out); }
bool HostCommandQuery::query(IAdvanceSettingsExt** out) { return queryX(out); }
bool HostCommandQuery::query(IQVCommandInternal** out) { return queryX(out); }

bool DeviceEventsQuery::query(IDeviceEvents** out) { return queryX(out); }
bool DeviceEventsQuery::query(IDeviceEventsExt** out) { return queryX(out); }
bool DeviceEventsQuery::query(IBaseEvents** out) { return queryX(out); }
bool DeviceEventsQuery::query(IHIDPipeEvents** out) { return queryX(out); }
bool DeviceEventsQuery::query(IMobilePresenceEvents** out) { return queryX(out); }
bool DeviceEventsQuery::query(IMOCEventsCallback** out) { return queryX(out); }
bool DeviceEventsQuery::query(IMOCEvents** out) { return queryX(out); }
bool DeviceEventsQuery::query(IMOCEventsExtCallback** out) { return queryX(out); }
bool DeviceEventsQuery::query(IMOCEventsExt** out) { return queryX(out); }
bool DeviceEventsQuery::query(IAudioSenseEventsCallback** out) { return queryX(out); }
bool DeviceEventsQuery::query(IAudioSenseEvents** out) { return queryX(out); }
bool DeviceEventsQuery::query(IAudioIntelligenceEventsCallback** out) { return queryX(out); }
bool DeviceEventsQuery::query(IAudioIntelligenceEvents** out) { return queryX(out); }
bool DeviceEventsQuery::query(ILinkQualityEventsCallback** out) { return queryX(out); }
bool DeviceEventsQuery::query(ILinkQualityEvents** out) { return queryX(out); }
