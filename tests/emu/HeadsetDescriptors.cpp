// Fixture descriptors of the emulated headsets; see the header for their layouts.
// Changing a layout changes what every test built on it expects.
#include "emu/HeadsetDescriptors.h"

#include "emu/DescriptorBuilder.h"

namespace emu {

namespace {
constexpr uint8_t kInput = 8;
constexpr uint8_t kOutput = 9;
constexpr uint8_t kFeature = 11;
}

std::vector<uint8_t> hid1HeadsetDescriptor()
{
    DescriptorBuilder b;
    b.usagePage(0xFFA0).usage(0x01).collection(kApplication);
    b.reportId(1).buttons(kInput, {0x20, 0x21, 0x24, 0x2F}).value(kInput, 0xB0, 8);
    b.reportId(2).buttons(kOutput, {0x8D, 0x9E, 0x17, 0x18, 0x09});
    b.reportId(3).byteArray(kInput, 0x30, 63).byteArray(kOutput, 0x30, 63);
    b.reportId(4).buttons(kFeature, {0x81, 0x82}).value(kFeature, 0x9C, 8).value(kFeature, 0xB5, 16);
    b.endCollection();
    return b.build();
}

std::vector<uint8_t> hid2HeadsetDescriptor()
{
    DescriptorBuilder b;
    b.usagePage(0xFFA2).usage(0x01).collection(kApplication);
    b.reportId(1).buttons(kInput, {0x8F, 0x98});
    b.reportId(kHid2PacketReportId).byteArray(kInput, 0xBE, 63).byteArray(kOutput, 0xBE, 63);
    b.reportId(2).value(kFeature, 0x90, 8).value(kFeature, 0x91, 16);
    b.endCollection();
    return b.build();
}

std::vector<uint8_t> dualPageDescriptor()
{
    DescriptorBuilder b;
    b.usagePage(0xFFA0).usage(0x01).collection(kApplication);
    b.reportId(1).buttons(kInput, {0x20, 0x2F});
    b.reportId(2).buttons(kOutput, {0x8D, 0x17});
    b.endCollection();
    b.usagePage(0xFFA2).usage(0x01).collection(kApplication);
    b.reportId(kHid2PacketReportId).byteArray(kInput, 0xBE, 63).byteArray(kOutput, 0xBE, 63);
    b.reportId(8).buttons(kInput, {0x8F});
    b.endCollection();
    return b.build();
}

std::vector<uint8_t> noReportIdDescriptor()
{
    DescriptorBuilder b;
    b.usagePage(0xFFA0).usage(0x01).collection(kApplication);
    b.buttons(kInput, {0x20, 0x21, 0x2F});
    b.buttons(kOutput, {0x8D, 0x17}).value(kOutput, 0x9C, 8);
    b.value(kFeature, 0xB5, 8);
    b.endCollection();
    return b.build();
}

} // namespace emu
