// Report-descriptor parse of a device's open: the whole model and its capability
// records, beside a bare walk of the same descriptor's items (prefix, size and data of
// each, nothing kept): the floor of reading the bytes at all.
//   BM_DescriptorParse/<descriptor>: 0 the HID-1.0 headset, 1 the HID-2.0 headset;
//   per-sample time of 64 parses, p50/p90 beside the bare walk's, counter bytes
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchStats.h"
#include "emu/HeadsetDescriptors.h"
#include "hid/hid_parser.h"

namespace {

// What every parser must do: split the descriptor into items and read their data.
uint32_t bareWalk(const std::vector<uint8_t>& descriptor)
{
    uint32_t sum = 0;
    for (size_t at = 0; at < descriptor.size();) {
        const uint8_t prefix = descriptor[at];
        const uint8_t size = (prefix & 3) == 3 ? 4 : prefix & 3;
        uint32_t value = 0;
        for (uint8_t i = 0; i < size && at + 1 + i < descriptor.size(); ++i)
            value |= uint32_t(descriptor[at + 1 + i]) << (8 * i);
        sum += value + (prefix >> 2);
        at += 1u + size;
    }
    return sum;
}

bool parseWithCaps(const std::vector<uint8_t>& descriptor, uint16_t page)
{
    hid_parser parser;
    if (!parser.parse(descriptor.data(), uint32_t(descriptor.size()), page))
        return false;
    HidCaps caps;
    std::vector<HidButtonCaps> buttons;
    std::vector<HidValueCaps> values;
    parser.getCaps(&caps);
    parser.getButtonCaps(REPORT_TYPE_INPUT, buttons);
    parser.getValueCaps(REPORT_TYPE_FEATURE, values);
    benchmark::DoNotOptimize(caps);
    return true;
}

void BM_DescriptorParse(benchmark::State& state)
{
    const bool hid2 = state.range(0) == 1;
    const std::vector<uint8_t> descriptor = hid2 ? emu::hid2HeadsetDescriptor() : emu::hid1HeadsetDescriptor();
    const uint16_t page = hid2 ? 0xFFA2 : 0xFFA0;
    constexpr int kPerSample = 64;
    bench::Samples library, bare;
    for (auto _ : state) {
        auto start = bench::Clock::now();
        for (int i = 0; i < kPerSample; ++i)
            if (!parseWithCaps(descriptor, page))
                state.SkipWithError("the descriptor did not parse");
        library.add(bench::Clock::now() - start);
        start = bench::Clock::now();
        for (int i = 0; i < kPerSample; ++i) {
            uint32_t sum = bareWalk(descriptor);
            benchmark::DoNotOptimize(sum);
        }
        bare.add(bench::Clock::now() - start);
    }
    bench::report(state, library, bare, "us_64");
    state.counters["bytes"] = double(descriptor.size());
}
BENCHMARK(BM_DescriptorParse)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
