// Packet transactions against the simulated HID-2.0 headset, which answers at once,
// beside the bare round trip of one output report and its answering input report on
// the same emulated node (no library code in the path): the ratio shows what the
// session adds (fragmenting, the reader threads, reassembly, matching, the wake-up).
// Runs under the umockdev preload:
//   LD_PRELOAD=libumockdev-preload.so.0 build/bench/bench_packet_session
//   BM_BareRoundTrip, BM_SettingTransaction, BM_CommandTransaction: items_per_second
//   BM_VersionNegotiation: time per version exchange on an open session
//   BM_Attach: time per attach through the device manager (open, parse, negotiation
//   and metadata), manual time, in milliseconds
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "DeviceManager/IDeviceManager.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"
#include "hid2/BaseHostCommand2.h"
#include "packet/QVDeviceSettings.h"
#include "packet/QVEncoder.h"

namespace {

using Clock = std::chrono::steady_clock;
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
    // They live to the end: library threads may still read them.
    static Rig* full = new Rig(emu::SimHid2Spec());
    static Rig* small = new Rig(shortMetadata());
    return kind == 0 ? *full : *small;
}

void BM_BareRoundTrip(benchmark::State& state)
{
    if (!emu::Testbed::preloaded()) {
        state.SkipWithError("run under the umockdev preload");
        return;
    }
    Rig& r = rig();
    const int fd = ::open(r.sim.device().devnode().c_str(), O_RDWR);
    if (fd < 0) {
        state.SkipWithError("cannot open the node");
        return;
    }
    emu::SimPacket request{emu::simmsg::kPacketRouted, emu::simmsg::kSettingRequest, emu::kSimRoot,
                           {emu::SimElement::u16(kSetting)}};
    const auto reports = r.sim.fragments(emu::encodePacket(request));
    std::vector<uint8_t> answer(64);
    size_t done = 0;
    for (auto _ : state) {
        if (::write(fd, reports[0].data(), reports[0].size()) != static_cast<ssize_t>(reports[0].size())) {
            state.SkipWithError("write failed");
            break;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) != 1 || ::read(fd, answer.data(), answer.size()) <= 0) {
            state.SkipWithError("no answer");
            break;
        }
        if (++done % 1000 == 0)
            r.sim.clearRequests();
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareRoundTrip)->UseRealTime();

void BM_SettingTransaction(benchmark::State& state)
{
    QVDeviceSettings* session = emu::Testbed::preloaded() ? rig().attach() : nullptr;
    if (session == nullptr) {
        state.SkipWithError("no attached session");
        return;
    }
    size_t done = 0;
    for (auto _ : state) {
        QVPacket request = settingRequest();
        if (session->Response(request) != DM_RESULT_SUCCESS) {
            state.SkipWithError("transaction failed");
            break;
        }
        if (++done % 1000 == 0)
            rig().sim.clearRequests();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettingTransaction)->UseRealTime();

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
    size_t done = 0;
    for (auto _ : state) {
        if (session->Request(request) != DM_RESULT_SUCCESS) {
            state.SkipWithError("transaction failed");
            break;
        }
        if (++done % 1000 == 0)
            rig().sim.clearRequests();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommandTransaction)->UseRealTime();

// The set-up's exchange on an open session: the version offer, the answer and the
// metadata that follows it. The session is open already, so a call returns with the
// answer; the metadata still crosses the node before the next answer, so the time per
// call in a loop is that of the whole exchange. Argument: the metadata kind of Rig.
void BM_VersionNegotiation(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    QVDeviceSettings* session = emu::Testbed::preloaded() ? rig(kind).attach() : nullptr;
    if (session == nullptr) {
        state.SkipWithError("no attached session");
        return;
    }
    for (auto _ : state) {
        int32_t version = -1;
        if (session->QVHostVersionNegotiation(&version, boost::shared_ptr<QVAddress>()) != DM_RESULT_SUCCESS ||
            version != 2) {
            state.SkipWithError("negotiation failed");
            break;
        }
    }
    rig(kind).sim.clearRequests();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VersionNegotiation)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A fresh headset each round; only the manager's open and attach is timed. Argument:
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
    for (auto _ : state) {
        auto sim = std::make_unique<emu::SimHid2>(spec);
        const std::wstring path = wide(sim->device().hidrawSyspath());
        IDevice* device = nullptr;
        const auto start = Clock::now();
        const DMResult result = manager->getDevice(path.c_str(), &device);
        const auto elapsed = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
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
    }
    manager->Release();
}
BENCHMARK(BM_Attach)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
