// The simulated HID-2.0 device driven through its hidraw node with plain open, write
// and read, without the library: what the session tests build on must answer,
// record and misbehave exactly as it says.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "emu/SimHid2.h"
#include "emu/SimTables.h"

namespace {

using namespace std::chrono_literals;
using emu::SimElement;
using emu::SimFault;
using emu::SimKind;
using emu::SimPacket;
using Bytes = std::vector<uint8_t>;

// The host side of the node: writes packets as output-report fragments and reads
// input reports back into packets.
class Host {
public:
    explicit Host(emu::SimHid2& sim) : m_sim(sim)
    {
        m_fd = open(sim.device().devnode().c_str(), O_RDWR | O_NONBLOCK);
        EXPECT_GE(m_fd, 0) << std::strerror(errno);
    }
    ~Host()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    void writeReport(const Bytes& report) { EXPECT_EQ(write(m_fd, report.data(), report.size()), ssize_t(report.size())); }
    void send(const SimPacket& packet)
    {
        for (const Bytes& report : m_sim.fragments(emu::encodePacket(packet)))
            writeReport(report);
    }

    // The next whole packet, or nullopt when none arrives within the wait.
    std::optional<emu::SimFrame> receive(std::chrono::milliseconds wait = 2000ms)
    {
        Bytes assembly;
        for (;;) {
            pollfd readable{m_fd, POLLIN, 0};
            if (poll(&readable, 1, static_cast<int>(wait.count())) <= 0)
                return std::nullopt;
            Bytes report(64);
            const ssize_t n = read(m_fd, report.data(), report.size());
            if (n < 3)
                return std::nullopt;
            report.resize(static_cast<size_t>(n));
            if (report[1] == 1)
                assembly.clear();
            assembly.insert(assembly.end(), report.begin() + 3, report.end());
            if (report[1] == report[2]) {
                auto frame = emu::parseFrame(assembly);
                m_lastBytes = frame ? assembly : Bytes{};
                if (frame)
                    m_lastBytes.resize(2u + frame->length);
                return frame;
            }
        }
    }
    // True when nothing is waiting on the node once the simulator sent what was due.
    bool quiet()
    {
        EXPECT_TRUE(m_sim.flush());
        pollfd readable{m_fd, POLLIN, 0};
        return poll(&readable, 1, 0) == 0;
    }
    const Bytes& lastBytes() const { return m_lastBytes; }

private:
    emu::SimHid2& m_sim;
    int m_fd = -1;
    Bytes m_lastBytes;
};

SimPacket request(uint8_t packetType, uint8_t messageType, emu::SimElements elements, emu::SimAddress to = emu::kSimRoot)
{
    return emu::makeSimPacket(packetType, messageType, std::move(elements), to);
}

SimPacket settingRequest(uint16_t id, emu::SimAddress to = emu::kSimRoot)
{
    return request(1, 2, {SimElement::u16(id)}, to);
}

emu::SimElements elementsOf(const emu::SimFrame& frame, const emu::SimTypes& types)
{
    auto decoded = emu::decodeExactly(frame.body, types);
    EXPECT_TRUE(decoded) << emu::hexBytes(frame.body);
    return decoded ? *decoded : emu::SimElements{};
}

TEST(SimHid2, NegotiatesVersionAndSendsMetadata)
{
    emu::SimHid2Spec spec;
    spec.root.versionLow = 1;
    spec.root.versionHigh = 5;
    emu::SimHid2 sim(spec);
    sim.setMetadata({0x0A08}, {0x0A0A, 0x0E22}, {0x0200});
    Host host(sim);

    host.send(request(1, 1, {SimElement::u8(1), SimElement::u8(2), SimElement::u8(0)}));
    auto version = host.receive();
    ASSERT_TRUE(version);
    EXPECT_EQ(host.lastBytes(), (Bytes{0x10, 0x06, 0x00, 0x00, 0x00, 0x08, 0x01, 0x05}));
    auto metadata = host.receive();
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->messageType, 9);
    auto lists = elementsOf(*metadata, {emu::SimType::Words, emu::SimType::Words, emu::SimType::Words, emu::SimType::Bytes});
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(lists[0].words, (std::vector<uint16_t>{0x0A08}));
    EXPECT_EQ(lists[1].words, (std::vector<uint16_t>{0x0A0A, 0x0E22}));
    EXPECT_EQ(lists[2].words, (std::vector<uint16_t>{0x0200}));

    auto offers = sim.requests(SimKind::Version);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_TRUE(offers[0].wellFormed);
    EXPECT_EQ(offers[0].elements[1], SimElement::u8(2));
}

TEST(SimHid2, NoMetadataWhenTheRangesDoNotMeet)
{
    emu::SimHid2Spec spec;
    spec.root.versionLow = 3;
    spec.root.versionHigh = 4;
    emu::SimHid2 sim(spec);
    Host host(sim);
    host.send(request(1, 1, {SimElement::u8(1), SimElement::u8(2), SimElement::u8(0)}));
    auto version = host.receive();
    ASSERT_TRUE(version);
    EXPECT_EQ(version->messageType, 8);
    EXPECT_TRUE(host.quiet());
}

TEST(SimHid2, AnswersSettingsFromItsStoreAndCommandsBySetters)
{
    emu::SimHid2 sim;
    Host host(sim);
    sim.setSetting(0x0A0A, {SimElement::boolean(true)});
    EXPECT_THROW(sim.setSetting(0x0A0A, {SimElement::u8(1)}), std::invalid_argument);

    host.send(settingRequest(0x0A0A));
    auto reply = host.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(host.lastBytes(), (Bytes{0x10, 0x07, 0x00, 0x00, 0x00, 0x03, 0x0A, 0x0A, 0x01}));

    // An unset setting answers the zero value of its row.
    host.send(settingRequest(0x0A1F));
    reply = host.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(elementsOf(*reply, {emu::SimType::U16, emu::SimType::U8, emu::SimType::U16, emu::SimType::U16}),
              (emu::SimElements{SimElement::u16(0x0A1F), SimElement::u8(0), SimElement::u16(0), SimElement::u16(0)}));

    // A bound setter stores its argument; a wrong argument shape is an exception.
    sim.bindSetter(0x0A08, 0x0A0A);
    host.send(request(1, 5, {SimElement::u16(0x0A08), SimElement::boolean(false)}));
    reply = host.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->messageType, 6);
    EXPECT_EQ(sim.setting(0x0A0A), (emu::SimElements{SimElement::boolean(false)}));
    host.send(request(1, 5, {SimElement::u16(0x0A08), SimElement::u16(1)}));
    reply = host.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->messageType, 7);

    // A handler sees the decoded request and decides the reply.
    sim.onRequest(SimKind::Command, 0x0E06, [](const emu::SimRequest& r) {
        auto args = r.argsAs({emu::SimType::U8});
        return args && (*args)[0].number == 3 ? emu::SimReply::success() : emu::SimReply::exception();
    });
    host.send(request(1, 5, {SimElement::u16(0x0E06), SimElement::u8(3)}));
    reply = host.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(host.lastBytes(), (Bytes{0x10, 0x06, 0x00, 0x00, 0x00, 0x06, 0x0E, 0x06}));

    // Ids outside the metadata are refused.
    sim.setMetadata({}, {0x0A0A}, {});
    host.send(settingRequest(0x0A1F));
    reply = host.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->messageType, 4);
}

// A device that keeps what it is told stores a command's arguments as the setting the
// command changes; one that does not (the default) only acknowledges.
TEST(SimHid2, KeepsWhatCommandsSetWhenAskedTo)
{
    struct Case {
        const char* name;
        emu::SimElements command;          // id first
        uint16_t setting;
        std::optional<emu::SimElements> kept;
    };
    const Case cases[] = {
        {"same id", {SimElement::u16(0x0F24), SimElement::boolean(true)}, 0x0F24, {{SimElement::boolean(true)}}},
        {"getter of its own", {SimElement::u16(0x0204), SimElement::boolean(true)}, 0x0206,
         {{SimElement::boolean(true)}}},
        {"sent signed, read unsigned", {SimElement::u16(0x0410), SimElement::i8(2)}, 0x0410, {{SimElement::u8(2)}}},
        {"one byte of a per-line array", {SimElement::u16(0x0F1A), SimElement::u8(1), SimElement::u8(4)}, 0x0F1A,
         {{SimElement::byteArray({0, 4})}}},
        {"arguments that do not fit", {SimElement::u16(0x0808), SimElement::boolean(true), SimElement::u16(7)},
         0x0808, std::nullopt},
    };
    for (bool keeps : {true, false}) {
        emu::SimHid2Spec spec;
        spec.root.keepsCommands = keeps;
        emu::SimHid2 sim(spec);
        Host host(sim);
        for (const Case& c : cases) {
            host.send(request(1, 5, c.command));
            auto reply = host.receive();
            ASSERT_TRUE(reply) << c.name;
            EXPECT_EQ(reply->messageType, 6) << c.name;
            EXPECT_EQ(sim.setting(c.setting), keeps ? c.kept : std::nullopt) << c.name << (keeps ? "" : ", not kept");
        }
    }
}

TEST(SimHid2, ReassemblesLongRequestsAndCountsBrokenFragments)
{
    emu::SimHid2 sim;
    Host host(sim);
    Bytes blob(150);
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<uint8_t>(i);
    host.send(request(1, 5, {SimElement::u16(0x0301), SimElement::byteArray(blob)}));
    ASSERT_TRUE(sim.waitForRequests(SimKind::Command, 0x0301, 1, 2000ms));
    auto seen = sim.requests(SimKind::Command, 0x0301);
    EXPECT_TRUE(seen[0].wellFormed);
    auto args = seen[0].argsAs({emu::SimType::Bytes});
    ASSERT_TRUE(args);
    EXPECT_EQ((*args)[0].bytes, blob);
    EXPECT_EQ(sim.fragmentErrors(), 0u);
    // The tuning command's reply echoes its bytes, in fragments of its own.
    auto reply = host.receive();
    ASSERT_TRUE(reply);
    EXPECT_EQ(elementsOf(*reply, {emu::SimType::U16, emu::SimType::Bytes}),
              (emu::SimElements{SimElement::u16(0x0301), SimElement::byteArray(blob)}));

    // A second fragment without its first, and a count that changes mid-packet.
    auto reports = sim.fragments(emu::encodePacket(request(1, 5, {SimElement::u16(0x0301), SimElement::byteArray(blob)})));
    ASSERT_EQ(reports.size(), 3u);
    host.writeReport(reports[1]);
    Bytes changed = reports[1];
    changed[2] = 4;
    host.writeReport(reports[0]);
    host.writeReport(changed);
    host.send(settingRequest(0x0A0A));
    ASSERT_TRUE(sim.waitForRequests(SimKind::Setting, 0x0A0A, 1, 2000ms));
    EXPECT_EQ(sim.requests(SimKind::Command).size(), 1u);
    EXPECT_EQ(sim.fragmentErrors(), 2u);
}

TEST(SimHid2, MisbehavesOnRequest)
{
    emu::SimHid2 sim;
    Host host(sim);
    sim.setSetting(0x0A0A, {SimElement::boolean(true)});
    const Bytes good{0x10, 0x07, 0x00, 0x00, 0x00, 0x03, 0x0A, 0x0A, 0x01};

    sim.fault(SimKind::Setting, 0x0A0A, {SimFault::Silent});
    host.send(settingRequest(0x0A0A));
    ASSERT_TRUE(sim.waitForRequests(SimKind::Setting, 0x0A0A, 1, 2000ms));
    EXPECT_TRUE(host.quiet());

    sim.fault(SimKind::Setting, 0x0A0A, {SimFault::Hold});
    host.send(settingRequest(0x0A0A));
    ASSERT_TRUE(sim.waitForRequests(SimKind::Setting, 0x0A0A, 2, 2000ms));
    EXPECT_TRUE(host.quiet());
    EXPECT_EQ(sim.heldCount(), 1u);
    EXPECT_EQ(sim.releaseHeld(), 1u);
    ASSERT_TRUE(host.receive());
    EXPECT_EQ(host.lastBytes(), good);

    sim.fault(SimKind::Setting, 0x0A0A, {SimFault::Twice});
    host.send(settingRequest(0x0A0A));
    ASSERT_TRUE(host.receive());
    ASSERT_TRUE(host.receive());
    EXPECT_EQ(host.lastBytes(), good);
    EXPECT_TRUE(host.quiet());

    sim.fault(SimKind::Setting, 0x0A0A, {SimFault::WrongId});
    host.send(settingRequest(0x0A0A));
    ASSERT_TRUE(host.receive());
    EXPECT_EQ(host.lastBytes(), (Bytes{0x10, 0x07, 0x00, 0x00, 0x00, 0x03, 0x0A, 0x0B, 0x01}));

    sim.fault(SimKind::Setting, 0x0A0A, {SimFault::Exception});
    host.send(settingRequest(0x0A0A));
    ASSERT_TRUE(host.receive());
    EXPECT_EQ(host.lastBytes(), (Bytes{0x10, 0x06, 0x00, 0x00, 0x00, 0x04, 0x0A, 0x0A}));

    // A truncated reply still claims its full length: cut inside the first of two
    // fragments, it arrives as one fragment that cannot hold the packet.
    sim.setSetting(0x0A00, {SimElement::string(std::string(40, 'x'))});
    sim.fault(SimKind::Setting, 0x0A00, {SimFault::Truncated, 0ms, 0, 1, 50});
    host.send(settingRequest(0x0A00));
    EXPECT_FALSE(host.receive());
    EXPECT_EQ(host.lastBytes().size(), 0u);
    EXPECT_TRUE(host.quiet());

    // A late reply goes out after its delay; the fault is spent after one use.
    sim.fault(SimKind::Setting, 0x0A0A, {SimFault::Late, 30ms});
    host.send(settingRequest(0x0A0A));
    ASSERT_TRUE(host.receive());
    host.send(settingRequest(0x0A0A));
    ASSERT_TRUE(host.receive());
    EXPECT_EQ(host.lastBytes(), good);

    // Version offer: unanswered, then rejected.
    sim.fault(SimKind::Version, {SimFault::Silent});
    host.send(request(1, 1, {SimElement::u8(1), SimElement::u8(2), SimElement::u8(0)}));
    ASSERT_TRUE(sim.waitForRequests(SimKind::Version, std::nullopt, 1, 2000ms));
    EXPECT_TRUE(host.quiet());
    sim.fault(SimKind::Version, {SimFault::Exception});
    host.send(request(1, 1, {SimElement::u8(1), SimElement::u8(2), SimElement::u8(0)}));
    ASSERT_TRUE(host.receive());
    EXPECT_EQ(host.lastBytes(), (Bytes{0x10, 0x04, 0x00, 0x00, 0x00, 0x0C}));
    EXPECT_TRUE(host.quiet());

    // Metadata held back while the version is answered.
    sim.fault(SimKind::Metadata, {SimFault::Hold});
    host.send(request(1, 1, {SimElement::u8(1), SimElement::u8(2), SimElement::u8(0)}));
    auto version = host.receive();
    ASSERT_TRUE(version);
    EXPECT_EQ(version->messageType, 8);
    EXPECT_TRUE(host.quiet());
    sim.releaseHeld();
    auto metadata = host.receive();
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->messageType, 9);
}

TEST(SimHid2, SendsEventsAndStaleReplies)
{
    emu::SimHid2 sim;
    Host host(sim);
    sim.raiseEvent(0x0200, {SimElement::boolean(true)});
    ASSERT_TRUE(host.receive());
    EXPECT_EQ(host.lastBytes(), (Bytes{0x10, 0x07, 0x00, 0x00, 0x00, 0x0A, 0x02, 0x00, 0x01}));
    sim.sendReply(SimKind::Setting, 0x0A0A, {SimElement::boolean(false)});
    ASSERT_TRUE(host.receive());
    EXPECT_EQ(host.lastBytes(), (Bytes{0x10, 0x07, 0x00, 0x00, 0x00, 0x03, 0x0A, 0x0A, 0x00}));
}

TEST(SimHid2, BaseServesHeadsetsOnTheirAddress)
{
    emu::SimHid2 sim(emu::SimHid2Spec::base());
    Host host(sim);
    sim.connectHeadset(1);
    ASSERT_TRUE(host.receive());
    EXPECT_EQ(host.lastBytes(), (Bytes{0x10, 0x07, 0x00, 0x00, 0x00, 0x0A, 0x0C, 0x00, 0x01}));
    EXPECT_TRUE(sim.headsetConnected(1));

    sim.setSetting(0x0A0A, {SimElement::boolean(true)}, 1);
    host.send(settingRequest(0x0A0A, {0x10, 0, 0, 0}));
    ASSERT_TRUE(host.receive());
    EXPECT_EQ(host.lastBytes(), (Bytes{0x10, 0x07, 0x01, 0x00, 0x00, 0x03, 0x0A, 0x0A, 0x01}));
    host.send(request(1, 1, {SimElement::u8(1), SimElement::u8(2), SimElement::u8(0)}, {0x10, 0, 0, 0}));
    auto version = host.receive();
    ASSERT_TRUE(version);
    EXPECT_EQ(version->address, (emu::SimAddress{0x01, 0, 0, 0}));
    auto metadata = host.receive();
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->messageType, 9);
    EXPECT_EQ(sim.requests(SimKind::Setting, 0x0A0A, 1u).size(), 1u);

    // Nothing answers on a port without a headset.
    host.send(settingRequest(0x0A0A, {0x20, 0, 0, 0}));
    ASSERT_TRUE(sim.waitForRequests(SimKind::Setting, 0x0A0A, 2, 2000ms));
    EXPECT_TRUE(host.quiet());

    sim.disconnectHeadset(1);
    ASSERT_TRUE(host.receive());
    EXPECT_EQ(host.lastBytes(), (Bytes{0x10, 0x07, 0x00, 0x00, 0x00, 0x0A, 0x0C, 0x02, 0x01}));
    EXPECT_FALSE(sim.headsetConnected(1));
}

TEST(SimHid2, FileSystemWritesChecksumsReadsAndRefuses)
{
    emu::SimHid2 sim;
    Host host(sim);
    const emu::SimAddress port1{0x10, 0, 0, 0};
    sim.connectHeadset(1);
    ASSERT_TRUE(host.receive());
    using T = emu::SimType;
    auto file = [&](uint16_t op, emu::SimElements args, const emu::SimTypes& replyTypes) {
        args.insert(args.begin(), SimElement::u16(op));
        host.send(request(3, 1, args, port1));
        auto reply = host.receive();
        EXPECT_TRUE(reply);
        EXPECT_EQ(reply ? reply->packetType : 0, 3);
        return reply ? elementsOf(*reply, replyTypes) : emu::SimElements{};
    };

    auto opened = file(1, {SimElement::string("/a.bin"), SimElement::u32(0), SimElement::u32(0)}, {T::U16, T::U32});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].number, 0x8001u);
    const uint32_t handle = static_cast<uint32_t>(opened[1].number);
    auto written = file(6, {SimElement::u32(handle), SimElement::u32(0), SimElement::u32(3), SimElement::u8(1),
                            SimElement::u8(2), SimElement::u8(3)},
                        {T::U16, T::U32, T::U32});
    EXPECT_EQ(written[0].number, 0x8006u);
    EXPECT_EQ(written[2].number, 3u);
    auto sum = file(7, {SimElement::u32(handle)}, {T::U16, T::U32, T::U32});
    EXPECT_EQ(sum[2].number, emu::simChecksum({1, 2, 3}));
    EXPECT_EQ(file(2, {SimElement::u32(handle)}, {T::U16, T::U32})[0].number, 0x8002u);
    EXPECT_EQ(sim.file("/a.bin", 1), (Bytes{1, 2, 3}));
    EXPECT_EQ(sim.openHandles(1), 0u);

    sim.setReadBlockSize(2, 1);
    auto reading = file(0, {SimElement::string("/a.bin"), SimElement::u32(0), SimElement::u32(0)}, {T::U16, T::U32});
    const uint32_t readHandle = static_cast<uint32_t>(reading[1].number);
    EXPECT_EQ(file(5, {SimElement::u32(readHandle)}, {T::U16, T::U32, T::U32})[2].number, 2u);
    EXPECT_EQ(file(5, {SimElement::u32(readHandle)}, {T::U16, T::U32, T::U32})[2].number, 1u);
    auto end = file(5, {SimElement::u32(readHandle)}, {T::U16, T::U32, T::U16});
    EXPECT_EQ(end[0].number, 0x4005u);
    EXPECT_EQ(end[2].number, emu::kSimFileEnd);

    auto missing = file(0, {SimElement::string("/none"), SimElement::u32(0), SimElement::u32(0)}, {T::U16, T::U16});
    EXPECT_EQ(missing[0].number, 0x4000u);
    EXPECT_EQ(missing[1].number, emu::kSimFileNoSuchFile);

    sim.fault(SimKind::File, 2, {SimFault::Exception, 0ms, 0, 9}, 1);
    auto refused = file(2, {SimElement::u32(readHandle)}, {T::U16, T::U16});
    EXPECT_EQ(refused[0].number, 0x4002u);
    EXPECT_EQ(refused[1].number, 9u);

    EXPECT_EQ(file(8, {}, {T::U16})[0].number, 0x8008u);
    EXPECT_FALSE(sim.file("/a.bin", 1));
    EXPECT_TRUE(sim.requests(SimKind::File, 6, 1u)[0].wellFormed);
}

} // namespace
