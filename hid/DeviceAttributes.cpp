// The usage model of one opened device: capability records per report type, usage
// tests and the factory of usage objects. Runs on any thread, the report readers'
// included: after construction nothing here changes but the write delay.
#include "hid/DeviceAttributes.h"

#include <new>
#include <string>

#include "Utility/Log.h"
#include "hid/DeviceUsage.h"
#include "DeviceManager/IDeviceManager.h"
#include "hid/hidal.h"
#include "hid/VendorPages.h"

namespace KRVHID {

namespace {
constexpr uint16_t kConstantBit = 0x0001;
} // namespace

DeviceAttributes::DeviceAttributes(HIDAL_Device* device)
    : m_inputCaps(new (std::nothrow) Capabilities()),
      m_outputCaps(new (std::nothrow) Capabilities()),
      m_featureCaps(new (std::nothrow) Capabilities()),
      m_device(device)
{
    initialise();
}

DeviceAttributes::~DeviceAttributes() = default;

void DeviceAttributes::initialise()
{
    if (!m_device)
        return;
    m_parser = hidal_get_parser(m_device);
    if (!m_parser)
        return;
    HidCaps caps{};
    if (hidal_get_caps(m_parser, &caps) != HIDAL_SUCCESS)
        return;
    m_caps = caps;
    fillCapabilities(REPORT_TYPE_INPUT, m_inputCaps.get(), m_caps.numberInputButtonCaps,
                     m_caps.numberInputValueCaps);
    fillCapabilities(REPORT_TYPE_OUTPUT, m_outputCaps.get(), m_caps.numberOutputButtonCaps,
                     m_caps.numberOutputValueCaps);
    fillCapabilities(REPORT_TYPE_FEATURE, m_featureCaps.get(), m_caps.numberFeatureButtonCaps,
                     m_caps.numberFeatureValueCaps);
}

void DeviceAttributes::fillCapabilities(ReportType type, Capabilities* target, uint16_t buttonCount,
                                        uint16_t valueCount)
{
    if (!target)
        return;
    try {
        if (buttonCount != 0) {
            std::vector<HidButtonCaps> buttons;
            if (hidal_get_button_caps(m_parser, type, buttons) == HIDAL_SUCCESS) {
                // The parser counts what it lists; a list that disagrees with its count is
                // not trusted for either.
                if (buttons.size() != buttonCount) {
                    LOG_ERROR("button caps of report type %d: %zu records for a count of %u", int(type),
                              buttons.size(), unsigned(buttonCount));
                } else {
                    for (const HidButtonCaps& caps : buttons)
                        target->AddButtonCaps(caps);
                }
            }
        }
        if (valueCount != 0) {
            std::vector<HidValueCaps> values;
            if (hidal_get_value_caps(m_parser, type, values) == HIDAL_SUCCESS) {
                if (values.size() != valueCount) {
                    LOG_ERROR("value caps of report type %d: %zu records for a count of %u", int(type),
                              values.size(), unsigned(valueCount));
                } else {
                    for (const HidValueCaps& caps : values)
                        target->AddValueCaps(caps);
                }
            }
        }
    } catch (const std::bad_alloc&) {
        LOG_WARN("capabilities of report type %d incomplete: out of memory", int(type));
    }
}

const HidCaps* DeviceAttributes::GetCaps() const
{
    return &m_caps;
}

ICapabilities* DeviceAttributes::GetInputCapabilities() const
{
    return m_inputCaps.get();
}

ICapabilities* DeviceAttributes::GetOutputCapabilities() const
{
    return m_outputCaps.get();
}

ICapabilities* DeviceAttributes::GetFeatureCapabilities() const
{
    return m_featureCaps.get();
}

int DeviceAttributes::GetWriteDelay() const
{
    return m_writeDelay;
}

void DeviceAttributes::SetWriteDelay(int milliseconds)
{
    m_writeDelay = milliseconds;
}

const Capabilities* DeviceAttributes::capabilitiesOf(ReportType type) const
{
    switch (type) {
    case REPORT_TYPE_INPUT:
        return m_inputCaps.get();
    case REPORT_TYPE_OUTPUT:
        return m_outputCaps.get();
    case REPORT_TYPE_FEATURE:
        return m_featureCaps.get();
    }
    return nullptr;
}

int DeviceAttributes::reportLength(ReportType type) const
{
    switch (type) {
    case REPORT_TYPE_INPUT:
        return m_caps.inputReportByteLength;
    case REPORT_TYPE_OUTPUT:
        return m_caps.outputReportByteLength;
    case REPORT_TYPE_FEATURE:
        return m_caps.featureReportByteLength;
    }
    return 0;
}

bool DeviceAttributes::HasPageBtnUsage(uint16_t usagePage, uint16_t usage, ReportType type) const
{
    const Capabilities* caps = capabilitiesOf(type);
    return caps && caps->FindButtonCaps(usagePage, usage);
}

bool DeviceAttributes::HasPageValUsage(uint16_t usagePage, uint16_t usage, ReportType type) const
{
    const Capabilities* caps = capabilitiesOf(type);
    return caps && caps->FindValueCaps(usagePage, usage);
}

bool DeviceAttributes::HasBtnUsage(uint16_t usage, ReportType type) const
{
    return HasPageBtnUsage(vendor_pages::kHid1, usage, type);
}

bool DeviceAttributes::HasValUsage(uint16_t usage, ReportType type) const
{
    return HasPageValUsage(vendor_pages::kHid1, usage, type);
}

bool DeviceAttributes::HasUsage(uint16_t usagePage, uint16_t usage) const
{
    // Feature reports first: most vendor usages live there.
    static constexpr ReportType kOrder[] = {REPORT_TYPE_FEATURE, REPORT_TYPE_OUTPUT, REPORT_TYPE_INPUT};
    for (ReportType type : kOrder) {
        if (HasPageBtnUsage(usagePage, usage, type) || HasPageValUsage(usagePage, usage, type))
            return true;
    }
    return false;
}

bool DeviceAttributes::HasVendorUsage(uint16_t usage) const
{
    if (m_caps.usagePage != vendor_pages::kHid1 && m_caps.usagePage != vendor_pages::kHid2)
        return false;
    return HasUsage(m_caps.usagePage, usage);
}

bool DeviceAttributes::IsConstant(uint16_t usage) const
{
    if (!m_featureCaps)
        return false;
    if (const HidButtonCaps* button = m_featureCaps->FindButtonCaps(vendor_pages::kHid1, usage))
        return (button->bitField & kConstantBit) != 0;
    if (const HidValueCaps* value = m_featureCaps->FindValueCaps(vendor_pages::kHid1, usage))
        return (value->bitField & kConstantBit) != 0;
    return false;
}

IDeviceUsage* DeviceAttributes::CreateUsage(ReportType type)
{
    try {
        std::wstring path = m_device ? hidal_get_device_path(m_device) : std::wstring();
        return new DeviceUsage(this, path, type, m_parser, m_writeDelay);
    } catch (const std::bad_alloc&) {
        LOG_WARN("no usage object for report type %d: out of memory", int(type));
        return nullptr;
    }
}

} // namespace KRVHID

bool isHid1Device(const IDeviceAttributes* attributes)
{
    if (!attributes)
        return false;
    return attributes->HasBtnUsage(0x8D, REPORT_TYPE_OUTPUT) || attributes->HasBtnUsage(0x08, REPORT_TYPE_FEATURE);
}

bool isHid2Device(const IDeviceAttributes* attributes)
{
    if (!attributes)
        return false;
    return attributes->HasUsage(vendor_pages::kHid2, 0x8F) || attributes->HasPageBtnUsage(vendor_pages::kHid2, 0x98, REPORT_TYPE_OUTPUT);
}

void disposeDeviceUsage(IDeviceUsage* usage)
{
    if (usage)
        usage->Release();
}

IDeviceUsage* createDeviceUsage(IDevice* device, ReportType type)
{
    if (!device)
        return nullptr;
    IDeviceAttributes* attributes = nullptr;
    if (device->getDeviceAttributes(&attributes) != DM_RESULT_SUCCESS || !attributes)
        return nullptr;
    return attributes->CreateUsage(type);
}
