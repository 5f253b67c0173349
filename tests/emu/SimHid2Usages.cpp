// The simulated HID-2.0 device's vendor usages: one byte each, in reports the test lays
// out, so that a test sets what a feature read answers and reads what an output write
// carried without counting bits. The layout is the simulator's own, written with its own
// descriptor writer; the library's parser never tells it where a usage is.
#include "emu/SimHid2.h"

#include <stdexcept>
#include <string>

#include "emu/DescriptorBuilder.h"

namespace emu {

namespace {

constexpr uint8_t kInputTag = 8;
constexpr uint8_t kOutputTag = 9;
constexpr uint8_t kFeatureTag = 11;

// Where one usage sits: its report, and its byte among the report's feature and output
// fields (0: none of that kind).
struct Place {
    uint8_t reportId = 0;
    size_t featureByte = 0;
    size_t outputByte = 0;
    size_t featureLength = 1;   // the feature report's length with the ID byte
    SimHid2Usage usage;
};

std::vector<Place> layout(const std::vector<SimHid2Usage>& usages)
{
    std::vector<Place> places;
    uint8_t reportId = kSimFirstUsageReport - 1;
    size_t featureBytes = 0, outputBytes = 0, first = 0;
    for (size_t i = 0; i < usages.size(); ++i) {
        if (i == 0 || !usages[i].sharesReport) {
            if (reportId == 0xFF)
                throw std::invalid_argument("simulated device: more usage reports than report IDs");
            ++reportId;
            featureBytes = outputBytes = 0;
            first = i;
        }
        Place p;
        p.reportId = reportId;
        p.usage = usages[i];
        if (usages[i].feature != SimUsageKind::None)
            p.featureByte = ++featureBytes;
        if (usages[i].output != SimUsageKind::None)
            p.outputByte = ++outputBytes;
        places.push_back(p);
        for (size_t j = first; j <= i; ++j)
            places[j].featureLength = 1 + featureBytes;
    }
    return places;
}

Place placeOf(const SimHid2Spec& spec, uint16_t usage)
{
    for (const Place& p : layout(spec.usages)) {
        if (p.usage.usage == usage)
            return p;
    }
    throw std::invalid_argument("simulated device: no report carries usage " + std::to_string(usage));
}

void addField(DescriptorBuilder& b, uint8_t tag, SimUsageKind kind, uint16_t usage)
{
    if (kind == SimUsageKind::Value)
        b.value(tag, usage, 8);
    else if (kind == SimUsageKind::Button)
        b.buttons(tag, {usage});
}

} // namespace

SimHid2Spec SimHid2Spec::withUsages(std::vector<SimHid2Usage> usages)
{
    SimHid2Spec spec;
    DescriptorBuilder b;
    b.usagePage(0xFFA2).usage(0x01).collection(kApplication);
    b.reportId(1).buttons(kInputTag, {0x8F, 0x98});
    b.reportId(spec.packetReportId).byteArray(kInputTag, 0xBE, 63).byteArray(kOutputTag, 0xBE, 63);
    uint8_t current = 0;
    for (const Place& p : layout(usages)) {
        if (p.reportId != current)
            b.reportId(current = p.reportId);
        addField(b, kFeatureTag, p.usage.feature, p.usage.usage);
        addField(b, kOutputTag, p.usage.output, p.usage.usage);
    }
    b.endCollection();
    spec.device.descriptor = b.build();
    spec.usages = std::move(usages);
    return spec;
}

void reflectUsageOutputs(const SimHid2Spec& spec, EmulatedDevice& device, const EmulatedDevice::Report& report)
{
    if (spec.usages.empty() || report.empty())
        return;
    for (const Place& p : layout(spec.usages)) {
        if (!p.usage.outputSetsFeature || p.reportId != report[0] || p.outputByte == 0 || p.featureByte == 0 ||
            report.size() <= p.outputByte)
            continue;
        const uint8_t written = report[p.outputByte];
        EmulatedDevice::Report feature = device.featureReport(p.reportId).value_or(EmulatedDevice::Report{});
        feature.resize(p.featureLength, 0);
        feature[0] = p.reportId;
        const uint8_t value = p.usage.output == SimUsageKind::Button ? (written & 1u) : written;
        feature[p.featureByte] = p.usage.feature == SimUsageKind::Button ? (value != 0 ? 1 : 0) : value;
        device.setFeatureReport(feature);
    }
}

void SimHid2::serveUsageFeatures()
{
    for (const SimHid2Usage& u : spec().usages) {
        if (u.feature != SimUsageKind::None)
            setFeatureValue(u.usage, 0);
    }
}

void SimHid2::setFeatureValue(uint16_t usage, uint32_t value)
{
    const Place p = placeOf(spec(), usage);
    if (p.featureByte == 0)
        throw std::invalid_argument("simulated device: usage " + std::to_string(usage) + " is no feature");
    Report report = device().featureReport(p.reportId).value_or(Report{});
    report.resize(p.featureLength, 0);
    report[0] = p.reportId;
    report[p.featureByte] = p.usage.feature == SimUsageKind::Button ? (value != 0 ? 1 : 0) : static_cast<uint8_t>(value);
    device().setFeatureReport(report);
}

void SimHid2::failFeatureRead(uint16_t usage)
{
    device().clearFeatureReport(placeOf(spec(), usage).reportId);
}

std::vector<uint32_t> SimHid2::outputValues(uint16_t usage) const
{
    const Place p = placeOf(spec(), usage);
    if (p.outputByte == 0)
        throw std::invalid_argument("simulated device: usage " + std::to_string(usage) + " is no output");
    std::vector<uint32_t> values;
    for (const Report& report : m_device->outputReports()) {
        if (report.size() <= p.outputByte || report[0] != p.reportId)
            continue;
        const uint8_t byte = report[p.outputByte];
        values.push_back(p.usage.output == SimUsageKind::Button ? (byte & 1u) : byte);
    }
    return values;
}

} // namespace emu
