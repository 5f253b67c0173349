// The simulated HID-2.0 device: fragment reassembly and request decoding on
// umockdev's worker thread, replies on the simulator's own sender thread. Test
// handlers always run with no simulator lock held.
#include "emu/SimHid2.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "emu/HeadsetDescriptors.h"
#include "emu/SimTables.h"

namespace emu {

namespace {

using Clock = std::chrono::steady_clock;
using Report = EmulatedDevice::Report;

constexpr unsigned kNoPort = kSimUnservedPort;
constexpr unsigned kMaxPort = 15;
constexpr uint16_t kConnectedEvent = 0x0C00;
constexpr uint16_t kDisconnectedEvent = 0x0C02;
constexpr uint16_t kFileSuccess = 0x8000;
constexpr uint16_t kFileRefusal = 0x4000;
constexpr uint16_t kFileBadRequest = 1;
constexpr auto kPushWait = std::chrono::milliseconds(2000);
constexpr auto kSendWait = std::chrono::milliseconds(10000);

// File operations by code.
enum FileOp : uint16_t {
    kOpenRead = 0, kOpenWrite = 1, kClose = 2, kReadBlock = 5, kWriteBlock = 6, kChecksum = 7,
    kReset = 8, kWriteBlockNoAck = 9, kCloseWithCrc = 10,
};

struct FaultEntry {
    SimKind kind;
    std::optional<uint16_t> id;
    SimFaultSpec spec;
};

struct OpenFile {
    std::string path;
    bool writing = false;
    size_t position = 0;
};

struct Endpoint {
    SimEndpointSpec spec;
    std::map<uint16_t, SimElements> settings;
    std::map<std::pair<SimKind, uint16_t>, SimHandler> handlers;
    std::map<uint16_t, uint16_t> setters;   // command id -> setting id
    std::vector<FaultEntry> faults;
    std::map<std::string, std::vector<uint8_t>> files;
    std::map<uint32_t, OpenFile> handles;
    uint32_t nextHandle = 1;
    uint32_t readBlock = 512;

    explicit Endpoint(SimEndpointSpec s) : spec(std::move(s))
    {
        if (spec.commands.empty())
            spec.commands = simKnownCommands();
        if (spec.settings.empty())
            spec.settings = simKnownSettings();
        if (spec.events.empty())
            spec.events = simKnownEvents();
    }

    static bool lists(const std::vector<uint16_t>& ids, uint16_t id)
    {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    // Takes one use of the first fault that matches.
    std::optional<SimFaultSpec> takeFault(SimKind kind, uint16_t id)
    {
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            if (it->kind != kind || (it->id && *it->id != id))
                continue;
            SimFaultSpec spec = it->spec;
            if (it->spec.times == 1)
                faults.erase(it);
            else if (it->spec.times > 1)
                --it->spec.times;
            return spec;
        }
        return std::nullopt;
    }
};

// One packet's reports on their way out.
struct Outgoing {
    uint64_t seq = 0;
    Clock::time_point due;
    bool held = false;
    std::vector<Report> reports;
};

unsigned portOf(const SimAddress& address)
{
    if (address == kSimRoot)
        return 0;
    const unsigned port = address[0] >> 4;
    if ((address[0] & 0x0F) || address[1] || address[2] || address[3])
        return kNoPort;   // deeper paths are not simulated
    return port;
}

SimKind kindOf(const SimFrame& frame)
{
    if (frame.packetType == simmsg::kPacketFile)
        return SimKind::File;
    if (frame.packetType != simmsg::kPacketRouted)
        return SimKind::Other;
    switch (frame.messageType) {
    case simmsg::kHostVersion: return SimKind::Version;
    case simmsg::kSettingRequest: return SimKind::Setting;
    case simmsg::kCommand: return SimKind::Command;
    case simmsg::kCloseSession: return SimKind::Close;
    default: return SimKind::Other;
    }
}

// Request layouts of the file operations, after the code.
std::optional<SimTypes> fileRequestTypes(uint16_t op)
{
    switch (op) {
    case kOpenRead:
    case kOpenWrite: return SimTypes{SimType::String, SimType::U32, SimType::U32};
    case kClose:
    case kReadBlock:
    case kChecksum: return SimTypes{SimType::U32};
    case kReset: return SimTypes{};
    case kCloseWithCrc: return SimTypes{SimType::U32, SimType::U32};
    default: return std::nullopt;
    }
}

// A block write: three u32 (handle, second value, length n), then n u8 elements.
std::optional<SimElements> decodeBlockWrite(const std::vector<uint8_t>& args)
{
    size_t used = 0;
    auto head = decodeElements(args.data(), args.size(), {SimType::U32, SimType::U32, SimType::U32}, &used);
    if (!head || args.size() - used != (*head)[2].number)
        return std::nullopt;
    for (size_t i = used; i < args.size(); ++i)
        head->push_back(SimElement::u8(args[i]));
    return head;
}

SimRequest decodeRequest(const std::vector<uint8_t>& bytes)
{
    SimRequest request;
    request.bytes = bytes;
    auto frame = parseFrame(bytes);
    if (!frame) {
        request.port = kNoPort;
        return request;
    }
    request.bytes.resize(2u + frame->length);
    request.kind = kindOf(*frame);
    request.packetType = frame->packetType;
    request.messageType = frame->messageType;
    request.address = frame->address;
    request.port = frame->packetType == simmsg::kPacketUnrouted ? kNoPort : portOf(frame->address);
    const std::vector<uint8_t>& body = frame->body;

    switch (request.kind) {
    case SimKind::Version:
        if (auto offer = decodeExactly(body, {SimType::U8, SimType::U8, SimType::U8})) {
            request.elements = *offer;
            request.wellFormed = true;
        }
        break;
    case SimKind::Setting:
    case SimKind::Command:
    case SimKind::File:
        if (body.size() < 2)
            break;
        request.id = static_cast<uint16_t>(body[0] << 8 | body[1]);
        request.args.assign(body.begin() + 2, body.end());
        request.elements = {SimElement::u16(request.id)};
        request.wellFormed = true;
        if (request.kind == SimKind::File) {
            std::optional<SimElements> args;
            if (request.id == kWriteBlock || request.id == kWriteBlockNoAck)
                args = decodeBlockWrite(request.args);
            else if (auto types = fileRequestTypes(request.id))
                args = decodeExactly(request.args, *types);
            if (args)
                request.elements.insert(request.elements.end(), args->begin(), args->end());
            else
                request.wellFormed = false;
        }
        break;
    case SimKind::Close:
        request.wellFormed = body.empty();
        break;
    default:
        request.wellFormed = true;
        break;
    }
    return request;
}

std::vector<uint8_t> applyTruncation(std::vector<uint8_t> bytes, const SimFaultSpec& spec)
{
    const size_t keep = spec.keepBytes ? spec.keepBytes : (bytes.empty() ? 0 : bytes.size() - 1);
    if (keep < bytes.size())
        bytes.resize(keep);
    return bytes;
}

} // namespace

std::optional<SimElements> SimRequest::argsAs(const SimTypes& types) const
{
    return decodeExactly(args, types);
}

DeviceSpec SimHid2Spec::defaultDevice()
{
    DeviceSpec device;
    device.productId = 0x0200;
    device.product = "Test HID2 Headset";
    device.serial = "SN2001";
    device.descriptor = hid2HeadsetDescriptor();
    return device;
}

SimHid2Spec SimHid2Spec::base()
{
    SimHid2Spec spec;
    spec.device.productId = 0x0201;
    spec.device.product = "Test HID2 Base";
    spec.device.serial = "SN2101";
    return spec;
}

// The feature fields that follow an output write (SimHid2Usage::outputSetsFeature) take
// the value the report carries (SimHid2Usages.cpp).
void reflectUsageOutputs(const SimHid2Spec& spec, EmulatedDevice& device, const EmulatedDevice::Report& report);

struct SimHid2::Core {
    SimHid2Spec spec;
    EmulatedDevice* device = nullptr;

    mutable std::mutex lock;
    mutable std::condition_variable changed;   // requests recorded, reports sent
    std::map<unsigned, Endpoint> endpoints;
    std::vector<SimRequest> received;
    bool recording = true;
    size_t fragmentErrors = 0;

    // Reassembly of the host's output reports.
    std::vector<uint8_t> assembly;
    bool assembling = false;
    unsigned nextIndex = 0;
    unsigned fragmentCount = 0;

    // Sender.
    std::condition_variable senderWake;
    std::list<Outgoing> outgoing;
    std::set<uint64_t> unsent;   // queued or being pushed
    uint64_t nextSeq = 1;
    size_t sendFailures = 0;
    bool stopping = false;
    std::thread sender;

    // The default device's feature report 2 (0x90 8 bits, 0x91 16 bits): 0x91 is the
    // root's tone volume plus one, kept in step with its packet setting.
    bool mirrorsToneVolume = false;
    static constexpr uint16_t kToneVolumeSetting = 0x0F28;
    static constexpr uint8_t kToneVolumeReport = 2;

    // Lock held by the caller.
    void refreshMirrors(unsigned port)
    {
        if (!mirrorsToneVolume || port != 0 || !device)
            return;
        const Endpoint* root = endpoint(0);
        uint64_t level = 0;
        if (root) {
            auto stored = root->settings.find(kToneVolumeSetting);
            if (stored != root->settings.end() && !stored->second.empty())
                level = stored->second[0].number;
        }
        const uint16_t usageValue = static_cast<uint16_t>(level + 1);
        device->setFeatureReport({kToneVolumeReport, 0, static_cast<uint8_t>(usageValue & 0xFF),
                                  static_cast<uint8_t>(usageValue >> 8)});
    }

    Endpoint* endpoint(unsigned port)
    {
        auto it = endpoints.find(port);
        return it == endpoints.end() ? nullptr : &it->second;
    }
    const Endpoint* endpoint(unsigned port) const
    {
        auto it = endpoints.find(port);
        return it == endpoints.end() ? nullptr : &it->second;
    }
    Endpoint& require(unsigned port)
    {
        Endpoint* found = endpoint(port);
        if (!found)
            throw std::invalid_argument("simulated device: nothing answers on port " + std::to_string(port));
        return *found;
    }

    SimAddress replyAddress(unsigned port) const
    {
        if (port == 0)
            return kSimRoot;
        const Endpoint* found = endpoint(port);
        const bool pathForm = found && found->spec.replyInPathForm;
        return SimAddress{static_cast<uint8_t>(pathForm ? port << 4 : port), 0, 0, 0};
    }

    SimPacket packet(unsigned port, uint8_t messageType, SimElements elements) const
    {
        SimPacket p;
        p.messageType = messageType;
        p.address = replyAddress(port);
        p.elements = std::move(elements);
        return p;
    }

    SimPacket filePacket(unsigned port, uint16_t code, SimElements elements) const
    {
        SimPacket p = packet(port, 1, {});
        p.packetType = simmsg::kPacketFile;
        p.elements.push_back(SimElement::u16(code));
        p.elements.insert(p.elements.end(), elements.begin(), elements.end());
        return p;
    }

    SimPacket metadataPacket(unsigned port, const Endpoint& e) const
    {
        return packet(port, simmsg::kMetadata,
                      {SimElement::wordArray(e.spec.commands), SimElement::wordArray(e.spec.settings),
                       SimElement::wordArray(e.spec.events), SimElement::byteArray(e.spec.metadataExtra)});
    }

    // --- sender (lock held by the caller)
    uint64_t enqueue(std::vector<Report> reports, Clock::time_point due, bool held)
    {
        Outgoing item;
        item.seq = nextSeq++;
        item.due = due;
        item.held = held;
        item.reports = std::move(reports);
        unsent.insert(item.seq);
        outgoing.push_back(std::move(item));
        senderWake.notify_all();
        return outgoing.back().seq;
    }

    uint64_t enqueueBytes(const std::vector<uint8_t>& bytes, Clock::time_point due = Clock::now(), bool held = false)
    {
        return enqueue(fragmentPacket(bytes, spec.packetReportId, spec.reportLength), due, held);
    }

    bool waitSent(std::unique_lock<std::mutex>& guard, uint64_t seq)
    {
        return changed.wait_for(guard, kSendWait, [&] { return unsent.count(seq) == 0 || stopping; });
    }

    void runSender()
    {
        std::unique_lock<std::mutex> guard(lock);
        while (!stopping) {
            auto next = outgoing.end();
            for (auto it = outgoing.begin(); it != outgoing.end(); ++it)
                if (!it->held && (next == outgoing.end() || it->due < next->due))
                    next = it;
            if (next == outgoing.end()) {
                senderWake.wait(guard);
                continue;
            }
            if (next->due > Clock::now()) {
                // A copy: the wait reads its deadline again once woken, when the item
                // may be gone (the queue is cleared when the device goes).
                const Clock::time_point due = next->due;
                senderWake.wait_until(guard, due);
                continue;
            }
            Outgoing item = std::move(*next);
            outgoing.erase(next);
            guard.unlock();
            size_t failed = 0;
            for (const Report& report : item.reports)
                if (!device->pushInput(report, kPushWait))
                    ++failed;
            guard.lock();
            sendFailures += failed;
            unsent.erase(item.seq);
            changed.notify_all();
        }
    }

    // --- receiving (worker thread)
    void onOutputReport(const Report& report)
    {
        std::vector<uint8_t> packet;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (device != nullptr && !report.empty() && report[0] != spec.packetReportId)
                reflectUsageOutputs(spec, *device, report);
            if (!reassemble(report, packet))
                return;
        }
        handlePacket(packet);
    }

    // True with the packet's bytes when the report completes one.
    bool reassemble(const Report& report, std::vector<uint8_t>& packet)
    {
        if (report.size() < 3 || report[0] != spec.packetReportId || report[2] == 0) {
            ++fragmentErrors;
            return false;
        }
        const unsigned index = report[1];
        const unsigned count = report[2];
        if (index == 1) {
            if (assembling)
                ++fragmentErrors;   // the packet before never completed
            assembly.clear();
            assembling = true;
            fragmentCount = count;
        } else if (!assembling || index != nextIndex || count != fragmentCount) {
            ++fragmentErrors;
            assembling = false;
            assembly.clear();
            return false;
        }
        assembly.insert(assembly.end(), report.begin() + 3, report.end());
        nextIndex = index + 1;
        if (index != count)
            return false;
        assembling = false;
        packet.swap(assembly);
        assembly.clear();
        return true;
    }

    void handlePacket(const std::vector<uint8_t>& bytes)
    {
        SimRequest request = decodeRequest(bytes);
        SimHandler handler;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (!parseFrame(bytes))
                ++fragmentErrors;
            if (recording) {
                received.push_back(request);
                changed.notify_all();
            }
            Endpoint* e = endpoint(request.port);
            if (!e)
                return;
            auto found = e->handlers.find({request.kind, request.id});
            if (found != e->handlers.end())
                handler = found->second;
        }
        SimReply reply = handler ? handler(request) : SimReply::byDefault();

        std::lock_guard<std::mutex> guard(lock);
        Endpoint* e = endpoint(request.port);
        if (!e || stopping)
            return;
        std::optional<SimFaultSpec> fault = e->takeFault(request.kind, request.id);
        if (fault && fault->fault == SimFault::Exception)
            reply = SimReply::exception();
        std::vector<SimPacket> packets = replyPackets(*e, request, reply, fault);
        queueWithFault(packets, fault, request.id);
        // The metadata follows a version answer that goes out, at the same time unless
        // a fault of its own says otherwise.
        const bool versionSent = !packets.empty() && !(fault && (fault->fault == SimFault::Silent
                                                                 || fault->fault == SimFault::Exception));
        if (request.kind == SimKind::Version && reply.kind == SimReply::Kind::Default && versionSent
            && e->spec.sendMetadata && offerMeets(*e, request)) {
            std::optional<SimFaultSpec> metadataFault = e->takeFault(SimKind::Metadata, 0);
            if (!metadataFault && fault && (fault->fault == SimFault::Late || fault->fault == SimFault::Hold))
                metadataFault = fault;
            queueWithFault({metadataPacket(request.port, *e)}, metadataFault, 0);
            if (request.port == 0 && spec.announcesHeadsetsOnSession)
                queueWithFault(connectionEvents(), metadataFault, 0);
        }
    }

    // The connection event of every headset served (lock held).
    std::vector<SimPacket> connectionEvents() const
    {
        std::vector<SimPacket> events;
        for (const auto& entry : endpoints) {
            if (entry.first != 0)
                events.push_back(packet(0, simmsg::kEvent, {SimElement::u16(kConnectedEvent),
                                                           SimElement::u8(static_cast<uint8_t>(entry.first))}));
        }
        return events;
    }

    static bool offerMeets(const Endpoint& e, const SimRequest& offer)
    {
        if (!offer.wellFormed)
            return false;
        const uint64_t hostLow = offer.elements[0].number, hostHigh = offer.elements[1].number;
        return !(e.spec.versionHigh < hostLow || hostHigh < e.spec.versionLow);
    }

    void queueWithFault(const std::vector<SimPacket>& packets, const std::optional<SimFaultSpec>& fault, uint16_t id)
    {
        if (packets.empty())
            return;
        SimFault kind = fault ? fault->fault : SimFault::Late;
        if (fault && kind == SimFault::Silent)
            return;
        Clock::time_point due = Clock::now();
        if (fault && kind == SimFault::Late)
            due += fault->delay;
        const bool held = fault && kind == SimFault::Hold;
        const int copies = fault && kind == SimFault::Twice ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            for (SimPacket p : packets) {
                if (fault && kind == SimFault::WrongId && !p.elements.empty() && p.elements[0].type == SimType::U16)
                    p.elements[0].number = fault->wrongId ? fault->wrongId : static_cast<uint16_t>(id + 1);
                std::vector<uint8_t> bytes = encodePacket(p);
                if (fault && kind == SimFault::Truncated)
                    bytes = applyTruncation(std::move(bytes), *fault);
                enqueueBytes(bytes, due, held);
            }
        }
    }

    // The packets answering a request (lock held).
    std::vector<SimPacket> replyPackets(Endpoint& e, const SimRequest& r, const SimReply& reply,
                                        const std::optional<SimFaultSpec>& fault)
    {
        const unsigned port = r.port;
        switch (reply.kind) {
        case SimReply::Kind::None: return {};
        case SimReply::Kind::Packets: return reply.packets;
        case SimReply::Kind::Default: return defaultReply(e, r);
        case SimReply::Kind::Success:
        case SimReply::Kind::Exception: break;
        }
        const bool success = reply.kind == SimReply::Kind::Success;
        SimElements withId{SimElement::u16(r.id)};
        withId.insert(withId.end(), reply.elements.begin(), reply.elements.end());
        switch (r.kind) {
        case SimKind::Version:
            return {packet(port, success ? simmsg::kDeviceVersion : simmsg::kProtocolRejection, reply.elements)};
        case SimKind::Setting:
            if (!success && reply.elements.empty())
                withId = exceptionElements(r.id);
            return {packet(port, success ? simmsg::kSettingSuccess : simmsg::kSettingException, withId)};
        case SimKind::Command:
            if (!success && reply.elements.empty())
                withId = exceptionElements(r.id);
            return {packet(port, success ? simmsg::kCommandSuccess : simmsg::kCommandException, withId)};
        case SimKind::File: {
            if (success)
                return {filePacket(port, static_cast<uint16_t>(kFileSuccess + r.id), reply.elements)};
            if (!reply.elements.empty())
                return {filePacket(port, static_cast<uint16_t>(kFileRefusal + r.id), reply.elements)};
            const uint16_t code = fault ? fault->errorCode : kFileBadRequest;
            return {refusal(port, r, code)};
        }
        default: return {};
        }
    }

    static SimElements exceptionElements(uint16_t id)
    {
        SimElements elements{SimElement::u16(id)};
        SimElements rest = simZeroElements(simExceptionTypes(id));
        elements.insert(elements.end(), rest.begin(), rest.end());
        return elements;
    }

    // A refusal 0x4000 + op in the shape of its row: the handle and second value where
    // the row has them, the code in its last u16.
    SimPacket refusal(unsigned port, const SimRequest& r, uint16_t code) const
    {
        const uint16_t id = static_cast<uint16_t>(kFileRefusal + r.id);
        SimElements elements = simZeroElements(simFileReplyTypes(id));
        for (size_t i = 0; i < elements.size(); ++i) {
            if (elements[i].type == SimType::U32 && i + 1 < r.elements.size())
                elements[i].number = r.elements[i + 1].number;   // echo handle, second value
            if (elements[i].type == SimType::U16)
                elements[i].number = code;
        }
        return filePacket(port, id, elements);
    }

    std::vector<SimPacket> defaultReply(Endpoint& e, const SimRequest& r)
    {
        const unsigned port = r.port;
        switch (r.kind) {
        case SimKind::Version:
            if (!e.spec.answerVersion)
                return {};
            return {packet(port, simmsg::kDeviceVersion,
                           {SimElement::u8(e.spec.versionLow), SimElement::u8(e.spec.versionHigh)})};
        case SimKind::Setting: {
            if (!r.wellFormed || !Endpoint::lists(e.spec.settings, r.id))
                return {packet(port, simmsg::kSettingException, exceptionElements(r.id))};
            SimElements elements{SimElement::u16(r.id)};
            auto stored = e.settings.find(r.id);
            SimElements value = stored != e.settings.end() ? stored->second
                              : r.id == kSimGroupReplyId  ? SimElements{SimElement::u16(0)}
                                                          : simZeroElements(simSettingReplyTypes(r.id));
            elements.insert(elements.end(), value.begin(), value.end());
            return {packet(port, simmsg::kSettingSuccess, elements)};
        }
        case SimKind::Command: {
            if (!r.wellFormed || !Endpoint::lists(e.spec.commands, r.id))
                return {packet(port, simmsg::kCommandException, exceptionElements(r.id))};
            auto setter = e.setters.find(r.id);
            if (setter != e.setters.end()) {
                auto types = simSettingReplyTypes(setter->second);
                auto value = r.argsAs(types ? *types : SimTypes{});
                if (!value)
                    return {packet(port, simmsg::kCommandException, exceptionElements(r.id))};
                e.settings[setter->second] = *value;
                refreshMirrors(port);
            } else if (e.spec.keepsCommands) {
                keepCommand(e, r);
                refreshMirrors(port);
            }
            // Echo: a reply row whose types the arguments have (the tuning command's byte
            // array, say) carries the arguments back; any other row its zero values.
            SimElements elements{SimElement::u16(r.id)};
            auto types = simCommandReplyTypes(r.id);
            auto echoed = types && !types->empty() ? r.argsAs(*types) : std::nullopt;
            SimElements rest = echoed ? *echoed : simZeroElements(types);
            elements.insert(elements.end(), rest.begin(), rest.end());
            return {packet(port, simmsg::kCommandSuccess, elements)};
        }
        case SimKind::File: return fileReply(e, r);
        default: return {};
        }
    }

    // A command's arguments kept as the setting it changes (see keepsCommands).
    static void keepCommand(Endpoint& e, const SimRequest& r)
    {
        const std::optional<uint16_t> settingId = simSettingOfCommand(r.id);
        const std::optional<SimTypes> row = settingId ? simSettingReplyTypes(*settingId) : std::nullopt;
        if (!row || row->empty())
            return;
        if (auto value = r.argsAs(*row)) {
            e.settings[*settingId] = *value;
            return;
        }
        // One byte per line: the command names the line ahead of the value.
        auto lineAndValue = r.argsAs({SimType::U8, SimType::U8});
        if (*row != SimTypes{SimType::Bytes} || !lineAndValue)
            return;
        auto stored = e.settings.find(*settingId);
        std::vector<uint8_t> bytes;
        if (stored != e.settings.end() && !stored->second.empty() && stored->second[0].type == SimType::Bytes)
            bytes = stored->second[0].bytes;
        const size_t line = (*lineAndValue)[0].number;
        if (bytes.size() <= line)
            bytes.resize(line + 1, 0);
        bytes[line] = static_cast<uint8_t>((*lineAndValue)[1].number);
        e.settings[*settingId] = {SimElement::byteArray(std::move(bytes))};
    }

    std::vector<SimPacket> fileReply(Endpoint& e, const SimRequest& r)
    {
        const unsigned port = r.port;
        const uint16_t op = r.id;
        auto ok = [&](SimElements elements) {
            return std::vector<SimPacket>{filePacket(port, static_cast<uint16_t>(kFileSuccess + op), std::move(elements))};
        };
        auto refuse = [&](uint16_t code) { return std::vector<SimPacket>{refusal(port, r, code)}; };
        if (!r.wellFormed)
            return refuse(kFileBadRequest);
        const SimElements& a = r.elements;   // a[0] is the code
        auto handle = [&](bool writing) -> OpenFile* {
            auto it = e.handles.find(static_cast<uint32_t>(a[1].number));
            return it == e.handles.end() || it->second.writing != writing ? nullptr : &it->second;
        };
        switch (op) {
        case kOpenRead:
        case kOpenWrite: {
            const std::string& path = a[1].text;
            if (op == kOpenRead && !e.files.count(path))
                return refuse(kSimFileNoSuchFile);
            if (op == kOpenWrite)
                e.files[path].clear();
            const uint32_t h = e.nextHandle++;
            e.handles[h] = OpenFile{path, op == kOpenWrite, 0};
            return ok({SimElement::u32(h)});
        }
        case kClose:
            if (!e.handles.erase(static_cast<uint32_t>(a[1].number)))
                return refuse(kSimFileBadHandle);
            return ok({SimElement::u32(static_cast<uint32_t>(a[1].number))});
        case kReadBlock: {
            OpenFile* file = handle(false);
            if (!file)
                return refuse(kSimFileBadHandle);
            const size_t size = e.files[file->path].size();
            if (file->position >= size)
                return refuse(kSimFileEnd);
            const size_t n = std::min<size_t>(e.readBlock, size - file->position);
            file->position += n;
            return ok({SimElement::u32(static_cast<uint32_t>(a[1].number)), SimElement::u32(static_cast<uint32_t>(n))});
        }
        case kWriteBlock:
        case kWriteBlockNoAck: {
            OpenFile* file = handle(true);
            if (!file)
                return refuse(kSimFileBadHandle);
            std::vector<uint8_t>& data = e.files[file->path];
            for (size_t i = 4; i < a.size(); ++i)
                data.push_back(static_cast<uint8_t>(a[i].number));
            if (op == kWriteBlockNoAck)
                return {};
            return ok({SimElement::u32(static_cast<uint32_t>(a[1].number)), SimElement::u32(static_cast<uint32_t>(data.size()))});
        }
        case kChecksum: {
            auto it = e.handles.find(static_cast<uint32_t>(a[1].number));
            if (it == e.handles.end())
                return refuse(kSimFileBadHandle);
            return ok({SimElement::u32(static_cast<uint32_t>(a[1].number)), SimElement::u32(simChecksum(e.files[it->second.path]))});
        }
        case kReset:
            e.files.clear();
            e.handles.clear();
            return ok({});
        case kCloseWithCrc: {
            auto it = e.handles.find(static_cast<uint32_t>(a[1].number));
            if (it == e.handles.end())
                return refuse(kSimFileBadHandle);
            const bool match = simChecksum(e.files[it->second.path]) == a[2].number;
            e.handles.erase(it);
            if (!match)
                return refuse(kSimFileBadChecksum);
            return ok({SimElement::u32(static_cast<uint32_t>(a[1].number))});
        }
        default: return refuse(kFileBadRequest);
        }
    }

    // --- test-thread sends
    void sendAndWait(const std::vector<uint8_t>& bytes)
    {
        std::unique_lock<std::mutex> guard(lock);
        const uint64_t seq = enqueueBytes(bytes);
        waitSent(guard, seq);
    }
};

SimHid2::SimHid2(SimHid2Spec spec) : m_core(std::make_shared<Core>())
{
    m_core->spec = spec;
    m_core->endpoints.emplace(0, Endpoint(spec.root));
    // The hook is in place before the node appears: a library that opens it at once
    // must not lose its version offer. Replies wait in the queue until the sender runs.
    std::shared_ptr<Core> core = m_core;
    m_device = std::make_unique<EmulatedDevice>(
        spec.device, [core](EmulatedDevice&, const Report& report) { core->onOutputReport(report); });
    {
        std::lock_guard<std::mutex> guard(m_core->lock);
        m_core->device = m_device.get();
        m_core->mirrorsToneVolume = spec.usages.empty() && spec.device.descriptor == hid2HeadsetDescriptor();
        m_core->refreshMirrors(0);
    }
    serveUsageFeatures();
    m_core->sender = std::thread([core = m_core.get()] { core->runSender(); });
}

SimHid2::~SimHid2()
{
    m_device->onOutputReport(nullptr);
    {
        std::lock_guard<std::mutex> guard(m_core->lock);
        m_core->stopping = true;
        m_core->outgoing.clear();
        m_core->senderWake.notify_all();
        m_core->changed.notify_all();
    }
    m_core->sender.join();
    m_device.reset();   // waits for a hook still running
}

EmulatedDevice& SimHid2::device() { return *m_device; }
const SimHid2Spec& SimHid2::spec() const { return m_core->spec; }

void SimHid2::setSetting(uint16_t id, SimElements elements, unsigned port)
{
    if (!simSettingShapeOk(id, elements))
        throw std::invalid_argument("simulated device: elements do not fit setting " + std::to_string(id));
    setSettingUnchecked(id, std::move(elements), port);
}

void SimHid2::setSettingUnchecked(uint16_t id, SimElements elements, unsigned port)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    m_core->require(port).settings[id] = std::move(elements);
    m_core->refreshMirrors(port);
}

std::optional<SimElements> SimHid2::setting(uint16_t id, unsigned port) const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    const Endpoint* e = m_core->endpoint(port);
    if (!e)
        return std::nullopt;
    auto it = e->settings.find(id);
    if (it == e->settings.end())
        return std::nullopt;
    return it->second;
}

void SimHid2::bindSetter(uint16_t commandId, uint16_t settingId, unsigned port)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    m_core->require(port).setters[commandId] = settingId;
}

void SimHid2::onRequest(SimKind kind, uint16_t id, SimHandler handler, unsigned port)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    m_core->require(port).handlers[{kind, id}] = std::move(handler);
}

void SimHid2::setMetadata(std::vector<uint16_t> commands, std::vector<uint16_t> settings,
                          std::vector<uint16_t> events, unsigned port)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    Endpoint& e = m_core->require(port);
    e.spec.commands = std::move(commands);
    e.spec.settings = std::move(settings);
    e.spec.events = std::move(events);
}

void SimHid2::sendMetadata(unsigned port)
{
    std::vector<uint8_t> bytes;
    {
        std::lock_guard<std::mutex> guard(m_core->lock);
        bytes = encodePacket(m_core->metadataPacket(port, m_core->require(port)));
    }
    m_core->sendAndWait(bytes);
}

void SimHid2::fault(SimKind kind, uint16_t id, SimFaultSpec spec, unsigned port)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    m_core->require(port).faults.push_back(FaultEntry{kind, id, spec});
}

void SimHid2::fault(SimKind kind, SimFaultSpec spec, unsigned port)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    m_core->require(port).faults.push_back(FaultEntry{kind, std::nullopt, spec});
}

void SimHid2::clearFaults()
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    for (auto& entry : m_core->endpoints)
        entry.second.faults.clear();
}

size_t SimHid2::releaseHeld()
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    size_t released = 0;
    const auto now = Clock::now();
    for (Outgoing& item : m_core->outgoing) {
        if (item.held) {
            item.held = false;
            item.due = now;
            ++released;
        }
    }
    m_core->senderWake.notify_all();
    return released;
}

size_t SimHid2::heldCount() const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    return static_cast<size_t>(std::count_if(m_core->outgoing.begin(), m_core->outgoing.end(),
                                             [](const Outgoing& item) { return item.held; }));
}

void SimHid2::raiseEvent(uint16_t id, SimElements elements, unsigned port)
{
    SimElements withId{SimElement::u16(id)};
    withId.insert(withId.end(), elements.begin(), elements.end());
    std::vector<uint8_t> bytes;
    {
        std::lock_guard<std::mutex> guard(m_core->lock);
        bytes = encodePacket(m_core->packet(port, simmsg::kEvent, std::move(withId)));
    }
    m_core->sendAndWait(bytes);
}

void SimHid2::sendReply(SimKind kind, uint16_t id, SimElements elements, unsigned port)
{
    if (kind != SimKind::Setting && kind != SimKind::Command)
        throw std::invalid_argument("simulated device: sendReply takes a setting or a command");
    SimElements withId{SimElement::u16(id)};
    withId.insert(withId.end(), elements.begin(), elements.end());
    std::vector<uint8_t> bytes;
    {
        std::lock_guard<std::mutex> guard(m_core->lock);
        const uint8_t type = kind == SimKind::Setting ? simmsg::kSettingSuccess : simmsg::kCommandSuccess;
        bytes = encodePacket(m_core->packet(port, type, std::move(withId)));
    }
    m_core->sendAndWait(bytes);
}

void SimHid2::sendPacket(const SimPacket& packet) { m_core->sendAndWait(encodePacket(packet)); }
void SimHid2::sendPacketBytes(const std::vector<uint8_t>& bytes) { m_core->sendAndWait(bytes); }

void SimHid2::pushReport(const Report& report)
{
    std::unique_lock<std::mutex> guard(m_core->lock);
    const uint64_t seq = m_core->enqueue({report}, Clock::now(), false);
    m_core->waitSent(guard, seq);
}

std::vector<SimHid2::Report> SimHid2::fragments(const std::vector<uint8_t>& packetBytes) const
{
    return fragmentPacket(packetBytes, m_core->spec.packetReportId, m_core->spec.reportLength);
}

SimAddress SimHid2::replyAddress(unsigned port) const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    return m_core->replyAddress(port);
}

void SimHid2::connectHeadset(unsigned port, SimEndpointSpec spec)
{
    serveHeadset(port, std::move(spec));
    raiseEvent(kConnectedEvent, {SimElement::u8(static_cast<uint8_t>(port))}, 0);
}

void SimHid2::serveHeadset(unsigned port, SimEndpointSpec spec)
{
    if (port == 0 || port > kMaxPort)
        throw std::invalid_argument("simulated base: ports are 1 to 15");
    std::lock_guard<std::mutex> guard(m_core->lock);
    m_core->endpoints.erase(port);
    m_core->endpoints.emplace(port, Endpoint(std::move(spec)));
}

void SimHid2::disconnectHeadset(unsigned port)
{
    if (port == 0 || port > kMaxPort)
        throw std::invalid_argument("simulated base: ports are 1 to 15");
    {
        std::lock_guard<std::mutex> guard(m_core->lock);
        m_core->endpoints.erase(port);
    }
    raiseEvent(kDisconnectedEvent, {SimElement::u8(static_cast<uint8_t>(port))}, 0);
}

bool SimHid2::headsetConnected(unsigned port) const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    return port != 0 && m_core->endpoint(port) != nullptr;
}

void SimHid2::putFile(const std::string& path, std::vector<uint8_t> data, unsigned port)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    m_core->require(port).files[path] = std::move(data);
}

std::optional<std::vector<uint8_t>> SimHid2::file(const std::string& path, unsigned port) const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    const Endpoint* e = m_core->endpoint(port);
    if (!e)
        return std::nullopt;
    auto it = e->files.find(path);
    if (it == e->files.end())
        return std::nullopt;
    return it->second;
}

size_t SimHid2::openHandles(unsigned port) const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    const Endpoint* e = m_core->endpoint(port);
    return e ? e->handles.size() : 0;
}

void SimHid2::setReadBlockSize(uint32_t bytes, unsigned port)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    m_core->require(port).readBlock = bytes ? bytes : 1;
}

std::vector<SimRequest> SimHid2::requests() const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    return m_core->received;
}

namespace {
bool matches(const SimRequest& r, SimKind kind, std::optional<uint16_t> id, std::optional<unsigned> port)
{
    return r.kind == kind && (!id || r.id == *id) && (!port || r.port == *port);
}
}

std::vector<SimRequest> SimHid2::requests(SimKind kind, std::optional<uint16_t> id, std::optional<unsigned> port) const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    std::vector<SimRequest> result;
    for (const SimRequest& r : m_core->received)
        if (matches(r, kind, id, port))
            result.push_back(r);
    return result;
}

bool SimHid2::waitForRequests(SimKind kind, std::optional<uint16_t> id, size_t count,
                              std::chrono::milliseconds timeout, std::optional<unsigned> port) const
{
    std::unique_lock<std::mutex> guard(m_core->lock);
    return m_core->changed.wait_for(guard, timeout, [&] {
        return static_cast<size_t>(std::count_if(m_core->received.begin(), m_core->received.end(),
                                                 [&](const SimRequest& r) { return matches(r, kind, id, port); }))
               >= count;
    });
}

void SimHid2::clearRequests()
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    m_core->received.clear();
}

void SimHid2::setRecording(bool on)
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    m_core->recording = on;
}

size_t SimHid2::fragmentErrors() const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    return m_core->fragmentErrors;
}

bool SimHid2::flush(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(m_core->lock);
    const auto deadline = Clock::now() + timeout;
    return m_core->changed.wait_until(guard, deadline, [&] {
        for (const Outgoing& item : m_core->outgoing)
            if (!item.held && item.due <= deadline)
                return false;
        // An item being pushed is no longer in the list but still unsent.
        for (uint64_t seq : m_core->unsent)
            if (std::none_of(m_core->outgoing.begin(), m_core->outgoing.end(),
                             [&](const Outgoing& item) { return item.seq == seq; }))
                return false;
        return true;
    });
}

size_t SimHid2::sendFailures() const
{
    std::lock_guard<std::mutex> guard(m_core->lock);
    return m_core->sendFailures;
}

} // namespace emu
