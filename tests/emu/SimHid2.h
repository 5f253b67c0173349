// A simulated HID-2.0 headset or base that speaks the packet protocol through one
// emulated hidraw node (EmulatedDevice). It reassembles the host's output-report
// fragments into packets, answers the version offer and sends its metadata, answers
// setting requests from a settings store, commands (success by default, echoing the
// arguments where the reply row has their types, as the tuning command's byte array;
// or a test's handler), file operations from a small file system, raises events, and
// can be told to misbehave. As a base it serves headsets on ports 1 to 15: each has its
// own address, session, store and file system.
//
// Its packet codec (SimPacket.h) is its own: a fault of the library's codec cannot
// confirm itself here. Every packet it receives is recorded, decoded, for assertions.
//
// Threads: the output hook runs on umockdev's worker thread; replies go out from the
// simulator's own sender thread (so a late reply never blocks the worker). Every
// member may be called from any thread; handlers run with no simulator lock held and
// may call the simulator. Sending calls (raiseEvent, sendPacket, ...) return once the
// input reports are queued on the node.
//
// Usage:
//   emu::SimHid2 sim;                                  // plugged at once, answers as a headset
//   sim.setSetting(0x0A0A, {emu::SimElement::boolean(true)});
//   sim.onRequest(SimKind::Command, 0x0A08, [&](const SimRequest& r) { return SimReply::success(); });
//   sim.fault(SimKind::Setting, 0x0A0A, {SimFault::Silent});   // next 0x0A0A request: no answer
//   ... the library attaches /dev/hidrawN, negotiates, sends requests ...
//   sim.waitForRequests(SimKind::Setting, 0x0A0A, 1, 2s);
//   auto seen = sim.requests();                         // decoded, in arrival order
//   sim.raiseEvent(0x0200, {SimElement::boolean(true)});
//   sim.connectHeadset(1);                              // 0x0C00 for port 1 from the base
//   sim.setSetting(0x0A0A, {SimElement::boolean(false)}, 1);   // the headset's own store
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emu/EmulatedDevice.h"
#include "emu/SimPacket.h"

namespace emu {

// The port recorded for a packet whose address no simulated endpoint can have.
constexpr unsigned kSimUnservedPort = 0xFFFF;

// What a received packet asked for.
enum class SimKind : uint8_t {
    Version,    // message type 1: the host's version offer
    Metadata,   // only as a fault target: the metadata sent after a version answer
    Setting,    // message type 2
    Command,    // message type 5
    File,       // packet type 3: id = operation code
    Close,      // message type 11
    Other,      // anything else (recorded, never answered)
};

// One packet the simulator received, decoded.
struct SimRequest {
    SimKind kind = SimKind::Other;
    unsigned port = 0;              // 0: the root device; 1-15: the headset on that port
    SimAddress address = kSimRoot;  // as written by the host (message-type nibble cleared)
    uint8_t packetType = 0;
    uint8_t messageType = 0;
    uint16_t id = 0;                // setting or command id, file operation; 0 otherwise
    // Decoded where the layout is known from the message alone: the version offer
    // (three u8), file operations (by operation); settings and commands hold {u16 id}
    // (their argument layout depends on the id: see argsAs). Empty when malformed.
    SimElements elements;
    std::vector<uint8_t> args;      // settings, commands, files: the bytes after the id
    std::vector<uint8_t> bytes;     // the packet as its length field bounds it
    bool wellFormed = false;        // header, length and known layout all consistent

    // The arguments read with the given types; nullopt unless they use every byte.
    std::optional<SimElements> argsAs(const SimTypes& types) const;
};

// What a handler wants sent for a request. The id of a success or exception reply is
// the request's; the message type follows the request's kind (setting 3/4, command
// 6/7, file 0x8000+op / 0x4000+op with packet type 3).
struct SimReply {
    enum class Kind : uint8_t { Default, Success, Exception, None, Packets };
    Kind kind = Kind::Default;
    SimElements elements;            // after the id
    std::vector<SimPacket> packets;  // Packets: sent as given (address included)

    static SimReply byDefault() { return {}; }              // what the simulator does without a handler
    static SimReply success(SimElements elements = {}) { return {Kind::Success, std::move(elements), {}}; }
    static SimReply exception(SimElements elements = {}) { return {Kind::Exception, std::move(elements), {}}; }
    static SimReply none() { return {Kind::None, {}, {}}; }
    static SimReply send(std::vector<SimPacket> packets) { return {Kind::Packets, {}, std::move(packets)}; }
};
using SimHandler = std::function<SimReply(const SimRequest&)>;

// Misbehaviours, applied to the reply of a matching request after its handler ran.
enum class SimFault : uint8_t {
    Silent,      // no reply at all
    Late,        // the reply goes out `delay` after the request
    Hold,        // the reply waits until releaseHeld() (a late reply without a clock)
    Twice,       // the reply goes out twice
    WrongId,     // element 0 of the reply becomes `wrongId` (0: the request's id + 1)
    Exception,   // an exception reply instead (settings 4, commands 7, files 0x4000+op,
                 // the version offer: a protocol rejection, message type 12)
    Truncated,   // the reply's bytes are cut to `keepBytes` (0: all but the last byte);
                 // the length field still counts the whole packet
};
struct SimFaultSpec {
    SimFault fault = SimFault::Silent;
    std::chrono::milliseconds delay{0};  // Late
    uint16_t wrongId = 0;                // WrongId
    uint16_t errorCode = 1;              // Exception of a file operation: the refusal's code
    size_t keepBytes = 0;                // Truncated
    unsigned times = 1;                  // matching requests it applies to; 0: every one

    // Every matching reply held back until releaseHeld().
    static SimFaultSpec heldForEver()
    {
        SimFaultSpec held{SimFault::Hold};
        held.times = 0;
        return held;
    }
};

// What one endpoint (the root device, or a headset behind a base) answers.
struct SimEndpointSpec {
    uint8_t versionLow = 1;            // its protocol version range
    uint8_t versionHigh = 2;
    bool answerVersion = true;         // false: the version offer goes unanswered
    bool sendMetadata = true;          // metadata right after a version answer whose range meets the offer
    std::vector<uint16_t> commands;    // the metadata; empty lists mean every known id
    std::vector<uint16_t> settings;
    std::vector<uint16_t> events;
    std::vector<uint8_t> metadataExtra;  // element 3 of the metadata
    // True: a command with no handler and no bound setter stores its arguments as the
    // setting it changes (simSettingOfCommand) when they fit that setting's reply row,
    // element for element, or as byte `line` of a per-line byte-array setting when they
    // are (line, value); other commands are acknowledged and change nothing, as by
    // default. The demo's devices keep what they are told.
    bool keepsCommands = false;
    // Headsets: replies carry the address with a leading 0 hop (port 1 -> 01 00 00 00),
    // as a base forwards them; true sends the plain path (10 00 00 00).
    bool replyInPathForm = false;
};

// A vendor usage (page 0xFFA2) the device carries in a report of its own, or in the
// report of the usage before it: an 8-bit value or a one-bit button (bit 0 of its byte,
// padded) in the feature report, in the output report, or both, of one report ID. The
// usages of one report take its bytes in list order, bytes 1.. for each kind apart.
enum class SimUsageKind : uint8_t { None, Value, Button };
struct SimHid2Usage {
    uint16_t usage = 0;
    SimUsageKind feature = SimUsageKind::None;
    SimUsageKind output = SimUsageKind::None;
    bool sharesReport = false;   // in the report of the usage before it
    // True: a write of the output field sets the feature field to the value written, as
    // a device's state follows the host's command (the demo base's mute).
    bool outputSetsFeature = false;
};
// The report ID of the first of SimHid2Spec::usages; each new report takes the next.
constexpr uint8_t kSimFirstUsageReport = 0x20;

struct SimHid2Spec {
    DeviceSpec device = defaultDevice();   // hid2HeadsetDescriptor(), "Test HID2 Headset"
    SimEndpointSpec root;
    uint8_t packetReportId = 7;            // input and output packet report (usage 0xFFA2:0xBE)
    // True: every version answer of the root is followed, after its metadata, by the
    // connection event (0x0C00) of every headset served then, as a base tells a host
    // that has just opened a session what is connected to it. The demo's base does;
    // by default a headset is announced only by connectHeadset.
    bool announcesHeadsetsOnSession = false;
    size_t reportLength = 64;              // packet report bytes with the ID byte
    // Vendor usages in reports of their own, described by the descriptor (withUsages).
    // Their feature reports read 0 until a test sets them. The default device instead
    // serves its feature report 2 with usage 0x91 as its tone volume (setting 0x0F28)
    // plus one, in step with the packet setting, as a device answers one setting alike
    // by usage and by packet.
    std::vector<SimHid2Usage> usages;

    static DeviceSpec defaultDevice();
    // A base to connect headsets to: the same descriptor, pid 0x0201, "Test HID2 Base".
    static SimHid2Spec base();
    // The default headset's input buttons and packet report, plus `usages` each in its
    // report (kSimFirstUsageReport on); no feature report 2.
    static SimHid2Spec withUsages(std::vector<SimHid2Usage> usages);
};

// Error values of the simulated file system's refusals (last u16 of a 0x4000+op reply).
constexpr uint16_t kSimFileNoSuchFile = 2;
constexpr uint16_t kSimFileBadHandle = 3;
constexpr uint16_t kSimFileBadBlock = 4;
constexpr uint16_t kSimFileEnd = 5;
constexpr uint16_t kSimFileBadChecksum = 6;

class SimHid2 {
public:
    using Report = EmulatedDevice::Report;

    // Plugs the device in and starts answering.
    explicit SimHid2(SimHid2Spec spec = {});
    // Stops answering (pending replies are dropped), then unplugs.
    ~SimHid2();
    SimHid2(const SimHid2&) = delete;
    SimHid2& operator=(const SimHid2&) = delete;

    EmulatedDevice& device();
    const SimHid2Spec& spec() const;

    // --- settings, commands, metadata (port 0: the root; 1-15: a connected headset)
    // Stores the reply elements (after the id) of a setting; they must have the shape
    // of the id's setting-reply row (throws std::invalid_argument otherwise). Unset
    // settings answer the zero value of their row.
    void setSetting(uint16_t id, SimElements elements, unsigned port = 0);
    // Stores elements as given, for replies of a deliberately wrong shape.
    void setSettingUnchecked(uint16_t id, SimElements elements, unsigned port = 0);
    std::optional<SimElements> setting(uint16_t id, unsigned port = 0) const;
    // A command `commandId` whose arguments, read with the types of `settingId`'s reply
    // row, are stored as that setting (exception reply when they do not fit exactly).
    void bindSetter(uint16_t commandId, uint16_t settingId, unsigned port = 0);
    // A handler for requests of one kind and id (replaces an earlier one).
    void onRequest(SimKind kind, uint16_t id, SimHandler handler, unsigned port = 0);
    // Replaces the metadata lists of an endpoint (affects the next metadata sent).
    void setMetadata(std::vector<uint16_t> commands, std::vector<uint16_t> settings,
                     std::vector<uint16_t> events, unsigned port = 0);
    // Sends the endpoint's metadata now, unasked.
    void sendMetadata(unsigned port = 0);

    // --- vendor usages of SimHid2Spec::usages (throw std::invalid_argument for another)
    // What a feature read of the usage answers from now on (a button: not 0 is pressed).
    void setFeatureValue(uint16_t usage, uint32_t value);
    // Feature reads of the usage fail, as a stalled request does, until it is set again.
    void failFeatureRead(uint16_t usage);
    // Every value written to the usage's output field, in order (a button: 1 set, 0 clear).
    std::vector<uint32_t> outputValues(uint16_t usage) const;

    // --- misbehaviour
    void fault(SimKind kind, uint16_t id, SimFaultSpec spec, unsigned port = 0);
    void fault(SimKind kind, SimFaultSpec spec, unsigned port = 0);   // Version, Metadata, Close
    void clearFaults();
    // Sends the replies that SimFault::Hold kept back, in order; returns how many.
    size_t releaseHeld();
    size_t heldCount() const;

    // --- events and raw traffic
    // An event (message type 10) from the endpoint.
    void raiseEvent(uint16_t id, SimElements elements, unsigned port = 0);
    // A success reply of a setting or command, unasked (a stale reply).
    void sendReply(SimKind kind, uint16_t id, SimElements elements, unsigned port = 0);
    void sendPacket(const SimPacket& packet);
    void sendPacketBytes(const std::vector<uint8_t>& bytes);   // fragmented as given
    void pushReport(const Report& report);                      // one raw input report
    std::vector<Report> fragments(const std::vector<uint8_t>& packetBytes) const;
    // The address an endpoint's packets carry (see replyInPathForm).
    SimAddress replyAddress(unsigned port) const;

    // --- connected headsets (base)
    // Sends event 0x0C00 {port} from the base and answers for the headset from now on.
    void connectHeadset(unsigned port, SimEndpointSpec spec = {});
    // Answers for the headset on `port` without announcing it: the library then takes
    // no connected device for it, and its replies reach the base's own session.
    void serveHeadset(unsigned port, SimEndpointSpec spec = {});
    // Sends event 0x0C02 {port}; the headset stops answering and its state goes.
    void disconnectHeadset(unsigned port);
    bool headsetConnected(unsigned port) const;

    // --- file system of an endpoint
    void putFile(const std::string& path, std::vector<uint8_t> data, unsigned port = 0);
    std::optional<std::vector<uint8_t>> file(const std::string& path, unsigned port = 0) const;
    size_t openHandles(unsigned port = 0) const;
    void setReadBlockSize(uint32_t bytes, unsigned port = 0);   // default 512

    // --- what was received
    std::vector<SimRequest> requests() const;
    std::vector<SimRequest> requests(SimKind kind, std::optional<uint16_t> id = std::nullopt,
                                     std::optional<unsigned> port = std::nullopt) const;
    bool waitForRequests(SimKind kind, std::optional<uint16_t> id, size_t count,
                         std::chrono::milliseconds timeout, std::optional<unsigned> port = std::nullopt) const;
    void clearRequests();
    // Off: received packets are answered but not kept (long benchmark runs).
    void setRecording(bool on);
    // Output reports that did not continue a packet (wrong index or count, wrong report
    // ID, a packet whose bytes do not parse) since the start.
    size_t fragmentErrors() const;
    // Waits until every reply that is due (not held, not later than `timeout`) is on the node.
    bool flush(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) const;
    // Input reports the node refused (unplugged, or its queue stayed full).
    size_t sendFailures() const;

    struct Core;

private:
    void serveUsageFeatures();

    std::shared_ptr<Core> m_core;
    std::unique_ptr<EmulatedDevice> m_device;
};

} // namespace emu
