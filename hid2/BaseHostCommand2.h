// The host command of a HID-2.0 device or of a device connected behind one: commands
// travel as packets in reports on page 0xFFA2. It keeps its device without a
// reference: the device owns it. Operations not built yet answer DM_RESULT_NOT_SUPPORTED.
#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "DeviceManager/IDeviceManager.h"
#include "DeviceManager/IHostCommand.h"
#include "packet/QVDeviceSettings.h"

class IDeviceAttributes;
class QVAddress;

namespace KRVDeviceManager {

class BaseHostCommand2 : public IHostCommandDisposable, public IHostCommandInit {
public:
    // address: the connected device's address; empty for the device on its own node.
    // The device (for a connected device, its base) must already have its attributes.
    BaseHostCommand2(IDevice* device, const boost::shared_ptr<QVAddress>& address);
    BaseHostCommand2(const BaseHostCommand2&) = delete;
    BaseHostCommand2& operator=(const BaseHostCommand2&) = delete;

    // IDisposable: destroys the command object.
    void Release() override;

    // IHostCommand
    IHostCommandQuery* getQuery() override;
    DMResult setRing(bool ringOn) override;
    DMResult getAudioState(eAudioState& state) override;
    DMResult setAudioState(eAudioState state) override;
    DMResult getMute(bool& muted) const override;
    DMResult setRegistration(int32_t flags) override;
    DMResult getVersion(eVersionType type, wchar_t* buffer, uint32_t length) override;
    bool isSupported(eFeatureType feature) const override;

    // IHostCommandInit: the packet session set-up of the device.
    void InitDevice() override;

    IDevice* getDevice() const { return m_device; }
    const boost::shared_ptr<QVAddress>& getAddress() const { return m_address; }
    IDeviceAttributes* getAttributes() const { return m_attributes; }
    // The input report ID of the packet report (usage 0xFFA2:0xBE); false without one.
    bool getPacketReportId(uint8_t& reportId) const;

    // Data type 10 hands the session one packet received from the device (on the
    // reader thread); 11 sends the bytes as packet output reports.
    DMResult setData(int32_t dataType, const uint8_t* data, int32_t length);
    QVDeviceSettings& getQVSettings() { return m_qvSettings; }

protected:
    virtual ~BaseHostCommand2();

    IDevice* m_device;
    boost::shared_ptr<QVAddress> m_address;
    IDeviceAttributes* m_attributes;
    bool m_hasPacketReport;
    uint8_t m_packetReportId;
    // The device's packet session; it lives and dies with this object.
    QVDeviceSettings m_qvSettings;
};

}  // namespace KRVDeviceManager
