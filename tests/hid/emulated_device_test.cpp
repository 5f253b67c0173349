// The emulated device seen through plain libudev and hidraw calls, without the
// library: the fixture must behave like a hidraw node before any library test can
// trust it.
#include <fcntl.h>
#include <libudev.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "emu/EmulatedDevice.h"
#include "emu/Testbed.h"

namespace {

using namespace std::chrono_literals;

const std::vector<uint8_t> kDescriptor = {
    0x06, 0x00, 0xff, 0x09, 0x01, 0xa1, 0x01, 0x15, 0x00, 0x26, 0xff, 0x00,
    0x75, 0x08, 0x95, 0x08, 0x09, 0x01, 0x81, 0x02, 0x95, 0x08, 0x09, 0x01,
    0x91, 0x02, 0xc0};

std::string usbAttribute(const std::string& rawSyspath, const char* name)
{
    udev* context = udev_new();
    udev_device* raw = udev_device_new_from_syspath(context, rawSyspath.c_str());
    std::string value = "(none)";
    if (raw) {
        udev_device* usb = udev_device_get_parent_with_subsystem_devtype(raw, "usb", "usb_device");
        const char* text = usb ? udev_device_get_sysattr_value(usb, name) : nullptr;
        if (text)
            value = text;
        udev_device_unref(raw);
    }
    udev_unref(context);
    return value;
}

TEST(EmulatedDevice, NodeAnswersLikeHidraw)
{
    ASSERT_TRUE(emu::Testbed::preloaded());
    emu::DeviceSpec spec;
    spec.productId = 0xe941;
    spec.release = 0x0105;
    spec.descriptor = kDescriptor;
    emu::EmulatedDevice device(spec);

    EXPECT_EQ(usbAttribute(device.hidrawSyspath(), "idVendor"), "0d7a");
    EXPECT_EQ(usbAttribute(device.hidrawSyspath(), "idProduct"), "e941");
    EXPECT_EQ(usbAttribute(device.hidrawSyspath(), "bcdDevice"), "0105");
    EXPECT_EQ(usbAttribute(device.hidrawSyspath(), "serial"), "SN0001");

    int fd = open(device.devnode().c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    int size = 0;
    ASSERT_EQ(ioctl(fd, HIDIOCGRDESCSIZE, &size), 0);
    EXPECT_EQ(size, static_cast<int>(kDescriptor.size()));

    uint8_t feature[5] = {0x05, 1, 2, 3, 4};
    EXPECT_EQ(ioctl(fd, HIDIOCSFEATURE(sizeof feature), feature), 5);
    EXPECT_EQ(device.featureReport(5), (std::vector<uint8_t>{5, 1, 2, 3, 4}));
    uint8_t back[8] = {0x05};
    EXPECT_EQ(ioctl(fd, HIDIOCGFEATURE(sizeof back), back), 5);
    EXPECT_EQ(back[4], 4);
    back[0] = 0x42;
    EXPECT_EQ(ioctl(fd, HIDIOCGFEATURE(sizeof back), back), -1);
    EXPECT_EQ(errno, EPIPE);

    // report number 0 does not go on the wire; any other does
    const uint8_t out[3] = {0x00, 0xc0, 0xff};
    EXPECT_EQ(write(fd, out, sizeof out), 3);
    const uint8_t numbered[3] = {0x02, 0xc0, 0xff};
    EXPECT_EQ(write(fd, numbered, sizeof numbered), 3);
    ASSERT_TRUE(device.waitForOutputReports(2, 2s));
    EXPECT_EQ(device.outputReports(),
              (std::vector<std::vector<uint8_t>>{{0xc0, 0xff}, {0x02, 0xc0, 0xff}}));

    // reports keep their boundaries; the queue holds 64 like hidraw's
    ASSERT_TRUE(device.pushInput({0xa1, 1, 1}));
    ASSERT_TRUE(device.pushInput({0xa2, 2}));
    uint8_t in[64];
    EXPECT_EQ(read(fd, in, sizeof in), 3);
    EXPECT_EQ(read(fd, in, sizeof in), 2);
    EXPECT_EQ(in[0], 0xa2);
    int queued = 0;
    while (queued < 100 && device.pushInput({1, 2, 3}))
        ++queued;
    EXPECT_EQ(queued, 64);
    while (read(fd, in, sizeof in) > 0) {
    }

    device.unplug();
    EXPECT_EQ(ioctl(fd, HIDIOCGRDESCSIZE, &size), -1);
    EXPECT_EQ(errno, ENODEV);
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 2000), 1);
    EXPECT_EQ(read(fd, in, sizeof in), -1);
    EXPECT_EQ(errno, EIO);
    close(fd);
    EXPECT_LT(open(device.devnode().c_str(), O_RDWR), 0);

    const std::string oldNode = device.devnode();
    device.replug();
    EXPECT_NE(device.devnode(), oldNode);
    fd = open(device.devnode().c_str(), O_RDWR);
    EXPECT_GE(fd, 0);
    close(fd);
}

} // namespace
