// The daemon against the simulated HID-2.0 headset: the product name and settings
// travel as packets. Runs once the family serves them.
#include <string>

#include "DaemonFixture.h"
#include "emu/SimHid2.h"

namespace daemon_test {
namespace {

constexpr uint16_t kProductName = 0x0A00;   // setting: a string
constexpr uint16_t kBluetooth = 0x0F24;     // setting and command: one bool (id 13)
constexpr uint16_t kToneVolume = 0x0F28;    // setting and command: one byte (id 138)

emu::SimHid2Spec sv5Headset()
{
    emu::SimHid2Spec spec;
    spec.device.productId = 0xB666;
    return spec;
}

TEST_F(DaemonTest, Hid2HeadsetAnswersNameAndSettingsByPacket)
{
    emu::SimHid2 sim(sv5Headset());
    sim.setSetting(kProductName, {emu::SimElement::string("Sim Name")});
    sim.bindSetter(kBluetooth, kBluetooth);
    sim.bindSetter(kToneVolume, kToneVolume);
    sim.setSetting(kBluetooth, {emu::SimElement::boolean(false)});
    sim.setSetting(kToneVolume, {emu::SimElement::u8(1)});
    StopWhenQuiet quiet(sandbox, {&sim.device()});
    startDaemon();
    EXPECT_EQ(managedDevice(), 0xB666);

    std::optional<Bytes> probe = toWorker(message(MSG_GET_SETTING, 13));
    ASSERT_TRUE(probe);
    EXPECT_EQ(*probe, (Bytes{0, 4, 0, 0, 0, 0, 0, 0}));

    ASSERT_TRUE(toWorker(message(MSG_SET_SETTING, 13, int32Payload(1))));
    auto commands = sim.requests(emu::SimKind::Command, kBluetooth);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].args, std::vector<uint8_t>{1});
    EXPECT_EQ(toWorker(message(MSG_GET_SETTING, 13)), (Bytes{0, 4, 0, 0, 1, 0, 0, 0}));

    // The enumerated value passes through as the library's code.
    std::optional<Bytes> tone = toWorker(message(MSG_GET_SETTING, 138));
    ASSERT_TRUE(tone);
    ASSERT_EQ(tone->size(), 8u);
    ASSERT_TRUE(toWorker(message(MSG_SET_SETTING, 138, Bytes(tone->begin() + 4, tone->end()))));
    EXPECT_EQ(toWorker(message(MSG_GET_SETTING, 138)), tone);

    std::optional<Bytes> name = toWorker(message(MSG_GET_NAME, 0));
    ASSERT_TRUE(name);
    Bytes expected(128, 0);
    expected[1] = 124;
    const std::string text = "Sim Name";
    for (size_t i = 0; i < text.size(); ++i)
        expected[4 + 4 * i] = static_cast<uint8_t>(text[i]);
    EXPECT_EQ(*name, expected);
}

} // namespace
} // namespace daemon_test
