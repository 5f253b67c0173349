// An emulated USB HID device with one hidraw node, built on the process's umockdev
// testbed: a sysfs chain usb_device > usb_interface > hid > hidraw, a node that is a
// packet-mode FIFO (one pushed input report = one read), and an ioctl/write handler
// that serves the report descriptor, feature reports per report ID and records every
// output report. Never calls into the library: the library finds it only through
// libudev and /dev, as it would find a real headset.
//
// Threads: the handler runs on umockdev's worker thread; every accessor here may be
// called from any thread. Hooks (onOutputReport, onFeatureSet, onIoctlRequest) run on
// the worker thread with no fixture lock held, so they may push input reports or change
// state.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace emu {

struct DeviceSpec {
    uint16_t vendorId = 0x0d7a;
    uint16_t productId = 0x0001;
    uint16_t release = 0x0100;                 // USB bcdDevice
    std::string manufacturer = "Korvane";
    std::string product = "Test Headset";
    std::string serial = "SN0001";
    std::vector<uint8_t> descriptor;           // the HID report descriptor

    // Deviations for error paths; the defaults describe a well-formed device.
    std::string vendorIdText;                  // "idVendor" as written; empty: "%04x" of vendorId
    bool hasRelease = true;                    // false: no "bcdDevice" attribute
    std::optional<int> reportedDescriptorSize; // HIDIOCGRDESCSIZE answer instead of the real size
};

class EmulatedDevice {
public:
    using Report = std::vector<uint8_t>;
    // Called for every output report, as the device receives it (see outputReports).
    using OutputHook = std::function<void(EmulatedDevice&, const Report&)>;
    // Called for every feature report set (byte 0 is the report ID), after it is stored.
    using FeatureHook = std::function<void(EmulatedDevice&, const Report&)>;
    // Called for every ioctl the node receives (its request), before it is answered.
    // It runs on umockdev's one worker: a hook that waits holds up every node's I/O.
    using IoctlHook = std::function<void(EmulatedDevice&, unsigned long request)>;

    // Plugs the device in at once ("add" uevents for every sysfs level).
    explicit EmulatedDevice(const DeviceSpec& spec);
    // As above, with the output hook in place before the node appears, so that no
    // output report of a library that opens the node at once goes by unseen.
    EmulatedDevice(const DeviceSpec& spec, OutputHook outputHook);
    // Unplugs the device when it is still plugged. An unplugged node is let go only
    // once no descriptor is open on it, so one the library left open keeps getting
    // ENODEV/EIO.
    ~EmulatedDevice();

    EmulatedDevice(const EmulatedDevice&) = delete;
    EmulatedDevice& operator=(const EmulatedDevice&) = delete;

    const DeviceSpec& spec() const;

    // The current (or last) node: "/dev/hidrawN" and the udev system paths, e.g.
    // "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/0003:0D7A:0001.0001/hidraw/hidraw0".
    std::string devnode() const;
    std::string hidrawSyspath() const;
    std::string usbSyspath() const;         // the usb_device
    std::string interfaceSyspath() const;   // the usb_interface
    bool plugged() const;

    // "remove" uevents (hidraw, hid, interface, usb device: children first) and the
    // sysfs entries go; the node vanishes; an open descriptor then gets ENODEV on
    // ioctl and write, POLLIN on poll and EIO on read. No-op when unplugged. Waits
    // while a udev monitor's queue is full, as every uevent sent here does.
    void unplug();
    // Plugs the device in again as a new node (next hidrawN, new system paths), as
    // after a re-enumeration. Feature state and the output record are kept.
    void replug();
    // Sends one uevent ("change", "bind", ...) for the hidraw node or the usb device.
    void sendHidrawUevent(const std::string& action);
    void sendUsbUevent(const std::string& action);

    // Queues one input report; the library's next read of the node returns exactly
    // it. As from the kernel, a report of a device without report IDs is its bare data
    // (no leading 0). Waits up to `waitIfFull` while the 64-report queue is full. False when the
    // device is unplugged or the queue stayed full.
    bool pushInput(const Report& report,
                   std::chrono::milliseconds waitIfFull = std::chrono::milliseconds(0));

    // Feature-report state per report ID (byte 0 of the report). A HIDIOCGFEATURE of
    // an ID without state fails with EPIPE, as a stalled GET_REPORT does.
    void setFeatureReport(const Report& report);
    void clearFeatureReport(uint8_t reportId);
    std::optional<Report> featureReport(uint8_t reportId) const;

    // Every output report the device received, in order, byte-exact as on the wire:
    // the library writes the report number in byte 0 and, as hidraw does, a report
    // number 0 (a device without numbered reports) is dropped; any other stays.
    std::vector<Report> outputReports() const;
    // Waits until at least n output reports are recorded; false on time-out.
    bool waitForOutputReports(size_t n, std::chrono::milliseconds timeout) const;
    void clearOutputReports();

    void onOutputReport(OutputHook hook);
    void onFeatureSet(FeatureHook hook);
    // Kept across replug: set before a replug, it sees the first ioctl of the new node.
    void onIoctlRequest(IoctlHook hook);

    // Number of ioctls the node answered (any request), for tests that must show
    // that nothing reached the device.
    unsigned ioctlCount() const;

    struct State;
    struct Node;

private:
    void plugNode();

    std::shared_ptr<State> m_state;
};

} // namespace emu
