// The face of a family's command object that holds a packet session: the device side
// reaches the session through it (to end its waits when the node goes, to ask whether
// the link is gone) without knowing the family's classes. A command object without a
// packet session does not implement it. Internal: no application sees it.
#pragma once

class QVDeviceSettings;

class IPacketSessionHolder {
public:
    virtual QVDeviceSettings& packetSession() = 0;

protected:
    ~IPacketSessionHolder() = default;
};
