// dmconsole end to end against the simulated HID-2.0 headset: settings travel as
// packets, the console shows what the device answered.
#include <gtest/gtest.h>

#include "ConsoleSession.h"
#include "emu/SimHid2.h"
#include "emu/Testbed.h"

using console_test::Console;

namespace {

constexpr uint16_t kBluetooth = 0x0F24;    // setting and command: one bool
constexpr uint16_t kToneVolume = 0x0F28;   // setting and command: one byte

class ConsoleHid2 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(emu::Testbed::preloaded()) << "run under the umockdev preload"; }
};

TEST_F(ConsoleHid2, SelectionAndUnplug)
{
    emu::SimHid2 sim;
    Console console;
    ASSERT_TRUE(console.process.expect("Device Name: Test HID2 Headset\n"));
    ASSERT_TRUE(console.process.expect("Usage Page: ffa2\n>> "));
    const std::string path = sim.device().hidrawSyspath();
    sim.device().unplug();
    EXPECT_TRUE(console.process.expect("Device removed (path):" + path + "\n>> "));
    console.process.send("quit");
    EXPECT_EQ(console.process.wait(), 0);
}

// A flag setting and an enumerated one, read and changed through the console: the
// device sees one command each, with the value the menu entry stands for.
TEST_F(ConsoleHid2, FlagAndEnumeratedSettingsByPacket)
{
    emu::SimHid2 sim;
    sim.bindSetter(kBluetooth, kBluetooth);
    sim.bindSetter(kToneVolume, kToneVolume);
    sim.setSetting(kToneVolume, {emu::SimElement::u8(1)});
    Console console;
    ASSERT_TRUE(console.process.expect("Usage Page: ffa2\n>> "));
    console.skip();
    EXPECT_EQ(console.run({"bt"}), "Bluetooth: OFF\n");

    EXPECT_EQ(console.run({"bton"}), "Bluetooth: OFF\nSetting Bluetooth changing to: ON\nBluetooth: ON\n");
    const auto commands = sim.requests(emu::SimKind::Command, kBluetooth);
    ASSERT_EQ(commands.size(), 1u);
    const auto value = commands[0].argsAs({emu::SimType::Bool});
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, emu::SimElements{emu::SimElement::boolean(true)});

    EXPECT_EQ(console.run({"stv"}), "System Tone Volume setting is: VOLUME_LEVEL_LOW\n");
    EXPECT_EQ(console.run({"sstv", "3"}),
              "Current System Tone Volume setting is: VOLUME_LEVEL_LOW\n"
              "Select System Tone Volume seting:\n1: VOLUME_LEVEL_OFF\n2: VOLUME_LEVEL_LOW\n3: VOLUME_LEVEL_STANDARD\n"
              "Enter id: New System Tone Volume setting is: VOLUME_LEVEL_STANDARD\n>> ");
    ASSERT_TRUE(sim.setting(kToneVolume).has_value());
    EXPECT_EQ(*sim.setting(kToneVolume), emu::SimElements{emu::SimElement::u8(2)});

    console.process.send("quit");
    EXPECT_EQ(console.process.wait(), 0);
}

} // namespace
