// Packet transactions against the simulated HID-2.0 headset, which answers at once,
// beside the bare round trip of one output report and its answering input report on an
// emulated node of the same kind (no library code in the path): the ratio shows what
// the session adds (fragmenting, the reader threads, reassembly, matching, the
// wake-up). Every figure: p50 and p90 beside the bare one's, and the ratio of the
// medians (library / bare). Runs under the umockdev preload:
//   LD_PRELOAD=libumockdev-preload.so.0 build/bench/bench_packet_session
//   BM_SettingTransaction, BM_CommandTransaction: one transaction; also the bare round
//     trip with the node opened and closed for the write (open_write_close_p50_us), the
//     floor of a writer that opens the node for every report
//   BM_VersionNegotiation: one version exchange on an open session, metadata held back
//   BM_Attach: one attach through the device manager (open, parse, negotiation and
//     metadata) beside a bare one (open, offer, every answering report read, close)
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchStats.h"

#include "DeviceManager/IDeviceManager.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "hid2/BaseHostCommand2.h"
#include "packet/QVDeviceSettings.h"
#include "packet/QVEncoder.h"

namespace {

using bench::Clock;
constexpr uint16_t kSetting = 0x0F0A;   // one bool, answered from the simulator's store
constexpr uint16_t kCommand = 0x0F0A;

std::wstring wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

QVPacket settingRequest()
{
    QVPacket packet;
    packet.setMessageType(QV_SETTING_REQUEST_MSG);
    packet.addPayloadElement(makeQVValueElement(kSetting));
    return packet;
}

// A headset that lists a few ids: its metadata fits one report.
emu::SimHid2Spec shortMetadata()
{
    emu::SimHid2Spec spec;
    spec.root.settings = {0x0A1A, 0x0F0A, 0x0F0C, 0x0F0E, 0x0F10, 0x0206, 0x0A00, 0x0A02};
    spec.root.commands = {0x0F0A, 0x0F0C, 0x0F0E, 0x0F10, 0x0204};
    spec.root.events = {0x0200, 0x0C00, 0x0C02};
    return spec;
}

// A headset of another maker: the device manager passes it by, so that nothing of the
// library reads its node while a bare baseline runs on it.
emu::SimHid2Spec outOfSight(emu::SimHid2Spec spec)
{
    spec.device.vendorId = 0x1234;
    return spec;
}

// One simulated headset for the whole run: first used bare, then attached. Kind 0 lists
// every id the protocol knows (a metadata packet of 13 reports), kind 1 a few.
struct Rig {
    explicit Rig(const emu::SimHid2Spec& spec) : sim(spec) {}
    emu::SimHid2 sim;
    IDeviceManager* manager = nullptr;
    IDevice* device = nullptr;
    QVDeviceSettings* session = nullptr;

    QVDeviceSettings* attach()
    {
        if (session != nullptr)
            return session;
        if (getDeviceManagerInstance(&manager) != DM_RESULT_SUCCESS)
            return nullptr;
        const std::wstring path = wide(sim.device().hidrawSyspath());
        if (manager->getDevice(path.c_str(), &device) != DM_RESULT_SUCCESS || device == nullptr)
            return nullptr;
        IHostCommand* command = nullptr;
        device->getHostCommand(&command);
        auto* hid2 = dynamic_cast<KRVDeviceManager::BaseHostCommand2*>(command);
        if (hid2 != nullptr && hid2->getQVSettings().isMetadataReceived())
            session = &hid2->getQVSettings();
        return session;
    }
};

Rig& rig(int kind = 0)
{
    // They live to the end: library threads may still read them. Kind 2 is never
    // attached: the bare round trips run on it, out of the library's sight.
    static Rig* full = new Rig(emu::SimHid2Spec());
    static Rig* small = new Rig(shortMetadata());
    static Rig* bare = new Rig(outOfSight(emu::SimHid2Spec()));
    return kind == 0 ? *full : kind == 1 ? *small : *bare;
}

// The bare round trip of one setting request on the unattached headset: the request's
// report written, its answer read. `reopen` opens and closes the node for the write,
// as the library does for every report it writes: the floor that sets.
class BareRoundTrip {
public:
    BareRoundTrip() : m_sim(rig(2).sim)
    {
        m_fd = ::open(m_sim.device().devnode().c_str(), O_RDWR);
        emu::SimPacket request{emu::simmsg::kPacketRouted, emu::simmsg::kSettingRequest, emu::kSimRoot,
                               {emu::SimElement::u16(kSetting)}};
        m_report = m_sim.fragments(emu::encodePacket(request))[0];
    }
    ~BareRoundTrip()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }
    // False when the write or the answer failed.
    bool run(bool reopen)
    {
        bool written;
        if (reopen) {
            const int fd = ::open(m_sim.device().devnode().c_str(), O_RDWR);
            written = fd >= 0 && ::write(fd, m_report.data(), m_report.size()) == static_cast<ssize_t>(m_report.size());
            if (fd >= 0)
                ::close(fd);
        } else {
            written = ::write(m_fd, m_report.data(), m_report.size()) == static_cast<ssize_t>(m_report.size());
        }
        pollfd p{m_fd, POLLIN, 0};
        uint8_t answer[64];
        if (!written || ::poll(&p, 1, 2000) != 1 || ::read(m_fd, answer, sizeof answer) <= 0)
            return false;
        if (++m_done % 1000 == 0)
            m_sim.clearRequests();
        return true;
    }

private:
    emu::SimHid2& m_sim;
    int m_fd = -1;
    std::vector<uint8_t> m_report;
    size_t m_done = 0;
};

// One library transaction per iteration, each beside a bare round trip with the node
// kept open and one with the node opened for the write (counters bare_* and
// open_write_close_p50_us, ratio_open_write_close: the library against that floor).
template <typename Transaction>
void transactions(benchmark::State& state, Transaction transaction)
{
    BareRoundTrip bare;
    if (!bare.ok()) {
        state.SkipWithError("cannot open the node");
        return;
    }
    bench::Samples library, kept, reopened;
    size_t done = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        if (!transaction()) {
            state.SkipWithError("transaction failed");
            break;
        }
        library.add(Clock::now() - start);
        start = Clock::now();
        const bool keptOk = bare.run(false);
        kept.add(Clock::now() - start);
        start = Clock::now();
        const bool reopenedOk = bare.run(true);
        reopened.add(Clock::now() - start);
        if (!keptOk || !reopenedOk) {
            state.SkipWithError("no bare answer");
            break;
        }
        if (++done % 1000 == 0)
            rig().sim.clearRequests();
    }
    state.SetItemsProcessed(state.iterations());
    bench::report(state, library, kept);
    const double floor = reopened.quantile(0.5);
    state.counters["open_write_close_p50_us"] = floor;
    state.counters["ratio_open_write_close"] = floor > 0 ? library.quantile(0.5) / floor : 0;
}

void BM_SettingTransaction(benchmark::State& state)
{
    QVDeviceSettings* session = emu::Testbed::preloaded() ? rig().attach() : nullptr;
    if (session == nullptr) {
        state.SkipWithError("no attached session");
        return;
    }
    transactions(state, [&] {
        QVPacket request = settingRequest();
        return session->Response(request) == DM_RESULT_SUCCESS;
    });
}
BENCHMARK(BM_SettingTransaction)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CommandTransaction(benchmark::State& state)
{
    QVDeviceSettings* session = emu::Testbed::preloaded() ? rig().attach() : nullptr;
    if (session == nullptr) {
        state.SkipWithError("no attached session");
        return;
    }
    QVPacket request;
    request.setMessageType(QV_COMMAND_MSG);
    request.addPayloadElement(makeQVValueElement(kCommand));
    request.addPayloadElement(makeQVValueElement(true));
    transactions(state, [&] { return session->Request(request) == DM_RESULT_SUCCESS; });
}
BENCHMARK(BM_CommandTransaction)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The version exchange alone on an open session: the headset's metadata, which it
// sends after every answer, is held back while this runs, so that no answer queues
// behind the previous exchange's metadata reports. Argument: the metadata kind of Rig.
void BM_VersionNegotiation(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    QVDeviceSettings* session = emu::Testbed::preloaded() ? rig(kind).attach() : nullptr;
    if (session == nullptr) {
        state.SkipWithError("no attached session");
        return;
    }
    emu::SimFaultSpec silent;
    silent.times = 0;
    rig(kind).sim.fault(emu::SimKind::Metadata, silent);
    if (!rig(kind).sim.flush()) {
        state.SkipWithError("the headset did not settle");
        return;
    }
    transactions(state, [&] {
        int32_t version = -1;
        return session->QVHostVersionNegotiation(&version, boost::shared_ptr<QVAddress>()) == DM_RESULT_SUCCESS &&
            version == 2;
    });
    rig(kind).sim.clearFaults();
    rig(kind).sim.clearRequests();
}
BENCHMARK(BM_VersionNegotiation)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The bare attach of a fresh headset: the node opened, the version offer written, every
// report the headset answers with (the answer and its metadata) read, the node closed.
bool bareAttach(emu::SimHid2& sim)
{
    const int fd = ::open(sim.device().devnode().c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0)
        return false;
    emu::SimPacket offer{emu::simmsg::kPacketRouted, emu::simmsg::kHostVersion, emu::kSimRoot,
                         {emu::SimElement::u8(2), emu::SimElement::u8(2), emu::SimElement::u8(0)}};
    const auto report = sim.fragments(emu::encodePacket(offer))[0];
    bool ok = ::write(fd, report.data(), report.size()) == static_cast<ssize_t>(report.size());
    pollfd p{fd, POLLIN, 0};
    ok = ok && ::poll(&p, 1, 2000) == 1 && sim.flush();
    uint8_t answer[64];
    while (ok && ::read(fd, answer, sizeof answer) > 0) {
    }
    ::close(fd);
    return ok;
}

// A fresh headset each round, attached through the device manager (open, parse,
// negotiation and metadata), beside a bare attach of another fresh headset. Argument:
// the metadata kind of Rig (the difference shows the emulated node's cost per report).
void BM_Attach(benchmark::State& state)
{
    if (!emu::Testbed::preloaded()) {
        state.SkipWithError("run under the umockdev preload");
        return;
    }
    IDeviceManager* manager = nullptr;
    if (getDeviceManagerInstance(&manager) != DM_RESULT_SUCCESS) {
        state.SkipWithError("no manager");
        return;
    }
    const emu::SimHid2Spec spec = state.range(0) == 1 ? shortMetadata() : emu::SimHid2Spec();
    bench::Samples library, bare;
    for (auto _ : state) {
        auto sim = std::make_unique<emu::SimHid2>(spec);
        const std::wstring path = wide(sim->device().hidrawSyspath());
        IDevice* device = nullptr;
        auto start = Clock::now();
        const DMResult result = manager->getDevice(path.c_str(), &device);
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        library.add(elapsed);
        bool open = false;
        if (result == DM_RESULT_SUCCESS && device != nullptr) {
            IHostCommand* command = nullptr;
            device->getHostCommand(&command);
            auto* hid2 = dynamic_cast<KRVDeviceManager::BaseHostCommand2*>(command);
            open = hid2 != nullptr && hid2->getQVSettings().isMetadataReceived();
            device->Release();
        }
        if (!open) {
            state.SkipWithError("attach did not open the session");
            break;
        }
        emu::SimHid2 other(outOfSight(spec));
        start = Clock::now();
        if (!bareAttach(other)) {
            state.SkipWithError("no bare answer");
            break;
        }
        bare.add(Clock::now() - start);
    }
    manager->Release();
    bench::report(state, library, bare);
}
BENCHMARK(BM_Attach)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
