// The simulated HID-1.0 headset: its descriptor, its own bit layout of every report,
// the feature images and the reactions to output reports. Test code only; it never
// calls into the library.
#include "emu/SimHid1.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "emu/DescriptorBuilder.h"

namespace emu {

namespace {

constexpr uint8_t kInputTag = 8;
constexpr uint8_t kOutputTag = 9;
constexpr uint8_t kFeatureTag = 11;
constexpr uint8_t kPipeBytes = 63;
constexpr uint8_t kBaseSerialRequest = 'P';
constexpr uint8_t kHeadsetSerialRequest = 'R';
constexpr uint8_t kBaseSerialMessage = 80;
constexpr uint8_t kHeadsetSerialMessage = 82;
constexpr uint16_t kVersionRequest = 0xF2;
constexpr uint16_t kMute = 0xB5;

uint8_t tagOf(Hid1Kind kind)
{
    return kind == Hid1Kind::Input ? kInputTag : kind == Hid1Kind::Output ? kOutputTag : kFeatureTag;
}

std::vector<uint8_t> sequence(uint8_t first)
{
    std::vector<uint8_t> bytes(16);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(first + i);
    return bytes;
}

} // namespace

SimHid1Options::SimHid1Options()
    : inputButtons{0x21, 0x32, 0x34, 0x59, 0x5B, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x6A, 0x6B,
                   0x6C, 0x6F, 0x70, 0x72, 0x73, 0x80, 0x81, 0x82, 0x8A, 0x8B, 0x9D, 0xA1, 0xA6, 0xB1, 0xB2,
                   0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC6, 0xD0,
                   0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xDB, 0xDD, 0xF2, 0xF5, 0xF6, 0xF8, 0xF9, 0x3F},
      inputValues{{0x33, 8}},
      outputButtons{0x8D, 0x8F, 0x9E, 0xD2, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xB5, 0xF2, 0x98, 0xA1, 0xAC, 0xDF,
                    0x42, 0x43},
      outputValues{{0xE7, 8}, {0x31, 8}, {0xAD, 8}},
      featureButtons{0x17, 0x18, 0x1E, 0x2A, 0x09, 0x20, 0xA1, 0xB5, 0xDE, 0xF8, 0x13, 0x70, 0x08, 0xA4, 0xA3,
                     0x66, 0xCB, 0xCC, 0x97, 0xCD, 0x41, 0xD8, 0xD7, 0x3A, 0x22, 0x23, 0x24, 0xC6, 0xC9},
      featureValues{{0x9B, 8}, {0xC8, 8}, {0xC2, 16}, {0xA2, 8}, {0xAA, 8}, {0xA8, 8}, {0xA7, 8},
                    {0x9F, 8}, {0xA6, 8}, {0xC3, 8}, {0xAF, 8}, {0xAE, 8}, {0x5A, 8}, {0x58, 8},
                    {0x27, 16}, {0x80, 8}, {0x81, 8}, {0xA5, 8}, {0x71, 8}, {0x7D, 8}},
      baseSerial(sequence(0xB0)),
      headsetSerial(sequence(0xC0))
{
}

SimHid1Options& SimHid1Options::drop(Hid1Kind kind, uint16_t usage)
{
    auto dropButton = [usage](std::vector<uint16_t>& list) {
        list.erase(std::remove(list.begin(), list.end(), usage), list.end());
    };
    auto dropValue = [usage](std::vector<Hid1Field>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [usage](const Hid1Field& f) { return f.usage == usage; }),
                   list.end());
    };
    switch (kind) {
    case Hid1Kind::Input:
        dropButton(inputButtons);
        dropValue(inputValues);
        break;
    case Hid1Kind::Output:
        dropButton(outputButtons);
        dropValue(outputValues);
        break;
    case Hid1Kind::Feature:
        dropButton(featureButtons);
        dropValue(featureValues);
        break;
    }
    return *this;
}

SimHid1Options& SimHid1Options::dropEverywhere(uint16_t usage)
{
    return drop(Hid1Kind::Input, usage).drop(Hid1Kind::Output, usage).drop(Hid1Kind::Feature, usage);
}

// ---- layout ---------------------------------------------------------------------------

struct SimHid1::Layout {
    struct Placement {
        uint32_t bitOffset;   // from the first bit after the id byte
        uint16_t bits;
        uint16_t count;
        bool button;
    };
    struct ReportLayout {
        uint32_t bits = 0;
        std::map<uint16_t, Placement> fields;
        size_t length() const { return 1 + (bits + 7) / 8; }
    };
    struct Section {
        Hid1Kind kind;
        uint8_t id;
        std::vector<uint16_t> buttons;
        std::vector<Hid1Field> values;
    };

    std::vector<Section> sections;
    std::map<std::pair<Hid1Kind, uint8_t>, ReportLayout> reports;

    explicit Layout(const SimHid1Options& o)
    {
        using K = Hid1Kind;
        sections = {
            {K::Input, o.inputButtonsId, o.inputButtons, o.inputValues},
            {K::Input, o.versionId, {}, {{0x84, 16}, {0x85, 16}, {0x86, 16}, {0x91, 32}, {0xAA, 16}}},
            {K::Input, o.productInfoId, {}, {{0xE7, 8, 5}}},
            {K::Input, o.wearingId, {}, {{0x71, 8}}},
            {K::Input, o.mocId, {}, {{0x8C, 8, 2}}},
            {K::Input, o.dfuId, {}, {{0x88, 8, 8}}},
            {K::Input, o.pipeId, {}, {{0x30, 8, kPipeBytes}}},
            {K::Output, o.pipeId, {}, {{0x30, 8, kPipeBytes}}},
            {K::Output, o.outputButtonsId, o.outputButtons, {}},
            {K::Output, o.outputValuesId, {}, o.outputValues},
            {K::Feature, o.featureButtonsId, o.featureButtons, {}},
            {K::Feature, o.featureValuesId, {}, o.featureValues},
        };
        for (const Section& s : sections) {
            ReportLayout& report = reports[{s.kind, s.id}];
            for (uint16_t usage : s.buttons)
                report.fields.emplace(usage, Placement{report.bits++, 1, 1, true});
            report.bits = (report.bits + 7) / 8 * 8;
            for (const Hid1Field& f : s.values) {
                report.fields.emplace(f.usage, Placement{report.bits, f.bits, f.count, false});
                report.bits += uint32_t(f.bits) * f.count;
            }
            report.bits = (report.bits + 7) / 8 * 8;
        }
    }

    std::vector<uint8_t> descriptor() const
    {
        DescriptorBuilder b;
        b.usagePage(0xFFA0).usage(0x01).collection(kApplication);
        for (const Section& s : sections) {
            if (s.buttons.empty() && s.values.empty())
                continue;
            const uint8_t tag = tagOf(s.kind);
            b.reportId(s.id);
            if (!s.buttons.empty()) {
                for (uint16_t usage : s.buttons)
                    b.usage(usage);
                const uint32_t n = uint32_t(s.buttons.size());
                b.logicalMin(0).logicalMax(1).reportSize(1).reportCount(n);
                b.item(0, tag, kData | kVariable | kAbsolute);
                if (n % 8 != 0) {
                    b.reportCount(8 - n % 8);
                    b.item(0, tag, kConstant | kVariable);
                }
            }
            for (const Hid1Field& f : s.values) {
                if (f.count > 1)
                    b.byteArray(tag, f.usage, f.count);
                else
                    b.value(tag, f.usage, f.bits);
            }
        }
        b.endCollection();
        return b.build();
    }

    // The report and placement of a usage of one kind; null when there is none.
    const Placement* find(Hid1Kind kind, uint16_t usage, uint8_t* id = nullptr) const
    {
        for (const auto& [key, report] : reports) {
            if (key.first != kind)
                continue;
            auto it = report.fields.find(usage);
            if (it != report.fields.end()) {
                if (id)
                    *id = key.second;
                return &it->second;
            }
        }
        return nullptr;
    }

    size_t length(Hid1Kind kind, uint8_t id) const
    {
        auto it = reports.find({kind, id});
        return it == reports.end() ? 0 : it->second.length();
    }

    static uint32_t read(const Report& report, const Placement& p)
    {
        uint32_t value = 0;
        const uint32_t bits = std::min<uint32_t>(uint32_t(p.bits) * p.count, 32);
        for (uint32_t i = 0; i < bits; ++i) {
            const uint32_t bit = 8 + p.bitOffset + i;
            if (bit / 8 < report.size() && (report[bit / 8] >> (bit % 8)) & 1)
                value |= 1u << i;
        }
        return value;
    }

    static void write(Report& report, const Placement& p, uint32_t value)
    {
        const uint32_t bits = std::min<uint32_t>(uint32_t(p.bits) * p.count, 32);
        for (uint32_t i = 0; i < bits; ++i) {
            const uint32_t bit = 8 + p.bitOffset + i;
            if (bit / 8 >= report.size())
                return;
            const uint8_t mask = uint8_t(1u << (bit % 8));
            if ((value >> i) & 1)
                report[bit / 8] |= mask;
            else
                report[bit / 8] &= uint8_t(~mask);
        }
    }
};

std::vector<uint8_t> simHid1Descriptor(const SimHid1Options& options)
{
    return SimHid1::Layout(options).descriptor();
}

// ---- the device -----------------------------------------------------------------------

struct SimHid1::Counters {
    std::atomic<unsigned> versionAnswers{0};
    std::atomic<unsigned> serialAnswers{0};
    std::atomic<size_t> featureWrites{0};
    std::atomic<bool> versionButtonSet{false};
};

SimHid1::SimHid1(SimHid1Options options)
    : m_options(std::move(options)),
      m_layout(std::make_unique<Layout>(m_options)),
      m_counters(std::make_shared<Counters>())
{
    DeviceSpec spec;
    spec.productId = m_options.productId;
    spec.release = m_options.release;
    spec.product = m_options.product;
    spec.descriptor = m_layout->descriptor();
    m_device = std::make_unique<EmulatedDevice>(spec);
    for (const auto& [key, report] : m_layout->reports) {
        if (key.first == Hid1Kind::Feature) {
            Report image(report.length(), 0);
            image[0] = key.second;
            m_device->setFeatureReport(image);
        }
    }
    std::shared_ptr<Counters> counters = m_counters;
    m_device->onFeatureSet([counters](EmulatedDevice&, const Report&) { ++counters->featureWrites; });
    m_device->onOutputReport([this](EmulatedDevice&, const Report& report) { onOutput(report); });
}

SimHid1::~SimHid1()
{
    // The hooks use this object: the device (which waits for running hooks) goes first.
    m_device.reset();
}

EmulatedDevice& SimHid1::device() { return *m_device; }
const SimHid1Options& SimHid1::options() const { return m_options; }

std::wstring SimHid1::path() const
{
    const std::string path = m_device->hidrawSyspath();
    return std::wstring(path.begin(), path.end());
}

std::optional<uint8_t> SimHid1::reportIdOf(Hid1Kind kind, uint16_t usage) const
{
    uint8_t id = 0;
    if (!m_layout->find(kind, usage, &id))
        return std::nullopt;
    return id;
}

size_t SimHid1::reportLength(Hid1Kind kind, uint8_t id) const
{
    return m_layout->length(kind, id);
}

// ---- feature images ----

namespace {
const char* kNoSuchUsage = "the simulated headset has no such usage";
}

uint32_t SimHid1::featureValue(uint16_t usage) const
{
    uint8_t id = 0;
    const Layout::Placement* p = m_layout->find(Hid1Kind::Feature, usage, &id);
    if (!p)
        throw std::invalid_argument(kNoSuchUsage);
    const std::optional<Report> image = m_device->featureReport(id);
    return image ? Layout::read(*image, *p) : 0;
}

void SimHid1::setFeatureValue(uint16_t usage, uint32_t value)
{
    uint8_t id = 0;
    const Layout::Placement* p = m_layout->find(Hid1Kind::Feature, usage, &id);
    if (!p)
        throw std::invalid_argument(kNoSuchUsage);
    Report image = m_device->featureReport(id).value_or(Report());
    image.resize(std::max(image.size(), m_layout->length(Hid1Kind::Feature, id)), 0);
    image[0] = id;
    Layout::write(image, *p, value);
    m_device->setFeatureReport(image);
}

bool SimHid1::featureButton(uint16_t usage) const { return featureValue(usage) != 0; }
void SimHid1::setFeatureButton(uint16_t usage, bool on) { setFeatureValue(usage, on ? 1 : 0); }

void SimHid1::setFeatureBytes(uint16_t usage, const std::vector<uint8_t>& bytes)
{
    uint8_t id = 0;
    const Layout::Placement* p = m_layout->find(Hid1Kind::Feature, usage, &id);
    if (!p || p->bitOffset % 8 != 0)
        throw std::invalid_argument(kNoSuchUsage);
    Report image = m_device->featureReport(id).value_or(Report());
    image.resize(std::max(image.size(), m_layout->length(Hid1Kind::Feature, id)), 0);
    image[0] = id;
    const size_t first = 1 + p->bitOffset / 8;
    const size_t n = std::min<size_t>(bytes.size(), size_t(p->bits) * p->count / 8);
    std::copy(bytes.begin(), bytes.begin() + long(n), image.begin() + long(first));
    m_device->setFeatureReport(image);
}

void SimHid1::failFeatureReport(uint8_t id) { m_device->clearFeatureReport(id); }
size_t SimHid1::featureWrites() const { return m_counters->featureWrites.load(); }

// ---- output record ----

std::vector<SimHid1::Report> SimHid1::outputReports() const { return m_device->outputReports(); }

std::vector<SimHid1::Report> SimHid1::outputReportsWithId(uint8_t id) const
{
    std::vector<Report> result;
    for (Report& report : m_device->outputReports()) {
        if (!report.empty() && report[0] == id)
            result.push_back(std::move(report));
    }
    return result;
}

void SimHid1::clearOutputReports() { m_device->clearOutputReports(); }

bool SimHid1::waitForOutputReports(size_t n, std::chrono::milliseconds timeout) const
{
    return m_device->waitForOutputReports(n, timeout);
}

bool SimHid1::outputButton(const Report& report, uint16_t usage) const
{
    return outputValue(report, usage) != 0;
}

uint32_t SimHid1::outputValue(const Report& report, uint16_t usage) const
{
    uint8_t id = 0;
    const Layout::Placement* p = m_layout->find(Hid1Kind::Output, usage, &id);
    if (!p || report.empty() || report[0] != id)
        return 0;
    return Layout::read(report, *p);
}

std::vector<uint16_t> SimHid1::outputButtonsSet(const Report& report) const
{
    std::vector<uint16_t> set;
    if (report.empty())
        return set;
    auto it = m_layout->reports.find({Hid1Kind::Output, report[0]});
    if (it == m_layout->reports.end())
        return set;
    std::vector<std::pair<uint32_t, uint16_t>> buttons;
    for (const auto& [usage, p] : it->second.fields) {
        if (p.button && Layout::read(report, p))
            buttons.emplace_back(p.bitOffset, usage);
    }
    std::sort(buttons.begin(), buttons.end());
    for (const auto& b : buttons)
        set.push_back(b.second);
    return set;
}

// ---- input ----

bool SimHid1::pushRaw(const Report& report)
{
    return m_device->pushInput(report, std::chrono::seconds(2));
}

bool SimHid1::pushButtons(const std::set<uint16_t>& pressed, const std::map<uint16_t, uint32_t>& values)
{
    const uint8_t id = m_options.inputButtonsId;
    const auto& layout = m_layout->reports.at({Hid1Kind::Input, id});
    Report report(layout.length(), 0);
    report[0] = id;
    for (uint16_t usage : pressed) {
        auto it = layout.fields.find(usage);
        if (it == layout.fields.end())
            throw std::invalid_argument(kNoSuchUsage);
        Layout::write(report, it->second, 1);
    }
    for (const auto& [usage, value] : values) {
        auto it = layout.fields.find(usage);
        if (it == layout.fields.end())
            throw std::invalid_argument(kNoSuchUsage);
        Layout::write(report, it->second, value);
    }
    return pushRaw(report);
}

bool SimHid1::pushVersionReport()
{
    const uint8_t id = m_options.versionId;
    const auto& layout = m_layout->reports.at({Hid1Kind::Input, id});
    Report report(layout.length(), 0);
    report[0] = id;
    const std::pair<uint16_t, uint32_t> values[] = {
        {0x84, m_options.baseVersion},
        {0x85, m_options.remoteVersion},
        {0x86, m_options.picVersion},
        {0x91, m_options.btVersion},
        {0xAA, uint32_t(m_options.headsetId) | uint32_t(m_options.featureMask) << 8},
    };
    for (const auto& [usage, value] : values)
        Layout::write(report, layout.fields.at(usage), value);
    return pushRaw(report);
}

bool SimHid1::pushProductInfo()
{
    const uint8_t id = m_options.productInfoId;
    Report report(m_layout->length(Hid1Kind::Input, id), 0);
    report[0] = id;
    report[2] = uint8_t(m_options.reportedProductId);
    report[3] = uint8_t(m_options.reportedProductId >> 8);
    report[4] = uint8_t(m_options.reportedVersionNumber);
    report[5] = uint8_t(m_options.reportedVersionNumber >> 8);
    return pushRaw(report);
}

bool SimHid1::pushWearing(uint8_t state)
{
    return pushRaw({m_options.wearingId, state});
}

bool SimHid1::pushMoc(uint8_t state, uint8_t value)
{
    return pushRaw({m_options.mocId, state, value});
}

bool SimHid1::pushFirmwareUpdate(const std::vector<uint8_t>& bytesFrom1)
{
    Report report(m_layout->length(Hid1Kind::Input, m_options.dfuId), 0);
    report[0] = m_options.dfuId;
    std::copy_n(bytesFrom1.begin(), std::min(bytesFrom1.size(), report.size() - 1), report.begin() + 1);
    return pushRaw(report);
}

bool SimHid1::pushPipe(uint8_t type, const std::vector<uint8_t>& bytesFrom2)
{
    Report report(m_layout->length(Hid1Kind::Input, m_options.pipeId), 0);
    report[0] = m_options.pipeId;
    report[1] = type;
    std::copy_n(bytesFrom2.begin(), std::min(bytesFrom2.size(), report.size() - 2), report.begin() + 2);
    return pushRaw(report);
}

bool SimHid1::pushSerialNumber(bool headset)
{
    return headset ? pushPipe(kHeadsetSerialMessage, m_options.headsetSerial)
                   : pushPipe(kBaseSerialMessage, m_options.baseSerial);
}

unsigned SimHid1::versionRequestsAnswered() const { return m_counters->versionAnswers.load(); }
unsigned SimHid1::serialRequestsAnswered() const { return m_counters->serialAnswers.load(); }

// ---- reactions ----

void SimHid1::onOutput(const Report& report)
{
    if (report.empty())
        return;
    const uint8_t id = report[0];
    uint8_t versionId = 0;
    const Layout::Placement* version = m_layout->find(Hid1Kind::Output, kVersionRequest, &versionId);
    if (version && id == versionId) {
        const bool set = Layout::read(report, *version) != 0;
        const bool wasSet = m_counters->versionButtonSet.exchange(set);
        if (set && !wasSet && m_options.answerVersionRequest) {
            pushVersionReport();
            pushProductInfo();
            ++m_counters->versionAnswers;
        }
    }
    uint8_t muteId = 0;
    const Layout::Placement* mute = m_layout->find(Hid1Kind::Output, kMute, &muteId);
    if (m_options.muteOutputSetsFeature && mute && id == muteId && m_layout->find(Hid1Kind::Feature, kMute))
        setFeatureButton(kMute, Layout::read(report, *mute) != 0);
    if (id == m_options.pipeId && report.size() > 1 && m_options.answerSerialRequest &&
        (report[1] == kBaseSerialRequest || report[1] == kHeadsetSerialRequest)) {
        pushSerialNumber(report[1] == kHeadsetSerialRequest);
        ++m_counters->serialAnswers;
    }
}

} // namespace emu
