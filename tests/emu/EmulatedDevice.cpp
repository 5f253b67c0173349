// The emulated USB HID device: sysfs chain, packet-mode FIFO node and the handler
// that answers the library's ioctls and writes on umockdev's worker thread.
// The handler never blocks on the test and never calls into the library.
#include "emu/EmulatedDevice.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <umockdev.h>

#include "emu/Testbed.h"

namespace emu {

namespace {

constexpr int kHidrawQueue = 64;        // hidraw keeps 64 reports per open file
constexpr size_t kMaxFeatureReport = 4096;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "emu: %s: %s\n", what.c_str(), std::strerror(errno));
    std::abort();
}

std::string hex4(uint16_t value, bool upper = false)
{
    char text[8];
    std::snprintf(text, sizeof text, upper ? "%04X" : "%04x", value);
    return text;
}

std::string takeGString(gchar* text)
{
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

// A NULL-terminated gchar* array built from name/value pairs.
class GStrv {
public:
    GStrv(std::initializer_list<std::pair<std::string, std::string>> pairs)
    {
        for (const auto& pair : pairs)
            add(pair.first, pair.second);
    }
    void add(const std::string& name, const std::string& value)
    {
        m_strings.push_back(name);
        m_strings.push_back(value);
    }
    // The API takes gchar** but only reads the strings.
    gchar** get()
    {
        m_pointers.clear();
        for (const auto& s : m_strings)
            m_pointers.push_back(s.c_str());
        m_pointers.push_back(nullptr);
        return const_cast<gchar**>(m_pointers.data());
    }

private:
    std::vector<std::string> m_strings;
    std::vector<const gchar*> m_pointers;
};

} // namespace

struct EmulatedDevice::State {
    DeviceSpec spec;
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::map<uint8_t, Report> features;
    std::vector<Report> outputs;
    OutputHook outputHook;
    FeatureHook featureHook;
    IoctlHook ioctlHook;
    EmulatedDevice* owner = nullptr;   // null once the device object is gone
    int hooksRunning = 0;
    std::shared_ptr<Node> node;        // the current (or last) node, until the device goes
    std::atomic<unsigned> ioctls{0};
};

// One node of the device: its FIFO, its handler and its sysfs chain. The testbed
// keeps it while it is plugged and lets it go once it is unplugged and no descriptor
// is open on it; the device keeps its current node for its paths. The state outlives
// every node, whose handlers use it.
struct EmulatedDevice::Node final : RetiredNode {
    std::shared_ptr<State> state;
    UMockdevTestbed* testbed = nullptr;
    int index = 0;
    std::string devnode;
    std::string fifo;
    std::string sysUsb, sysInterface, sysHid, sysRaw;
    std::atomic<bool> unplugged{false};

    std::mutex fifoLock;               // guards the descriptor and the handler
    int fifoFd = -1;
    UMockdevIoctlBase* handler = nullptr;
    bool attached = false;

    ~Node() override { release(); }

    std::string fifoPath() const override { return fifo; }

    void detach() override
    {
        std::lock_guard<std::mutex> guard(fifoLock);
        if (attached)
            umockdev_testbed_detach_ioctl(testbed, devnode.c_str(), nullptr);
        attached = false;
    }

    void release() override
    {
        detach();
        std::lock_guard<std::mutex> guard(fifoLock);
        if (handler) {
            // A descriptor that failed to open may still be connected to the handler,
            // which its connection keeps alive: it must not call into a freed node.
            g_signal_handlers_disconnect_by_data(handler, this);
            g_object_unref(handler);
            handler = nullptr;
        }
        // The handlers run on umockdev's worker, which hands its results back through a
        // socket that ThreadSanitizer cannot see. They answer under the state lock, so
        // taking it once here orders their last reads before the state can be freed.
        if (state) {
            std::lock_guard<std::mutex> handlersDone(state->lock);
        }
        if (fifoFd >= 0)
            close(fifoFd);
        fifoFd = -1;
    }
};

namespace {

using Node = EmulatedDevice::Node;
using State = EmulatedDevice::State;

void complete(UMockdevIoctlClient* client, long result, int error)
{
    umockdev_ioctl_client_complete(client, result, result < 0 ? error : 0);
}

// Runs a test hook outside the state lock; the device object cannot go away while
// hooksRunning is above 0 (its destructor waits for it).
template <typename Hook, typename Argument>
void runHook(State& state, Hook State::*member, const Argument& argument)
{
    EmulatedDevice* owner = nullptr;
    Hook hook;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        owner = state.owner;
        hook = state.*member;
        if (!owner || !hook)
            return;
        ++state.hooksRunning;
    }
    hook(*owner, argument);
    std::lock_guard<std::mutex> guard(state.lock);
    --state.hooksRunning;
    state.changed.notify_all();
}

void callHook(State& state, bool output, const EmulatedDevice::Report& report)
{
    runHook(state, output ? &State::outputHook : &State::featureHook, report);
}

void callIoctlHook(State& state, unsigned long request)
{
    runHook(state, &State::ioctlHook, request);
}

// Answers one hidraw ioctl into the resolved argument bytes p (len bytes).
// Returns the ioctl result; sets *error when it is negative.
long answerIoctl(Node& node, unsigned long request, uint8_t* p, size_t len, int* error,
                 EmulatedDevice::Report* featureSet)
{
    State& state = *node.state;
    // Answered under the state lock as a whole: besides guarding the feature state, it
    // lets a node's destructor see that no answer still reads the state it frees.
    std::lock_guard<std::mutex> guard(state.lock);
    const DeviceSpec& spec = state.spec;
    const unsigned nr = _IOC_NR(request);
    *error = ENOTTY;

    if (nr == _IOC_NR(HIDIOCGRDESCSIZE) && len >= sizeof(int)) {
        int size = spec.reportedDescriptorSize ? *spec.reportedDescriptorSize
                                               : static_cast<int>(spec.descriptor.size());
        std::memcpy(p, &size, sizeof size);
        return 0;
    }
    if (nr == _IOC_NR(HIDIOCGRDESC) && len >= sizeof(hidraw_report_descriptor)) {
        auto* descriptor = reinterpret_cast<hidraw_report_descriptor*>(p);
        if (descriptor->size > HID_MAX_DESCRIPTOR_SIZE - 1) {
            *error = EINVAL;
            return -1;
        }
        std::memcpy(descriptor->value, spec.descriptor.data(),
                    std::min<size_t>(descriptor->size, spec.descriptor.size()));
        return 0;
    }
    if (nr == _IOC_NR(HIDIOCGRAWINFO) && len >= sizeof(hidraw_devinfo)) {
        hidraw_devinfo info{};
        info.bustype = BUS_USB;
        info.vendor = static_cast<__s16>(spec.vendorId);
        info.product = static_cast<__s16>(spec.productId);
        std::memcpy(p, &info, sizeof info);
        return 0;
    }
    if (nr == _IOC_NR(HIDIOCGRAWNAME(0)) || nr == _IOC_NR(HIDIOCGRAWPHYS(0)) ||
        nr == _IOC_NR(HIDIOCGRAWUNIQ(0))) {
        std::string text;
        if (nr == _IOC_NR(HIDIOCGRAWNAME(0)))
            text = spec.manufacturer + " " + spec.product;
        else if (nr == _IOC_NR(HIDIOCGRAWPHYS(0)))
            text = "usb-0000:00:14.0-" + std::to_string(node.index + 1) + "/input0";
        else
            text = spec.serial;
        size_t n = std::min(len, text.size() + 1);
        std::memcpy(p, text.c_str(), n);
        return static_cast<long>(n);
    }
    if (nr == _IOC_NR(HIDIOCSFEATURE(0))) {   // byte 0 = report ID; the kernel answers len
        EmulatedDevice::Report report(p, p + std::min(len, kMaxFeatureReport));
        state.features[report[0]] = report;
        *featureSet = std::move(report);
        return static_cast<long>(len);
    }
    if (nr == _IOC_NR(HIDIOCGFEATURE(0))) {   // answers the bytes copied, report ID included
        auto it = state.features.find(p[0]);
        if (it == state.features.end()) {
            *error = EPIPE;   // what a stalled USB GET_REPORT gives
            return -1;
        }
        size_t n = std::min(len, it->second.size());
        std::memcpy(p, it->second.data(), n);
        return static_cast<long>(n);
    }
    return -1;
}

gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer user)
{
    Node& node = *static_cast<Node*>(user);
    node.state->ioctls.fetch_add(1);
    if (node.unplugged.load()) {
        complete(client, -1, ENODEV);
        return TRUE;
    }
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    callIoctlHook(*node.state, request);
    const size_t len = _IOC_SIZE(request);
    if (_IOC_TYPE(request) != 'H' || len == 0) {
        complete(client, -1, ENOTTY);
        return TRUE;
    }
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    // resolve copies the client's memory here and writes changes back on complete
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, len, nullptr);
    if (!data) {
        complete(client, -1, EFAULT);
        return TRUE;
    }
    int error = 0;
    EmulatedDevice::Report featureSet;
    long result = answerIoctl(node, request, data->data, len, &error, &featureSet);
    complete(client, result, error);
    g_object_unref(data);
    if (!featureSet.empty())
        callHook(*node.state, false, featureSet);
    return TRUE;
}

gboolean onWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer user)
{
    Node& node = *static_cast<Node*>(user);
    if (node.unplugged.load()) {
        complete(client, -1, ENODEV);
        return TRUE;
    }
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);   // a copy of the buffer
    const size_t written = static_cast<size_t>(std::max(arg->data_len, 0));
    // hidraw takes the report number in byte 0 and drops a 0 (no numbered reports)
    // before the report goes on the wire; the write still counts it.
    const size_t skip = written > 0 && arg->data[0] == 0 ? 1 : 0;
    EmulatedDevice::Report report(arg->data + skip, arg->data + written);
    {
        std::lock_guard<std::mutex> guard(node.state->lock);
        node.state->outputs.push_back(report);
        node.state->changed.notify_all();
    }
    complete(client, static_cast<long>(written), 0);
    callHook(*node.state, true, report);
    return TRUE;
}

gboolean onRead(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer user)
{
    Node& node = *static_cast<Node*>(user);
    bool unplugged = false;
    {
        // Looked at under the state lock, as the other handlers answer, so the node's
        // destructor visibly follows this read too.
        std::lock_guard<std::mutex> guard(node.state->lock);
        unplugged = node.unplugged.load();
    }
    if (!unplugged)
        return FALSE;   // the real read of the FIFO: one packet per read
    complete(client, -1, EIO);   // what hidraw answers after a disconnect
    return TRUE;
}

} // namespace

EmulatedDevice::EmulatedDevice(const DeviceSpec& spec) : EmulatedDevice(spec, nullptr) {}

EmulatedDevice::EmulatedDevice(const DeviceSpec& spec, OutputHook outputHook) : m_state(std::make_shared<State>())
{
    if (!Testbed::preloaded()) {
        // Without the preload the library would look at the real /sys and /dev.
        std::fprintf(stderr, "emu: emulated devices need the process to run with "
                             "LD_PRELOAD=libumockdev-preload.so.0 (CTest sets it for emulated tests)\n");
        std::abort();
    }
    m_state->spec = spec;
    m_state->owner = this;
    m_state->outputHook = std::move(outputHook);
    plugNode();
}

EmulatedDevice::~EmulatedDevice()
{
    unplug();
    std::unique_lock<std::mutex> guard(m_state->lock);
    m_state->owner = nullptr;
    m_state->changed.wait(guard, [this] { return m_state->hooksRunning == 0; });
    m_state->outputHook = nullptr;
    m_state->featureHook = nullptr;
    m_state->ioctlHook = nullptr;
    // The testbed keeps the node (and through it the state) until it is let go. A node
    // let go takes the state lock as it goes: it is dropped outside that lock.
    std::shared_ptr<Node> last = std::move(m_state->node);
    guard.unlock();
}

void EmulatedDevice::plugNode()
{
    Testbed& testbed = Testbed::instance();
    auto calls = testbed.lockCalls();
    auto node = std::make_shared<Node>();
    node->state = m_state;
    node->testbed = static_cast<UMockdevTestbed*>(testbed.handle());
    node->index = testbed.nextNodeIndex();
    node->devnode = "/dev/hidraw" + std::to_string(node->index);
    const DeviceSpec& spec = m_state->spec;

    // The handler first: the preload picks a node's handler when the node is opened.
    node->handler = umockdev_ioctl_base_new();
    g_signal_connect(node->handler, "handle-ioctl", G_CALLBACK(onIoctl), node.get());
    g_signal_connect(node->handler, "handle-write", G_CALLBACK(onWrite), node.get());
    g_signal_connect(node->handler, "handle-read", G_CALLBACK(onRead), node.get());
    if (!umockdev_testbed_attach_ioctl(node->testbed, node->devnode.c_str(), node->handler, nullptr))
        fail("attach_ioctl " + node->devnode);
    node->attached = true;

    // The node before the hidraw "add" uevent, as udev would have it.
    std::string devDir = testbed.rootDir() + "/dev";
    g_mkdir_with_parents(devDir.c_str(), 0755);
    node->fifo = devDir + "/hidraw" + std::to_string(node->index);
    if (mkfifo(node->fifo.c_str(), 0666) < 0)
        fail("mkfifo " + node->fifo);
    node->fifoFd = open(node->fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    // O_DIRECT makes the pipe keep packet boundaries: one write, one read.
    if (node->fifoFd < 0 || fcntl(node->fifoFd, F_SETFL, O_NONBLOCK | O_DIRECT) < 0)
        fail("fifo " + node->fifo);
    // each packet takes one pipe slot (a page)
    fcntl(node->fifoFd, F_SETPIPE_SZ, kHidrawQueue * 4096);

    const int port = node->index + 1;
    const std::string vid = spec.vendorIdText.empty() ? hex4(spec.vendorId) : spec.vendorIdText;
    const std::string pid = hex4(spec.productId);
    const std::string bcd = hex4(spec.release);
    char product[64];
    std::snprintf(product, sizeof product, "%x/%x/%x", spec.vendorId, spec.productId, spec.release);

    GStrv usbAttributes{{"idVendor", vid}, {"idProduct", pid}, {"manufacturer", spec.manufacturer},
                        {"product", spec.product}, {"serial", spec.serial},
                        {"busnum", "1"}, {"devnum", std::to_string(port + 1)}, {"bNumInterfaces", " 1"}};
    if (spec.hasRelease)
        usbAttributes.add("bcdDevice", bcd);
    GStrv usbProperties{{"DEVTYPE", "usb_device"}, {"PRODUCT", product}, {"BUSNUM", "001"}};
    const std::string usbName = "pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(port);
    testbed.waitForUeventRoom();
    node->sysUsb = takeGString(umockdev_testbed_add_devicev(node->testbed, "usb", usbName.c_str(), nullptr,
                                                            usbAttributes.get(), usbProperties.get()));
    testbed.sendUeventLocked(node->sysUsb, "add", true);

    GStrv interfaceAttributes{{"bInterfaceClass", "03"}, {"bInterfaceNumber", "00"}};
    GStrv interfaceProperties{{"DEVTYPE", "usb_interface"}, {"DRIVER", "usbhid"}, {"PRODUCT", product}};
    const std::string interfaceName = "1-" + std::to_string(port) + ":1.0";
    testbed.waitForUeventRoom();
    node->sysInterface = takeGString(umockdev_testbed_add_devicev(
        node->testbed, "usb", interfaceName.c_str(), node->sysUsb.c_str(), interfaceAttributes.get(),
        interfaceProperties.get()));
    testbed.sendUeventLocked(node->sysInterface, "add", true);

    char hidName[64];
    std::snprintf(hidName, sizeof hidName, "0003:%04X:%04X.%04X", spec.vendorId, spec.productId,
                  static_cast<unsigned>(port));
    char hidId[64];
    std::snprintf(hidId, sizeof hidId, "0003:%08X:%08X", spec.vendorId, spec.productId);
    GStrv hidAttributes{};
    GStrv hidProperties{{"DRIVER", "hid-generic"}, {"HID_ID", hidId},
                        {"HID_NAME", spec.manufacturer + " " + spec.product}, {"HID_UNIQ", spec.serial}};
    testbed.waitForUeventRoom();
    node->sysHid = takeGString(umockdev_testbed_add_devicev(node->testbed, "hid", hidName,
                                                            node->sysInterface.c_str(), hidAttributes.get(),
                                                            hidProperties.get()));
    testbed.sendUeventLocked(node->sysHid, "add", true);
    umockdev_testbed_set_attribute_binary(node->testbed, node->sysHid.c_str(), "report_descriptor",
                                          const_cast<guint8*>(spec.descriptor.data()),
                                          static_cast<gint>(spec.descriptor.size()));

    const std::string rawName = "hidraw/hidraw" + std::to_string(node->index);
    GStrv rawAttributes{{"dev", "243:" + std::to_string(node->index)}};
    GStrv rawProperties{{"DEVNAME", node->devnode}, {"MAJOR", "243"}, {"MINOR", std::to_string(node->index)}};
    testbed.waitForUeventRoom();
    node->sysRaw = takeGString(umockdev_testbed_add_devicev(node->testbed, "hidraw", rawName.c_str(),
                                                            node->sysHid.c_str(), rawAttributes.get(),
                                                            rawProperties.get()));
    testbed.sendUeventLocked(node->sysRaw, "add", true);
    if (node->sysUsb.empty() || node->sysInterface.empty() || node->sysHid.empty() || node->sysRaw.empty())
        fail("add_device for " + node->devnode);

    std::shared_ptr<Node> previous;
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        previous = std::exchange(m_state->node, node);
    }
    testbed.adopt(node);
}

const DeviceSpec& EmulatedDevice::spec() const { return m_state->spec; }

std::string EmulatedDevice::devnode() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->node->devnode;
}

std::string EmulatedDevice::hidrawSyspath() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->node->sysRaw;
}

std::string EmulatedDevice::usbSyspath() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->node->sysUsb;
}

std::string EmulatedDevice::interfaceSyspath() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->node->sysInterface;
}

bool EmulatedDevice::plugged() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return !m_state->node->unplugged.load();
}

void EmulatedDevice::unplug()
{
    std::shared_ptr<Node> node;
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        node = m_state->node;
    }
    if (node->unplugged.exchange(true))
        return;
    {
        // Wakes a reader sleeping in poll; its read then gets EIO from the handler.
        std::lock_guard<std::mutex> guard(node->fifoLock);
        static const uint8_t wake = 0;
        if (write(node->fifoFd, &wake, 1) < 0) {
            // queue full: poll reports input anyway
        }
    }
    unlink(node->fifo.c_str());
    Testbed& testbed = Testbed::instance();
    {
        auto calls = testbed.lockCalls();
        // Children first; each uevent goes out while its sysfs entry still exists,
        // because the sender looks the device up in the emulated sysfs.
        for (const std::string* path : {&node->sysRaw, &node->sysHid, &node->sysInterface, &node->sysUsb}) {
            testbed.sendUeventLocked(*path, "remove");
            umockdev_testbed_remove_device(node->testbed, path->c_str());
        }
    }
    testbed.retire(node);
}

void EmulatedDevice::replug()
{
    unplug();
    plugNode();
}

void EmulatedDevice::sendHidrawUevent(const std::string& action)
{
    Testbed::instance().uevent(hidrawSyspath(), action);
}

void EmulatedDevice::sendUsbUevent(const std::string& action)
{
    Testbed::instance().uevent(usbSyspath(), action);
}

bool EmulatedDevice::pushInput(const Report& report, std::chrono::milliseconds waitIfFull)
{
    std::shared_ptr<Node> node;
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        node = m_state->node;
    }
    const auto deadline = std::chrono::steady_clock::now() + waitIfFull;
    // The descriptor stays open while the lock is held: the testbed closes it only
    // once the node is let go, some time after it was unplugged.
    std::lock_guard<std::mutex> guard(node->fifoLock);
    for (;;) {
        if (node->unplugged.load() || node->fifoFd < 0)
            return false;
        ssize_t n = write(node->fifoFd, report.data(), report.size());
        if (n == static_cast<ssize_t>(report.size()))
            return true;
        if (n >= 0 || (errno != EAGAIN && errno != EINTR))
            return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd writable{node->fifoFd, POLLOUT, 0};
        poll(&writable, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
    }
}

void EmulatedDevice::setFeatureReport(const Report& report)
{
    if (report.empty())
        return;
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->features[report[0]] = report;
}

void EmulatedDevice::clearFeatureReport(uint8_t reportId)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->features.erase(reportId);
}

std::optional<EmulatedDevice::Report> EmulatedDevice::featureReport(uint8_t reportId) const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    auto it = m_state->features.find(reportId);
    if (it == m_state->features.end())
        return std::nullopt;
    return it->second;
}

std::vector<EmulatedDevice::Report> EmulatedDevice::outputReports() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->outputs;
}

bool EmulatedDevice::waitForOutputReports(size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> guard(m_state->lock);
    return m_state->changed.wait_for(guard, timeout, [&] { return m_state->outputs.size() >= n; });
}

void EmulatedDevice::clearOutputReports()
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->outputs.clear();
}

void EmulatedDevice::onOutputReport(OutputHook hook)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->outputHook = std::move(hook);
}

void EmulatedDevice::onFeatureSet(FeatureHook hook)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->featureHook = std::move(hook);
}

void EmulatedDevice::onIoctlRequest(IoctlHook hook)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->ioctlHook = std::move(hook);
}

unsigned EmulatedDevice::ioctlCount() const
{
    return m_state->ioctls.load();
}

} // namespace emu
