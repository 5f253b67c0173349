// Feeds arbitrary pipe reports to the display decoder, as a device could send them:
// the first byte picks the device's report length, the rest is cut into reports of
// that length, with now and then one of another length. Any crash or sanitizer report
// is a fault; so is a record with more calls than it holds or an unterminated text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "HID1.0/HidPipeDataDecode.h"

namespace {

class Checker final : public IMOCEventsExtCallback {
public:
    void onMOCDisplayEvent(const MOCDisplayEventArgs& args) override
    {
        if (args.count > MOCDisplayEventArgs::MAX_CALLS)
            std::abort();
        for (uint32_t i = 0; i < args.count; ++i) {
            const DisplayDeviceCallData& call = args.calls[i];
            if (wcsnlen(call.firstText, DisplayDeviceCallData::TEXT_SIZE) == DisplayDeviceCallData::TEXT_SIZE ||
                wcsnlen(call.secondText, DisplayDeviceCallData::TEXT_SIZE) == DisplayDeviceCallData::TEXT_SIZE)
                std::abort();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int length = 8 + data[0] % 120;
    KRVDeviceManager::HidPipeDataDecode decoder(nullptr, length, 3);
    Checker checker;
    decoder.regCbMOCEventsExt(&checker);
    size_t at = 1;
    while (at < size) {
        // A report byte of 0xEE shortens the report to the bytes up to it.
        size_t take = std::min(size - at, size_t(length));
        for (size_t i = 0; i < take; ++i) {
            if (data[at + i] == 0xEE && i > 0) {
                take = i;
                break;
            }
        }
        // Copied, so that a read past the report is a read past an allocation.
        const std::vector<uint8_t> report(data + at, data + at + take);
        decoder.setHidPipeInputReport(report.data(), int32_t(report.size()));
        at += take;
    }
    decoder.unregCbMOCEventsExt(&checker);
    return 0;
}
