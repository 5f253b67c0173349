// The usage model of one opened HID device, built once from its parsed report
// descriptor. Only reads after construction (bar the write delay), so it takes no
// locks; it never owns or closes the device.
#pragma once

#include <memory>

#include "hid/Capabilities.h"
#include "hid/IDeviceAttributes.h"
#include "hid/hidal_parser.h"

namespace KRVHID {

class DeviceAttributes : public IDeviceAttributes {
public:
    // A device without a parser, or whose caps cannot be read, gives empty attributes:
    // every usage test answers false.
    explicit DeviceAttributes(HIDAL_Device* device);
    virtual ~DeviceAttributes();

    DeviceAttributes(const DeviceAttributes&) = delete;
    DeviceAttributes& operator=(const DeviceAttributes&) = delete;

    const HidCaps* GetCaps() const override;
    ICapabilities* GetInputCapabilities() const override;
    ICapabilities* GetOutputCapabilities() const override;
    ICapabilities* GetFeatureCapabilities() const override;
    int GetWriteDelay() const override;
    void SetWriteDelay(int milliseconds) override;
    bool HasVendorUsage(uint16_t usage) const override;
    bool HasUsage(uint16_t usagePage, uint16_t usage) const override;
    bool HasBtnUsage(uint16_t usage, ReportType type) const override;
    bool HasValUsage(uint16_t usage, ReportType type) const override;
    bool HasPageBtnUsage(uint16_t usagePage, uint16_t usage, ReportType type) const override;
    bool HasPageValUsage(uint16_t usagePage, uint16_t usage, ReportType type) const override;
    IDeviceUsage* CreateUsage(ReportType type) override;
    bool IsConstant(uint16_t usage) const override;

    // The capabilities of one report type; null for any other type or when missing.
    const Capabilities* capabilitiesOf(ReportType type) const;
    // The byte length of the reports of one type, report ID included; 0 for any other type.
    int reportLength(ReportType type) const;

private:
    void initialise();
    void fillCapabilities(ReportType type, Capabilities* target, uint16_t buttonCount, uint16_t valueCount);

    HidCaps m_caps{};
    std::unique_ptr<Capabilities> m_inputCaps;
    std::unique_ptr<Capabilities> m_outputCaps;
    std::unique_ptr<Capabilities> m_featureCaps;
    HIDAL_Device* m_device;          // not owned
    HIDAL_ParserPtr m_parser;        // empty when the device has no parser
    int m_writeDelay = 0;            // milliseconds
};

} // namespace KRVHID
