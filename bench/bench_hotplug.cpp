// Hot-plug announcement latency: from plugging an emulated headset in to the manager's
// onDeviceAdded for its hidraw node, beside a bare libudev monitor of hidraw nodes that
// sees the very same uevent in the same run (the floor any monitor can reach here).
// Runs on the umockdev testbed, so it needs the preload:
//   LD_PRELOAD=libumockdev-preload.so.0 build/bench/bench_hotplug
//   BM_PlugToAnnouncement/<devices plugged at once>: iteration time = plug -> last
//   onDeviceAdded; counters p50_us/p90_us beside bare_p50_us/bare_p90_us (plug -> the
//   bare monitor saw the last node) and their ratio.
//   BM_AddPathSteps: the steps of the add path one by one on a plugged node of another
//   maker (which the manager passes by, so each step runs in full), each on a freshly
//   made udev device as an arrival meets it: step_<name>_us, the median of each, beside
//   bare_<name>_us (the same work in plain libudev and hidraw calls) and ratio_<name>.
#include <fcntl.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <libudev.h>

#include "BenchStats.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/IDeviceManager.h"
#include "emu/EmulatedDevice.h"
#include "emu/HeadsetDescriptors.h"
#include "emu/Testbed.h"
#include "hid/hidal.h"

namespace {

using bench::Clock;
using namespace std::chrono_literals;

std::wstring wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// When each hidraw node was first seen added, by path.
class Arrivals {
public:
    void seen(const std::wstring& path)
    {
        const Clock::time_point now = Clock::now();
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_times.emplace(path, now);
        }
        m_changed.notify_all();
    }
    // The latest arrival among `paths`; false when one did not come in time.
    bool waitAll(const std::vector<std::wstring>& paths, Clock::time_point& last)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        const bool all = m_changed.wait_for(guard, 10s, [&] {
            return std::all_of(paths.begin(), paths.end(), [&](const std::wstring& p) { return m_times.count(p) != 0; });
        });
        if (!all)
            return false;
        last = Clock::time_point::min();
        for (const std::wstring& path : paths)
            last = std::max(last, m_times[path]);
        return true;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_times.clear();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<std::wstring, Clock::time_point> m_times;
};

// The baseline: libudev's monitor on its own thread, filtered to hidraw in the kernel,
// woken by nothing but its socket (and an eventfd to end it).
class BareMonitor {
public:
    explicit BareMonitor(Arrivals& arrivals) : m_arrivals(arrivals)
    {
        m_udev = udev_new();
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr);
        udev_monitor_enable_receiving(m_monitor);
        m_wake = eventfd(0, EFD_CLOEXEC);
        m_thread = std::thread([this] { run(); });
    }
    ~BareMonitor()
    {
        const uint64_t one = 1;
        if (write(m_wake, &one, sizeof one) < 0) {
        }
        m_thread.join();
        close(m_wake);
        udev_monitor_unref(m_monitor);
        udev_unref(m_udev);
    }

private:
    void run()
    {
        pollfd entries[2] = {{udev_monitor_get_fd(m_monitor), POLLIN, 0}, {m_wake, POLLIN, 0}};
        while (poll(entries, 2, -1) >= 0 && !entries[1].revents) {
            udev_device* device = udev_monitor_receive_device(m_monitor);
            if (!device)
                continue;
            const char* action = udev_device_get_action(device);
            if (action && std::string(action) == "add")
                m_arrivals.seen(wide(udev_device_get_syspath(device)));
            udev_device_unref(device);
        }
    }

    Arrivals& m_arrivals;
    udev* m_udev;
    udev_monitor* m_monitor;
    int m_wake;
    std::thread m_thread;
};

class Announcements final : public IDeviceManagerCallback {
public:
    void onDeviceAdded(IDevice* device, const wchar_t* path) override
    {
        arrivals.seen(path);
        if (device)
            device->Release();
    }
    void onDeviceRemoved(const wchar_t*) override {}
    void onSystemSuspending() override {}
    void onSystemResuming() override {}
    Arrivals arrivals;
};

emu::DeviceSpec headset(uint16_t productId)
{
    emu::DeviceSpec spec;
    spec.productId = productId;
    spec.descriptor = emu::hid1HeadsetDescriptor();
    return spec;
}

void BM_PlugToAnnouncement(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    IDeviceManager* manager = nullptr;
    if (getDeviceManagerInstance(&manager) != DM_RESULT_SUCCESS) {
        state.SkipWithError("no device manager");
        return;
    }
    Announcements announced;
    manager->registerCallback(&announced);
    Arrivals bare;
    BareMonitor monitor(bare);

    bench::Samples announce, bareSeen;
    for (auto _ : state) {
        announced.arrivals.clear();
        bare.clear();
        std::vector<std::unique_ptr<emu::EmulatedDevice>> devices;
        std::vector<std::wstring> paths;
        const Clock::time_point plugged = Clock::now();
        for (int i = 0; i < count; ++i) {
            devices.push_back(std::make_unique<emu::EmulatedDevice>(headset(static_cast<uint16_t>(0x0111 + i))));
            paths.push_back(wide(devices.back()->hidrawSyspath()));
        }
        Clock::time_point announcedAt, bareAt;
        if (!announced.arrivals.waitAll(paths, announcedAt) || !bare.waitAll(paths, bareAt)) {
            state.SkipWithError("a plug was not announced within 10 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(announcedAt - plugged).count());
        announce.add(announcedAt - plugged);
        bareSeen.add(bareAt - plugged);
        // Unplugged outside the measured span; the removals settle before the next plug.
        state.PauseTiming();
        devices.clear();
        std::this_thread::sleep_for(20ms);
        state.ResumeTiming();
    }
    manager->unregisterCallback(&announced);
    manager->Release();
    bench::report(state, announce, bareSeen);
}

BENCHMARK(BM_PlugToAnnouncement)->Arg(1)->Arg(3)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// The add path's steps, each timed on its own beside the bare libudev and hidraw calls
// that do the same work. The node belongs to another maker, so the manager keeps
// nothing of it open and every open here is a first open. Each step meets the node as
// an arrival does: a freshly made udev device, whose USB parent udev has not read yet.
struct AddPathStep {
    const char* name;
    std::function<void()> library;
    std::function<void()> bare;
    // Untimed, around each pair of samples (when set): what the step takes over from the
    // steps before it on the arrival path.
    std::function<void()> prepare;
    std::function<void()> finish;
};

// The USB parent's attribute of a udev device, the way the bare baselines read it.
const char* bareUsbAttribute(udev_device* device, const char* name)
{
    udev_device* usb = device ? udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device") : nullptr;
    return usb ? udev_device_get_sysattr_value(usb, name) : nullptr;
}

// A udev device at a path, in a context of its own (as each of the library's lookups is).
struct BareDevice {
    explicit BareDevice(const std::string& syspath) : context(udev_new())
    {
        device = context ? udev_device_new_from_syspath(context, syspath.c_str()) : nullptr;
    }
    ~BareDevice()
    {
        if (device)
            udev_device_unref(device);
        if (context)
            udev_unref(context);
    }
    BareDevice(const BareDevice&) = delete;
    BareDevice& operator=(const BareDevice&) = delete;
    udev* context;
    udev_device* device;
};

void BM_AddPathSteps(benchmark::State& state)
{
    emu::DeviceSpec spec = headset(0x0111);
    spec.vendorId = 0x1234;
    emu::EmulatedDevice device(spec);
    const std::wstring path = wide(device.hidrawSyspath());
    const std::string narrow = device.hidrawSyspath();
    static const char* const kTexts[] = {"idVendor", "idProduct", "bcdDevice", "product", "manufacturer", "serial"};

    // The attribute read of an arrival comes right after its open: on a device whose
    // parent nothing has read yet. Held from one sample to the next, the parent would
    // be read once and every later sample would time a cached copy.
    KRVHID::HIDAL_Device* opened = nullptr;
    std::unique_ptr<BareDevice> fresh;

    std::vector<AddPathStep> steps;
    steps.push_back({"vendor_check", [&] { benchmark::DoNotOptimize(KRVHID::hidal_is_vendor_device(path.c_str())); },
                     [&] {
                         BareDevice at(narrow);
                         benchmark::DoNotOptimize(bareUsbAttribute(at.device, "idVendor"));
                     }, {}, {}});
    steps.push_back({"key_lookup", [&] { benchmark::DoNotOptimize(KRVDeviceManager::DeviceManager::nodeSyspath(path.c_str())); },
                     [&] {
                         BareDevice at(narrow);
                         benchmark::DoNotOptimize(at.device ? udev_device_get_syspath(at.device) : nullptr);
                     }, {}, {}});
    steps.push_back({"open_parse_close",
                     [&] {
                         if (KRVHID::HIDAL_Device* node = KRVHID::hidal_open(path.c_str()))
                             KRVHID::hidal_close(node);
                     },
                     [&] {
                         BareDevice at(narrow);
                         const char* devnode = at.device ? udev_device_get_devnode(at.device) : nullptr;
                         const int fd = devnode ? open(devnode, O_RDWR | O_CLOEXEC) : -1;
                         if (fd < 0)
                             return;
                         hidraw_report_descriptor descriptor{};
                         int size = 0;
                         if (ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
                             descriptor.size = static_cast<__u32>(size);
                             benchmark::DoNotOptimize(ioctl(fd, HIDIOCGRDESC, &descriptor));
                         }
                         close(fd);
                     }, {}, {}});
    steps.push_back({"attributes_and_texts",
                     [&] {
                         KRVHID::HID_Info info{};
                         KRVHID::Product_Info texts;
                         if (opened) {
                             KRVHID::hidal_get_attributes(opened, &info);
                             KRVHID::hidal_get_product_info(opened, &texts);
                         }
                     },
                     [&] {
                         for (const char* name : kTexts)
                             benchmark::DoNotOptimize(bareUsbAttribute(fresh->device, name));
                     },
                     [&] {
                         opened = KRVHID::hidal_open(path.c_str());
                         fresh = std::make_unique<BareDevice>(narrow);
                     },
                     [&] {
                         if (opened)
                             KRVHID::hidal_close(opened);
                         opened = nullptr;
                         fresh.reset();
                     }});
    steps.push_back({"sibling_enumeration",
                     [&] {
                         for (const std::wstring& node : KRVHID::hidal_get_hidraw_paths())
                             benchmark::DoNotOptimize(KRVHID::hidal_get_vid_pid(node));
                     },
                     [&] {
                         udev* context = udev_new();
                         udev_enumerate* enumerate = context ? udev_enumerate_new(context) : nullptr;
                         if (enumerate && udev_enumerate_add_match_subsystem(enumerate, "hidraw") >= 0 &&
                             udev_enumerate_scan_devices(enumerate) >= 0) {
                             udev_list_entry* entry = nullptr;
                             udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
                             {
                                 udev_device* node = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
                                 benchmark::DoNotOptimize(bareUsbAttribute(node, "idVendor"));
                                 benchmark::DoNotOptimize(bareUsbAttribute(node, "idProduct"));
                                 if (node)
                                     udev_device_unref(node);
                             }
                         }
                         if (enumerate)
                             udev_enumerate_unref(enumerate);
                         if (context)
                             udev_unref(context);
                     }, {}, {}});

    std::vector<bench::Samples> librarySamples(steps.size()), bareSamples(steps.size());
    bool bareFirst = false;
    for (auto _ : state) {
        // Which of the two goes first alternates, so that neither always meets the
        // other's leftovers (the emulator's queues, the kernel's dentry cache).
        bareFirst = !bareFirst;
        for (size_t i = 0; i < steps.size(); ++i) {
            if (steps[i].prepare)
                steps[i].prepare();
            for (int turn = 0; turn < 2; ++turn) {
                const bool bare = (turn == 0) == bareFirst;
                const Clock::time_point start = Clock::now();
                (bare ? steps[i].bare : steps[i].library)();
                (bare ? bareSamples : librarySamples)[i].add(Clock::now() - start);
            }
            if (steps[i].finish)
                steps[i].finish();
        }
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        const double library = librarySamples[i].quantile(0.5), bare = bareSamples[i].quantile(0.5);
        state.counters[std::string("step_") + steps[i].name + "_us"] = library;
        state.counters[std::string("bare_") + steps[i].name + "_us"] = bare;
        state.counters[std::string("ratio_") + steps[i].name] = bare > 0 ? library / bare : 0;
    }
}
BENCHMARK(BM_AddPathSteps)->Iterations(50)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!emu::Testbed::preloaded()) {
        std::fprintf(stderr, "run under the umockdev preload: LD_PRELOAD=libumockdev-preload.so.0 %s\n", argv[0]);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
