// The HID layer against emulated devices, through its real libudev and hidraw code:
// enumeration and identity, the open table, descriptor and report transfers.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "hid/hidal.h"
#include "hid_test_support.h"

namespace {

using namespace hidtest;
using Report = emu::EmulatedDevice::Report;

bool contains(const std::vector<std::wstring>& paths, const std::string& path)
{
    return std::find(paths.begin(), paths.end(), wide(path)) != paths.end();
}

size_t openDeviceCount()
{
    std::lock_guard<std::mutex> guard(KRVHID::LinuxHidal::openDevicesMutex);
    return KRVHID::LinuxHidal::openDevices.size();
}

TEST(HidalEnumeration, FindsTheMakersDevicesWithTheirIdentity)
{
    emu::DeviceSpec headset = headsetSpec();
    headset.productId = 0xe941;
    headset.release = 0x0105;
    headset.manufacturer = "Korvane";
    headset.product = "Headset Pro";
    headset.serial = "A1B2";
    emu::EmulatedDevice ours(headset);
    emu::DeviceSpec foreignSpec = headsetSpec();
    foreignSpec.vendorId = 0x1234;
    emu::EmulatedDevice foreign(foreignSpec);
    emu::DeviceSpec upperSpec = headsetSpec();
    upperSpec.vendorIdText = "0D7A";   // the test is exact: upper case is another vendor
    emu::EmulatedDevice upper(upperSpec);

    const std::vector<std::wstring> hidraw = KRVHID::hidal_get_hidraw_paths();
    EXPECT_TRUE(contains(hidraw, ours.hidrawSyspath()));
    EXPECT_TRUE(contains(hidraw, foreign.hidrawSyspath()));
    EXPECT_TRUE(KRVHID::hidal_is_vendor_device(wide(ours.hidrawSyspath()).c_str()));
    EXPECT_FALSE(KRVHID::hidal_is_vendor_device(wide(foreign.hidrawSyspath()).c_str()));
    EXPECT_FALSE(KRVHID::hidal_is_vendor_device(wide(upper.hidrawSyspath()).c_str()));
    EXPECT_FALSE(KRVHID::hidal_is_vendor_device(L"/sys/devices/none"));
    EXPECT_FALSE(KRVHID::hidal_is_vendor_device(nullptr));

    // USB devices only, never their interfaces
    const std::vector<std::wstring> usb = KRVHID::hidal_get_usb_paths();
    EXPECT_TRUE(contains(usb, ours.usbSyspath()));
    EXPECT_FALSE(contains(usb, ours.interfaceSyspath()));

    const KRVHID::VendorProductId ids = KRVHID::hidal_get_vid_pid(wide(ours.hidrawSyspath()));
    EXPECT_EQ(ids.vendorId, 0x0d7a);
    EXPECT_EQ(ids.productId, 0xe941);
    EXPECT_EQ(KRVHID::hidal_get_vid_pid(L"/sys/devices/none").vendorId, 0);

    KRVHID::HIDAL_Device* device = KRVHID::hidal_open(wide(ours.hidrawSyspath()).c_str());
    ASSERT_NE(device, nullptr);
    KRVHID::HID_Info info{};
    EXPECT_EQ(KRVHID::hidal_get_attributes(device, &info), KRVHID::HIDAL_SUCCESS);
    EXPECT_EQ(info.vendorId, 0x0d7a);
    EXPECT_EQ(info.productId, 0xe941);
    EXPECT_EQ(info.version, 0x0105);
    KRVHID::Product_Info product;
    EXPECT_EQ(KRVHID::hidal_get_product_info(device, &product), 0);
    EXPECT_EQ(product.product, L"Headset Pro");
    EXPECT_EQ(product.manufacturer, L"Korvane");
    EXPECT_EQ(product.serial, L"A1B2");
    EXPECT_EQ(KRVHID::hidal_get_device_path(device), wide(ours.hidrawSyspath()));
    EXPECT_EQ(device->devnode, ours.devnode());
    KRVHID::hidal_close(device);
}

TEST(HidalEnumeration, MissingReleaseLeavesTheRecordUntouched)
{
    emu::DeviceSpec spec = headsetSpec();
    spec.hasRelease = false;
    OpenDevice open(spec);
    ASSERT_NE(open.device, nullptr);
    KRVHID::HID_Info info{1, 2, 3};
    EXPECT_EQ(KRVHID::hidal_get_attributes(open.device, &info), KRVHID::HIDAL_ATTRIBUTE_MISSING);
    EXPECT_EQ(info.vendorId, 1);
    EXPECT_EQ(info.productId, 2);
    EXPECT_EQ(info.version, 3);
}

TEST(HidalInit, KernelReleaseDecidesTheFirstByteTrim)
{
    struct Case {
        const char* release;
        uint32_t version;
    };
    const Case cases[] = {
        {"2.6.33", 0x20621}, {"2.6.34-rc1", 0x20622}, {"3.0", 0x30000}, {"6.1.0-13-amd64", 0x60100}, {"linux", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KRVHID::hidal_parse_kernel_release(c.release), c.version) << c.release;
    EXPECT_EQ(KRVHID::hidal_init(), 0);
    const uint32_t running = KRVHID::hidal_get_kernel_version();
    EXPECT_EQ(KRVHID::trimFirstByte, running != 0 && running <= 0x20621);
}

TEST(HidalOpen, SharesOneDevicePerPathByReferenceCount)
{
    emu::EmulatedDevice emulated(headsetSpec());
    const std::wstring path = wide(emulated.hidrawSyspath());
    KRVHID::HIDAL_Device* first = KRVHID::hidal_open(path.c_str());
    ASSERT_NE(first, nullptr);
    KRVHID::HIDAL_Device* second = KRVHID::hidal_open(path.c_str());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->refCount, 2);
    KRVHID::hidal_close(second);
    EXPECT_EQ(openDeviceCount(), 1u);
    EXPECT_EQ(first->refCount, 1);
    // a parser handle kept beyond the last close (as usage objects keep it) holds no device
    KRVHID::HIDAL_ParserPtr parser = KRVHID::hidal_get_parser(first);
    ASSERT_EQ(KRVHID::hidal_get_device(parser), first);
    KRVHID::hidal_close(first);
    EXPECT_EQ(openDeviceCount(), 0u);
    EXPECT_EQ(KRVHID::hidal_get_device(parser), nullptr);
    EXPECT_EQ(KRVHID::hidal_open(nullptr), nullptr);
    EXPECT_EQ(KRVHID::hidal_open(L"/sys/devices/none"), nullptr);
}

TEST(HidalOpen, ConcurrentOpensOfOnePathShareTheTableDevice)
{
    emu::EmulatedDevice emulated(headsetSpec());
    const std::wstring path = wide(emulated.hidrawSyspath());
    constexpr int kThreads = 8;
    KRVHID::HIDAL_Device* opened[kThreads] = {};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            while (!go.load()) {
            }
            opened[i] = KRVHID::hidal_open(path.c_str());
        });
    go.store(true);
    for (auto& thread : threads)
        thread.join();
    // Under a sanitizer the emulated /sys now and then refuses one of several
    // simultaneous lookups; every open that succeeded must share one counted device.
    KRVHID::HIDAL_Device* shared = nullptr;
    int succeeded = 0;
    for (KRVHID::HIDAL_Device* device : opened) {
        if (!device)
            continue;
        if (!shared)
            shared = device;
        EXPECT_EQ(device, shared);
        ++succeeded;
    }
    ASSERT_NE(shared, nullptr);
    EXPECT_GT(succeeded, 1);
    EXPECT_EQ(shared->refCount, succeeded);
    for (KRVHID::HIDAL_Device* device : opened)
        if (device)
            KRVHID::hidal_close(device);
    EXPECT_EQ(openDeviceCount(), 0u);
}

TEST(HidalOpen, RefusesNodesWithoutAUsableDescriptor)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> descriptor;
        std::optional<int> reportedSize;
    };
    const Case cases[] = {
        {"empty descriptor", {}, std::nullopt},
        {"does not parse", {0x06, 0xA0}, std::nullopt},
        {"size above 4096", emu::hid1HeadsetDescriptor(), 4097},
        {"negative size", emu::hid1HeadsetDescriptor(), -1},
    };
    for (const Case& c : cases) {
        emu::DeviceSpec spec = headsetSpec(c.descriptor);
        spec.reportedDescriptorSize = c.reportedSize;
        OpenDevice open(spec);
        EXPECT_EQ(open.device, nullptr) << c.name;
        EXPECT_EQ(openDeviceCount(), 0u) << c.name;
    }
}

TEST(HidalOpen, ReadsAndParsesTheDescriptor)
{
    OpenDevice open;
    ASSERT_NE(open.device, nullptr);
    int fd = ::open(open.emulated.devnode().c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(KRVHID::hidal_get_report_descriptor(fd), emu::hid1HeadsetDescriptor());
    close(fd);

    KRVHID::HIDAL_ParserPtr parser = KRVHID::hidal_get_parser(open.device);
    ASSERT_TRUE(parser);
    HidCaps caps{};
    ASSERT_EQ(KRVHID::hidal_get_caps(parser, &caps), KRVHID::HIDAL_SUCCESS);
    EXPECT_EQ(caps.usagePage, 0xFFA0);
    EXPECT_EQ(caps.inputReportByteLength, 64);
    EXPECT_EQ(caps.outputReportByteLength, 64);
    EXPECT_EQ(caps.featureReportByteLength, 5);
}

TEST(HidalReports, OutputReportsArriveByteExact)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> descriptor;
        std::vector<uint8_t> written;
        Report received;
    };
    const Case cases[] = {
        // a known ID goes out with the descriptor's length, zero-filled past the caller's bytes
        {"known ID, caller short", emu::hid1HeadsetDescriptor(), {0x02}, {0x02, 0x00}},
        {"known ID, caller long", emu::hid1HeadsetDescriptor(), {0x02, 0x15, 0xEE, 0xEE}, {0x02, 0x15}},
        {"unknown ID, caller length", emu::hid1HeadsetDescriptor(), {0x09, 1, 2}, {0x09, 1, 2}},
        // report number 0: the kernel drops it, the data bytes go out whole
        {"no report IDs", emu::noReportIdDescriptor(), {0x00, 0x02, 0xA5}, {0x02, 0xA5}},
    };
    for (const Case& c : cases) {
        OpenDevice open(headsetSpec(c.descriptor));
        ASSERT_NE(open.device, nullptr) << c.name;
        // exactly the caller's bytes on the heap, so a read past them is caught
        std::unique_ptr<uint8_t[]> data(new uint8_t[c.written.size()]);
        std::copy(c.written.begin(), c.written.end(), data.get());
        EXPECT_EQ(KRVHID::hidal_write_output_report(open.device, data.get(), static_cast<int>(c.written.size())), 0)
            << c.name;
        ASSERT_TRUE(open.emulated.waitForOutputReports(1, 2s)) << c.name;
        EXPECT_EQ(open.emulated.outputReports(), std::vector<Report>{c.received}) << c.name;
    }

    OpenDevice open;
    const uint8_t report[2] = {0x02, 0x01};
    EXPECT_EQ(KRVHID::hidal_set_output_report(open.device, report, 0), 1);
    EXPECT_EQ(KRVHID::hidal_set_output_report(open.device, nullptr, 2), 1);
    open.emulated.unplug();
    EXPECT_EQ(KRVHID::hidal_set_output_report(open.device, report, 2), 1);
    EXPECT_TRUE(open.emulated.outputReports().empty());
}

TEST(HidalReports, FeatureReportsRoundTrip)
{
    OpenDevice open;
    ASSERT_NE(open.device, nullptr);
    // caller gives fewer bytes than report 4 has: the rest goes out as zeros
    const uint8_t set[3] = {0x04, 0x02, 0x42};
    testing::internal::CaptureStdout();
    EXPECT_EQ(KRVHID::hidal_set_feature_report(open.device, set, 3), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("0x42"), std::string::npos) << "feature data must not be dumped: " << printed;
    EXPECT_EQ(open.emulated.featureReport(4), (Report{0x04, 0x02, 0x42, 0x00, 0x00}));

    open.emulated.setFeatureReport({0x04, 0x01, 0x07, 0x34, 0x12});
    // The caller's buffer still holds a secret from an earlier write: it is never printed.
    uint8_t get[5] = {0x04, 0x5A, 0x6B, 0x7C, 0x3D};
    testing::internal::CaptureStdout();
    EXPECT_EQ(KRVHID::hidal_get_feature_report(open.device, get, 5), 0);
    const std::string readPrinted = testing::internal::GetCapturedStdout();
    for (const char* secret : {"5a", "6b", "7c", "3d"})
        EXPECT_EQ(readPrinted.find(secret), std::string::npos) << "buffer dumped: " << readPrinted;
    EXPECT_EQ(Report(get, get + 5), (Report{0x04, 0x01, 0x07, 0x34, 0x12}));

    // no state for the ID: the device stalls the request
    uint8_t unknown[5] = {0x09};
    testing::internal::CaptureStdout();
    EXPECT_EQ(KRVHID::hidal_get_feature_report(open.device, unknown, 5), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Unable to read feature report. -1 errno: 32"),
              std::string::npos);

    const unsigned ioctls = open.emulated.ioctlCount();
    EXPECT_EQ(KRVHID::hidal_set_feature_report(open.device, set, 0), 1);
    EXPECT_EQ(KRVHID::hidal_get_feature_report(open.device, get, 0), 1);
    EXPECT_EQ(open.emulated.ioctlCount(), ioctls);
}

TEST(HidalReports, InputReportReadIsBounded)
{
    OpenDevice open;
    ASSERT_NE(open.device, nullptr);
    ASSERT_TRUE(open.emulated.pushInput({0x01, 0x05, 0x80}));
    uint8_t buffer[3] = {};
    int count = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(KRVHID::hidal_get_input_report(open.device, buffer, 3, count), 0);
    const std::string dump = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Report(buffer, buffer + 3), (Report{0x01, 0x05, 0x80}));
    // Reports read back may carry lock codes: the heading and the length, never the bytes.
    EXPECT_EQ(dump, "\nReading this report buffer from device, hidal_get_input_report\n3 bytes\n");

    // nothing comes: fails after the time-out instead of waiting for ever
    EXPECT_EQ(KRVHID::hidal_set_input_report_timeout(20), KRVHID::kInputReportTimeoutMs);
    testing::internal::CaptureStdout();
    EXPECT_EQ(KRVHID::hidal_get_input_report(open.device, buffer, 3), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Unable to read input report. 0"), std::string::npos);
    EXPECT_EQ(KRVHID::hidal_set_input_report_timeout(-1), 20);   // refused: the time-out stays
    EXPECT_EQ(KRVHID::hidal_set_input_report_timeout(KRVHID::kInputReportTimeoutMs), 20);
}

TEST(HidalReports, ReadTimeoutTrimsOnlyWhatWasRead)
{
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
    const bool saved = KRVHID::trimFirstByte;
    KRVHID::trimFirstByte = true;
    uint8_t buffer[4] = {0xAA, 0xBB, 0xCC, 0xDD};
    EXPECT_EQ(KRVHID::hidal_read_timeout(ends[0], buffer, 4, 0), 0);   // nothing there
    EXPECT_EQ(Report(buffer, buffer + 4), (Report{0xAA, 0xBB, 0xCC, 0xDD}));
    const uint8_t sent[3] = {0x00, 0x11, 0x22};
    ASSERT_EQ(write(ends[1], sent, 3), 3);
    EXPECT_EQ(KRVHID::hidal_read_timeout(ends[0], buffer, 4, 1000), 2);
    EXPECT_EQ(buffer[0], 0x11);
    EXPECT_EQ(buffer[1], 0x22);
    KRVHID::trimFirstByte = saved;
    EXPECT_EQ(KRVHID::hidal_read_timeout(ends[0], buffer, 0, 0), -1);
    close(ends[1]);
    EXPECT_EQ(KRVHID::hidal_read_timeout(ends[0], buffer, 4, 1000), -1);   // hang-up flag
    close(ends[0]);
}

void onTestSignal(int) {}

TEST(HidalReports, ReadTimeoutIsNotStretchedBySignals)
{
    // a handler without SA_RESTART, like the timer service's alarm
    struct sigaction action = {};
    struct sigaction saved = {};
    action.sa_handler = &onTestSignal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &saved), 0);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);

    // signals far more often than the time-out, until the read returns or 5 s passed
    std::atomic<bool> returned{false};
    std::atomic<bool> signalling{true};
    const pthread_t reader = pthread_self();
    std::thread signaller([&] {
        const auto giveUp = std::chrono::steady_clock::now() + 5s;
        while (!returned.load() && std::chrono::steady_clock::now() < giveUp) {
            pthread_kill(reader, SIGUSR1);
            std::this_thread::sleep_for(2ms);
        }
        signalling.store(false);
    });
    uint8_t buffer[4];
    EXPECT_EQ(KRVHID::hidal_read_timeout(ends[0], buffer, 4, 50), 0);
    returned.store(true);
    EXPECT_TRUE(signalling.load()) << "the time-out began afresh with every signal";
    signaller.join();
    close(ends[0]);
    close(ends[1]);
    sigaction(SIGUSR1, &saved, nullptr);
}

TEST(HidalDump, SixteenBytesALineInNarrowText)
{
    std::vector<uint8_t> bytes(17);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 16);
    testing::internal::CaptureStdout();
    KRVHID::hidal_dump_buffer(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\n0x0, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xa0, 0xb0, 0xc0, 0xd0, 0xe0, 0xf0, "
              "\n0x0, \n");
}

} // namespace
